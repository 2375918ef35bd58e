// Cassini-Soldner by the usual series in the longitude difference (terms to
// the 5th power), as in the Ordnance Survey and EPSG guidance formulas; the
// inverse by the matching series about the footpoint latitude.
//
// Departure: the two series are each other's inverse only to their order
// (millimetres 4 degrees from the meridian), so unless the first result
// closes to 0.1 um the inverse corrects it once by the series' own
// misclosure, x += S(E, N) - S(F(x)), which
// leaves 4 nm within 4 degrees of the meridian and 0.2 um at 6; farther out
// GridToGeo's iteration finishes the work.
#include <cmath>

#include "core/forward_formulas.h"
#include "core/kernels.h"

namespace zomerak::kernel {
namespace {

// Latitude whose meridian arc is arc (metres): the rectifying latitude
// mu = arc / A0 and the usual series in n back to the latitude.
double FootpointLatitude(double arc, const MapSystem& m) {
  const double n = m.flattening / (2 - m.flattening);
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n;
  const double mu = arc / m.meridianA0;
  // The multiple angles by the double-angle recurrence, from one sine and
  // cosine.
  const double s2 = std::sin(2 * mu), c2 = std::cos(2 * mu);
  const double s4 = 2 * s2 * c2, c4 = 1 - 2 * s2 * s2;
  const double s6 = s4 * c2 + c4 * s2, s8 = 2 * s4 * c4;
  return mu + (3 * n / 2 - 27 * n3 / 32) * s2 + (21 * n2 / 16 - 55 * n4 / 32) * s4 + (151 * n3 / 96) * s6 +
         (1097 * n4 / 512) * s8;
}

GeoPoint SeriesInverse(double east, double north, const MapSystem& m) {
  const double phi1 = FootpointLatitude(m.meridianOrigin + (north - m.falseNorthing) / m.scaleFactor, m);
  const double s = std::sin(phi1), c = std::cos(phi1);
  const double t = s / c, t2 = t * t;
  const Radii r = kernel::Curvature(s, m);
  const double d = (east - m.falseEasting) / (m.scaleFactor * r.nu);
  const double d2 = d * d;
  const double phi = phi1 - (r.nu * t / r.rho) * d2 * (0.5 - (1 + 3 * t2) * d2 / 24);
  const double omega = d * (1 - t2 * d2 / 3 + (1 + 3 * t2) * t2 * d2 * d2 / 15) / c;
  return GeoPoint{phi, m.originLongitude + omega};
}

}  // namespace

GridXY CassiniSoldner(double phi, double lambda, const MapSystem& m) {
  const double omega = kernel::LongitudeOffset(lambda, m.originLongitude);
  const double c = std::cos(phi), s = std::sin(phi);
  const double arc = kernel::MeridianArc(phi, s, c, m) - m.meridianOrigin;
  if (std::fabs(c) < RadPerMas) {
    return GridXY{m.falseEasting, m.scaleFactor * arc + m.falseNorthing};
  }
  const double t = s / c;
  const Radii r = kernel::Curvature(s, m);
  const double l2 = omega * omega, t2 = t * t;
  const double a2 = c * c * l2, s2 = s * s * l2;
  const double x = r.nu * c * omega;
  const double e2 = -(x / 6) * s2;
  const double e3 = -(x / 120) * a2 * s2 * (8 * r.psi - t2);
  const double n2 = (r.nu / 2) * s * c * l2;
  const double n3 = (n2 / 12) * a2 * (5 * r.psi - t2);
  return GridXY{(x + e2 + e3) * m.scaleFactor + m.falseEasting,
                (arc + n2 + n3) * m.scaleFactor + m.falseNorthing};
}

GeoPoint CassiniSoldnerInverse(double east, double north, const MapSystem& m, GridXY& check) {
  const GeoPoint first = SeriesInverse(east, north, m);
  check = CassiniSoldner(first.phi, first.lambda, m);
  // Near the meridian the series close by themselves; the correction would
  // move the point by less than this.
  constexpr double kClosed = 1e-7;  // metres
  if (std::fabs(check.east - east) <= kClosed && std::fabs(check.north - north) <= kClosed) return first;
  const GeoPoint back = SeriesInverse(check.east, check.north, m);
  const GeoPoint x{first.phi + (first.phi - back.phi), first.lambda + (first.lambda - back.lambda)};
  check = CassiniSoldner(x.phi, x.lambda, m);
  return x;
}


}  // namespace zomerak::kernel
