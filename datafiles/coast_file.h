// Coast files (".CST") hold coastline vertices for plotting: each point line
// is easting, northing and a pen code (-2 .. 2) separated by blanks; title
// lines are kept as they are.
#pragma once

#include <string_view>

#include "datafiles/run_state.h"

namespace zomerak {

// Whether a pen-code item's last four characters begin with a number: a
// digit, or a sign and/or a point followed by a digit. A title word such as
// "Tasmania" does not, so a title line is never taken for a point.
bool IsPenCodeItem(std::string_view item);

// Reads easting and northing (input units) and the pen code into CoastCode:
// the number in the last four characters of the third item, rounded to an
// integer (halves to even). The line is a point when the third item is a
// pen code (IsPenCodeItem) and |CoastCode| < 3; GridToGeo completes it.
// Any other line longer than 28 characters is copied unchanged to a
// coast-file output; other lines are dropped.
void ReadCoastLine(LineContext& line);

// Builds " " + easting (12) + " " + northing (12) + CoastCode (4), 30
// characters in output units; CoastCode then becomes -1. The pen code is
// SettleCoastLine's, which the writer calls when line.inOrder.
void WriteCoastLine(LineContext& line);
// Appends CoastCode (4 characters) to line.outputLine; it then becomes -1:
// the first point of a run from a format without pen codes gets -2, every
// later one -1.
void SettleCoastLine(LineContext& line);

}  // namespace zomerak
