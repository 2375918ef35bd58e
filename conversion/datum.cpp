// Geocentric coordinates and the datum shift.
//
// XyzToGeo is Bowring's formula (Survey Review 23, 1976): the parametric
// latitude beta from tan(beta) = Z a / (p b), then
// tan(phi) = (Z + e'^2 b sin^3 beta) / (p - e^2 a cos^3 beta).
// The shifts are the seven-parameter similarity transformation in its
// position-vector form (EPSG method 9606) and its small-angle reverse with the
// transposed rotation matrix.
//
// Departures from the textbook forms:
// - Bowring's formula is iterated: beta is taken again from the latitude just
//   found, tan(beta) = (b / a) tan(phi), until the latitude stands still. One
//   pass leaves 5 mm at 100-1000 km above the spheroid and 5 cm at the
//   heights of navigation satellites; two reach rounding at any height for
//   points more than 43 km from the centre of the earth;
// - within the box that holds the evolute of the meridian ellipse (43 km of
//   the centre), where several normals pass through a point, the feet of the
//   normals are searched on a grid and the nearest kept, so that the height
//   is the distance to the nearest point of the spheroid;
// - sin and cos of beta and phi come from their tangents by a square root
//   rather than from the angles; phi = atan2 of them is the only arctangent
//   of the latitude;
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
// - between two systems of the same datum TransformDatum shifts nothing: the
//   transposed reverse rotation is not the exact inverse of the forward one,
//   and the round trip would move the point (5.7 mm for rotations of 8.6");
// - with geoidal heights TransformDatum goes back to X, Y, Z with the sines
//   and cosines that Bowring's formula gave rather than new ones from the
//   angles (they agree to rounding).
#include "conversion/datum.h"

#include <cmath>
#include <optional>
#include <string>

#include "conversion/datum_grid.h"

#include "core/angles.h"
#include "core/fault.h"
#include "core/kernels.h"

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
               const SpheroidConstants& m) {
  const double e2 = m.eccentricitySquared;
  const double nu = m.semiMajorAxis / std::sqrt(1 - e2 * sinPhi * sinPhi);
  const double r = (nu + h) * cosPhi;
  return Xyz{r * cosLambda, r * sinLambda, (nu * (1 - e2) + h) * sinPhi};
}

Xyz GeoToXyzOf(double phi, double lambda, double h, const SpheroidConstants& m) {
  const SineCosine p = kernel::SinCos(phi), l = kernel::SinCos(lambda);
  return GeoToXyzOf(p.s, p.c, l.s, l.c, h, m);
}

// A geographic position with the sines and cosines XyzToGeoOf found on the
// way, so that a caller can go back to X, Y, Z without trigonometry.
struct GeoWithTrig {
  Geo geo;
  double sinPhi, cosPhi, sinLambda, cosLambda;
};

// The meridian ellipse of a spheroid.
struct Ellipse {
  double a, b;  // semi-axes, metres
  double e2;    // eccentricity squared
  double ep2;   // second eccentricity squared, e^2 / (1 - e^2)
  double c2;    // a^2 - b^2
};

// A direction as its sine and cosine.
struct SinCos {
  double s, c;
};

SinCos Direction(double y, double x) {
  const double r = std::sqrt(y * y + x * x);
  return SinCos{y / r, x / r};
}

