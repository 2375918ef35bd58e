// Lambert conformal conic in isometric latitude, one formula for one and two
// standard parallels: rho = F exp((q1 - q) n). In the southern hemisphere n,
// F, rho and rho0 are negative and used with their signs.
//
// Departure: a point exactly at the pole toward which the cone opens (the
// pole of the sign of n) is the cone's apex, rho = 0, rather than the value
// one milli-arc-second inside the pole.
#include <cmath>

#include "core/forward_formulas.h"
#include "core/kernels.h"

namespace zomerak::kernel {

GridXY LambertConic(double phi, double lambda, const MapSystem& m) {
  const double n = m.coneExponent;
  const double theta = kernel::LongitudeOffset(lambda, m.originLongitude) * n;
  double rho;
  if (std::fabs(phi) >= HalfPi && (phi < 0) == (n < 0)) {
    rho = 0;
  } else {
    const double q = kernel::IsometricLatitude(phi, m);
    rho = m.coneRadius * std::exp((m.coneOffset - q) * n);
  }
  return GridXY{rho * std::sin(theta) + m.falseEasting,
                m.falseNorthing + m.rotation - rho * std::cos(theta)};
}

}  // namespace zomerak::kernel
