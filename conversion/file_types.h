// The six data-file types: their codes and the extension and title that the
// file choosers and the Process command show.
#pragma once

#include <cstdint>
#include <string_view>

namespace zomerak {

// Data-file type codes, as InputFileType and OutputFileType hold them.
enum FileType : std::int16_t {
  kPointsFile = 1,
  kCoastFile = 2,
  kTextFile = 3,
  kUkooaFile = 4,
  kFieldFile = 5,
  kXyzPointsFile = 6,
};

struct FileTypeText {
  std::string_view extension;  // with its point, upper case: ".PTS"
  std::string_view title;      // "Varnoth Points File"
};

// Extension and title of a file type. Any code outside 1..6 (0 included) is
// the text file: ".TXT", "Text File". Types 1 and 6 share ".PTS", so an
// extension never tells the type.
FileTypeText FileTypeInfo(std::int16_t fileType);

}  // namespace zomerak
