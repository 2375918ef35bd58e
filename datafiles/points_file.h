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
// Missing items read as 0 (the code as empty text); a height below -9000 is
// "no height" and reads as 0. A number too large to read fails the point
// (line.failure). Every line is a point; GridToGeo completes it.
void ReadPointsLine(LineContext& line);

// Builds "easting, northing, height, code" in output units (widths 11, 12
// and 9, AppendLengthField: never a cut number); the code is RestOfLine for
// a points-file input, "0" otherwise. With the side file open, also writes
// its entry: PointCounter + 1 (any count), ",0,0,5,998," and the point name
// in double quotes (the name only when the input mask has the name bit).
void WritePointsLine(LineContext& line);

}  // namespace zomerak
