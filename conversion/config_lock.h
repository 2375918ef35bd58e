// The lock that serialises the writers of one configuration file (the
// desktop program at close, zomerak-convert import): an exclusive flock on
// a sibling file, the configuration's path and ".lock". The configuration
// itself is replaced by rename on every write, so it cannot carry the lock.
//
// The lock file exists only while a writer holds it: the holder removes it
// before letting go, and a writer that got the lock of a file already
// removed (or replaced) tries again on the file now at the path. A lock file
// left by a writer that crashed holds nothing (the system drops its lock)
// and is taken over by the next writer.
#pragma once

#include <chrono>
#include <string>

namespace zomerak {

// How long a writer waits for another writer to finish.
inline constexpr std::chrono::milliseconds kCfgLockWait{5000};
inline constexpr const char* kCfgLockSuffix = ".lock";

class ConfigLock {
 public:
  enum class Status {
    Held,    // this object holds the lock until it is destroyed
    Busy,    // another writer held it for the whole wait
    Failed,  // the lock file cannot be made or locked (error() says why)
  };

  // Waits up to wait for the lock of the configuration at configPath (the
  // file itself need not exist; its folder must).
  ConfigLock(const std::string& configPath, std::chrono::milliseconds wait);
  ~ConfigLock();
  ConfigLock(const ConfigLock&) = delete;
  ConfigLock& operator=(const ConfigLock&) = delete;

  Status status() const { return status_; }
  // errno of the failed call when Failed; 0 otherwise.
  int error() const { return error_; }
  const std::string& lockPath() const { return lockPath_; }

 private:
  std::string lockPath_;
  int fd_ = -1;
  Status status_ = Status::Failed;
  int error_ = 0;
};

}  // namespace zomerak
