// UKOOA P1/90 (FileType 4, ".UKO"): 80-column records. This unit reads and
// writes the position records (identifier S, G, Q, A, T, C, V, E or Z),
// passes header ("H") and other records through or drops them, and holds
// the closing record. The generated header block and the closing record of
// an output are its output stage's (ukooa_output.h).
#pragma once

#include <string_view>

#include "datafiles/run_state.h"

namespace zomerak {

// The closing record of every UKOOA output: "EOF", 77 blanks and character 26.
std::string_view UkooaClosingRecord();

// Header records of a UKOOA-to-UKOOA run go to the output's stage
// (UkooaOutput::HeaderRecord: copied, or one generated block per run of
// header records); without a stage they are copied. Position
// records give easting (columns 47-55), northing (56-64), height (65-70) in
// input units and latitude (26-35) and longitude (36-46) as degrees, minutes,
// seconds and hemisphere letter, or decimal grads when the field's first
// point is its 3rd (latitude) or 4th (longitude) character, then the
// hemisphere letter (S and W give 2pi minus the angle). Every field given is
// read strictly: a part that is not a plain number, minutes or seconds of 60,
// an angle beyond 90 (180) degrees, another letter, a latitude without its
// longitude (or the reverse) fail the point naming the field. Without a
// geographic position (both angles below 1 mas) GridToGeo completes the
// point from easting and northing, which must then be given. A blank height
// reads 0. A position record cut short before a
// complete pair of coordinates, or with both pairs blank, is no point: it is
// named (line.notPoint) and treated as other records, which are copied
// unchanged to a UKOOA output and dropped for other outputs.
void ReadUkooaLine(LineContext& line);

// Builds an 80-column position record: the input record's columns kept for
// UKOOA input, otherwise "S", line name "0", "11", PointCounter + 1 (up to
// 999999; asterisks beyond, said once) and the current time "hhmmss"; then
// latitude, longitude, easting, northing and height (output units, one
// decimal, no leading zero) always rewritten. A number wider than its
// columns is written with fewer decimals, or as asterisks when even its
// integer part does not fit (the point then fails): never cut. A header
// block held back for the first point reaches the output first, through the
// output's stage. Point number and time are SettleUkooaLine's, which the
// writer calls when line.inOrder.
void WriteUkooaLine(LineContext& line);
// For an input of another type, puts PointCounter + 1 and the clock's time
// into the record in line.outputLine; nothing for UKOOA input.
void SettleUkooaLine(LineContext& line);

// A header record of a UKOOA-to-UKOOA run: the output's stage takes it.
bool IsUkooaStageLine(const RunOptions& options, std::string_view rawLine);

}  // namespace zomerak
