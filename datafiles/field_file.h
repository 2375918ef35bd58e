// The field file (FileType 5, ".FLD"): fixed-column records in which point
// records (code 2 in columns 1-2) are mixed with other records.
#pragma once

#include "datafiles/run_state.h"

namespace zomerak {

// A line longer than 52 characters sets CoastCode to the number in columns
// 1-2 (rounded, halves to even); with code 2 it is a point: name in columns
// 4-23 (blanks kept), easting 24-35, northing 36-48, height 49-57 (input
// units; below -9000 no height, read as 0; blank, 0), completed by
// GridToGeo. A column that holds more than one number, or text, fails the
// point naming it (ReadPositionField, ReadHeightField). A
// code-2 record cut before its height, or with a blank easting or northing,
// is no point and is named (line.notPoint). Any line that is not a point is
// copied unchanged to a field-file output and dropped for other outputs.
// Works on the raw line.
void ReadFieldLine(LineContext& line);

// Builds " 2 " + PointName cut or padded to 20 + easting (12) + northing (13)
// + height (9): 57 characters in output units.
void WriteFieldLine(LineContext& line);

}  // namespace zomerak
