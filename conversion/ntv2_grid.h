// NTv2 grid shift files (.gsb): the sub-grids of latitude and longitude
// shifts, in seconds of arc with longitudes positive west, and the shift at
// a point by bilinear interpolation in the most detailed sub-grid holding it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zomerak {

struct Ntv2SubGrid {
  std::string name;    // SUB_NAME, trailing blanks trimmed
  std::string parent;  // PARENT, "NONE" for a grid of the top level
  int parentIndex = -1;  // into Ntv2Grid::subGrids; -1 at the top level
  // Bounds and steps in seconds of arc, longitudes positive west: east <
  // west; steps > 0.
  double south = 0, north = 0, east = 0, west = 0, latStep = 0, lonStep = 0;
  std::int32_t rows = 0, columns = 0;  // each at least 2
  // Per node the latitude shift and the longitude shift (seconds, positive
  // west); rows from the south, each row from the east edge westwards.
  std::vector<float> shifts;
};

struct Ntv2Grid {
  std::string name;  // the file's name, for messages
  std::vector<Ntv2SubGrid> subGrids;  // in file order; a parent before its children
};

// Radians to add to a latitude and to a longitude (positive east).
struct Shift {
  double latitude = 0;
  double longitude = 0;
};

// Reads bytes as an NTv2 file named name (either byte order, told by
// NUM_OREC). Throws GridFileError with name and the reason for a damaged,
// truncated or unsupported file; never reads past the end of bytes.
Ntv2Grid ReadNtv2Bytes(std::string_view bytes, const std::string& name);

// The NTv2 file at path, as ReadNtv2Bytes; the error names path.
Ntv2Grid ReadNtv2(const std::string& path);

// The shift at latitude, longitude (radians, any longitude range) by
// bilinear interpolation in the most detailed sub-grid holding the point (a
// child sub-grid wins over its parent). A point on an edge, or outside it by
// at most a hundred-thousandth of the two steps together, is inside (and
// takes the edge's values); nothing for a point outside every sub-grid.
std::optional<Shift> Ntv2Shift(const Ntv2Grid& grid, double latitude, double longitude);

// The inverse: the shift that takes latitude, longitude (radians) back to
// the point the grid shifts there, found by iteration as the NTv2
// convention has it: from the point less its own shift, each pass moves the
// guess by how far its shifted image misses, until the miss is below
// 1e-12 rad (6 micrometres on the ground) or ten passes are done. Nothing
// when a guess leaves the grid.
std::optional<Shift> Ntv2InverseShift(const Ntv2Grid& grid, double latitude, double longitude);

}  // namespace zomerak