// Near the centre of the earth, inside the evolute of the meridian ellipse
// (the astroid (a p)^(2/3) + (b z)^(2/3) = (a^2 - b^2)^(2/3), within 43 km of
// the centre), up to four normals pass through a point and Bowring's
// iteration may settle on one that is not the nearest. There the feet are
// found one by one. A foot p = a cos(beta), z = b sin(beta) of the normal
// from (p, z), p > 0, z >= 0, is a root of
//   f(beta) = a p sin(beta) - b z cos(beta) - (a^2 - b^2) sin(beta) cos(beta),
// half the derivative of the squared distance to the foot; a root where f
// turns from - to + is a nearest point of its neighbourhood. Each such root
// is bracketed on a fine grid of 0..pi/2, refined by Newton's method kept
// inside its bracket (bisection when a step leaves it), and the nearest foot
// is kept. Gives the parametric latitude beta.
double NearestFootNearCentre(double p, double z, const Ellipse& el) {
  const auto f = [&](double beta) {
    const double s = std::sin(beta), c = std::cos(beta);
    return el.a * p * s - el.b * z * c - el.c2 * s * c;
  };
  const auto squaredDistance = [&](double beta) {
    const double dp = p - el.a * std::cos(beta), dz = z - el.b * std::sin(beta);
    return dp * dp + dz * dz;
  };
  constexpr int kGrid = 256;
  constexpr int kMaxSteps = 100;  // bisection alone would need about 50
  double best = HalfPi;           // f(pi/2) = a p > 0: the pole when no root turns
  double bestDistance = squaredDistance(best);
  double lo = 0;
  double fLo = f(lo);
  for (int i = 1; i <= kGrid; ++i) {
    const double hi = HalfPi * i / kGrid;
    const double fHi = f(hi);
    if (fLo <= 0 && fHi > 0) {
      double l = lo, h = hi, beta = lo + (hi - lo) / 2;
      for (int step = 0; step < kMaxSteps; ++step) {
        const double s = std::sin(beta), c = std::cos(beta);
        const double value = el.a * p * s - el.b * z * c - el.c2 * s * c;
        const double slope = el.a * p * c + el.b * z * s - el.c2 * (c * c - s * s);
        (value <= 0 ? l : h) = beta;
        double next = slope != 0 ? beta - value / slope : l;
        if (!(next > l && next < h)) next = l + (h - l) / 2;
        if (next == beta) break;
        beta = next;
      }
      const double d = squaredDistance(beta);
      if (d < bestDistance) {
        best = beta;
        bestDistance = d;
      }
    }
    lo = hi;
    fLo = fHi;
  }
  return best;
}

// The geodetic latitude of (p, z), p > 0, as its sine and cosine: Bowring's
// formula iterated until it settles. Each pass takes the parametric
// latitude beta of the last latitude, tan(beta) = (b / a) tan(phi), and
//   tan(phi) = (z + e'^2 b sin^3 beta) / (p - e^2 a cos^3 beta).
// From beta of the radius vector the first pass is Bowring's closed formula
// (0.1 mm within 10 km of the spheroid, 5 cm at 20,000 km); the second
// brings a point near the spheroid or above it to rounding, and shows it by
// moving the latitude by less than kSettled. Deep inside the earth it takes
// up to six passes, after which the latitude is within 0.1 um.
SinCos GeodeticLatitude(double p, double z, const Ellipse& el) {
  const double az = std::fabs(z);
  SinCos phi;
  if (el.a * p <= el.c2 && el.b * az <= el.c2) {
    // Within the box that holds the evolute.
    const double beta = NearestFootNearCentre(p, az, el);
    phi = Direction(el.a * std::sin(beta), el.b * std::cos(beta));
  } else {
    constexpr int kMaxPasses = 6;
    // A pass that moves the latitude less than this has left it within
    // 0.1 um of the limit (each pass takes most of the remaining error away).
    constexpr double kSettled = 1e-11;
    SinCos beta = Direction(az * el.a, p * el.b);
    phi = SinCos{2, 2};  // no latitude yet
    for (int pass = 0; pass < kMaxPasses; ++pass) {
      const SinCos next = Direction(az + el.ep2 * el.b * beta.s * beta.s * beta.s,
                                    p - el.e2 * el.a * beta.c * beta.c * beta.c);
      if (!(next.c > 0)) {
        // Only just outside the box, a pass could point below the equator
        // plane's normal; the careful search takes over.
        const double foot = NearestFootNearCentre(p, az, el);
        phi = Direction(el.a * std::sin(foot), el.b * std::cos(foot));
        break;
      }
      const double change = std::fabs(next.s - phi.s) + std::fabs(next.c - phi.c);
      phi = next;
      if (change < kSettled) break;
      beta = Direction(el.b * phi.s, el.a * phi.c);
    }
  }
  if (z < 0) phi.s = -phi.s;
  return phi;
}

