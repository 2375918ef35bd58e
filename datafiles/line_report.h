// The lines of a run that were not converted as points: how the engine tells
// a line that looks like data from a column header, the reasons it gives for
// lines no reader took, and a file that keeps every report of a run (the
// command line's --rejects, the desktop summary's "Save").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/engine_services.h"

namespace zomerak {

// A line that was not converted as a point, and why.
struct LineReport {
  std::int64_t line = 0;  // from 1
  std::string reason;     // one line of text, e.g. "failed: overflow in the datum shift"
};

// Reasons for lines that no reader turned into a point.
inline constexpr std::string_view kNoNumber = "skipped: no number (a column header?)";
inline constexpr std::string_view kTooShort = "skipped: 3 characters or fewer, too short for a point";
inline constexpr std::string_view kNotLaidOut = "not a point: not laid out as a point of the input file type";

// Whether text holds a decimal digit: a line without one cannot be a point.
bool HasDigit(std::string_view text);

// Whether text holds nothing but spacing (blanks, tabs, CR, form feed,
// vertical tab): a blank line, dropped without a word.
bool IsBlankText(std::string_view text);

// The line without a UTF-8 byte-order mark (EF BB BF) in front of it.
std::string_view WithoutByteOrderMark(std::string_view line);

// Writes every report given to it as "<line>TAB<reason>" lines ending in LF,
// through one buffer, so that the file holds all of them whatever their
// number. The first failure is remembered; later reports are dropped.
class LineReportFile final : public LineReportSink {
 public:
  LineReportFile() = default;
  ~LineReportFile() override;
  LineReportFile(const LineReportFile&) = delete;
  LineReportFile& operator=(const LineReportFile&) = delete;

  // Creates path, or empties an existing file; the errno value of a failure or 0.
  int Create(const std::string& path);
  // An unnamed file in the temporary folder, gone when closed, to be copied
  // by SaveAs; the errno value of a failure or 0.
  int CreateTemporary();
  void Report(std::int64_t line, std::string_view reason) override;
  // Writes out the buffer; the file stays open. The first error or 0.
  int Flush();
  // Flush, then closes the file. The first error or 0. Safe to call twice.
  int Close();
  // Copies every report written so far into path (created or emptied);
  // the errno value of a failure or 0.
  int SaveAs(const std::string& path);
  std::int64_t count() const { return count_; }
  int error() const { return error_; }
  bool isOpen() const { return fd_ >= 0; }

 private:
  void Note(int e);

  int fd_ = -1;
  int error_ = 0;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::int64_t count_ = 0;
};

// Writes the reports into path as LineReportFile does; the errno value of a
// failure or 0.
int WriteLineReports(const std::string& path, const std::vector<LineReport>& reports);

}  // namespace zomerak
