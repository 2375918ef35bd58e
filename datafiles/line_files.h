// Sequential reading and writing of data files, one line at a time through
// one large buffer each, so that memory stays flat whatever the file's size.
// Lines are single-byte text (ISO 8859-1) taken and written byte for byte,
// NUL bytes included. Written lines end in CR LF; on reading, CR LF, LF alone
// and CR alone all end a line. POSIX read/write, no iostreams, no locale.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/file_system.h"

namespace zomerak {

// Where the engine and the format readers put finished lines.
class LineSink {
 public:
  virtual ~LineSink() = default;
  // Writes line (without its end) followed by CR LF.
  virtual void WriteLine(std::string_view line) = 0;
};

class LineReader {
 public:
  LineReader() = default;
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Opens path for reading; on failure returns the errno value (a folder
  // gives EISDIR), otherwise 0.
  int Open(const std::string& path);
  // Reads the open descriptor fd (standard input) from where it stands
  // instead; Close leaves it open.
  void Adopt(int fd);
  // The next line without its end, as a view valid until the next call.
  // False at the end of the file or on a read failure (then error() != 0).
  // A last line without a line end is still a line; an empty file has none.
  bool Next(std::string_view& line);
  // Bytes taken by the lines read so far, their ends included.
  std::int64_t Position() const { return position_; }
  // The file's length in bytes when it was opened (0 for a pipe).
  std::int64_t Size() const { return size_; }
  // The input is a regular file, which ends; otherwise a pipe, a terminal
  // or a device, whose lines may come one by one.
  bool regular() const { return regular_; }
  // For an input that is not a regular file: before a read that would wait
  // for more input, beforeWait is called (to write out what is done); a
  // wait ends when stopDescriptor (-1: none) becomes readable, and then Next
  // gives false and interrupted() is true. A line cut by the stop is not
  // given.
  void WaitWith(int stopDescriptor, std::function<void()> beforeWait);
  bool interrupted() const { return interrupted_; }
  // An input that is not a regular file, whose next line would need a read
  // after one that returned less than it asked for (a pipe or terminal had
  // nothing more for now): the reader may wait there, so what was read so
  // far should be passed on first.
  bool Drained() const;
  int error() const { return error_; }
  void Close();

 private:
  bool Fill();  // reads more bytes after the unread ones; false at the end or on failure
  bool AwaitInput();  // false when the stop came first

  void Reset();

  int fd_ = -1;
  bool owned_ = true;  // Close closes fd_
  bool regular_ = false;
  int stopDescriptor_ = -1;
  std::function<void()> beforeWait_;
  bool interrupted_ = false;
  bool shortRead_ = false;  // the last read returned less than asked
  int error_ = 0;
  bool atEnd_ = false;
  bool skipLineFeed_ = false;  // the last line ended in a CR whose LF is not yet read
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last byte read
  std::int64_t position_ = 0;
  std::int64_t size_ = 0;
};

// Writes lines through a buffer. The first failure (a full disk, a removed
// device) is remembered, later lines are dropped, and the file is cut back to
// the end of the last line written whole, so it never ends in half a line.
class LineWriter final : public LineSink {
 public:
  LineWriter() = default;
  ~LineWriter() override;
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // Creates path, or empties an existing file; returns the errno value of a
  // failure, otherwise 0.
  int Create(const std::string& path);
  // Writes to the open descriptor fd (standard output) from where it stands
  // instead; after a failure nothing is cut back (the descriptor is not the
  // writer's to cut), and Close writes out the buffer but leaves it open.
  void Adopt(int fd);
  // Writes to fd, which the writer owns from now on as if Create had opened it.
  void Attach(int fd);
  // Lines end in LF alone instead of CR LF, from the next line on.
  void SetLineFeedOnly(bool lineFeedOnly) { lineFeedOnly_ = lineFeedOnly; }
  void WriteLine(std::string_view line) override;
  // Writes out the buffered lines now (a live feed shows them at once).
  void WriteOut();
  // Writes out the buffer and closes the file; false when this or any
  // earlier write failed (error() tells why). Safe to call twice.
  bool Close();
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }
  bool isOpen() const { return fd_ >= 0; }
  // Lines taken by WriteLine since Create (dropped ones after a failure not
  // counted), and of those the lines that are whole in the file: after a
  // failure the two differ by the lines lost.
  std::int64_t linesTaken() const { return linesTaken_; }
  std::int64_t linesInFile() const { return linesInFile_; }

 private:
  void Flush();
  void Reset();

  int fd_ = -1;
  bool owned_ = true;  // Close closes fd_, and a failure cuts the file back
  bool lineFeedOnly_ = false;
  int error_ = 0;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::int64_t written_ = 0;  // bytes already in the file
  std::int64_t linesTaken_ = 0;
  std::int64_t linesInFile_ = 0;
  std::int64_t linesBuffered_ = 0;
};

// Lines kept in memory, for tests and small tools.
class StringLines final : public LineSink {
 public:
  void WriteLine(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

}  // namespace zomerak
