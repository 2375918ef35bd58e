#include "conversion/file_types.h"

#include <array>

namespace zomerak {

namespace {

// Indexed by FileType code; entry 0 stands for every unknown code.
constexpr std::array<FileTypeText, 7> kFileTypes = {{
    {".TXT", "Text File"},
    {".PTS", "Varnoth Points File"},
    {".CST", "Selvan Coast File"},
    {".TXT", "Text File"},
    {".UKO", "UKOOA Data File"},
    {".FLD", "Varnoth Field File"},
    {".PTS", "XYZ Points File"},
}};

}  // namespace

FileTypeText FileTypeInfo(std::int16_t fileType) {
  if (fileType < kPointsFile || fileType > kXyzPointsFile) return kFileTypes[0];
  return kFileTypes[static_cast<std::size_t>(fileType)];
}

}  // namespace zomerak