GeoWithTrig XyzToGeoOf(const Xyz& p3, const SpheroidConstants& m) {
  const double a = m.semiMajorAxis;
  const double e2 = m.eccentricitySquared;
  const double b = a * std::sqrt(1 - e2);
  const double p = std::sqrt(p3.x * p3.x + p3.y * p3.y);

  double lambda = kernel::Atan2(p3.y, p3.x);
  if (lambda < 0) lambda += TwoPi;
  if (!(lambda < TwoPi)) lambda = 0;  // -tiny + 2pi rounds to 2pi
  const double cosLambda = p > 0 ? p3.x / p : 1;
  const double sinLambda = p > 0 ? p3.y / p : 0;

  if (p <= RadPerMas) {
    const double sign = p3.z < 0 ? -1.0 : 1.0;
    return GeoWithTrig{Geo{sign * HalfPi, lambda, std::fabs(p3.z) - b}, sign, 0, sinLambda,
                       cosLambda};
  }
  const Ellipse el{a, b, e2, e2 / (1 - e2), (a - b) * (a + b)};
  const SinCos trig = GeodeticLatitude(p, p3.z, el);
  const double sinPhi = trig.s, cosPhi = trig.c;
  const double phi = kernel::Atan2(sinPhi, cosPhi);
  const double h = p * cosPhi + p3.z * sinPhi - a * std::sqrt(1 - e2 * sinPhi * sinPhi);
  return GeoWithTrig{Geo{phi, lambda, h}, sinPhi, cosPhi, sinLambda, cosLambda};
}

Xyz ShiftToWgs84Of(const Xyz& v, const SpheroidConstants& m) {
  const auto& t = m.toWgs84;
  const double rx = t[3], ry = t[4], rz = t[5], s = t[6];
  return Xyz{(v.x - rz * v.y + ry * v.z) * s + t[0],
             (rz * v.x + v.y - rx * v.z) * s + t[1],
             (-ry * v.x + rx * v.y + v.z) * s + t[2]};
}

Xyz ShiftFromWgs84Of(const Xyz& v, const SpheroidConstants& m) {
  const auto& t = m.toWgs84;
  const double rx = t[3], ry = t[4], rz = t[5], s = t[6];
  const double x = (v.x - t[0]) / s, y = (v.y - t[1]) / s, z = (v.z - t[2]) / s;
  return Xyz{x + rz * y - ry * z, -rz * x + y + rx * z, ry * x - rx * y + z};
}

void SetXyz(PointRecord& point, const Xyz& v) {
  point.x = v.x;
  point.y = v.y;
  point.z = v.z;
}

// point's X, Y, Z replaced by shift of them, unless a result is not finite.
void ShiftXyz(PointRecord& point, const PreparedSystem& map, Xyz (*shift)(const Xyz&, const SpheroidConstants&)) {
  FaultGuard guard;
  const Xyz v = shift(Xyz{point.x, point.y, point.z}, map);
  guard.Check(v.x, v.y, v.z);
  SetXyz(point, v);
}

// The end of a datum transformation: source keeps its own X, Y, Z, and
// destination is source at position g with geocentric out.
void SetTransformed(PointRecord& source, const Xyz& own, PointRecord& destination, const Geo& g, const Xyz& out) {
  SetXyz(source, own);
  destination = source;
  destination.latitude = g.latitude;
  destination.longitude = g.longitude;
  destination.height = g.height;
  SetXyz(destination, out);
}

}  // namespace

void GeoToXyz(PointRecord& point, const PreparedSystem& map) {
  FaultGuard guard;
  const Xyz v = GeoToXyzOf(point.latitude, point.longitude, point.height, map);
  guard.Check(v.x, v.y, v.z);
  SetXyz(point, v);
}

void XyzToGeo(PointRecord& point, const PreparedSystem& map) {
  FaultGuard guard;
  const Geo g = XyzToGeoOf(Xyz{point.x, point.y, point.z}, map).geo;
  guard.Check(g.latitude, g.longitude, g.height);
  point.latitude = g.latitude;
  point.longitude = g.longitude;
  point.height = g.height;
}

void ShiftToWgs84(PointRecord& point, const PreparedSystem& map) { ShiftXyz(point, map, ShiftToWgs84Of); }

void ShiftFromWgs84(PointRecord& point, const PreparedSystem& map) { ShiftXyz(point, map, ShiftFromWgs84Of); }

bool SameDatum(const PreparedSystem& one, const PreparedSystem& other) {
  const DatumGrid* a = one.datumGrid.get();
  const DatumGrid* b = other.datumGrid.get();
  const bool sameGrid = a == b || (a != nullptr && b != nullptr && a->grid == b->grid &&
                                   a->attachment == b->attachment);
  return one.semiMajorAxis == other.semiMajorAxis && one.flattening == other.flattening &&
         one.eccentricitySquared == other.eccentricitySquared && one.toWgs84 == other.toWgs84 && sameGrid;
}

