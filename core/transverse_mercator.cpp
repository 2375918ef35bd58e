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
#include "core/projection.h"
#include "core/projections.h"
#include "core/setup_support.h"
#include "core/sine_cosine.h"
#include "core/trig_series.h"

namespace zomerak {
namespace kernel {
namespace {

const TransverseMercatorConstants& Tm(const PreparedSystem& m) { return m.As<TransverseMercatorConstants>(); }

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
Spherical ToSpherical(double s, double c, double sinOmega, double cosOmega, const PreparedSystem& m) {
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

GridXY FromSpherical(const Spherical& sp, const PreparedSystem& m) {
  const Complex sum = SineSum(sp.zeta.sin2, sp.zeta.cos2, Tm(m).alphaPolynomial);
  const double a = m.scaleFactor * Tm(m).rectifyingRadius;
  return GridXY{a * (sp.etap + sum.im) + m.falseEasting,
                a * (sp.xip + sum.re) - m.scaleFactor * Tm(m).meridianOrigin + m.falseNorthing};
}

// Within a milli-arc-second of a pole (cos phi below RadPerMas) the point is
// the central meridian's at that pole.
GridXY AtPole(double phi, double s, double c, const PreparedSystem& m) {
  const double arc = kernel::MeridianArc(phi, s, c, m) - Tm(m).meridianOrigin;
  return GridXY{m.falseEasting, m.scaleFactor * arc + m.falseNorthing};
}

// The forward projection from the sines and cosines of the latitude and of
// the longitude offset omega; within a milli-arc-second of a pole the point
// is the central meridian's at that pole.
GridXY ForwardOfTrig(double s, double c, double sinOmega, double cosOmega, double phi,
                     const PreparedSystem& m) {
  if (std::fabs(c) < RadPerMas) return AtPole(phi, s, c, m);
  return FromSpherical(ToSpherical(s, c, sinOmega, cosOmega, m), m);
}

// The verifying forward projection of the inverse's answer, from the
// values the inverse holds. The inverse has two approximate steps, and the
// forward projection is run through both from their results: the beta series
// gave xi' and eta' (with their sines and cosines), and the forward series
// there gives the grid point exactly as the forward projection would; the
// latitude series gave phi from the conformal latitude chi, and the
// conformal latitude of phi taken afresh (from its sine s and cosine c) tells
// how far chi(phi) lies from chi. That difference, carried to the sphere's
// xi' and eta' by their derivatives along the meridian (cos omega cosh^2 eta'
// and -sin chi sin omega cosh^2 eta'), moves the point as the forward
// projection's own xi' and eta' would. The spherical step between chi, omega
// and xi', eta' is closed and exact both ways, for xi' within a quarter turn
// of the equator (the caller sees to that). Near a pole (cos phi below a
// milli-arc-second) the point is the central meridian's at that pole, as the
// forward projection has it.
struct InversePoint {
  double xip, etap;                            // xi', eta'
  double sinXi, cosXi, sinhEta, coshEta, r;    // of xi' and eta'; r = sqrt(sinh^2 eta' + cos^2 xi')
  double sinChi, cosChi, tanChi;               // of the conformal latitude
};
GridXY CheckOfInverse(double s, double c, double phi, const InversePoint& p, const PreparedSystem& m) {
  if (std::fabs(c) < RadPerMas) return AtPole(phi, s, c, m);
  // chi(phi) - chi = (tau'(phi) - tan chi) cos^2 chi, with tau'(phi) cos phi
  // = cosh y sin phi - sinh y (y = e atanh(e sin phi)); the division by
  // cos phi does not wait for y.
  const SineCosine y = kernel::SinhCoshEAtanhE(s, m.eccentricity);
  const double dChi = ((y.c * s - y.s) - p.tanChi * c) * (p.cosChi * p.cosChi * (1 / c));
  const double along = p.coshEta * p.coshEta / p.r * dChi;
  const DoubleAngle z = OfZeta(2 * p.sinXi * p.cosXi, (p.cosXi - p.sinXi) * (p.cosXi + p.sinXi),
                               2 * p.sinhEta * p.coshEta, p.coshEta * p.coshEta + p.sinhEta * p.sinhEta);
  const Complex sum = SineSum(z.sin2, z.cos2, Tm(m).alphaPolynomial);
  const double a = m.scaleFactor * Tm(m).rectifyingRadius;
  return GridXY{a * (p.etap - p.sinChi * p.sinhEta * along + sum.im) + m.falseEasting,
                a * (p.xip + p.cosXi * along + sum.re) - m.scaleFactor * Tm(m).meridianOrigin + m.falseNorthing};
}

}  // namespace

GridXY TransverseMercator(double phi, double lambda, const PreparedSystem& m) {
  const double omega = kernel::LongitudeOffset(lambda, m.originLongitude);
  const SineCosine p = kernel::SinCos(phi), w = kernel::SinCos(omega);
  return ForwardOfTrig(p.s, p.c, w.s, w.c, phi, m);
}

// The inverse: xi, eta of the rectifying sphere from the grid point, the
// beta series back to the conformal sphere's xi', eta', the spherical
// inverse to the conformal latitude chi and the longitude offset, and the
// latitude from chi by its series. The sines and cosines of xi' and eta' are
// those of xi and eta turned by the series' small correction, so one sincos
// and one exp serve the whole inverse. check receives the forward projection
// of the answer, run from the values the inverse holds (CheckOfInverse).
GeoPoint TransverseMercatorInverse(double east, double north, const PreparedSystem& m, GridXY& check) {
  // (Products with 1 / a, which does not wait for the point.)
  const double perA = 1 / (m.scaleFactor * Tm(m).rectifyingRadius);
  const double xi = (north - m.falseNorthing + m.scaleFactor * Tm(m).meridianOrigin) * perA;
  const double eta = (east - m.falseEasting) * perA;
  const SineCosine x = kernel::SinCos(xi);
  // sinh and cosh of eta from one exp: their error is a unit in the last
  // place of cosh eta, a nanometre of easting.
  const double u = std::exp(eta), iu = 1 / u;
  const double sh = (u - iu) / 2, ch = (u + iu) / 2;
  const DoubleAngle z = OfZeta(2 * x.s * x.c, (x.c - x.s) * (x.c + x.s), 2 * sh * ch, ch * ch + sh * sh);
  const Complex d = SineSum(z.sin2, z.cos2, Tm(m).betaPolynomial);
  const SineCosine hturn = kernel::SinhCoshOfSmall(d.im);
  InversePoint p;
  p.xip = xi - d.re;
  p.etap = eta - d.im;
  const SineCosine xiP = kernel::Turned(x, -d.re);
  p.sinXi = xiP.s;
  p.cosXi = xiP.c;
  p.sinhEta = sh * hturn.c - ch * hturn.s;
  p.coshEta = ch * hturn.c - sh * hturn.s;
  const double r2 = p.sinhEta * p.sinhEta + p.cosXi * p.cosXi;
  p.r = std::sqrt(r2);
  if (p.r == 0) {
    const GeoPoint pole{p.sinXi < 0 ? -HalfPi : HalfPi, m.originLongitude};
    check = TransverseMercator(pole.phi, pole.lambda, m);
    return pole;
  }
  // The conformal latitude: tan chi = sin xi' / r, cos chi = r / cosh eta';
  // the latitude is chi plus the series' difference, and its sine and cosine
  // are chi's turned by that difference, without waiting for chi itself.
  // cos 2chi = (r^2 - sin^2 xi') / cosh^2 eta' needs no square root, so the
  // series' polynomial in it does not wait for r.
  const double invCosh = 1 / p.coshEta, invCosh2 = invCosh * invCosh;
  p.sinChi = p.sinXi * invCosh;
  p.cosChi = p.r * invCosh;
  p.tanChi = p.sinXi / p.r;
  const double toLatitude =
      kernel::SineSum(2 * p.sinXi * p.r * invCosh2, (r2 - p.sinXi * p.sinXi) * invCosh2, m.latitudeSeries);
  const double phi = std::atan(p.tanChi) + toLatitude;
  const double omega = kernel::Atan2(p.sinhEta, p.cosXi);
  const SineCosine trigPhi = kernel::Turned(SineCosine{p.sinChi, p.cosChi}, toLatitude);
  const double s = trigPhi.s, c = trigPhi.c;
  const GeoPoint answer{phi, m.originLongitude + omega};
  // The forward projection's xi' lies within a quarter turn of the equator;
  // a grid point whole turns of the meridian out has the sines of one
  // inside, and only the plain forward projection shows how far its answer
  // lies from it.
  check = std::fabs(p.xip) < HalfPi ? CheckOfInverse(s, c, phi, p, m)
                                     : TransverseMercator(answer.phi, answer.lambda, m);
  return answer;
}

ScaleConvergence TransverseMercatorScale(double phi, double lambda, const PreparedSystem& m) {
  const double omega = kernel::LongitudeOffset(lambda, m.originLongitude);
  const double s = std::sin(phi), c = std::cos(phi);
  const double sinOmega = std::sin(omega), cosOmega = std::cos(omega);
  const Spherical sp = ToSpherical(s, c, sinOmega, cosOmega, m);
  const Complex d = CosineSeries(Tm(m).alpha, sp.zeta);
  const double p = 1 + d.re, q = -d.im;
  const double tau = s / c;
  // Angle from true to grid north: the spherical part, then the series'.
  const double gammaSphere = std::atan2(sp.taup * sinOmega, cosOmega * std::sqrt(1 + sp.taup * sp.taup));
  const double gamma = gammaSphere + std::atan2(q, p);
  const double k = m.scaleFactor * (Tm(m).rectifyingRadius / m.semiMajorAxis) * std::hypot(p, q) *
                   std::sqrt((1 - m.eccentricitySquared * s * s) * (1 + tau * tau) /
                             (sp.taup * sp.taup + cosOmega * cosOmega));
  return ScaleConvergence{k, -gamma};
}

}  // namespace kernel

double TmPointScale(double phi, double lambda, const PreparedSystem& m) {
  FaultGuard guard;
  const double k = kernel::TransverseMercatorScale(phi, lambda, m).k;
  guard.Check(k);
  return k;
}

double TmConvergence(double phi, double lambda, const PreparedSystem& m) {
  FaultGuard guard;
  const double gamma = kernel::TransverseMercatorScale(phi, lambda, m).gamma;
  guard.Check(gamma);
  return gamma;
}

namespace {
// A zone number in 1..360/width when the width divides 360 into at most
// 32767 zones (zone n + 360/width is zone n's meridian again); otherwise as
// it is.
double WrappedZone(double zone, double width) {
  if (!(width >= 360.0 / 32767 && width <= 360)) return zone;
  const double count = 360 / width;
  const double whole = std::round(count);
  if (std::fabs(count - whole) > 1e-9 * whole) return zone;
  return zone - whole * std::floor((zone - 1) / whole);
}
}  // namespace

double ZoneNumber(double degrees, double width, double zone1Longitude) {
  double l = std::fmod(degrees, 360.0);
  if (l < 0) l += 360;
  return WrappedZone(std::floor((l - (zone1Longitude - width / 2)) / width) + 1, width);
}

namespace {

// The zone of lambda (radians) and its central meridian in degrees, for a
// system with automatic zones of width and zone 1's meridian zone0 (degrees).
struct Zone {
  std::int16_t number;
  double centralMeridian;
};
Zone ZoneOf(double lambda, double width, double zone0) {
  FaultGuard guard;
  const double raw = ZoneNumber(lambda * DegPerRad, width, zone0);
  guard.Check(raw);
  const std::int16_t z = CheckedInt16(raw);
  const double central = (z - 1) * width + zone0;
  guard.Check(central);
  return Zone{z, central};
}

double CentralMeridianOf(std::int16_t zone, double width, double zone0) {
  FaultGuard guard;
  const double central = (zone - 1) * width + zone0;
  guard.Check(central);
  return central;
}

// Only a projection whose row has zones takes them, and only when automatic.
bool Zoned(std::int16_t projection, Bool16 autoZone) {
  const ProjectionRow* row = FindProjection(projection);
  return row != nullptr && row->fields.zones && autoZone != 0;
}

}  // namespace

std::int16_t ShownZone(const PreparedSystem& m, std::int16_t zone) {
  if (!Zoned(m.projection, m.autoZone)) return zone;
  return static_cast<std::int16_t>(WrappedZone(zone, m.zoneWidth));
}

// A prepared system takes the central meridian in radians (not reduced into
// 0..2pi), a stored definition packed, for its preparation to convert.
std::optional<std::int16_t> ZoneFromLongitude(PreparedSystem& m, double lambda) {
  if (!Zoned(m.projection, m.autoZone)) return std::nullopt;
  const Zone z = ZoneOf(lambda, m.zoneWidth, m.zone0Longitude);
  m.originLongitude = z.centralMeridian * RadPerDeg;
  return z.number;
}

std::optional<std::int16_t> ZoneFromLongitude(MapSystem& m, double lambda) {
  if (!Zoned(m.projection, m.autoZone)) return std::nullopt;
  const Zone z = ZoneOf(lambda, m.zoneWidth, m.zone0Longitude);
  m.originLongitude = DegToDms(z.centralMeridian);
  return z.number;
}

void CentralMeridianFromZone(PreparedSystem& m, std::int16_t zone) {
  if (!Zoned(m.projection, m.autoZone)) return;
  m.originLongitude = CentralMeridianOf(zone, m.zoneWidth, m.zone0Longitude) * RadPerDeg;
}

void CentralMeridianFromZone(MapSystem& m, std::int16_t zone) {
  if (!Zoned(m.projection, m.autoZone)) return;
  m.originLongitude = DegToDms(CentralMeridianOf(zone, m.zoneWidth, m.zone0Longitude));
}

namespace {

// Krueger's series in the third flattening n to n^6 (Karney 2011, eqs. 14,
// 35, 36): the rectifying radius A and the coefficients alpha (conformal to
// rectifying latitude) and beta (back).
void Prepare(PreparedSystem& p, const SetupValues& v, const FaultGuard& guard, MessageService&) {
  TransverseMercatorConstants tm;
  const double n = v.thirdFlattening;
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
  tm.rectifyingRadius = p.semiMajorAxis / (1 + n) * (1 + n2 / 4 + n4 / 64 + n6 / 256);
  tm.alpha = {
      n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180 - 127 * n5 / 288 + 7891 * n6 / 37800,
      13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440 + 281 * n5 / 630 - 1983433 * n6 / 1935360,
      61 * n3 / 240 - 103 * n4 / 140 + 15061 * n5 / 26880 + 167603 * n6 / 181440,
      49561 * n4 / 161280 - 179 * n5 / 168 + 6601661 * n6 / 7257600,
      34729 * n5 / 80640 - 3418889 * n6 / 1995840,
      212378941 * n6 / 319334400,
  };
  tm.beta = {
      n / 2 - 2 * n2 / 3 + 37 * n3 / 96 - n4 / 360 - 81 * n5 / 512 + 96199 * n6 / 604800,
      n2 / 48 + n3 / 15 - 437 * n4 / 1440 + 46 * n5 / 105 - 1118711 * n6 / 3870720,
      17 * n3 / 480 - 37 * n4 / 840 - 209 * n5 / 4480 + 5569 * n6 / 90720,
      4397 * n4 / 161280 - 11 * n5 / 504 - 830251 * n6 / 7257600,
      4583 * n5 / 161280 - 108847 * n6 / 3991680,
      20648693 * n6 / 638668800,
  };
  tm.alphaPolynomial = kernel::SinePolynomial(tm.alpha);
  tm.betaPolynomial = kernel::SinePolynomial(tm.beta);
  tm.meridianOrigin = v.meridianOrigin;
  p.constants = tm;
  guard.Check(tm.rectifyingRadius);
}

GeoPoint Start(double east, double north, const PreparedSystem& p) {
  return kernel::PlateCarreeStart(east, north, p, p.As<TransverseMercatorConstants>().meridianOrigin,
                                  p.originLongitude);
}

}  // namespace

const ProjectionKernels kTransverseMercatorKernels = {
    .prepare = Prepare,
    .forward = kernel::TransverseMercator,
    .inverse = kernel::TransverseMercatorInverse,
    .pointScale = kernel::ScaleOf<kernel::TransverseMercatorScale>,
    .convergence = kernel::ConvergenceOf<kernel::TransverseMercatorScale>,
    .gridConvergence = nullptr,
    .start = Start,
    .origin = kernel::StoredOrigin,
    .withinQuarterTurn = true,
    .gridFirst = false,
};

}  // namespace zomerak
