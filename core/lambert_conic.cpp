// Lambert conformal conic in isometric latitude, one formula for one and two
// standard parallels: rho = F exp((q1 - q) n). In the southern hemisphere n,
// F, rho and rho0 are negative and used with their signs. The inverse takes
// rho and theta from the grid point, q = q1 - ln(rho / F) / n, and the
// latitude from q as the Mercator does.
//
// Departure: a point exactly at the pole toward which the cone opens (the
// pole of the sign of n) is the cone's apex, rho = 0, rather than the value
// one milli-arc-second inside the pole.
#include <cmath>

#include "core/angles.h"
#include "core/forward_formulas.h"
#include "core/kernels.h"
#include "core/prepared_fields.h"

namespace zomerak::kernel {
namespace {
double Sign(double x) { return x < 0 ? -1.0 : 1.0; }
}  // namespace

GridXY LambertConic(double phi, double lambda, const MapSystem& m) {
  const double n = ConeN(m);
  const double theta = kernel::LongitudeOffset(lambda, m.originLongitude) * n;
  double rho;
  if (std::fabs(phi) >= HalfPi && (phi < 0) == (n < 0)) {
    rho = 0;
  } else {
    const double q = kernel::IsometricLatitude(phi, m);
    rho = ConeF(m) * std::exp((ConeQ1(m) - q) * n);
  }
  const SineCosine t = kernel::SinCos(theta);
  return GridXY{rho * t.s + m.falseEasting, m.falseNorthing + ConeRho0(m) - rho * t.c};
}

GeoPoint LambertConicInverse(double east, double north, const MapSystem& m) {
  const double n = ConeN(m);
  const double de = Sign(n) * (east - m.falseEasting);
  const double dn = Sign(n) * (ConeRho0(m) - (north - m.falseNorthing));
  const double rho = std::hypot(de, dn);
  if (rho == 0) return GeoPoint{Sign(n) * HalfPi, m.originLongitude};
  const double q = ConeQ1(m) - std::log(rho / std::fabs(ConeF(m))) / n;
  return GeoPoint{kernel::LatitudeFromIsometric(q, m), kernel::Atan2(de, dn) / n + m.originLongitude};
}

// k = n rho / (nu cos phi); the meridians turn by theta = n omega, so the
// grid bearing of true north is -n omega. At a pole the latitude is taken a
// milli-arc-second inside it.
ScaleConvergence LambertConicScale(double phi, double lambda, const MapSystem& m) {
  if (std::fabs(phi) >= HalfPi) phi = Sign(phi) * (HalfPi - RadPerMas);
  const double n = ConeN(m);
  const double q = kernel::IsometricLatitude(phi, m);
  const double rho = ConeF(m) * std::exp((ConeQ1(m) - q) * n);
  const double nu = kernel::Curvature(std::sin(phi), m).nu;
  const double gamma = -kernel::LongitudeOffset(lambda, m.originLongitude) * n;
  return ScaleConvergence{n * rho / (nu * std::cos(phi)), gamma};
}

}  // namespace zomerak::kernel
