// The refusal of a grid file (NTv2 or GTX) that is damaged, truncated or of
// a kind the readers do not take: the file's name and the reason in words.
#pragma once

#include <stdexcept>
#include <string>

namespace zomerak {

class GridFileError : public std::runtime_error {
 public:
  // what() reads "FILE: REASON".
  GridFileError(const std::string& file, const std::string& reason)
      : std::runtime_error(file + ": " + reason), file_(file), reason_(reason) {}
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};

}  // namespace zomerak
