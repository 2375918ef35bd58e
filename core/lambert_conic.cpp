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

// The inverse, with the forward projection of its answer into check. The
// cone's radius and angle are the grid point's exactly, and so are the
// forward projection's, wherever the angle lies inside the cone's sector
// (|theta| < pi |n|); only the latitude series can miss, and the miss dq in
// isometric latitude moves the radius by the factor exp(-n dq), 1 - n dq to
// far below a nanometre. Outside the sector, at the apex or at a pole, the
// whole forward projection checks.
GeoPoint LambertConicInverse(double east, double north, const MapSystem& m, GridXY& check) {
  const double n = ConeN(m);
  const double de = Sign(n) * (east - m.falseEasting);
  const double dn = Sign(n) * (ConeRho0(m) - (north - m.falseNorthing));
  // (sqrt rather than hypot, four times as dear, where the squares cannot
  // overflow.)
  const double rho = std::fabs(de) < 1e150 && std::fabs(dn) < 1e150 ? std::sqrt(de * de + dn * dn) : std::hypot(de, dn);
  if (rho == 0) {
    const GeoPoint apex{Sign(n) * HalfPi, m.originLongitude};
    check = LambertConic(apex.phi, apex.lambda, m);
    return apex;
  }
  const double theta = kernel::Atan2(de, dn);
  const LatitudeAndMiss latitude =
      kernel::LatitudeFromIsometricWithMiss(ConeQ1(m) - std::log(rho / std::fabs(ConeF(m))) / n, m);
  const GeoPoint answer{latitude.phi, theta / n + m.originLongitude};
  if (latitude.pole || !(std::fabs(theta) < Pi * std::fabs(n) * (1 - 1e-12))) {
    check = LambertConic(answer.phi, answer.lambda, m);
    return answer;
  }
  const double scale = Sign(n) * (1 - n * latitude.dq);
  check = GridXY{m.falseEasting + scale * de, m.falseNorthing + ConeRho0(m) - scale * dn};
  return answer;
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
