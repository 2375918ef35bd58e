// Transverse Mercator by Krueger's series in the third flattening n, taken
// to n^6 as in Karney, "Transverse Mercator with an accuracy of a few
// nanometers" (J. Geodesy 85, 2011): the conformal latitude, the spherical
// (Gauss-Schreiber) transverse Mercator on it, then the series from the
// conformal to the rectifying sphere; the inverse runs the beta series back,
// undoes the spherical step and takes the latitude from the conformal one by
// the series of preparation. Both series are summed as polynomials in
// cos 2 zeta (core/trig_series.h). Point scale and convergence come from the
// same series and their derivative.
//
// Accuracy against the exact projection (GeographicLib's TransverseMercatorExact,
// GRS80): 5 nm within 40 degrees of the central meridian, 0.1 um at 50, 11 um
// at 60 and 5 mm at 70 on the equator (the worst latitude); the inverse
// returns the forward's point to 1 um within 80 degrees. Domain: less than 90
// degrees from the central meridian, and near the equator the series fail
// from about 80 degrees on (metres at 80, thousands of kilometres at 85),
// where GridToGeo asks its question; it refuses any solution 90 degrees or
// more from the meridian.
//
// Departures: northings count from the origin latitude's meridian arc by
// Helmert's series (meridianOrigin), which agrees with Krueger's rectifying
// latitude to 0.1 um; a point within a milli-arc-second of a pole projects to
// the central meridian's northing of the pole.
#include <cmath>

#include "core/angles.h"
#include "core/fault.h"
#include "core/forward_formulas.h"
#include "core/kernels.h"
#include "core/trig_series.h"

