/*
 * Cuts input into lines ended by CR, LF or CR LF, and gathers output lines in a buffer while
 * counting those that reach the file. On the reading side, Open or Adopt sets the descriptor, Next
 * looks for a line end between begin_ and end_, and Fill fetches more bytes when there is none. On
 * the writing side, WriteLine fills the buffer, Flush empties it and Close does the last Flush.
 * Errors stick: after one, Next returns false and WriteLine drops its lines until a Reset.
 */
#include "datafiles/line_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zomerak {
namespace {

constexpr std::size_t kBufferBytes = 1 << 18;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

}  // namespace

// ---------------------------------------------------------------- reading

LineReader::~LineReader() { Close(); }

// Close has to come first because it goes by the old owned_; with owned_ already true it would
// close a descriptor that was only borrowed.
void LineReader::Reset() {
  Close();
  owned_ = true;
  regular_ = false;
  interrupted_ = false;
  shortRead_ = false;
  error_ = 0;
  atEnd_ = false;
  skipLineFeed_ = false;
  begin_ = end_ = 0;
  position_ = size_ = 0;
}

void LineReader::Adopt(int fd) {
  Reset();
  owned_ = false;
  fd_ = fd;
  struct stat info {};
  regular_ = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (regular_) size_ = static_cast<std::int64_t>(info.st_size);
  if (buffer_.size() < kBufferBytes) buffer_.resize(kBufferBytes);
}

void LineReader::WaitWith(int stopDescriptor, std::function<void()> beforeWait) {
  stopDescriptor_ = stopDescriptor;
  beforeWait_ = std::move(beforeWait);
}

// Returns true to go on to the read, false when the stop descriptor fired. The first poll does not
// block; only if nothing is ready does beforeWait_ run, once, and the next poll then waits without
// limit.
bool LineReader::AwaitInput() {
  pollfd watched[2] = {{fd_, POLLIN, 0}, {stopDescriptor_, POLLIN, 0}};
  const nfds_t count = stopDescriptor_ >= 0 ? 2 : 1;
  bool waited = false;
  while (true) {
    // Nothing waiting: what is done goes out before the wait.
    const int ready = ::poll(watched, count, waited ? -1 : 0);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return true;  // the read reports what is wrong
    }
    // Looked at before the input, so a stop wins when both are ready.
    if (count == 2 && (watched[1].revents & (POLLIN | POLLHUP)) != 0) return false;
    if (ready > 0) return true;
    if (beforeWait_) beforeWait_();
    waited = true;
  }
}

int LineReader::Open(const std::string& path) {
  Reset();
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int e = errno;
    ::close(fd);
    return e;
  }
  // Opening a directory for reading succeeds and only a later read would fail, so it is turned
  // down here.
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  fd_ = fd;
  regular_ = S_ISREG(info.st_mode);
  size_ = regular_ ? static_cast<std::int64_t>(info.st_size) : 0;
  if (buffer_.size() < kBufferBytes) buffer_.resize(kBufferBytes);
  return 0;
}

void LineReader::Close() {
  if (fd_ >= 0 && owned_) ::close(fd_);
  fd_ = -1;
}

