// Albers equal-area conic on the spheroid (Snyder, "Map Projections: A
// Working Manual", 1987, eqs. 14-1 to 14-21; EPSG method 9822): with
//   q(phi) = (1 - e^2) (sin phi / (1 - e^2 sin^2 phi) + atanh(e sin phi) / e),
//   m(phi) = cos phi / sqrt(1 - e^2 sin^2 phi),
//   n = (m1^2 - m2^2) / (q2 - q1), C = m1^2 + n q1,
// a point lies on the cone at radius rho = a sqrt(C - n q) / n and angle
// theta = n (lambda - lambda0) from the false origin's meridian, whose
// radius is rho0. In the southern hemisphere n, rho and rho0 are negative
// and used with their signs. The two standard parallels keep their length;
// along the parallels the scale is k = n rho / (a m), along the meridians
// h = 1 / k, so areas are kept.
//
// The inverse takes q from the grid point's radius, the authalic latitude
// beta = asin(q / qp) (qp = q at the pole), the latitude from beta by
// Snyder's series (3-18) and one Newton step on q (3-16), which leaves
// rounding alone. Its check is the forward projection from the inverse's
// own angle on the cone, at the radius of the answer's q; at a pole or
// outside the cone's sector, the whole forward projection.
//
// Departure: the convergence is given, as for every projection here, as the
// grid bearing of true north, -n (lambda - lambda0).
#include <cmath>

#include "core/angles.h"
#include "core/forward_formulas.h"
#include "core/kernels.h"
#include "core/map_system_setup.h"
#include "core/setup_support.h"

