// The points file (FileType 1, ".PTS"): easting, northing, height and a code
// separated by commas, one grid point per line; and the string side file
// (".STR") that lists one numbered entry per point written to a points file
// made from another format.
#pragma once

#include "datafiles/run_state.h"

namespace zomerak {

// A height below this (in input units, before the unit factor) marks a point
// without height, read as 0 (points and field files).
inline constexpr double kNoHeightBelow = -9000;

// Reads easting, northing, height (input units) and the fourth item, without
// the blanks after its comma, into RestOfLine; the point name becomes empty.
// Easting and northing are read strictly (ReadPositionField): one missing,
// empty or not a number alone fails the line naming it, as does a line of
// tab-separated items. A missing or empty height reads 0, one below -9000 is
// "no height" and reads 0, text in it fails the line; a missing code is
// empty text. GridToGeo completes the point.
void ReadPointsLine(LineContext& line);

// Builds "easting, northing, height, code" in output units (widths 11, 12
// and 9, AppendLengthField: never a cut number); the code is RestOfLine for
// a points-file input, "0" otherwise. With the side file open, also writes
// its entry: PointCounter + 1 (any count), ",0,0,5,998," and the point name
// in double quotes (the name only when the input mask has the name bit).
// With the side file open, the entry after its number is left in
// line.scratch, and SettlePointsLine writes it.
void WritePointsLine(LineContext& line);
// With the side file open: PointCounter + 1 put before line.scratch, and
// the entry written to the side file.
void SettlePointsLine(LineContext& line);

}  // namespace zomerak
