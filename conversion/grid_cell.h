// What the grid readers share for a lookup: how far outside its edge a point
// still counts as inside, and the cell of a point along one axis.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zomerak {

// A point outside a grid by at most this fraction of the grid's latitude and
// longitude steps together is taken as on the edge: the same rounding as
// PROJ's grid lookup (BETA2007, steps 6' x 10': 5.4999999 E is in, 5.49999 E
// is out).
inline constexpr double kGridEdgeTolerance = 1e-5;

// The cell along one axis of count nodes (count >= 2) holding the position
// t (in steps from the first node, within [0, count - 1] after clamping):
// its first node and the fraction 0..1 towards the next.
struct CellAxis {
  std::int32_t first;
  double fraction;
};

inline CellAxis CellAlong(double t, std::int32_t count) {
  t = std::clamp(t, 0.0, static_cast<double>(count - 1));
  const std::int32_t first = std::min(static_cast<std::int32_t>(std::floor(t)), count - 2);
  return {first, t - first};
}

// The value at fractions fx along a row and fy across rows of a cell whose
// nodes hold a0, a1 (first row, first and next column) and b0, b1 (next row).
inline double Bilinear(double a0, double a1, double b0, double b1, double fx, double fy) {
  const double a = a0 + fx * (a1 - a0);
  const double b = b0 + fx * (b1 - b0);
  return a + fy * (b - a);
}

}  // namespace zomerak
