// Whether a folder's file system treats names that differ only in letter
// case as one name.
#include "datafiles/file_clash.h"

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

namespace zomerak {

#ifdef __linux__
namespace {

// statfs types of the file systems that fold case throughout.
constexpr unsigned long kFoldingFileSystems[] = {
    0x4d44,      // FAT (vfat, msdos)
    0x2011BAB0,  // exFAT
    0x5346544e,  // NTFS (ntfs-3g)
    0x7366746e,  // NTFS (ntfs3)
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
};

// ext4 and f2fs fold case in the folders that carry this flag.
constexpr int kCaseFoldFlag = 0x40000000;

}  // namespace

bool FolderFoldsCase(const std::string& folder) {
  struct statfs info {};
  if (::statfs(folder.c_str(), &info) != 0) return false;
  for (const unsigned long type : kFoldingFileSystems) {
    if (static_cast<unsigned long>(info.f_type) == type) return true;
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;  // the kernel reads and writes an int, whatever the request says
  const bool folds = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & kCaseFoldFlag) != 0;
  ::close(fd);
  return folds;
}
#else
// Elsewhere (macOS, Windows) folding is the common setting.
bool FolderFoldsCase(const std::string&) { return true; }
#endif

}  // namespace zomerak
