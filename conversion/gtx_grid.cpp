// GTX as the U.S. National Geodetic Survey's VDatum writes it: a 40-byte
// big-endian header (lower-left latitude and longitude, latitude and
// longitude steps as doubles in degrees; rows and columns as 32-bit
// integers), then rows x columns big-endian 32-bit floats, the rows from the
// south, each from the west.
#include "conversion/gtx_grid.h"

#include <cmath>

#include "conversion/grid_bytes.h"
#include "conversion/grid_cell.h"
#include "core/angles.h"

namespace zomerak {
namespace {

// Four doubles of 8 bytes and two integers of 4 bytes.
constexpr std::size_t kHeaderBytes = 40;
constexpr double kDegreesPerTurn = 360;
// A node within this of kGtxNoValue has no value (the files round it).
constexpr double kNoValueMargin = 1e-3;

// The comparison needs a margin because files round the marker differently; infinities and NaN
// count as no value too.
bool HasValue(float v) { return std::isfinite(v) && std::abs(v - kGtxNoValue) > kNoValueMargin; }

}  // namespace

GtxGrid ReadGtxBytes(std::string_view bytes, const std::string& name) {
  const GridBytes in(bytes, name, true);
  in.Need(0, kHeaderBytes, "the header");
  GtxGrid g;
  g.name = name;
  g.south = in.Float64(0, "the header");
  g.west = in.Float64(8, "the header");
  g.latStep = in.Float64(16, "the header");
  g.lonStep = in.Float64(24, "the header");
  g.rows = in.Int32(32, "the header");
  g.columns = in.Int32(36, "the header");
  // The conditions are written as negated comparisons so that a NaN, for which each comparison is
  // false, is refused as well.
  if (!(std::abs(g.south) <= 90) || !(std::abs(g.west) <= 2 * kDegreesPerTurn)) {
    in.Refuse("the lower-left corner is not a latitude and longitude in degrees");
  }
  if (!(g.latStep > 0) || !(g.lonStep > 0) || !(g.latStep <= 180) || !(g.lonStep <= kDegreesPerTurn)) {
    in.Refuse("a step is not a positive number of degrees up to a half or whole turn");
  }
  // CellAlong needs two nodes along each axis, and positive counts keep the unsigned product below
  // meaningful.
  if (g.rows < 2 || g.columns < 2) {
    in.Refuse("the grid has " + std::to_string(g.rows) + " rows and " + std::to_string(g.columns) +
              " columns (at least 2 of each needed)");
  }
  // Two 32-bit counts multiplied in 64 bits cannot overflow. Comparing the product with the room
  // in the file before the resize keeps a damaged header from asking for a huge allocation.
  const std::uint64_t nodes = static_cast<std::uint64_t>(g.rows) * static_cast<std::uint64_t>(g.columns);
  const std::uint64_t room = (in.Size() - kHeaderBytes) / 4;
  if (nodes > room) {
    in.Refuse("the header gives " + std::to_string(g.rows) + " x " + std::to_string(g.columns) +
              " nodes; the file ends after " + std::to_string(room));
  }
  // Rows span one step less than their count. Columns may go one step past the full turn, for
  // files that repeat the first meridian at the end: 1441 columns of 0.25 degrees make 360.25 and
  // pass.
  if ((g.rows - 1) * g.latStep > 180 * (1 + 1e-9) || g.columns * g.lonStep > kDegreesPerTurn * (1 + 1e-9) + g.lonStep) {
    in.Refuse("the rows or columns times their step cover more than the globe");
  }
  // 1440 columns of 0.25 degrees make 360 and wrap. With 1441 the repeated column closes the turn,
  // so the grid is read as an ordinary one.
  g.global = std::abs(g.columns * g.lonStep - kDegreesPerTurn) <= kGridEdgeTolerance * g.lonStep;
  g.values.resize(static_cast<std::size_t>(nodes));
  for (std::size_t k = 0; k < g.values.size(); ++k) g.values[k] = in.Float32Unchecked(kHeaderBytes + 4 * k);
  return g;
}

GtxGrid ReadGtx(const std::string& path) { return ReadGtxBytes(ReadGridFileBytes(path), path); }

std::optional<double> GtxValue(const GtxGrid& g, double latitude, double longitude) {
  const double lat = latitude / RadPerDeg;
  const double lon = longitude / RadPerDeg;
  if (!std::isfinite(lat) || !std::isfinite(lon)) return std::nullopt;
  // Steps of 0.25 degrees each give 1e-5 x 0.5 = 0.000005 degrees.
  const double tolerance = kGridEdgeTolerance * (g.latStep + g.lonStep);
  const double north = g.south + (g.rows - 1) * g.latStep;
  if (!(lat >= g.south - tolerance && lat <= north + tolerance)) return std::nullopt;
  const CellAxis y = CellAlong((lat - g.south) / g.latStep, g.rows);
  std::size_t i0 = 0, i1 = 0;
  double fx = 0;
  if (g.global) {
    double t = std::fmod(lon - g.west, kDegreesPerTurn) / g.lonStep;
    // fmod keeps the sign of its first argument, so a point west of the first node comes out
    // negative and moves up one turn. With west 0 and 1440 columns of 0.25 degrees, longitude -0.1
    // gives -0.4, then 1439.6: column 1439, fraction 0.6, and column 0 as its neighbour across the
    // seam.
    if (t < 0) t += g.columns;
    double first = std::floor(t);
    fx = t - first;
    if (first >= g.columns) first -= g.columns;  // t rounded up to a whole turn
    i0 = static_cast<std::size_t>(first);
    i1 = (i0 + 1) % static_cast<std::size_t>(g.columns);
  } else {
    // Measuring from the tolerated edge instead of the first node keeps a point just west of the
    // grid near 0; measured from the node it would land near 360 and be refused.
    const double from = g.west - tolerance;
    double w = std::fmod(lon - from, kDegreesPerTurn);
    if (w < 0) w += kDegreesPerTurn;
    if (w > (g.columns - 1) * g.lonStep + 2 * tolerance) return std::nullopt;
    // Back to steps from the first node; a point within the tolerance outside comes out slightly
    // negative or past the last node, and CellAlong clamps it to the edge.
    const CellAxis x = CellAlong((from + w - g.west) / g.lonStep, g.columns);
    i0 = static_cast<std::size_t>(x.first);
    i1 = i0 + 1;
    fx = x.fraction;
  }
  const std::size_t row = static_cast<std::size_t>(y.first) * static_cast<std::size_t>(g.columns);
  const std::size_t next = row + static_cast<std::size_t>(g.columns);
  const float a0 = g.values[row + i0], a1 = g.values[row + i1], b0 = g.values[next + i0], b1 = g.values[next + i1];
  // One missing node refuses the whole cell, even where its weight would be zero, since the marker
  // must not enter the interpolation.
  if (!HasValue(a0) || !HasValue(a1) || !HasValue(b0) || !HasValue(b1)) return std::nullopt;
  return Bilinear(a0, a1, b0, b1, fx, y.fraction);
}

}  // namespace zomerak
