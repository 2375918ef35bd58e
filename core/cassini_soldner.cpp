// Cassini-Soldner by the usual series in the longitude difference (terms to
// the 5th power), as in the Ordnance Survey and EPSG guidance formulas; the
// inverse by the matching series about the footpoint latitude.
//
// Departure: the two series are each other's inverse only to their order
// (millimetres 4 degrees from the meridian), so unless the first result
// closes to 0.1 um the inverse corrects it once by the series' own
// misclosure, x += S(E, N) - S(F(x)), with S(F(x)) - S(E, N) taken from the
// inverse series' derivatives at (E, N) (the same to far below a nanometre:
// the misclosure is millimetres). That leaves 0.1 um within 4 degrees of the
// meridian up to 70 degrees of latitude and 0.25 um at 6; farther out
// GridToGeo's iteration finishes the work.
#include <array>
#include <cmath>

#include "core/forward_formulas.h"
#include "core/kernels.h"
#include "core/sine_cosine.h"

namespace zomerak::kernel {
namespace {

const CassiniSoldnerConstants& Cs(const PreparedSystem& m) { return m.As<CassiniSoldnerConstants>(); }

// The footpoint: the rectifying latitude mu of a meridian arc with the sine
// and cosine of 2 mu, and the latitude phi1 whose arc it is with its sine
// and cosine.
struct Footpoint {
  double mu;
  SineCosine twoMu;
  double phi1;
  SineCosine trig;
};

// phi1 from mu by the usual series in n (coefficients from preparation);
// the multiple angles by the double-angle recurrence from sin 2mu and
// cos 2mu.
double FootpointLatitude(double mu, const SineCosine& twoMu, const PreparedSystem& m) {
  const std::array<double, 4>& c = Cs(m).footpointSeries;
  const double s2 = twoMu.s, c2 = twoMu.c;
  const double s4 = 2 * s2 * c2, c4 = 1 - 2 * s2 * s2;
  const double s6 = s4 * c2 + c4 * s2, s8 = 2 * s4 * c4;
  return mu + ((c[0] * s2 + c[1] * s4) + (c[2] * s6 + c[3] * s8));
}

double RectifyingLatitude(double north, const PreparedSystem& m) {
  return (Cs(m).meridianOrigin + (north - m.falseNorthing) / m.scaleFactor) / m.meridianA0;
}

// From one sincos of mu: the double angle's by the identities, phi1's
// turned from mu's by the series' small difference (at most 3n/2, a few
// thousandths of a radian).
Footpoint FootpointOf(double north, const PreparedSystem& m) {
  Footpoint f;
  f.mu = RectifyingLatitude(north, m);
  const SineCosine trigMu = kernel::SinCos(f.mu);
  f.twoMu = SineCosine{2 * trigMu.s * trigMu.c, (trigMu.c - trigMu.s) * (trigMu.c + trigMu.s)};
  f.phi1 = FootpointLatitude(f.mu, f.twoMu, m);
  f.trig = kernel::Turned(trigMu, f.phi1 - f.mu);
  return f;
}

// The quantities of the footpoint and the easting that the series inverse
// and its derivatives share. (One division on the chain, 1 / cos phi1: nu =
// a / sqrt(w) enters as sqrt(w) times 1 / (k0 a), and psi = w / (1 - e^2) as
// a product, whose reciprocals do not wait for the point.)
struct SeriesTerms {
  double s, c, invC, t, t2;  // of phi1
  double w, psi;             // 1 - e^2 sin^2 phi1, w / (1 - e^2)
  double dByE, d, d2;        // d = (E - E0) sqrt(w) / (k0 a)
};
SeriesTerms TermsAt(double east, const Footpoint& f, const PreparedSystem& m) {
  SeriesTerms r;
  r.s = f.trig.s;
  r.c = f.trig.c;
  r.invC = 1 / r.c;
  r.t = r.s * r.invC;
  r.t2 = r.t * r.t;
  r.w = 1 - m.eccentricitySquared * r.s * r.s;
  r.psi = r.w * (1 / (1 - m.eccentricitySquared));
  r.dByE = std::sqrt(r.w) * (1 / (m.scaleFactor * m.semiMajorAxis));
  r.d = (east - m.falseEasting) * r.dByE;
  r.d2 = r.d * r.d;
  return r;
}

GeoPoint SeriesInverse(const SeriesTerms& r, const Footpoint& f, const PreparedSystem& m) {
  const double t = r.t, t2 = r.t2, d = r.d, d2 = r.d2;
  constexpr double k3 = 1.0 / 3, k15 = 1.0 / 15, k24 = 1.0 / 24;
  const double phi = f.phi1 - (r.psi * t) * d2 * (0.5 - (1 + 3 * t2) * d2 * k24);
  const double omega = d * (1 - t2 * d2 * k3 + (1 + 3 * t2) * t2 * d2 * d2 * k15) * r.invC;
  return GeoPoint{phi, m.originLongitude + omega};
}

// The derivatives of SeriesInverse by the grid coordinates, radians per
// metre: phiE = d phi / dE, phiN, lambdaE, lambdaN. With X = E - E0,
// d = X sqrt(w) / (k0 a), w = 1 - e^2 sin^2 phi1, phi = phi1 - G(phi1, d)
// and lambda = lambda0 + H(phi1, d), E moves d alone, and N moves phi1 (by
// d phi1 / d mu over k0 A0), which moves t, psi, 1 / cos phi1 and d.
struct SeriesJacobian {
  double phiE, phiN, lambdaE, lambdaN;
};
SeriesJacobian SeriesInverseJacobian(const SeriesTerms& r, const Footpoint& f, const PreparedSystem& m) {
  const double s = r.s, c = r.c, invC = r.invC, t = r.t, t2 = r.t2;
  const double e2 = m.eccentricitySquared;
  const double w = r.w, psi = r.psi, dByE = r.dByE, d = r.d, d2 = r.d2, d4 = d2 * d2;
  // d phi1 / dN: the footpoint series' derivative by mu over k0 A0.
  const std::array<double, 4>& k = Cs(m).footpointSeries;
  const double s2 = f.twoMu.s, c2 = f.twoMu.c;
  const double s4 = 2 * s2 * c2, c4 = 1 - 2 * s2 * s2;
  const double c6 = c4 * c2 - s4 * s2, c8 = 1 - 2 * s4 * s4;
  const double phi1ByN =
      (1 + 2 * k[0] * c2 + 4 * k[1] * c4 + 6 * k[2] * c6 + 8 * k[3] * c8) / (m.scaleFactor * m.meridianA0);
  // By phi1: t' = 1 + t^2, psi' = -2 e^2 sin cos / (1 - e^2), (1 / cos)' =
  // t / cos, d' = -d e^2 sin cos / w.
  const double tBy = 1 + t2;
  const double psiBy = -2 * e2 * s * c * (1 / (1 - e2));
  const double dBy = -d * e2 * s * c / w;
  // G = psi t K, K = d^2 (1/2 - (1 + 3t^2) d^2 / 24).
  constexpr double k3 = 1.0 / 3, k4 = 1.0 / 4, k6 = 1.0 / 6, k15 = 1.0 / 15, k24 = 1.0 / 24;
  const double bigK = d2 * (0.5 - (1 + 3 * t2) * d2 * k24);
  const double gByD = psi * t * (d - (1 + 3 * t2) * d * d2 * k6);
  const double gByPhi1 = psiBy * t * bigK + psi * tBy * bigK - psi * t * (t * d4 * k4) * tBy;
  // H = d L / cos phi1, L = 1 - t^2 d^2 / 3 + (1 + 3t^2) t^2 d^4 / 15.
  const double bigL = 1 - t2 * d2 * k3 + (1 + 3 * t2) * t2 * d4 * k15;
  const double lByT = -2 * t * d2 * k3 + (2 * t + 12 * t * t2) * d4 * k15;
  const double hByD = (1 - t2 * d2 + (1 + 3 * t2) * t2 * d4 * k3) * invC;
  const double hByPhi1 = d * (lByT * tBy + bigL * t) * invC;
  return SeriesJacobian{-gByD * dByE, (1 - gByPhi1 - gByD * dBy) * phi1ByN, hByD * dByE,
                        (hByPhi1 + hByD * dBy) * phi1ByN};
}

// The forward series from the latitude with its sine and cosine and the
// longitude offset omega.
GridXY ForwardOfTrig(double phi, const SineCosine& trig, double omega, const PreparedSystem& m) {
  const double s = trig.s, c = trig.c;
  const double arc = kernel::MeridianArc(phi, s, c, m) - Cs(m).meridianOrigin;
  if (std::fabs(c) < RadPerMas) {
    return GridXY{m.falseEasting, m.scaleFactor * arc + m.falseNorthing};
  }
  // The series' tan^2 phi terms are taken with cos^2 phi from their factor
  // A^2 = cos^2 phi omega^2: A^2 (8 psi - T) = omega^2 (8 psi cos^2 phi -
  // sin^2 phi), no division by cos phi. (psi = w / (1 - e^2) as a product.)
  const double w = 1 - m.eccentricitySquared * s * s;
  const double nu = m.semiMajorAxis / std::sqrt(w);
  const double psi = w * (1 / (1 - m.eccentricitySquared));
  const double l2 = omega * omega, c2 = c * c, s2 = s * s * l2;
  const double x = nu * c * omega;
  constexpr double k6 = 1.0 / 6, k12 = 1.0 / 12, k120 = 1.0 / 120;
  const double e2 = -(x * k6) * s2;
  const double e3 = -(x * k120) * s2 * l2 * (8 * psi * c2 - s * s);
  const double n2 = (nu / 2) * s * c * l2;
  const double n3 = (n2 * k12) * l2 * (5 * psi * c2 - s * s);
  return GridXY{(x + e2 + e3) * m.scaleFactor + m.falseEasting,
                (arc + n2 + n3) * m.scaleFactor + m.falseNorthing};
}

}  // namespace

GridXY CassiniSoldner(double phi, double lambda, const PreparedSystem& m) {
  return ForwardOfTrig(phi, kernel::SinCos(phi), kernel::LongitudeOffset(lambda, m.originLongitude), m);
}

// The series inverse from the footpoint, its forward projection as the
// check, and where that misses, one correction by the series' own
// misclosure. Every sine and cosine after the first footpoint's is turned
// from one already known by a small angle, and the derivatives of the
// correction do not wait for the first check.
GeoPoint CassiniSoldnerInverse(double east, double north, const PreparedSystem& m, GridXY& check) {
  const Footpoint foot = FootpointOf(north, m);
  const SeriesTerms terms = TermsAt(east, foot, m);
  const GeoPoint first = SeriesInverse(terms, foot, m);
  const SineCosine firstTrig = kernel::Turned(foot.trig, first.phi - foot.phi1);
  const double firstOmega = first.lambda - m.originLongitude;
  check = ForwardOfTrig(first.phi, firstTrig, firstOmega, m);
  // Near the meridian the series close by themselves; the correction would
  // move the point by less than this.
  constexpr double kClosed = 1e-7;  // metres
  const double dE = check.east - east, dN = check.north - north;
  if (std::fabs(dE) <= kClosed && std::fabs(dN) <= kClosed) return first;
  // S(F(x)) - S(E, N) by the series inverse's derivatives at (E, N): the
  // misclosure is millimetres, and the terms this leaves out are of its
  // square over the earth's radius.
  const SeriesJacobian j = SeriesInverseJacobian(terms, foot, m);
  const double dPhi = j.phiE * dE + j.phiN * dN, dLambda = j.lambdaE * dE + j.lambdaN * dN;
  const GeoPoint x{first.phi - dPhi, first.lambda - dLambda};
  check = ForwardOfTrig(x.phi, kernel::Turned(firstTrig, -dPhi), firstOmega - dLambda, m);
  return x;
}

}  // namespace zomerak::kernel

