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
// height, rest of line, the items of InputFieldMask; a missing item reads as
// 0. Easting and northing are completed by GridToGeo, else X, Y, Z by
// XyzToGeo. With the name bit but no "," in the line the name cannot be
// taken: PointName keeps the name of the last line that had one (empty at
// the start of a run) and the whole line is consumed as the name field.
// Every line is a point.
void ReadTextLine(LineContext& line);

// Builds, in the order name, latitude, longitude, easting (11), northing
// (12), height (9), X, Y, Z, rest of line, the items of OutputFieldMask
// joined with ", "; trailing blanks go, and the last "," too unless the rest
// of line is written. Angles with AngleFormat (the east longitude 0..360),
// lengths in output units with LengthFormat.
void WriteTextLine(LineContext& line);

}  // namespace zomerak
