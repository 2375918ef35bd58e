// Geocentric coordinates and the datum shift.
//
// XyzToGeo is Bowring's closed formula (Survey Review 23, 1976) with one
// pass: the parametric latitude theta from tan(theta) = Z a / (p b), then
// tan(phi) = (Z + e'^2 b sin^3 theta) / (p - e^2 a cos^3 theta).
// The shifts are the seven-parameter similarity transformation in its
// position-vector form (EPSG method 9606) and its small-angle reverse with the
// transposed rotation matrix.
//
// Departures from the textbook forms, none of which changes a result away
// from the polar axis by more than rounding:
// - sin and cos of theta and phi come from their tangents by a square root
//   rather than from the angles, and phi = atan of its tangent is the only
//   arctangent of the latitude; latitude stays in -pi/2..pi/2 also for the
//   (meaningless) points deep inside the spheroid where the denominator of
//   tan(phi) is negative;
// - the longitude is atan2(Y, X) moved into 0..2pi: the same direction as the
//   grid bearing of (Y, X), without the overflow of Y/X for a tiny X;
// - the height is h = p cos(phi) + Z sin(phi) - a sqrt(1 - e^2 sin^2 phi)
//   instead of p / cos(phi) - nu. Both are exact for the exact latitude, but
//   p / cos(phi) divides by a cosine that has lost its relative accuracy
//   near the pole: one micrometre from the polar axis it put the height
//   kilometres out. The form used is insensitive to a small latitude error;
// - on the polar axis (p at most RadPerMas metres) the latitude is +-pi/2 by
//   the sign of Z and the height |Z| - b, where the formula's denominators
//   vanish;
// - with geoidal heights TransformDatum goes back to X, Y, Z with the sines
//   and cosines that Bowring's formula gave rather than new ones from the
//   angles (they agree to rounding).
#include "conversion/datum.h"

#include <cmath>

#include "core/angles.h"
#include "core/fault.h"

