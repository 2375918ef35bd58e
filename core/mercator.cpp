// Mercator on the spheroid, scale k0 on the equator; northings count from the
// equator and the origin latitude plays no part. The inverse takes the
// latitude from the isometric latitude q = N / (k0 a): tan chi = sinh q
// gives the conformal latitude, and its series the latitude.
#include <cmath>

#include "core/angles.h"
#include "core/forward_formulas.h"
#include "core/kernels.h"

namespace zomerak::kernel {

GridXY Mercator(double phi, double lambda, const MapSystem& m) {
  const double a = m.scaleFactor * m.semiMajorAxis;
  const double q = kernel::IsometricLatitude(phi, m);
  const double omega = kernel::LongitudeOffset(lambda, m.originLongitude);
  return GridXY{omega * a + m.falseEasting, a * q + m.falseNorthing};
}

GeoPoint MercatorInverse(double east, double north, const MapSystem& m) {
  const double a = m.scaleFactor * m.semiMajorAxis;
  const double q = (north - m.falseNorthing) / a;
  return GeoPoint{kernel::LatitudeFromIsometric(q, m), (east - m.falseEasting) / a + m.originLongitude};
}

// k = k0 a / (nu cos phi) = k0 sqrt(1 - e^2 sin^2 phi) / cos phi; the grid is
// not turned. At a pole the latitude is taken a milli-arc-second inside it,
// as the forward projection does.
ScaleConvergence MercatorScale(double phi, const MapSystem& m) {
  if (std::fabs(phi) >= HalfPi) phi = (phi < 0 ? -1 : 1) * (HalfPi - RadPerMas);
  const double s = std::sin(phi);
  return ScaleConvergence{m.scaleFactor * std::sqrt(1 - m.eccentricitySquared * s * s) / std::cos(phi), 0};
}

}  // namespace zomerak::kernel
