// A file that a run writes and puts in place only when the run ends. A
// regular file (or one not there yet) is written under a temporary name
// beside it, "<name>.partial-<process id>", and renamed over it at the end,
// so that a run that dies on the way leaves the previous file as it was and
// its own lines in a file that says what it is. A FIFO, a device or a
// terminal is written directly. A symbolic link is followed: its target is
// the file replaced. A replaced file keeps its permissions.
#pragma once

#include <string>

namespace zomerak {

// What the temporary name adds to the target's name.
inline constexpr const char* kPartialSuffix = ".partial-";

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // removes a temporary file not put in place
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Finds the file that path names (through symbolic links) and whether it
  // can be replaced: a folder gives EISDIR, a file the user may not write
  // EACCES. Creates nothing. Returns the errno value of a refusal, else 0.
  int Prepare(const std::string& path);
  // Creates the temporary file (or opens the FIFO or device). Returns the
  // descriptor, which the caller closes, or -errno. When the folder takes no
  // new file but the file itself may be written (a read-only folder), the
  // file is written in place as it stands.
  int Open();
  // Puts the written file in place of the target; errno of a failure, else 0.
  // Nothing to do for a file written directly.
  int Commit();
  // Removes the temporary file, leaving the target as it was.
  void Discard();

  // True once Open wrote the target itself (a device, a FIFO, a file in a
  // folder that takes no new file).
  bool direct() const { return direct_; }
  // True once Commit put the written file in place.
  bool committed() const { return committed_; }
  const std::string& target() const { return target_; }
  const std::string& temporaryPath() const { return temporary_; }

 private:
  std::string target_;     // the file replaced at the end, links resolved
  std::string temporary_;  // empty when none is pending
  bool exists_ = false;    // the target is there as a regular file
  bool special_ = false;   // the target is a FIFO, a device or a socket
  bool direct_ = false;
  bool committed_ = false;
  unsigned mode_ = 0;  // the target's permission bits, when it exists
  unsigned owner_ = 0, group_ = 0;
};

}  // namespace zomerak