namespace zomerak {
namespace {

void Prepare(PreparedSystem& p, const SetupValues& v, const FaultGuard&, MessageService&) {
  const double n = v.thirdFlattening, n2 = n * n, n3 = n2 * n, n4 = n3 * n;
  CassiniSoldnerConstants c;
  c.footpointSeries = {3 * n / 2 - 27 * n3 / 32, 21 * n2 / 16 - 55 * n4 / 32, 151 * n3 / 96, 1097 * n4 / 512};
  c.meridianOrigin = v.meridianOrigin;
  p.constants = c;
}

GeoPoint Start(double east, double north, const PreparedSystem& p) {
  return kernel::PlateCarreeStart(east, north, p, p.As<CassiniSoldnerConstants>().meridianOrigin, p.originLongitude);
}

}  // namespace

// No closed scale or convergence: the meridian difference.
const ProjectionKernels kCassiniSoldnerKernels = {
    .prepare = Prepare,
    .forward = kernel::CassiniSoldner,
    .inverse = kernel::CassiniSoldnerInverse,
    .pointScale = kernel::ScaleOf<kernel::MeridianDifference>,
    .convergence = kernel::ConvergenceOf<kernel::MeridianDifference>,
    .gridConvergence = nullptr,
    .start = Start,
    .origin = kernel::StoredOrigin,
    .withinQuarterTurn = true,
    .gridFirst = true,
};

}  // namespace zomerak
