// Transverse Mercator by Krueger's series in the third flattening n, taken
// to n^6 as in Karney, "Transverse Mercator with an accuracy of a few
// nanometers" (J. Geodesy 85, 2011): the conformal latitude, the spherical
// (Gauss-Schreiber) transverse Mercator on it, then the series from the
// conformal to the rectifying sphere; the inverse runs the beta series back
// and solves for the latitude by Newton's method. Point scale and convergence
// come from the same series and their derivative.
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

namespace zomerak {
namespace kernel {
namespace {

struct Complex {
  double re, im;
};
Complex operator*(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
Complex operator-(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }

// sin 2zeta and cos 2zeta of zeta = xi + i eta, from the sines and cosines
// of 2 xi and the hyperbolic ones of 2 eta.
struct DoubleAngle {
  Complex sin2, cos2;
};
DoubleAngle OfZeta(double s, double c, double sh, double ch) {
  return DoubleAngle{{s * ch, c * sh}, {c * ch, -s * sh}};
}

// Sum of coef[j-1] sin(2 j zeta), j = 1..6, by Clenshaw's recurrence.
Complex SineSeries(const std::array<double, 6>& coef, const DoubleAngle& z) {
  const Complex a{2 * z.cos2.re, 2 * z.cos2.im};
  Complex b1{0, 0}, b2{0, 0};
  for (int j = 5; j >= 0; --j) {
    const Complex b0 = a * b1 - b2 + Complex{coef[j], 0};
    b2 = b1;
    b1 = b0;
  }
  return b1 * z.sin2;
}

// Sum of 2 j coef[j-1] cos(2 j zeta), j = 1..6: the derivative of the above.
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
struct Spherical {
  double tau, taup, cosOmega, sinOmega, xip, etap;
  DoubleAngle zeta;
};
Spherical ToSpherical(double s, double c, double omega, const MapSystem& m) {
  Spherical r;
  r.tau = s / c;
  r.taup = kernel::TauPrime(r.tau, m.eccentricity);
  r.cosOmega = std::cos(omega);
  r.sinOmega = std::sin(omega);
  const double tp2 = r.taup * r.taup;
  const double r2 = tp2 + r.cosOmega * r.cosOmega;
  const double root = std::sqrt(r2);
  r.xip = std::atan2(r.taup, r.cosOmega);
  r.etap = std::asinh(r.sinOmega / root);
  const double taup1 = std::sqrt(1 + tp2);
  r.zeta = OfZeta(2 * r.taup * r.cosOmega / r2, (r.cosOmega * r.cosOmega - tp2) / r2,
                  2 * r.sinOmega * taup1 / r2, (1 + tp2 + r.sinOmega * r.sinOmega) / r2);
  return r;
}

}  // namespace

GridXY TransverseMercator(double phi, double lambda, const MapSystem& m) {
  const double omega = kernel::LongitudeOffset(lambda, m.originLongitude);
  const double s = std::sin(phi);
  const double c = std::cos(phi);
  if (std::fabs(c) < RadPerMas) {
    const double arc = kernel::MeridianArc(phi, s, c, m) - m.meridianOrigin;
    return GridXY{m.falseEasting, m.scaleFactor * arc + m.falseNorthing};
  }
  const Spherical sp = ToSpherical(s, c, omega, m);
  const Complex sum = SineSeries(m.tmAlpha, sp.zeta);
  const double a = m.scaleFactor * m.tmRectifyingRadius;
  return GridXY{a * (sp.etap + sum.im) + m.falseEasting,
                a * (sp.xip + sum.re) - m.scaleFactor * m.meridianOrigin + m.falseNorthing};
}

GeoPoint TransverseMercatorInverse(double east, double north, const MapSystem& m) {
  const double a = m.scaleFactor * m.tmRectifyingRadius;
  const double xi = (north - m.falseNorthing + m.scaleFactor * m.meridianOrigin) / a;
  const double eta = (east - m.falseEasting) / a;
  const double ex = std::exp(2 * eta);
  const Complex sum = SineSeries(m.tmBeta, OfZeta(std::sin(2 * xi), std::cos(2 * xi), (ex - 1 / ex) / 2,
                                                  (ex + 1 / ex) / 2));
  const double xip = xi - sum.re, etap = eta - sum.im;
  const double sinXi = std::sin(xip), cosXi = std::cos(xip), sinhEta = std::sinh(etap);
  const double r = std::sqrt(sinhEta * sinhEta + cosXi * cosXi);
  if (r == 0) return GeoPoint{sinXi < 0 ? -HalfPi : HalfPi, m.originLongitude};
  const double tau = kernel::TauFromTauPrime(sinXi / r, m.eccentricity);
  return GeoPoint{std::atan(tau), m.originLongitude + std::atan2(sinhEta, cosXi)};
}

ScaleConvergence TransverseMercatorScale(double phi, double lambda, const MapSystem& m) {
  const double omega = kernel::LongitudeOffset(lambda, m.originLongitude);
  const double s = std::sin(phi), c = std::cos(phi);
  const Spherical sp = ToSpherical(s, c, omega, m);
  const Complex d = CosineSeries(m.tmAlpha, sp.zeta);
  const double p = 1 + d.re, q = -d.im;
  // Angle from true to grid north: the spherical part, then the series'.
  const double gammaSphere = std::atan2(sp.taup * sp.sinOmega, sp.cosOmega * std::sqrt(1 + sp.taup * sp.taup));
  const double gamma = gammaSphere + std::atan2(q, p);
  const double k = m.scaleFactor * (m.tmRectifyingRadius / m.semiMajorAxis) * std::hypot(p, q) *
                   std::sqrt((1 - m.eccentricitySquared * s * s) * (1 + sp.tau * sp.tau) /
                             (sp.taup * sp.taup + sp.cosOmega * sp.cosOmega));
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

void ZoneFromLongitude(MapSystem& m, double lambda, std::int16_t& zone) {
  if (m.projection != kTransverseMercator || m.autoZone == 0) return;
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
  zone = z;
}

void CentralMeridianFromZone(MapSystem& m, std::int16_t zone) {
  if (m.projection != kTransverseMercator || m.autoZone == 0) return;
  FaultGuard guard;
  const double central = (zone - 1) * m.zoneWidth + m.zone0Longitude;
  guard.Check(central);
  SetCentralMeridian(m, central);
}

}  // namespace zomerak