namespace zomerak {
namespace {

double Sign(double x) { return x < 0 ? -1.0 : 1.0; }

const AlbersConstants& Albers(const PreparedSystem& p) { return p.As<AlbersConstants>(); }

// q of the latitude whose sine is s, on a spheroid of eccentricity e (e^2
// = e2); 2 s on a sphere.
double AuthalicQ(double s, double e, double e2) {
  const double atanhByE = e2 > 0 ? kernel::EAtanhE(s, e) / e2 : s;
  return (1 - e2) * (s / (1 - e2 * s * s) + atanhByE);
}

// rho of q, metres, with the sign of n: C - n q may round below zero at the
// pole the cone opens toward, where rho is 0.
double Radius(double q, const AlbersConstants& c, double a) {
  return a * std::sqrt(std::fmax(c.bigC - c.n * q, 0.0)) / c.n;
}

kernel::GridXY Forward(double phi, double lambda, const PreparedSystem& p) {
  const AlbersConstants& c = Albers(p);
  if (std::fabs(phi) > HalfPi) phi = Sign(phi) * HalfPi;
  const double q = AuthalicQ(std::sin(phi), p.eccentricity, p.eccentricitySquared);
  const double rho = Radius(q, c, p.semiMajorAxis);
  const SineCosine t = kernel::SinCos(kernel::LongitudeOffset(lambda, p.originLongitude) * c.n);
  return kernel::GridXY{p.falseEasting + rho * t.s, p.falseNorthing + c.rho0 - rho * t.c};
}

// The latitude of q: the authalic latitude by its series, then one Newton
// step on q. Also the sine of the answer, for the check.
struct Latitude {
  double phi, sinPhi;
  bool pole;
};
Latitude LatitudeOfQ(double q, const PreparedSystem& p) {
  const AlbersConstants& c = Albers(p);
  const double sinBeta = q / c.qPole;
  if (!(std::fabs(sinBeta) < 1 - 1e-15)) {
    // At a pole (or beyond one, which the check then shows).
    return Latitude{Sign(sinBeta) * HalfPi, Sign(sinBeta), true};
  }
  const double beta = std::asin(sinBeta);
  const double cosBeta = std::sqrt((1 - sinBeta) * (1 + sinBeta));
  const double s2 = 2 * sinBeta * cosBeta, c2 = (cosBeta - sinBeta) * (cosBeta + sinBeta);
  const double s4 = 2 * s2 * c2, c4 = 1 - 2 * s2 * s2;
  const double s6 = s4 * c2 + c4 * s2;
  double phi = beta + c.authalicSeries[0] * s2 + c.authalicSeries[1] * s4 + c.authalicSeries[2] * s6;
  const double e = p.eccentricity, e2 = p.eccentricitySquared;
  const double s = std::sin(phi), w = 1 - e2 * s * s;
  phi += w * w / (2 * std::cos(phi)) * ((q - AuthalicQ(s, e, e2)) / (1 - e2));
  return Latitude{phi, std::sin(phi), false};
}

GeoPoint Inverse(double east, double north, const PreparedSystem& p, kernel::GridXY& check) {
  const AlbersConstants& c = Albers(p);
  const double n = c.n, a = p.semiMajorAxis;
  const double de = Sign(n) * (east - p.falseEasting);
  const double dn = Sign(n) * (c.rho0 - (north - p.falseNorthing));
  const double rho = std::sqrt(de * de + dn * dn);
  const double theta = kernel::Atan2(de, dn);
  // rho^2 n^2 / a^2 with rho taken positive.
  const double q = (c.bigC - rho * rho * n * n / (a * a)) / n;
  const Latitude latitude = LatitudeOfQ(q, p);
  const GeoPoint answer{latitude.phi, theta / n + p.originLongitude};
  if (latitude.pole || rho == 0 || !(std::fabs(theta) < Pi * std::fabs(n) * (1 - 1e-12))) {
    check = Forward(answer.phi, answer.lambda, p);
    return answer;
  }
  // On the inverse's own ray from the apex, at the answer's radius.
  const double scale =
      Radius(AuthalicQ(latitude.sinPhi, p.eccentricity, p.eccentricitySquared), c, a) / (Sign(n) * rho);
  check = kernel::GridXY{p.falseEasting + Sign(n) * scale * de, p.falseNorthing + c.rho0 - Sign(n) * scale * dn};
  return answer;
}

// k along the parallel, n rho / (a m); at a pole, the limit 1 is taken a
// milli-arc-second inside it.
double PointScale(double phi, double, const PreparedSystem& p) {
  if (std::fabs(phi) >= HalfPi) phi = Sign(phi) * (HalfPi - RadPerMas);
  const AlbersConstants& c = Albers(p);
  const double s = std::sin(phi), e2 = p.eccentricitySquared;
  const double m = std::cos(phi) / std::sqrt(1 - e2 * s * s);
  const double rho = Radius(AuthalicQ(s, p.eccentricity, e2), c, p.semiMajorAxis);
  return c.n * rho / (p.semiMajorAxis * m);
}

double Convergence(double, double lambda, const PreparedSystem& p) {
  return -kernel::LongitudeOffset(lambda, p.originLongitude) * Albers(p).n;
}

// Two equal parallels give no cone, two symmetric about the equator a
// cylinder (n = 0): both are refused as for the Lambert conic.
void Prepare(PreparedSystem& p, const SetupValues& v, const FaultGuard& guard, MessageService& messages) {
  const double phi1 = v.phi1, phi2 = v.phi2;
  if (std::fabs(phi2 - phi1) < RadPerMas || std::fabs(phi2 + phi1) < RadPerMas) {
    FatalDefinition(messages, kLambert2Illegal);
  }
  const double e = p.eccentricity, e2 = p.eccentricitySquared;
  const auto mOf = [e2](double phi) {
    const double s = std::sin(phi);
    return std::cos(phi) / std::sqrt(1 - e2 * s * s);
  };
  const double m1 = mOf(phi1), m2 = mOf(phi2);
  const double q0 = AuthalicQ(std::sin(v.phi0), e, e2);
  const double q1 = AuthalicQ(std::sin(phi1), e, e2);
  const double q2 = AuthalicQ(std::sin(phi2), e, e2);
  AlbersConstants c;
  c.n = (m1 * m1 - m2 * m2) / (q2 - q1);
  c.bigC = m1 * m1 + c.n * q1;
  c.qPole = AuthalicQ(1, e, e2);
  c.rho0 = Radius(q0, c, p.semiMajorAxis);
  const double e4 = e2 * e2, e6 = e4 * e2;
  c.authalicSeries = {e2 / 3 + 31 * e4 / 180 + 517 * e6 / 5040, 23 * e4 / 360 + 251 * e6 / 3780, 761 * e6 / 45360};
  // An equal-area projection keeps no scale at its origin: 1 is the scale
  // on the standard parallels.
  p.scaleFactor = 1;
  p.constants = c;
  guard.Check(c.n, c.bigC, c.qPole, c.rho0);
}

// The cone's radius and angle, with the authalic latitude for the latitude.
GeoPoint Start(double east, double north, const PreparedSystem& p) {
  const AlbersConstants& c = Albers(p);
  const double n = c.n, a = p.semiMajorAxis;
  const double de = Sign(n) * (east - p.falseEasting), dn = Sign(n) * (c.rho0 - (north - p.falseNorthing));
  const double rho = std::sqrt(de * de + dn * dn);
  const double q = (c.bigC - rho * rho * n * n / (a * a)) / n;
  const double sinBeta = std::fmax(-1.0, std::fmin(1.0, q / c.qPole));
  return GeoPoint{std::asin(sinBeta), std::atan2(de, dn) / n + p.originLongitude};
}

}  // namespace

const ProjectionKernels kAlbersEqualAreaKernels = {
    .prepare = Prepare,
    .forward = Forward,
    .inverse = Inverse,
    .pointScale = PointScale,
    .convergence = Convergence,
    .gridConvergence = nullptr,
    .start = Start,
    .origin = kernel::StoredOrigin,
    .withinQuarterTurn = false,
    .gridFirst = true,
};

}  // namespace zomerak