namespace zomerak {
namespace {

struct Xyz {
  double x, y, z;
};

struct Geo {
  double latitude, longitude, height;
};

// X, Y, Z from the sines and cosines of latitude and longitude.
Xyz GeoToXyzOf(double sinPhi, double cosPhi, double sinLambda, double cosLambda, double h,
               const MapSystem& m) {
  const double e2 = m.eccentricitySquared;
  const double nu = m.semiMajorAxis / std::sqrt(1 - e2 * sinPhi * sinPhi);
  const double r = (nu + h) * cosPhi;
  return Xyz{r * cosLambda, r * sinLambda, (nu * (1 - e2) + h) * sinPhi};
}

Xyz GeoToXyzOf(double phi, double lambda, double h, const MapSystem& m) {
  return GeoToXyzOf(std::sin(phi), std::cos(phi), std::sin(lambda), std::cos(lambda), h, m);
}

// A geographic position with the sines and cosines XyzToGeoOf found on the
// way, so that a caller can go back to X, Y, Z without trigonometry.
struct GeoWithTrig {
  Geo geo;
  double sinPhi, cosPhi, sinLambda, cosLambda;
};

GeoWithTrig XyzToGeoOf(const Xyz& p3, const MapSystem& m) {
  const double a = m.semiMajorAxis;
  const double e2 = m.eccentricitySquared;
  const double b = a * std::sqrt(1 - e2);
  const double p = std::sqrt(p3.x * p3.x + p3.y * p3.y);

  double lambda = std::atan2(p3.y, p3.x);
  if (lambda < 0) lambda += TwoPi;
  if (!(lambda < TwoPi)) lambda = 0;  // -tiny + 2pi rounds to 2pi
  const double cosLambda = p > 0 ? p3.x / p : 1;
  const double sinLambda = p > 0 ? p3.y / p : 0;

  if (p <= RadPerMas) {
    const double sign = p3.z < 0 ? -1.0 : 1.0;
    return GeoWithTrig{Geo{sign * HalfPi, lambda, std::fabs(p3.z) - b}, sign, 0, sinLambda,
                       cosLambda};
  }
  const double ep2 = e2 / (1 - e2);
  // Parametric latitude: tan(theta) = (Z a) / (p b), cos(theta) > 0.
  const double za = p3.z * a, pb = p * b;
  const double rt = std::sqrt(za * za + pb * pb);
  const double sinTheta = za / rt, cosTheta = pb / rt;
  const double num = p3.z + ep2 * b * sinTheta * sinTheta * sinTheta;
  const double den = p - e2 * a * cosTheta * cosTheta * cosTheta;
  const double phi = std::atan(num / den);
  // sin and cos of phi = atan(num / den), which lies in -pi/2..pi/2.
  const double rp = std::sqrt(num * num + den * den);
  const double sinPhi = (den < 0 ? -num : num) / rp;
  const double cosPhi = std::fabs(den) / rp;
  const double h = p * cosPhi + p3.z * sinPhi - a * std::sqrt(1 - e2 * sinPhi * sinPhi);
  return GeoWithTrig{Geo{phi, lambda, h}, sinPhi, cosPhi, sinLambda, cosLambda};
}

Xyz ShiftToWgs84Of(const Xyz& v, const MapSystem& m) {
  const auto& t = m.toWgs84;
  const double rx = t[3], ry = t[4], rz = t[5], s = t[6];
  return Xyz{(v.x - rz * v.y + ry * v.z) * s + t[0],
             (rz * v.x + v.y - rx * v.z) * s + t[1],
             (-ry * v.x + rx * v.y + v.z) * s + t[2]};
}

Xyz ShiftFromWgs84Of(const Xyz& v, const MapSystem& m) {
  const auto& t = m.toWgs84;
  const double rx = t[3], ry = t[4], rz = t[5], s = t[6];
  const double x = (v.x - t[0]) / s, y = (v.y - t[1]) / s, z = (v.z - t[2]) / s;
  return Xyz{x + rz * y - ry * z, -rz * x + y + rx * z, ry * x - rx * y + z};
}

}  // namespace

void GeoToXyz(PointRecord& point, const MapSystem& map) {
  FaultGuard guard;
  const Xyz v = GeoToXyzOf(point.latitude, point.longitude, point.height, map);
  guard.Check(v.x, v.y, v.z);
  point.x = v.x;
  point.y = v.y;
  point.z = v.z;
}

void XyzToGeo(PointRecord& point, const MapSystem& map) {
  FaultGuard guard;
  const Geo g = XyzToGeoOf(Xyz{point.x, point.y, point.z}, map).geo;
  guard.Check(g.latitude, g.longitude, g.height);
  point.latitude = g.latitude;
  point.longitude = g.longitude;
  point.height = g.height;
}

void ShiftToWgs84(PointRecord& point, const MapSystem& map) {
  FaultGuard guard;
  const Xyz v = ShiftToWgs84Of(Xyz{point.x, point.y, point.z}, map);
  guard.Check(v.x, v.y, v.z);
  point.x = v.x;
  point.y = v.y;
  point.z = v.z;
}

void ShiftFromWgs84(PointRecord& point, const MapSystem& map) {
  FaultGuard guard;
  const Xyz v = ShiftFromWgs84Of(Xyz{point.x, point.y, point.z}, map);
  guard.Check(v.x, v.y, v.z);
  point.x = v.x;
  point.y = v.y;
  point.z = v.z;
}

void TransformDatum(PointRecord& source, const MapSystem& sourceMap, PointRecord& destination,
                    const MapSystem& destinationMap, Bool16 geoidal) {
  FaultGuard guard;
  const Xyz own = GeoToXyzOf(source.latitude, source.longitude, source.height, sourceMap);
  const Xyz shifted = ShiftFromWgs84Of(ShiftToWgs84Of(own, sourceMap), destinationMap);
  const GeoWithTrig found = XyzToGeoOf(shifted, destinationMap);
  Geo g = found.geo;
  Xyz out = shifted;
  if (geoidal != 0) {
    g.height = source.height;
    out = GeoToXyzOf(found.sinPhi, found.cosPhi, found.sinLambda, found.cosLambda, g.height,
                     destinationMap);
  }
  guard.Check(own.x, own.y, own.z, g.latitude, g.longitude, g.height, out.x, out.y, out.z);

  source.x = own.x;
  source.y = own.y;
  source.z = own.z;
  destination = source;
  destination.latitude = g.latitude;
  destination.longitude = g.longitude;
  destination.height = g.height;
  destination.x = out.x;
  destination.y = out.y;
  destination.z = out.z;
}

}  // namespace zomerak
