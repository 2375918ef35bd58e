// The XYZ points file (FileType 6, ".PTS" like the points file): easting,
// northing and height separated by blanks, one grid point per line.
#pragma once

#include "datafiles/run_state.h"

namespace zomerak {

// Reads easting, northing and height (input units) from the first three
// blank-separated items, each strictly (ReadPositionField): the height, when
// there, is a number like the others. A line with an item that is not a
// number (tab- or comma-separated items included) fails naming it; a line of
// one or two numbers is no point (kTooFewItems) and is dropped, whatever the
// output. Later items are ignored. GridToGeo completes the point.
void ReadXyzLine(LineContext& line);

// Builds easting (12) + " " + northing (12) + " " + height (9), 35
// characters in output units.
void WriteXyzLine(LineContext& line);

}  // namespace zomerak
