#include "datafiles/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace zomerak {
namespace {

constexpr int kMaxLinkHops = 40;       // as the system's own limit on symbolic links
constexpr int kMaxTemporaryNames = 100;  // stale names of earlier runs with this process id
constexpr std::size_t kLongestName = 255;  // bytes of one name in a folder (NAME_MAX)
constexpr std::size_t kNumberRoom = 3;     // "-99" after a stale name

// The path after following every symbolic link at its end, also to a
// target that does not exist yet.
std::string WithoutLinks(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path p = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code e;
    if (!fs::is_symlink(fs::symlink_status(p, e)) || e) break;
    const fs::path to = fs::read_symlink(p, e);
    if (e) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p.string();
}

int OpenNew(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int OpenExisting(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

int OutputFile::Prepare(const std::string& path) {
  Discard();
  target_ = WithoutLinks(path);
  exists_ = special_ = direct_ = committed_ = false;
  struct stat info {};
  if (::stat(target_.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) {
    special_ = true;
    return 0;
  }
  // Renaming over a read-only file would replace what the user protected.
  if (::access(target_.c_str(), W_OK) != 0) return errno;
  exists_ = true;
  mode_ = static_cast<unsigned>(info.st_mode & 07777);
  owner_ = static_cast<unsigned>(info.st_uid);
  group_ = static_cast<unsigned>(info.st_gid);
  return 0;
}

int OutputFile::Open() {
  if (special_) {
    const int fd = OpenExisting(target_, 0);
    direct_ = fd >= 0;
    return fd >= 0 ? fd : -errno;
  }
  // The target's name, cut where the whole would pass the longest name a
  // folder takes.
  const std::string tail = kPartialSuffix + std::to_string(::getpid());
  const std::size_t nameStart = target_.rfind('/') + 1;  // 0 without a folder
  std::string base = target_;
  if (base.size() - nameStart + tail.size() + kNumberRoom > kLongestName) {
    base.resize(nameStart + (kLongestName - tail.size() - kNumberRoom));
  }
  base += tail;
  int fd = -1;
  for (int n = 0; n < kMaxTemporaryNames; ++n) {
    temporary_ = n == 0 ? base : base + "-" + std::to_string(n);
    fd = OpenNew(temporary_);
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) {
    const int e = errno;
    temporary_.clear();
    // A folder that takes no new file, holding a file the user may write:
    // written in place, as it stands.
    if ((e == EACCES || e == EPERM || e == EROFS) && exists_) {
      fd = OpenExisting(target_, O_TRUNC);
      direct_ = fd >= 0;
      return fd >= 0 ? fd : -errno;
    }
    return -e;
  }
  if (exists_) {
    // Owner first: a change of owner clears the set-user-id bits.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_uid != owner_ || info.st_gid != group_)) {
      const int ignored = ::fchown(fd, owner_, group_);  // only a privileged user may give a file away
      (void)ignored;
    }
    // A file system without permissions (FAT) refuses; its files have none to keep.
    const int ignored = ::fchmod(fd, static_cast<mode_t>(mode_));
    (void)ignored;
  }
  return fd;
}

int OutputFile::Commit() {
  if (temporary_.empty()) return 0;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return errno;
  temporary_.clear();
  committed_ = true;
  return 0;
}

void OutputFile::Discard() {
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace zomerak
