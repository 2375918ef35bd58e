// The companion of the configuration file that keeps the spheroid entries'
// datum grids: a small text file beside it with the same base name
// (ZOMERAK.CFG -> ZOMERAK.GRIDS), so that the configuration keeps its layout
// and a configuration copied without it converts with each entry's seven
// parameters as before.
//
// One line per entry with a grid, fields separated by tabs:
//   ENTRY  NAME  GRID  TARGET  A  INVF  DX DY DZ RX RY RZ PPM
// ENTRY 1..30, NAME the entry's name (trailing blanks trimmed) as a check,
// GRID the grid's file name, TARGET the target datum's name (may be empty),
// A and INVF its spheroid, then its seven parameters to WGS-84 separated by
// blanks (metres, arc-seconds, ppm), numbers written to round-trip exactly.
// Lines starting with '#' and blank lines are comments.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/datum_grid.h"
#include "core/records.h"

namespace zomerak {

inline constexpr const char* kGridCompanionExtension = ".GRIDS";

// The companion's path for a configuration at configPath: the same folder
// and base name, the extension replaced by ".GRIDS" (added when it has none).
std::string GridCompanionPath(const std::string& configPath);

// The grids of the 30 spheroid entries, [0] for entry 1; nothing for an entry
// without one.
using SpheroidGrids = std::array<std::optional<GridAttachment>, 30>;

// The companion's text for grids and the spheroid table whose names each
// line carries: a comment line saying what the file is, then a line per
// entry with a grid, in entry order.
std::string GridCompanionText(const SpheroidGrids& grids, const SpheroidTable& spheroids);

// Reads a companion's text against the spheroid table. A line whose entry
// number is out of range, whose fields cannot be read, or whose name no
// longer matches its entry's is skipped, and a warning for it (naming the
// line number and why) is added to warnings. A later line for the same
// entry wins.
SpheroidGrids ReadGridCompanion(std::string_view text, const SpheroidTable& spheroids,
                                std::vector<std::string>& warnings);

}  // namespace zomerak