namespace {

// The WGS-84 spheroid, on which geoid models give their heights.
SpheroidConstants Wgs84Spheroid() {
  SpheroidConstants w;
  w.semiMajorAxis = 6378137;
  w.flattening = 1 / 298.257223563;
  w.eccentricitySquared = (2 - w.flattening) * w.flattening;
  w.eccentricity = std::sqrt(w.eccentricitySquared);
  w.toWgs84 = {0, 0, 0, 0, 0, 0, 1};
  return w;
}
const SpheroidConstants kWgs84 = Wgs84Spheroid();

// Latitude into -pi/2..pi/2 and longitude into 0..2pi, the same point.
void NormalPosition(double& latitude, double& longitude) {
  if (!(latitude >= -HalfPi && latitude <= HalfPi)) {
    latitude = std::remainder(latitude, TwoPi);
    if (latitude > HalfPi) {
      latitude = Pi - latitude;
      longitude += Pi;
    } else if (latitude < -HalfPi) {
      latitude = -Pi - latitude;
      longitude += Pi;
    }
  }
  if (!(longitude >= 0 && longitude < TwoPi)) NormAngle(longitude, 0);
  if (!(longitude < TwoPi)) longitude = 0;
}

[[noreturn]] void Outside(const std::string& reason) { throw OutsideGrid{reason}; }

// WGS-84 geocentric of a position on a system's datum: through the
// system's grid to its target datum when it has one.
Xyz SystemToWgs84(double latitude, double longitude, double height, const PreparedSystem& m) {
  if (!m.datumGrid) return ShiftToWgs84Of(GeoToXyzOf(latitude, longitude, height, m), m);
  const DatumGrid& g = *m.datumGrid;
  const std::optional<Shift> shift = Ntv2Shift(*g.grid, latitude, longitude);
  if (!shift) Outside(g.outsideReason);
  return ShiftToWgs84Of(GeoToXyzOf(latitude + shift->latitude, longitude + shift->longitude, height, g.target),
                        g.target);
}

// The position on a system's datum of WGS-84 geocentric v, and its X, Y, Z
// there.
struct OnSystem {
  Geo geo;
  Xyz xyz;
};
OnSystem Wgs84ToSystem(const Xyz& v, const PreparedSystem& m) {
  if (!m.datumGrid) {
    const Xyz shifted = ShiftFromWgs84Of(v, m);
    return OnSystem{XyzToGeoOf(shifted, m).geo, shifted};
  }
  const DatumGrid& g = *m.datumGrid;
  Geo geo = XyzToGeoOf(ShiftFromWgs84Of(v, g.target), g.target).geo;
  const std::optional<Shift> back = Ntv2InverseShift(*g.grid, geo.latitude, geo.longitude);
  if (!back) Outside(g.outsideReason);
  geo.latitude += back->latitude;
  geo.longitude += back->longitude;
  NormalPosition(geo.latitude, geo.longitude);
  return OnSystem{geo, GeoToXyzOf(geo.latitude, geo.longitude, geo.height, m)};
}

// N of a geoid model at WGS-84 geocentric v, with v's WGS-84 spheroidal height.
struct GeoidAt {
  double n;
  double wgs84Height;
};
GeoidAt GeoidHeightAt(const Xyz& v, const GeoidModel& model) {
  const Geo w = XyzToGeoOf(v, kWgs84).geo;
  const std::optional<double> n = GtxValue(*model.grid, w.latitude, w.longitude);
  if (!n) Outside(model.outsideReason);
  return GeoidAt{*n, w.height};
}

// The spheroidal height on the source system of a height above the geoid
// model: h with h_WGS84(h) - N(position on WGS-84) = height. The WGS-84
// position hardly moves with h, so a few passes settle it.
double SpheroidalHeightOf(double latitude, double longitude, double height, const PreparedSystem& m,
                          const GeoidModel& model) {
  constexpr int kMaxPasses = 8;
  constexpr double kSettled = 1e-9;  // metres
  double h = height;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    const GeoidAt at = GeoidHeightAt(SystemToWgs84(latitude, longitude, h, m), model);
    const double miss = at.wgs84Height - at.n - height;
    h -= miss;
    if (std::fabs(miss) <= kSettled) break;
  }
  return h;
}

