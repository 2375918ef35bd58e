// Mercator on the spheroid, scale k0 on the equator; northings count from the
// equator and the origin latitude plays no part. The inverse takes the
// latitude from the isometric latitude q = N / (k0 a): tan chi = sinh q
// gives the conformal latitude, and its series the latitude.
#include <cmath>

#include "core/angles.h"
#include "core/forward_formulas.h"
#include "core/kernels.h"

namespace zomerak::kernel {

GridXY Mercator(double phi, double lambda, const PreparedSystem& m) {
  const double a = m.scaleFactor * m.semiMajorAxis;
  const double q = kernel::IsometricLatitude(phi, m);
  const double omega = kernel::LongitudeOffset(lambda, m.originLongitude);
  return GridXY{omega * a + m.falseEasting, a * q + m.falseNorthing};
}

// The inverse with the forward projection of its answer into check: the
// northing of the isometric latitude, moved by what the latitude series
// missed, and the easting of the longitude as the forward projection reduces
// it (an easting more than half a turn out does not come back).
GeoPoint MercatorInverse(double east, double north, const PreparedSystem& m, GridXY& check) {
  const double a = m.scaleFactor * m.semiMajorAxis;
  const double q = (north - m.falseNorthing) / a;
  const LatitudeAndMiss latitude = kernel::LatitudeFromIsometricWithMiss(q, m);
  const GeoPoint answer{latitude.phi, (east - m.falseEasting) / a + m.originLongitude};
  if (latitude.pole) {
    check = Mercator(answer.phi, answer.lambda, m);
    return answer;
  }
  check = GridXY{a * kernel::LongitudeOffset(answer.lambda, m.originLongitude) + m.falseEasting,
                 a * (q + latitude.dq) + m.falseNorthing};
  return answer;
}

// k = k0 a / (nu cos phi) = k0 sqrt(1 - e^2 sin^2 phi) / cos phi; the grid is
// not turned. At a pole the latitude is taken a milli-arc-second inside it,
// as the forward projection does.
ScaleConvergence MercatorScale(double phi, double, const PreparedSystem& m) {
  if (std::fabs(phi) >= HalfPi) phi = (phi < 0 ? -1 : 1) * (HalfPi - RadPerMas);
  const double s = std::sin(phi);
  return ScaleConvergence{m.scaleFactor * std::sqrt(1 - m.eccentricitySquared * s * s) / std::cos(phi), 0};
}

}  // namespace zomerak::kernel

namespace zomerak {
namespace {

void Prepare(PreparedSystem& p, const SetupValues&, const FaultGuard&, MessageService&) {
  p.constants = MercatorConstants{};
}

// The spherical inverse: the Gudermannian of the northing.
GeoPoint Start(double e, double n, const PreparedSystem& m) {
  const double a = m.semiMajorAxis;
  const double q = (n - m.falseNorthing) / (m.scaleFactor * a);
  return GeoPoint{std::atan(std::sinh(q)), (e - m.falseEasting) / (m.scaleFactor * a) + m.originLongitude};
}

}  // namespace

const ProjectionKernels kMercatorKernels = {
    .prepare = Prepare,
    .forward = kernel::Mercator,
    .inverse = kernel::MercatorInverse,
    .pointScale = kernel::ScaleOf<kernel::MercatorScale>,
    .convergence = kernel::ConvergenceOf<kernel::MercatorScale>,
    .gridConvergence = nullptr,
    .start = Start,
    .origin = kernel::EquatorOrigin,
    .withinQuarterTurn = false,
    .gridFirst = true,
};

}  // namespace zomerak
