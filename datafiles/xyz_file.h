// The XYZ points file (FileType 6, ".PTS" like the points file): easting,
// northing and height separated by blanks, one grid point per line.
#pragma once

#include "datafiles/run_state.h"

namespace zomerak {

// Reads easting, northing and height (input units) from the first three
// blank-separated items; the line is a point only when it has a third item
// (non-numeric items read as 0). GridToGeo completes it. Other lines are
// dropped, whatever the output.
void ReadXyzLine(LineContext& line);

// Builds easting (12) + " " + northing (12) + " " + height (9), 35
// characters in output units.
void WriteXyzLine(LineContext& line);

}  // namespace zomerak
