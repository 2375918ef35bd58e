// The header block of UKOOA P1/90 output: 40 slots whose descriptive part
// comes from UkooaHeaderTable and whose values are computed from the
// conversion's map systems, spheroids, units and the date.
#pragma once

#include <string>

#include "datafiles/run_state.h"

namespace zomerak {

// The value of header slot (1..40) for the current conversion (lengths in
// the output unit, longitudes with "E" or "W"): the computed
// value of the slots that have one, "N/A" for the others, and an empty text
// where the slot does not apply to the TO system (no record is written). A
// value that cannot be computed (an arithmetic fault) is "N/A".
std::string UkooaHeaderValue(int slot, LineContext& line);

// Writes the block to line.output: for each entry of UkooaHeaderTable, its
// characters 2-33 in columns 1-32 and the value (computed when the entry's
// first character is "2", otherwise "N/A") from column 33, 80 columns in
// all; an empty value writes no record. A UKOOA output's stage
// (ukooa_output.h) decides when.
void WriteUkooaHeader(LineContext& line);

// The hemisphere of a Transverse Mercator TO system (prepared): "SOUTH" when
// its origin latitude is south of the equator, or on it with a false
// northing of 5,000,000 m or more (the southern convention of UTM-like
// grids); "NORTH" otherwise.
const char* UkooaHemisphere(const PreparedSystem& toSystem);

}  // namespace zomerak
