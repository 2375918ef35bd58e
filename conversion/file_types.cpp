/*
 * Looks up type codes by linear search of kFileTypes.
 */
#include "conversion/file_types.h"

namespace zomerak {

bool IsFileType(std::int16_t fileType) {
  for (const FileTypeText& row : kFileTypes) {
    if (row.code == fileType) return true;
  }
  return false;
}

const FileTypeText& FileTypeInfo(std::int16_t fileType) {
  const FileTypeText* text = nullptr;
  for (const FileTypeText& row : kFileTypes) {
    if (row.code == fileType) return row;
    // Kept for a code that matches no row, such as 0; without it the return would dereference
    // null.
    if (row.code == kTextFile) text = &row;
  }
  return *text;
}

}  // namespace zomerak
