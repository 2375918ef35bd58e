// The field masks: which items a data line holds (InputFieldMask,
// OutputFieldMask), and the layout a text data file gets when nothing better
// is known. The mask each file type always uses is its row's (file_types.h).
#pragma once

#include <cstdint>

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

}  // namespace zomerak
