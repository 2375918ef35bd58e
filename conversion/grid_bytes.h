// Bounded reading of a grid file's bytes: every read checks its length
// first and refuses a short file with GridFileError, so no reader ever looks
// past the end. Numbers are IEEE 754 and two's complement in either order.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "conversion/grid_file_error.h"

namespace zomerak {

class GridBytes {
 public:
  // bytes must outlive the reader; name is the file's name for refusals.
  GridBytes(std::string_view bytes, const std::string& name, bool bigEndian)
      : bytes_(bytes), name_(name), bigEndian_(bigEndian) {}

  void SetBigEndian(bool bigEndian) { bigEndian_ = bigEndian; }
  std::size_t Size() const { return bytes_.size(); }

  // Throws GridFileError naming what was being read unless count bytes
  // remain at offset.
  void Need(std::size_t offset, std::size_t count, const char* what) const {
    if (offset > bytes_.size() || count > bytes_.size() - offset) {
      Refuse(std::string("the file ends inside ") + what + " (" + std::to_string(bytes_.size()) +
             " bytes, " + std::to_string(offset) + " + " + std::to_string(count) + " needed)");
    }
  }

  [[noreturn]] void Refuse(const std::string& reason) const { throw GridFileError(name_, reason); }

  std::string_view Text(std::size_t offset, std::size_t count, const char* what) const {
    Need(offset, count, what);
    return bytes_.substr(offset, count);
  }
  std::int32_t Int32(std::size_t offset, const char* what) const {
    return static_cast<std::int32_t>(Word<std::uint32_t>(offset, what));
  }
  float Float32(std::size_t offset, const char* what) const {
    return std::bit_cast<float>(Word<std::uint32_t>(offset, what));
  }
  double Float64(std::size_t offset, const char* what) const {
    return std::bit_cast<double>(Word<std::uint64_t>(offset, what));
  }
  // As Float32, without the length check: the caller has checked the whole
  // block with Need.
  float Float32Unchecked(std::size_t offset) const {
    return std::bit_cast<float>(Load<std::uint32_t>(offset));
  }

 private:
  template <typename U>
  U Word(std::size_t offset, const char* what) const {
    Need(offset, sizeof(U), what);
    return Load<U>(offset);
  }
  template <typename U>
  U Load(std::size_t offset) const {
    unsigned char b[sizeof(U)];
    std::memcpy(b, bytes_.data() + offset, sizeof(U));
    if (bigEndian_ != (std::endian::native == std::endian::big)) {
      for (std::size_t i = 0; i < sizeof(U) / 2; ++i) std::swap(b[i], b[sizeof(U) - 1 - i]);
    }
    U u;
    std::memcpy(&u, b, sizeof(U));
    return u;
  }

  std::string_view bytes_;
  const std::string& name_;
  bool bigEndian_;
};

// The whole file at path as bytes; throws GridFileError when it cannot be
// read.
std::string ReadGridFileBytes(const std::string& path);

}  // namespace zomerak
