// The text data file (FileType 3, ".TXT", and any unknown type): one point
// per line, items separated by commas, the items and their order chosen by
// the field masks.
#pragma once

#include <cstdint>

#include "conversion/field_mask.h"
#include "datafiles/run_state.h"

namespace zomerak {

// The name given to points of lines that carry none.
inline constexpr const char* kUnnamedPoint = "Un-named Point";

// Reads, in the order name, latitude, longitude, easting, northing, X, Y, Z,
// height, rest of line, the items of InputFieldMask. Angles are read as
// ReadAngle reads them (packed, or decimal degrees when the run says so, or
// with marks, colons and hemisphere letters); lengths strictly
// (ReadPositionField). A position item that is missing, empty or refused
// fails the line naming the item and the reason; a missing or empty height
// reads 0. A line of more than one item without a "," fails (kNoCommas).
// Easting and northing are completed by GridToGeo, else X, Y, Z by XyzToGeo.
void ReadTextLine(LineContext& line);

// Builds, in the order name, latitude, longitude, easting (11), northing
// (12), height (9), X, Y, Z, rest of line, the items of OutputFieldMask
// joined with ", "; trailing blanks go, and the last "," too unless the rest
// of line is written. Angles with AngleFormat (the longitude in -180..180,
// west negative), lengths in output units with LengthFormat.
void WriteTextLine(LineContext& line);

}  // namespace zomerak
