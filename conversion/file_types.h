// The data-file types: one row each, in the order the menus, the File Format
// Interchange dialog and the command line list them, with the texts every
// part of the program shows for them. Their readers and writers are the rows
// of datafiles/file_formats.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "conversion/field_mask.h"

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
  std::int16_t code = kTextFile;
  std::string_view name;        // on the command line: "pts"
  std::string_view extension;   // with its point, upper case: ".PTS"
  std::string_view title;       // the file choosers' filter: "Varnoth Points File"
  std::string_view menuText;    // the Edit and Process menus: "&Varnoth Points File"
  std::string_view formatText;  // the File Format Interchange dialog: "&Varnoth PTS File"
  // The field mask the type fixes whatever the user chose (field_mask.h's
  // bits); none where the user chooses the layout.
  std::optional<std::uint16_t> presetMask;
  std::string_view kind;   // the command line's word for it: "points file"
  // The command line's help on its lines, each line ending in "\n".
  std::string_view linesHelp;
};

// Every type, in menu order, each code once.
inline constexpr auto kFileTypes = std::to_array<FileTypeText>({
    {kPointsFile, "pts", ".PTS", "Varnoth Points File", "&Varnoth Points File", "&Varnoth PTS File",
     kEastNorthField | kHeightField | kRestField, "points file",
     "  pts  easting, northing, height and a code, separated by commas; a pts\n"
     "       output from another type gets a .STR side file beside it:\n"
     "          323956.958,  5847333.149,    12.500, 0\n"},
    {kCoastFile, "cst", ".CST", "Selvan Coast File", "Selva&n Coast File", "Selvan &CST File", kEastNorthField,
     "coast file",
     "  cst  easting, northing and a pen code (-2..2), separated by blanks:\n"
     "            323956.958  5847333.149  -2\n"},
    {kTextFile, "txt", ".TXT", "Text File", "&Text Data File", "Text &Data File", std::nullopt, "text data file",
     "  txt  the items of the mask, separated by commas: name, latitude, longitude,\n"
     "       easting, northing, height, X, Y, Z, rest of line as written (input\n"
     "       lines hold X, Y, Z before the height); angles packed DDD.MMSS, south\n"
     "       and west negative, longitudes written in -180..180 (decimal degrees\n"
     "       with --angles degrees):\n"
     "         P1, -37.301500000, 145.003000000,    12.500, fence corner\n"},
    {kUkooaFile, "uko", ".UKO", "UKOOA Data File", "&UKOOA P1/90 File", "&UKOOA P1/90 File", std::nullopt,
     "UKOOA P1/90",
     "  uko  UKOOA P1/90 80-column records: the H header records, then positions\n"
     "       with latitude in columns 26-35, longitude 36-46, easting 47-55,\n"
     "       northing 56-64, height 65-70, and an EOF record:\n"
     "         S           0   11      1373015.00S145 030.00E 323957.05847333.1  12.5   070657\n"},
    {kFieldFile, "fld", ".FLD", "Varnoth Field File", "Varnoth &Field File", "Varnoth &FLD File",
     kNameField | kEastNorthField | kHeightField, "field file",
     "  fld  point records with code 2 in columns 1-2, the name in 4-23, easting\n"
     "       24-35, northing 36-48, height 49-57; other records are copied:\n"
     "          2 P1                    323956.958  5847333.149   12.500\n"},
    {kXyzPointsFile, "xyz", ".PTS", "XYZ Points File", "&X Y Z Points File", "&X Y Z PTS File",
     kEastNorthField | kHeightField, "XYZ points file",
     "  xyz  easting, northing and height, separated by blanks:\n"
     "           323956.958  5847333.149    12.500\n"},
});
inline constexpr int kFileTypeCount = static_cast<int>(kFileTypes.size());

inline std::span<const FileTypeText> FileTypeRows() { return kFileTypes; }

// The row of a type code; any code that is no row's (0 included) gives the
// text file's row: ".TXT", "Text File". Types 1 and 6 share ".PTS", so an
// extension never tells the type.
const FileTypeText& FileTypeInfo(std::int16_t fileType);

// Whether code is a row's.
bool IsFileType(std::int16_t fileType);

// The mask a file type fixes whatever the user chose (its row's presetMask):
// grid, height and rest of line for points files (52), grid alone for coast
// files (4), name, grid and height for field files (21), grid and height for
// XYZ points files (20); nothing for the text data file, UKOOA and unknown
// types, whose layout the user chooses.
constexpr std::optional<std::uint16_t> FieldMaskPreset(std::int16_t fileType) {
  for (const FileTypeText& row : kFileTypes) {
    if (row.code == fileType) return row.presetMask;
  }
  return std::nullopt;
}

}  // namespace zomerak
