// The field masks: which items a data line holds (InputFieldMask,
// OutputFieldMask), the mask each file type always uses, and the layout a
// text data file gets when nothing better is known.
#pragma once

#include <cstdint>
#include <optional>

#include "conversion/file_types.h"

namespace zomerak {

// Bits of a field mask: the items of a data line.
enum FieldBit : std::uint16_t {
  kNameField = 1,       // point name, any text without ","
  kLatLonField = 2,     // latitude, longitude as packed DDD.MMSS, south and west negative
  kEastNorthField = 4,  // easting, northing in the length unit
  kXyzField = 8,        // geocentric X, Y, Z in the length unit
  kHeightField = 16,    // height in the length unit
  kRestField = 32,      // the rest of the line, carried over unchanged
};

// Every bit set: the largest mask that means anything.
inline constexpr std::uint16_t kAllFields =
    kNameField | kLatLonField | kEastNorthField | kXyzField | kHeightField | kRestField;

// Name, latitude and longitude, height, rest of line (51): the layout of a
// text data file when the user has chosen none.
inline constexpr std::uint16_t kDefaultFieldMask = kNameField | kLatLonField | kHeightField | kRestField;

// The mask a file type fixes whatever the user chose: grid, height and rest
// of line for points files (52), grid alone for coast files (4), name, grid
// and height for field files (21), grid and height for XYZ points files (20);
// nothing for the text data file, UKOOA and unknown types, whose layout the
// user chooses.
constexpr std::optional<std::uint16_t> FieldMaskPreset(std::int16_t fileType) {
  switch (fileType) {
    case kPointsFile: return kEastNorthField | kHeightField | kRestField;
    case kCoastFile: return kEastNorthField;
    case kFieldFile: return kNameField | kEastNorthField | kHeightField;
    case kXyzPointsFile: return kEastNorthField | kHeightField;
    default: return std::nullopt;
  }
}

}  // namespace zomerak
