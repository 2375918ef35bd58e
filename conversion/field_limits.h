// The ranges a spheroid's numbers must lie in. The spheroid editor refuses a
// number outside them and the definitions reader refuses to build a table
// that holds one, so a shipped entry can always be opened, left and saved.
#pragma once

#include <array>

namespace zomerak {

// An inclusive range of values.
struct ValueRange {
  double low;
  double high;
  // True when low <= value <= high; false for NaN.
  constexpr bool Holds(double value) const { return value >= low && value <= high; }
};

// Semi-major axis, metres: the Earth ellipsoids in use lie well inside.
inline constexpr ValueRange kSemiMajorAxisRange{6300000, 6500000};
// Inverse flattening 1/f.
inline constexpr ValueRange kInverseFlatteningRange{250, 350};
// Each of the seven parameters of the shift to WGS 84: dX, dY, dZ in metres,
// rX, rY, rZ in arc-seconds, the scale difference in ppm.
inline constexpr ValueRange kShiftParameterRange{-999999, 999999};

}  // namespace zomerak