bool LineReader::Fill() {
  if (atEnd_ || fd_ < 0) return false;
  // Keep the unread bytes (the start of a line), moved to the front.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // A line longer than the buffer: the buffer grows to hold it.
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  if (!regular_ && (stopDescriptor_ >= 0 || beforeWait_) && !AwaitInput()) {
    interrupted_ = true;
    return false;
  }
  const std::size_t asked = buffer_.size() - end_;
  ssize_t n;
  do {
    n = ::read(fd_, buffer_.data() + end_, asked);
  } while (n < 0 && errno == EINTR);
  // Fewer bytes than asked for suggest that a pipe or terminal has no more for now; Drained builds
  // on this.
  shortRead_ = n >= 0 && static_cast<std::size_t>(n) < asked;
  if (n < 0) {
    error_ = errno;
    atEnd_ = true;
    return false;
  }
  if (n == 0) {
    atEnd_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(n);
  return true;
}

// True when the last read came back short and the buffer holds no complete line, so that Next
// would have to read again and might wait. Regular files do not wait, hence false for them.
bool LineReader::Drained() const {
  if (regular_ || !shortRead_ || atEnd_ || error_ != 0 || interrupted_) return false;
  const char* data = buffer_.data();
  std::size_t first = begin_;
  if (skipLineFeed_ && first < end_ && data[first] == kLineFeed) ++first;  // the end of the last line
  for (std::size_t i = first; i < end_; ++i) {
    if (data[i] == kCarriageReturn || data[i] == kLineFeed) return false;
  }
  return true;
}

// The returned line points into buffer_ and holds only until the next call, which may move the
// bytes or enlarge the buffer.
bool LineReader::Next(std::string_view& line) {
  if (error_ != 0 || interrupted_) return false;
  // The previous line ended in a CR that was the last byte in the buffer. It was returned without
  // waiting for more input, so an LF that follows is dropped here; otherwise CR LF would give an
  // extra empty line.
  if (skipLineFeed_) {
    if (begin_ == end_) Fill();
    if (begin_ < end_ && buffer_[begin_] == kLineFeed) {
      ++begin_;
      ++position_;
    }
    skipLineFeed_ = false;
    if (error_ != 0 || interrupted_) return false;
  }
  std::size_t scanned = begin_;
  while (true) {
    const char* data = buffer_.data();
    std::size_t i = scanned;
    while (i < end_ && data[i] != kCarriageReturn && data[i] != kLineFeed) ++i;
    if (i < end_) {
      line = std::string_view(data + begin_, i - begin_);
      std::size_t next = i + 1;
      if (data[i] == kCarriageReturn) {
        if (next < end_) {
          if (data[next] == kLineFeed) ++next;
        } else {
          skipLineFeed_ = true;
        }
      }
      position_ += static_cast<std::int64_t>(next - begin_);
      begin_ = next;
      return true;
    }
    // Kept relative to begin_, because Fill moves the unread bytes to the front. Adding the new
    // begin_ afterwards resumes the search where it stopped instead of scanning the line again.
    scanned = i - begin_;
    if (!Fill()) {
      if (error_ != 0 || interrupted_) return false;
      if (begin_ == end_) return false;
      // The last line, without a line end.
      line = std::string_view(buffer_.data() + begin_, end_ - begin_);
      position_ += static_cast<std::int64_t>(end_ - begin_);
      begin_ = end_;
      return true;
    }
    scanned += begin_;
  }
}

// ---------------------------------------------------------------- writing

LineWriter::~LineWriter() { Close(); }

void LineWriter::Reset() {
  Close();
  owned_ = true;
  error_ = 0;
  used_ = 0;
  written_ = 0;
  linesTaken_ = linesInFile_ = linesBuffered_ = 0;
}

void LineWriter::Adopt(int fd) {
  Reset();
  owned_ = false;
  fd_ = fd;
  if (buffer_.size() < kBufferBytes) buffer_.resize(kBufferBytes);
}

// Unlike Adopt, this leaves owned_ true: Close closes fd, and a failed write may cut the file.
void LineWriter::Attach(int fd) {
  Reset();
  fd_ = fd;
  if (buffer_.size() < kBufferBytes) buffer_.resize(kBufferBytes);
}

void LineWriter::WriteOut() {
  if (fd_ >= 0 && error_ == 0 && used_ > 0) Flush();
}

int LineWriter::Create(const std::string& path) {
  Reset();
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  fd_ = fd;
  if (buffer_.size() < kBufferBytes) buffer_.resize(kBufferBytes);
  return 0;
}

void LineWriter::WriteLine(std::string_view line) {
  if (fd_ < 0 || error_ != 0) return;
  const std::size_t need = line.size() + (lineFeedOnly_ ? 1 : 2);
  // Lines enter the buffer whole, so a Flush starts at the beginning of a line; the cut after a
  // failed write relies on that.
  if (used_ + need > buffer_.size()) {
    Flush();
    if (error_ != 0) return;
    if (need > buffer_.size()) buffer_.resize(need);
  }
  char* out = buffer_.data() + used_;
  if (!line.empty()) std::memcpy(out, line.data(), line.size());
  if (!lineFeedOnly_) out[line.size()] = kCarriageReturn;
  out[need - 1] = kLineFeed;
  used_ += need;
  ++linesTaken_;
  ++linesBuffered_;
}

void LineWriter::Flush() {
  std::size_t done = 0;
  while (done < used_) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      break;
    }
    if (n == 0) {
      error_ = EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (error_ != 0) {
    // Cut the file back to the end of the last whole line that reached it.
    std::size_t whole = done;
    while (whole > 0 && buffer_[whole - 1] != kLineFeed) --whole;
    // If 10 bytes were written and the last LF is the 8th, whole is 8 and the file is cut to
    // written_ + 8. A borrowed descriptor is not cut, but the counts still take in whole lines
    // only.
    if (whole < done && owned_) {
      const int ignored = ::ftruncate(fd_, static_cast<off_t>(written_ + whole));
      (void)ignored;  // a device such as /dev/full cannot be cut; nothing more to do
    }
    done = whole;
    linesBuffered_ = std::count(buffer_.data(), buffer_.data() + whole, kLineFeed);
  }
  written_ += static_cast<std::int64_t>(done);
  linesInFile_ += linesBuffered_;
  linesBuffered_ = 0;
  used_ = 0;
}

// A failing close counts as a write error, since some file systems report a lost write only then.
// An earlier error is kept, and a second call just repeats the result.
bool LineWriter::Close() {
  if (fd_ < 0) return error_ == 0;
  if (error_ == 0 && used_ > 0) Flush();
  if (owned_ && ::close(fd_) != 0 && error_ == 0 && errno != EINTR) error_ = errno;
  fd_ = -1;
  return error_ == 0;
}

}  // namespace zomerak
