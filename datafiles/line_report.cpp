/*
 * Tells blank and digitless lines apart from possible data, and writes numbered reasons to a file.
 * Create or CreateTemporary must succeed before Report stores anything. Reports gather in one
 * buffer that Flush empties, and the first errno kept by Note stops further writing until the next
 * successful create.
 */
#include "datafiles/line_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace zomerak {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kCreateMode = 0666;  // less the umask

// Writes all of data to fd; the errno value of a failure or 0.
int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // A write may take only part: of 100 bytes with 60 taken, the loop goes on with the last 40.
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int CreateFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kCreateMode);
}

}  // namespace

bool HasDigit(std::string_view text) {
  for (const char c : text) {
    if (c >= '0' && c <= '9') return true;
  }
  return false;
}

bool IsBlankText(std::string_view text) {
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\f' && c != '\v') return false;
  }
  return true;
}

std::string_view WithoutByteOrderMark(std::string_view line) {
  // For a line shorter than the mark, substr gives what there is, so the comparison simply fails.
  if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark) line.remove_prefix(kByteOrderMark.size());
  return line;
}

LineReportFile::~LineReportFile() { Close(); }

int LineReportFile::Create(const std::string& path) {
  Close();
  fd_ = CreateFile(path);
  if (fd_ < 0) return errno;
  error_ = 0;
  count_ = 0;
  buffer_.resize(kBufferSize);
  return 0;
}

int LineReportFile::CreateTemporary() {
  Close();
  std::error_code e;
  std::string pattern = (std::filesystem::temp_directory_path(e) / "zomerak-lines-XXXXXX").string();
  // On an error the folder path is empty, which would leave a pattern relative to the working
  // folder.
  if (e) pattern = "/tmp/zomerak-lines-XXXXXX";
  // mkstemp puts the chosen name into pattern, which unlink then needs.
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0) return errno;
  ::unlink(pattern.c_str());  // the open descriptor keeps the file while it is needed
  error_ = 0;
  count_ = 0;
  buffer_.resize(kBufferSize);
  return 0;
}

void LineReportFile::Note(int e) {
  if (error_ == 0) error_ = e;
}

void LineReportFile::Report(std::int64_t line, std::string_view reason) {
  if (fd_ < 0 || error_ != 0) return;
  // The longest 64-bit number takes 20 characters with its sign, so to_chars always has room.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, line);
  const std::size_t numberSize = static_cast<std::size_t>(r.ptr - digits);
  const std::size_t size = numberSize + 1 + reason.size() + 1;
  if (used_ + size > buffer_.size() && Flush() != 0) return;
  if (size > buffer_.size()) {
    // A reason longer than the buffer: straight to the file.
    std::string whole(digits, numberSize);
    whole += '\t';
    whole += reason;
    whole += '\n';
    Note(WriteAll(fd_, whole.data(), whole.size()));
  } else {
    char* p = buffer_.data() + used_;
    p = std::copy(digits, r.ptr, p);
    *p++ = '\t';
    p = std::copy(reason.begin(), reason.end(), p);
    *p++ = '\n';
    used_ += size;
  }
  ++count_;
}

int LineReportFile::Flush() {
  if (fd_ >= 0 && used_ > 0 && error_ == 0) Note(WriteAll(fd_, buffer_.data(), used_));
  // Emptied after a failure too, so bytes already partly written are not sent again.
  used_ = 0;
  return error_;
}

int LineReportFile::Close() {
  if (fd_ < 0) return error_;
  Flush();
  if (::close(fd_) != 0) Note(errno);
  fd_ = -1;
  return error_;
}

int LineReportFile::SaveAs(const std::string& path) {
  if (fd_ < 0) return EBADF;
  if (Flush() != 0) return error_;
  const int out = CreateFile(path);
  if (out < 0) return errno;
  std::vector<char> block(kBufferSize);
  int e = 0;
  for (off_t at = 0; e == 0;) {
    // pread leaves the descriptor's own position alone, so later reports still go to the end. It
    // needs a readable descriptor, as mkstemp gives; Create opens for writing only.
    const ssize_t n = ::pread(fd_, block.data(), block.size(), at);
    if (n < 0) {
      if (errno == EINTR) continue;
      e = errno;
    } else if (n == 0) {
      break;
    } else {
      e = WriteAll(out, block.data(), static_cast<std::size_t>(n));
      at += n;
    }
  }
  if (::close(out) != 0 && e == 0) e = errno;
  return e;
}

int WriteLineReports(const std::string& path, const std::vector<LineReport>& reports) {
  LineReportFile file;
  if (const int e = file.Create(path)) return e;
  // No check is needed here: Report drops lines after a failure, and Close returns the first
  // error.
  for (const LineReport& r : reports) file.Report(r.line, r.reason);
  return file.Close();
}

}  // namespace zomerak