namespace zomerak {
namespace kernel {
namespace {

// sin 2zeta and cos 2zeta of zeta = xi + i eta, from the sines and cosines
// of 2 xi and the hyperbolic ones of 2 eta.
struct DoubleAngle {
  Complex sin2, cos2;
};
DoubleAngle OfZeta(double s, double c, double sh, double ch) {
  return DoubleAngle{{s * ch, c * sh}, {c * ch, -s * sh}};
}

// Sum of 2 j coef[j-1] cos(2 j zeta), j = 1..6, by Clenshaw's recurrence:
// the derivative of the forward series, for the point scale.
Complex CosineSeries(const std::array<double, 6>& coef, const DoubleAngle& z) {
  const Complex a{2 * z.cos2.re, 2 * z.cos2.im};
  Complex b1{0, 0}, b2{0, 0};
  for (int j = 5; j >= 0; --j) {
    const Complex b0 = a * b1 - b2 + Complex{2.0 * (j + 1) * coef[j], 0};
    b2 = b1;
    b1 = b0;
  }
  return b1 * z.cos2 - b2;
}

// Conformal latitude and the spherical transverse Mercator on it, with the
// double angles of xi' and eta' that the series need, found algebraically:
// with r = sqrt(tau'^2 + cos^2 omega), sin xi' = tau' / r, cos xi' =
// cos omega / r, sinh eta' = sin omega / r, cosh eta' = sqrt(1 + tau'^2) / r.
// From the sine and cosine of the latitude (cos phi > 0) and of the
// longitude from the central meridian.
struct Spherical {
  double taup, xip, etap;
  DoubleAngle zeta;
};
Spherical ToSpherical(double s, double c, double sinOmega, double cosOmega, const MapSystem& m) {
  Spherical r;
  r.taup = kernel::TauPrimeOfSinCos(s, c, m.eccentricity);
  const double tp2 = r.taup * r.taup;
  const double r2 = tp2 + cosOmega * cosOmega;
  const double root = std::sqrt(r2);
  const double taup1 = std::sqrt(1 + tp2);
  // xi' = atan2(tau', cos omega).
  r.xip = kernel::Atan2(r.taup, cosOmega);
  // eta' = asinh(sin omega / root) = ln((taup1 + |sin omega|) / root), the
  // sign of omega; written as log1p of an argument free of cancellation
  // (taup1 - root = sin^2 omega / (taup1 + root)).
  const double w = std::fabs(sinOmega);
  r.etap = std::copysign(std::log1p(w * (1 + w / (taup1 + root)) / root), sinOmega);
  const double inv = 1 / r2;
  r.zeta = OfZeta(2 * r.taup * cosOmega * inv, (cosOmega * cosOmega - tp2) * inv,
                  2 * sinOmega * taup1 * inv, (1 + tp2 + sinOmega * sinOmega) * inv);
  return r;
}

GridXY FromSpherical(const Spherical& sp, const MapSystem& m) {
  const Complex sum = SineSum(sp.zeta.sin2, sp.zeta.cos2, m.tmAlphaPolynomial);
  const double a = m.scaleFactor * m.tmRectifyingRadius;
  return GridXY{a * (sp.etap + sum.im) + m.falseEasting,
                a * (sp.xip + sum.re) - m.scaleFactor * m.meridianOrigin + m.falseNorthing};
}

// The forward projection from the sines and cosines of the latitude and of
// the longitude offset omega; within a milli-arc-second of a pole the point
// is the central meridian's at that pole.
GridXY ForwardOfTrig(double s, double c, double sinOmega, double cosOmega, double phi,
                     const MapSystem& m) {
  if (std::fabs(c) < RadPerMas) {
    const double arc = kernel::MeridianArc(phi, s, c, m) - m.meridianOrigin;
    return GridXY{m.falseEasting, m.scaleFactor * arc + m.falseNorthing};
  }
  return FromSpherical(ToSpherical(s, c, sinOmega, cosOmega, m), m);
}

// sin and cos of a small angle d (|d| <= 0.01) by their series, exact to
// the last bit; a larger one by the library.
inline SineCosine SmallSinCos(double d) {
  if (!(std::fabs(d) <= 0.01)) return SineCosine{std::sin(d), std::cos(d)};
  constexpr double k6 = 1.0 / 6, k20 = 1.0 / 20, k42 = 1.0 / 42, k12 = 1.0 / 12, k30 = 1.0 / 30,
                   k56 = 1.0 / 56;
  const double d2 = d * d;
  return SineCosine{d * (1 - d2 * k6 * (1 - d2 * k20 * (1 - d2 * k42))),
                1 - d2 * 0.5 * (1 - d2 * k12 * (1 - d2 * k30 * (1 - d2 * k56)))};
}
// sinh and cosh of a small d the same way.
inline SineCosine SmallSinhCosh(double d) {
  if (!(std::fabs(d) <= 0.01)) return SineCosine{std::sinh(d), std::cosh(d)};
  constexpr double k6 = 1.0 / 6, k20 = 1.0 / 20, k42 = 1.0 / 42, k12 = 1.0 / 12, k30 = 1.0 / 30,
                   k56 = 1.0 / 56;
  const double d2 = d * d;
  return SineCosine{d * (1 + d2 * k6 * (1 + d2 * k20 * (1 + d2 * k42))),
                1 + d2 * 0.5 * (1 + d2 * k12 * (1 + d2 * k30 * (1 + d2 * k56)))};
}
// atan and asinh of a small x (|x| <= 1e-4, where the cubic term is the
// last that shows in a double), a larger one by the library.
inline double SmallAtan(double x) { return std::fabs(x) <= 1e-4 ? x * (1 - x * x * (1.0 / 3)) : std::atan(x); }
inline double SmallAsinh(double x) {
  return std::fabs(x) <= 1e-4 ? x * (1 - x * x * (1.0 / 6)) : std::asinh(x);
}

// The spherical point of the inverse: xi', eta' with tau' = tan of the
// conformal latitude, and the sine and cosine of the longitude offset omega
// (cos omega = cos xi' / r, sin omega = sinh eta' / r). Exact relations tie
// them: tan xi' = tau' / cos omega, sinh eta' = sin omega / R, R =
// sqrt(tau'^2 + cos^2 omega) = 1 / r, and taup1 = sqrt(1 + tau'^2) =
// cosh eta' / r.
struct SphericalPoint {
  double xip, etap, taup, taup1, sinOmega, cosOmega, bigR;
};

// The forward projection of the latitude whose sine and cosine are s, c,
// with the inverse's longitude offset: the conformal latitude afresh, then
// xi' and eta' as exact differences from the inverse's (tan(a - b) and
// sinh(a - b) of the two points, both tiny when the inverse is right), then
// the forward series. No arctangent or logarithm is needed.
GridXY CheckOfTrig(double s, double c, double phi, const SphericalPoint& p, const MapSystem& m) {
  if (std::fabs(c) < RadPerMas) {
    const double arc = kernel::MeridianArc(phi, s, c, m) - m.meridianOrigin;
    return GridXY{m.falseEasting, m.scaleFactor * arc + m.falseNorthing};
  }
  const double taup = kernel::TauPrimeOfSinCos(s, c, m.eccentricity);
  const double d = taup - p.taup;
  const double cos2 = p.cosOmega * p.cosOmega;
  const double tp2 = taup * taup;
  const double r2 = tp2 + cos2;
  const double root = std::sqrt(r2);
  const double taup1 = std::sqrt(1 + tp2);
  const double xip = p.xip + SmallAtan(d * p.cosOmega / (cos2 + taup * p.taup));
  const double etap =
      p.etap + SmallAsinh(-p.sinOmega * d * (taup + p.taup) / ((taup1 + p.taup1) * root * p.bigR));
  const double inv = 1 / r2;
  const DoubleAngle z = OfZeta(2 * taup * p.cosOmega * inv, (cos2 - tp2) * inv, 2 * p.sinOmega * taup1 * inv,
                               (1 + tp2 + p.sinOmega * p.sinOmega) * inv);
  return FromSpherical(Spherical{taup, xip, etap, z}, m);
}

}  // namespace

GridXY TransverseMercator(double phi, double lambda, const MapSystem& m) {
  const double omega = kernel::LongitudeOffset(lambda, m.originLongitude);
  return ForwardOfTrig(std::sin(phi), std::cos(phi), std::sin(omega), std::cos(omega), phi, m);
}

// The inverse: xi, eta of the rectifying sphere from the grid point, the
// beta series back to the conformal sphere's xi', eta', the spherical
// inverse to the conformal latitude chi and the longitude offset, and the
// latitude from chi by its series. The sines and cosines of xi' and eta' are
// those of xi and eta turned by the series' small correction, so one sincos
// and one exp serve the whole inverse. check receives the forward projection
// of the answer, computed from the sines and cosines the inverse already
// holds.
GeoPoint TransverseMercatorInverse(double east, double north, const MapSystem& m, GridXY& check) {
  const double a = m.scaleFactor * m.tmRectifyingRadius;
  const double xi = (north - m.falseNorthing + m.scaleFactor * m.meridianOrigin) / a;
  const double eta = (east - m.falseEasting) / a;
  const double sx = std::sin(xi), cx = std::cos(xi);
  // sinh and cosh of eta from one exp: their error is a unit in the last
  // place of cosh eta, a nanometre of easting.
  const double u = std::exp(eta), iu = 1 / u;
  const double sh = (u - iu) / 2, ch = (u + iu) / 2;
  const DoubleAngle z = OfZeta(2 * sx * cx, (cx - sx) * (cx + sx), 2 * sh * ch, ch * ch + sh * sh);
  const Complex d = SineSum(z.sin2, z.cos2, m.tmBetaPolynomial);
  const SineCosine turn = SmallSinCos(d.re);
  const SineCosine hturn = SmallSinhCosh(d.im);
  const double sinXi = sx * turn.c - cx * turn.s, cosXi = cx * turn.c + sx * turn.s;
  const double sinhEta = sh * hturn.c - ch * hturn.s, coshEta = ch * hturn.c - sh * hturn.s;
  const double r = std::sqrt(sinhEta * sinhEta + cosXi * cosXi);
  if (r == 0) {
    const GeoPoint pole{sinXi < 0 ? -HalfPi : HalfPi, m.originLongitude};
    check = TransverseMercator(pole.phi, pole.lambda, m);
    return pole;
  }
  // The conformal latitude: tan chi = sin xi' / r, cos chi = r / cosh eta'.
  const double chi = std::atan(sinXi / r);
  const double sinChi = sinXi / coshEta, cosChi = r / coshEta;
  const double phi = kernel::LatitudeFromConformal(chi, sinChi, cosChi, m);
  const double omega = kernel::Atan2(sinhEta, cosXi);
  const SineCosine toPhi = SmallSinCos(phi - chi);
  const double s = sinChi * toPhi.c + cosChi * toPhi.s, c = cosChi * toPhi.c - sinChi * toPhi.s;
  const double rInverse = 1 / r;
  const SphericalPoint p{xi - d.re,         eta - d.im,          sinXi * rInverse, coshEta * rInverse,
                         sinhEta * rInverse, cosXi * rInverse, rInverse};
  check = CheckOfTrig(s, c, phi, p, m);
  return GeoPoint{phi, m.originLongitude + omega};
}

ScaleConvergence TransverseMercatorScale(double phi, double lambda, const MapSystem& m) {
  const double omega = kernel::LongitudeOffset(lambda, m.originLongitude);
  const double s = std::sin(phi), c = std::cos(phi);
  const double sinOmega = std::sin(omega), cosOmega = std::cos(omega);
  const Spherical sp = ToSpherical(s, c, sinOmega, cosOmega, m);
  const Complex d = CosineSeries(m.tmAlpha, sp.zeta);
  const double p = 1 + d.re, q = -d.im;
  const double tau = s / c;
  // Angle from true to grid north: the spherical part, then the series'.
  const double gammaSphere = std::atan2(sp.taup * sinOmega, cosOmega * std::sqrt(1 + sp.taup * sp.taup));
  const double gamma = gammaSphere + std::atan2(q, p);
  const double k = m.scaleFactor * (m.tmRectifyingRadius / m.semiMajorAxis) * std::hypot(p, q) *
                   std::sqrt((1 - m.eccentricitySquared * s * s) * (1 + tau * tau) /
                             (sp.taup * sp.taup + cosOmega * cosOmega));
  return ScaleConvergence{k, -gamma};
}

}  // namespace kernel

double TmPointScale(double phi, double lambda, const MapSystem& m) {
  FaultGuard guard;
  const double k = kernel::TransverseMercatorScale(phi, lambda, m).k;
  guard.Check(k);
  return k;
}

double TmConvergence(double phi, double lambda, const MapSystem& m) {
  FaultGuard guard;
  const double gamma = kernel::TransverseMercatorScale(phi, lambda, m).gamma;
  guard.Check(gamma);
  return gamma;
}

namespace {
// Central meridian C (degrees) into the record: radians when prepared,
// packed DDD.MMSS otherwise so that a later preparation converts it.
void SetCentralMeridian(MapSystem& m, double degrees) {
  if (m.prepared != 0) {
    m.originLongitude = degrees * RadPerDeg;
  } else {
    m.originLongitude = DegToDms(degrees);
  }
}
}  // namespace

double ZoneNumber(double degrees, double width, double zone1Longitude) {
  return std::floor((degrees - (zone1Longitude - width / 2)) / width) + 1;
}

std::optional<std::int16_t> ZoneFromLongitude(MapSystem& m, double lambda) {
  if (m.projection != kTransverseMercator || m.autoZone == 0) return std::nullopt;
  FaultGuard guard;
  double l = lambda * DegPerRad;
  NormAngle(l, 1);
  const double w = m.zoneWidth, z0 = m.zone0Longitude;
  const double raw = ZoneNumber(l, w, z0);
  guard.Check(raw);
  const std::int16_t z = CheckedInt16(raw);
  const double central = (z - 1) * w + z0;
  guard.Check(central);
  SetCentralMeridian(m, central);
  return z;
}

void CentralMeridianFromZone(MapSystem& m, std::int16_t zone) {
  if (m.projection != kTransverseMercator || m.autoZone == 0) return;
  FaultGuard guard;
  const double central = (zone - 1) * m.zoneWidth + m.zone0Longitude;
  guard.Check(central);
  SetCentralMeridian(m, central);
}

}  // namespace zomerak