// TransformDatum with a grid or a geoid model on the way.
void TransformThroughGrids(PointRecord& source, const PreparedSystem& sourceMap, PointRecord& destination,
                           const PreparedSystem& destinationMap, const HeightRule& heights) {
  FaultGuard guard;
  const bool kept = heights.mode == HeightMode::Geoidal;
  const GeoidModel* fromModel = kept ? nullptr : heights.fromModel.get();
  const GeoidModel* toModel = kept ? nullptr : heights.toModel.get();
  const double sourceHeight = fromModel != nullptr ? SpheroidalHeightOf(source.latitude, source.longitude,
                                                                        source.height, sourceMap, *fromModel)
                                                   : source.height;
  const Xyz own = GeoToXyzOf(source.latitude, source.longitude, sourceHeight, sourceMap);
  Geo g{source.latitude, source.longitude, sourceHeight};
  Xyz out = own;
  const bool same = SameDatum(sourceMap, destinationMap);
  const bool needWgs84 = !same || toModel != nullptr;
  const Xyz wgs84 = needWgs84 ? SystemToWgs84(source.latitude, source.longitude, sourceHeight, sourceMap) : own;
  if (same) {
    NormalPosition(g.latitude, g.longitude);
  } else {
    const OnSystem on = Wgs84ToSystem(wgs84, destinationMap);
    g = on.geo;
    out = on.xyz;
  }
  if (kept) {
    g.height = source.height;
    out = GeoToXyzOf(g.latitude, g.longitude, g.height, destinationMap);
  } else if (toModel != nullptr) {
    const GeoidAt at = GeoidHeightAt(wgs84, *toModel);
    g.height = at.wgs84Height - at.n;  // X, Y, Z stay those of the spheroidal height
  }
  guard.Check(own.x, own.y, own.z, g.latitude, g.longitude, g.height, out.x, out.y, out.z);
  SetTransformed(source, own, destination, g, out);
}

}  // namespace

double HeightAboveModel(double latitude, double longitude, double spheroidalHeight, const PreparedSystem& map,
                        const GeoidModel& model) {
  FaultGuard guard;
  const GeoidAt at = GeoidHeightAt(SystemToWgs84(latitude, longitude, spheroidalHeight, map), model);
  const double height = at.wgs84Height - at.n;
  guard.Check(height);
  return height;
}

void TransformDatum(PointRecord& source, const PreparedSystem& sourceMap, PointRecord& destination,
                    const PreparedSystem& destinationMap, const HeightRule& heights) {
  if (sourceMap.datumGrid || destinationMap.datumGrid ||
      (heights.mode == HeightMode::Spheroidal && (heights.fromModel || heights.toModel))) {
    TransformThroughGrids(source, sourceMap, destination, destinationMap, heights);
    return;
  }
  FaultGuard guard;
  const Xyz own = GeoToXyzOf(source.latitude, source.longitude, source.height, sourceMap);
  if (SameDatum(sourceMap, destinationMap)) {
    // No datum change: the point stays exactly where it is. Going out to
    // WGS-84 and back would move it by the second-order residual of the
    // reverse rotation (5.7 mm for rotations of 8.6"), and back through
    // X, Y, Z by rounding.
    // Only the ranges of the shifted result are kept: latitude -pi/2..pi/2
    // and longitude 0..2pi, the same point (a reader may give the southern
    // latitude 37.5 S as 322.5 degrees).
    double latitude = source.latitude;
    double longitude = source.longitude;
    NormalPosition(latitude, longitude);
    guard.Check(own.x, own.y, own.z, latitude, longitude);
    SetTransformed(source, own, destination, Geo{latitude, longitude, source.height}, own);
    return;
  }
  const Xyz shifted = ShiftFromWgs84Of(ShiftToWgs84Of(own, sourceMap), destinationMap);
  const GeoWithTrig found = XyzToGeoOf(shifted, destinationMap);
  Geo g = found.geo;
  Xyz out = shifted;
  switch (heights.mode) {
    case HeightMode::Spheroidal:
      break;
    case HeightMode::Geoidal:
      // The geoid does not move with the datum: the height stays, and X, Y,
      // Z follow it.
      g.height = source.height;
      out = GeoToXyzOf(found.sinPhi, found.cosPhi, found.sinLambda, found.cosLambda, g.height,
                       destinationMap);
      break;
  }
  guard.Check(own.x, own.y, own.z, g.latitude, g.longitude, g.height, out.x, out.y, out.z);
  SetTransformed(source, own, destination, g, out);
}

}  // namespace zomerak
