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
#include <array>
#include <cmath>

#include "core/forward_formulas.h"
#include "core/kernels.h"
#include "core/sine_cosine.h"

namespace zomerak::kernel {
namespace {

// The footpoint: the rectifying latitude mu of a meridian arc with the sine
// and cosine of 2 mu, and the latitude phi1 whose arc it is with its sine
// and cosine. A second footpoint a few millimetres from the first is turned
// from it by the small differences of the angles, with no further sine.
struct Footpoint {
  double mu;
  SineCosine twoMu;
  double phi1;
  SineCosine trig;
};

// phi1 from mu by the usual series in n (coefficients from preparation);
// the multiple angles by the double-angle recurrence from sin 2mu and
// cos 2mu.
double FootpointLatitude(double mu, const SineCosine& twoMu, const MapSystem& m) {
  const std::array<double, 4>& c = m.footpointSeries;
  const double s2 = twoMu.s, c2 = twoMu.c;
  const double s4 = 2 * s2 * c2, c4 = 1 - 2 * s2 * s2;
  const double s6 = s4 * c2 + c4 * s2, s8 = 2 * s4 * c4;
  return mu + ((c[0] * s2 + c[1] * s4) + (c[2] * s6 + c[3] * s8));
}

double RectifyingLatitude(double north, const MapSystem& m) {
  return (m.meridianOrigin + (north - m.falseNorthing) / m.scaleFactor) / m.meridianA0;
}

// From one sincos of mu: the double angle's by the identities, phi1's
// turned from mu's by the series' small difference (at most 3n/2, a few
// thousandths of a radian).
Footpoint FootpointOf(double north, const MapSystem& m) {
  Footpoint f;
  f.mu = RectifyingLatitude(north, m);
  const SineCosine trigMu = kernel::SinCos(f.mu);
  f.twoMu = SineCosine{2 * trigMu.s * trigMu.c, (trigMu.c - trigMu.s) * (trigMu.c + trigMu.s)};
  f.phi1 = FootpointLatitude(f.mu, f.twoMu, m);
  f.trig = kernel::Turned(trigMu, f.phi1 - f.mu);
  return f;
}

Footpoint FootpointNear(const Footpoint& near, double north, const MapSystem& m) {
  Footpoint f;
  f.mu = RectifyingLatitude(north, m);
  f.twoMu = kernel::Turned(near.twoMu, 2 * (f.mu - near.mu));
  f.phi1 = FootpointLatitude(f.mu, f.twoMu, m);
  f.trig = kernel::Turned(near.trig, f.phi1 - near.phi1);
  return f;
}

// (One division on the chain, 1 / cos phi1: nu = a / sqrt(w) enters as
// sqrt(w) times 1 / (k0 a), and psi = w / (1 - e^2) as a product, whose
// reciprocals do not wait for the point.)
GeoPoint SeriesInverse(double east, const Footpoint& f, const MapSystem& m) {
  const double s = f.trig.s, c = f.trig.c;
  const double invC = 1 / c;
  const double t = s * invC, t2 = t * t;
  const double w = 1 - m.eccentricitySquared * s * s;
  const double psi = w * (1 / (1 - m.eccentricitySquared));
  const double d = (east - m.falseEasting) * std::sqrt(w) * (1 / (m.scaleFactor * m.semiMajorAxis));
  const double d2 = d * d;
  constexpr double k3 = 1.0 / 3, k15 = 1.0 / 15, k24 = 1.0 / 24;
  const double phi = f.phi1 - (psi * t) * d2 * (0.5 - (1 + 3 * t2) * d2 * k24);
  const double omega = d * (1 - t2 * d2 * k3 + (1 + 3 * t2) * t2 * d2 * d2 * k15) * invC;
  return GeoPoint{phi, m.originLongitude + omega};
}

// The forward series from the latitude with its sine and cosine and the
// longitude offset omega.
GridXY ForwardOfTrig(double phi, const SineCosine& trig, double omega, const MapSystem& m) {
  const double s = trig.s, c = trig.c;
  const double arc = kernel::MeridianArc(phi, s, c, m) - m.meridianOrigin;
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

GridXY CassiniSoldner(double phi, double lambda, const MapSystem& m) {
  return ForwardOfTrig(phi, kernel::SinCos(phi), kernel::LongitudeOffset(lambda, m.originLongitude), m);
}

// The series inverse from the footpoint, its forward projection as the
// check, and where that misses, one correction by the series' own
// misclosure. Every sine and cosine after the first footpoint's is turned
// from one already known by a small angle.
GeoPoint CassiniSoldnerInverse(double east, double north, const MapSystem& m, GridXY& check) {
  const Footpoint foot = FootpointOf(north, m);
  const GeoPoint first = SeriesInverse(east, foot, m);
  const SineCosine firstTrig = kernel::Turned(foot.trig, first.phi - foot.phi1);
  const double firstOmega = first.lambda - m.originLongitude;
  check = ForwardOfTrig(first.phi, firstTrig, firstOmega, m);
  // Near the meridian the series close by themselves; the correction would
  // move the point by less than this.
  constexpr double kClosed = 1e-7;  // metres
  if (std::fabs(check.east - east) <= kClosed && std::fabs(check.north - north) <= kClosed) return first;
  const GeoPoint back = SeriesInverse(check.east, FootpointNear(foot, check.north, m), m);
  const GeoPoint x{first.phi + (first.phi - back.phi), first.lambda + (first.lambda - back.lambda)};
  check = ForwardOfTrig(x.phi, kernel::Turned(firstTrig, x.phi - first.phi), firstOmega + (first.lambda - back.lambda), m);
  return x;
}

}  // namespace zomerak::kernel
