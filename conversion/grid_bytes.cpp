/*
 * Loads a whole grid file into memory, for GridBytes to view.
 */
#include "conversion/grid_bytes.h"

#include <fstream>
#include <iterator>

namespace zomerak {

std::string ReadGridFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw GridFileError(path, "the file cannot be opened");
  // Without the extra parentheses around the first argument this would declare a function.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw GridFileError(path, "the file cannot be read");
  return bytes;
}

}  // namespace zomerak
