// GTX grids (.gtx) of one value per node, such as geoid heights: a
// big-endian header and rows of 32-bit floats from the south, each row from
// the west; -88.8888 marks a node without a value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zomerak {

struct GtxGrid {
  std::string name;  // the file's name, for messages
  // Lower-left node and steps, degrees; steps > 0.
  double south = 0, west = 0, latStep = 0, lonStep = 0;
  std::int32_t rows = 0, columns = 0;  // each at least 2
  bool global = false;  // columns x lonStep is 360 degrees: wraps in longitude
  std::vector<float> values;  // rows x columns, from the south-west node
};

// The value GTX files hold for a node without one.
inline constexpr float kGtxNoValue = -88.8888f;

// Reads bytes as a GTX file named name. Throws GridFileError with name and
// the reason for a damaged or truncated file; never reads past the end.
GtxGrid ReadGtxBytes(std::string_view bytes, const std::string& name);

// The GTX file at path, as ReadGtxBytes; the error names path.
GtxGrid ReadGtx(const std::string& path);

// The value at latitude, longitude (radians, any longitude range) by
// bilinear interpolation, in the grid's unit (metres for a geoid). A global
// grid wraps across its seam; elsewhere a point on the edge, or outside it by
// at most a hundred-thousandth of the two steps together, is inside.
// Nothing outside the grid or in a cell touching a node without a value.
std::optional<double> GtxValue(const GtxGrid& grid, double latitude, double longitude);

}  // namespace zomerak
