#include "conversion/config_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace zomerak {

namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

// The lock file, opened (made when missing); -1 with errno on failure. A
// lock file this user may not write (made by another user) can still be
// locked through a read-only descriptor.
int OpenLockFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd;
}

// Whether fd is still the file at path: the holder before us may have
// removed it after we opened it.
bool StillAtPath(int fd, const std::string& path) {
  struct stat held {}, now {};
  if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &now) != 0) return false;
  return held.st_dev == now.st_dev && held.st_ino == now.st_ino;
}

}  // namespace

ConfigLock::ConfigLock(const std::string& configPath, std::chrono::milliseconds wait)
    : lockPath_(configPath + kCfgLockSuffix) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const int fd = OpenLockFile(lockPath_);
    if (fd < 0) {
      status_ = Status::Failed;
      error_ = errno;
      return;
    }
    int locked;
    do {
      locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
      if (StillAtPath(fd, lockPath_)) {
        fd_ = fd;
        status_ = Status::Held;
        return;
      }
      ::close(fd);  // a stale file: lock the one now at the path
      continue;
    }
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK) {
      status_ = Status::Failed;
      error_ = error;
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      status_ = Status::Busy;
      return;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

ConfigLock::~ConfigLock() {
  if (fd_ < 0) return;
  // Removed while still locked, so that no writer can lock it afterwards
  // and take it for the live lock.
  ::unlink(lockPath_.c_str());
  ::close(fd_);
}

}  // namespace zomerak
