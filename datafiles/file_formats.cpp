/*
 * Ties each file type code to the routines that read, write and settle its lines, so that callers
 * pick a format by its code and then work through function pointers alone.
 */
#include "datafiles/file_formats.h"

#include <array>

#include "conversion/file_types.h"
#include "datafiles/coast_file.h"
#include "datafiles/field_file.h"
#include "datafiles/points_file.h"
#include "datafiles/text_data_file.h"
#include "datafiles/ukooa_file.h"
#include "datafiles/ukooa_output.h"
#include "datafiles/xyz_file.h"

namespace zomerak {

namespace {

const std::array<FileFormat, kFileTypeCount> kFormats = {{
    {kPointsFile, ReadPointsLine, WritePointsLine, false, nullptr, SettlePointsLine, nullptr},
    {kCoastFile, ReadCoastLine, WriteCoastLine, true, nullptr, SettleCoastLine, nullptr},
    {kTextFile, ReadTextLine, WriteTextLine, false, nullptr, nullptr, nullptr},
    {kUkooaFile, ReadUkooaLine, WriteUkooaLine, true, UkooaOutputStage, SettleUkooaLine, IsUkooaStageLine},
    {kFieldFile, ReadFieldLine, WriteFieldLine, true, nullptr, nullptr, nullptr},
    {kXyzPointsFile, ReadXyzLine, WriteXyzLine, false, nullptr, nullptr, nullptr},
}};

}  // namespace

std::span<const FileFormat> FileFormats() { return kFormats; }

// The search notes the text row on its way, so an unknown code, having passed every row, falls
// back to it. The table must therefore keep a kTextFile row, or the last line would dereference
// null.
const FileFormat& FormatOf(std::int16_t fileType) {
  const FileFormat* text = nullptr;
  for (const FileFormat& row : kFormats) {
    if (row.code == fileType) return row;
    if (row.code == kTextFile) text = &row;
  }
  return *text;
}

}  // namespace zomerak
