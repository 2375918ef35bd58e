// Lambert conformal conic in isometric latitude, one formula for one and two
// standard parallels: rho = F exp((q1 - q) n). In the southern hemisphere n,
// F, rho and rho0 are negative and used with their signs. The inverse takes
// rho and theta from the grid point, q = q1 - ln(rho / F) / n, and the
// latitude from q as the Mercator does.
//
// Departure: a point exactly at the pole toward which the cone opens (the
// pole of the sign of n) is the cone's apex, rho = 0, rather than the value
// one milli-arc-second inside the pole.
#include <cmath>

#include "core/angles.h"
#include "core/forward_formulas.h"
#include "core/kernels.h"
#include "core/map_system_setup.h"
#include "core/setup_support.h"

namespace zomerak::kernel {
namespace {
double Sign(double x) { return x < 0 ? -1.0 : 1.0; }
const LambertConicConstants& Cone(const PreparedSystem& m) { return m.As<LambertConicConstants>(); }
}  // namespace

GridXY LambertConic(double phi, double lambda, const PreparedSystem& m) {
  const double n = Cone(m).n;
  const double theta = kernel::LongitudeOffset(lambda, m.originLongitude) * n;
  double rho;
  if (std::fabs(phi) >= HalfPi && (phi < 0) == (n < 0)) {
    rho = 0;
  } else {
    const double q = kernel::IsometricLatitude(phi, m);
    rho = Cone(m).bigF * std::exp((Cone(m).q1 - q) * n);
  }
  const SineCosine t = kernel::SinCos(theta);
  return GridXY{rho * t.s + m.falseEasting, m.falseNorthing + Cone(m).rho0 - rho * t.c};
}

// The inverse, with the forward projection of its answer into check. The
// cone's radius and angle are the grid point's exactly, and so are the
// forward projection's, wherever the angle lies inside the cone's sector
// (|theta| < pi |n|); only the latitude series can miss, and the miss dq in
// isometric latitude moves the radius by the factor exp(-n dq), 1 - n dq to
// far below a nanometre. Outside the sector, at the apex or at a pole, the
// whole forward projection checks.
GeoPoint LambertConicInverse(double east, double north, const PreparedSystem& m, GridXY& check) {
  const double n = Cone(m).n;
  const double de = Sign(n) * (east - m.falseEasting);
  const double dn = Sign(n) * (Cone(m).rho0 - (north - m.falseNorthing));
  // (sqrt rather than hypot, four times as dear, where the squares cannot
  // overflow.)
  const double rho = std::fabs(de) < 1e150 && std::fabs(dn) < 1e150 ? std::sqrt(de * de + dn * dn) : std::hypot(de, dn);
  if (rho == 0) {
    const GeoPoint apex{Sign(n) * HalfPi, m.originLongitude};
    check = LambertConic(apex.phi, apex.lambda, m);
    return apex;
  }
  const double theta = kernel::Atan2(de, dn);
  const LatitudeAndMiss latitude =
      kernel::LatitudeFromIsometricWithMiss(Cone(m).q1 - std::log(rho / std::fabs(Cone(m).bigF)) / n, m);
  const GeoPoint answer{latitude.phi, theta / n + m.originLongitude};
  if (latitude.pole || !(std::fabs(theta) < Pi * std::fabs(n) * (1 - 1e-12))) {
    check = LambertConic(answer.phi, answer.lambda, m);
    return answer;
  }
  const double scale = Sign(n) * (1 - n * latitude.dq);
  check = GridXY{m.falseEasting + scale * de, m.falseNorthing + Cone(m).rho0 - scale * dn};
  return answer;
}

// k = n rho / (nu cos phi); at a pole the latitude is taken a
// milli-arc-second inside it.
double LambertConicPointScale(double phi, double, const PreparedSystem& m) {
  if (std::fabs(phi) >= HalfPi) phi = Sign(phi) * (HalfPi - RadPerMas);
  const LambertConicConstants& c = Cone(m);
  const double q = kernel::IsometricLatitude(phi, m);
  const double rho = c.bigF * std::exp((c.q1 - q) * c.n);
  const double nu = kernel::Curvature(std::sin(phi), m).nu;
  return c.n * rho / (nu * std::cos(phi));
}

// The meridians turn by theta = n omega, so the grid bearing of true north
// is -n omega.
double LambertConicConvergence(double, double lambda, const PreparedSystem& m) {
  return -kernel::LongitudeOffset(lambda, m.originLongitude) * Cone(m).n;
}

}  // namespace zomerak::kernel

namespace zomerak {
namespace {

double Sign(double x) { return x < 0 ? -1.0 : 1.0; }

// One parallel: the origin latitude, with the scale k0 on it.
void PrepareOneParallel(PreparedSystem& p, const SetupValues& v, const FaultGuard& guard, MessageService& messages) {
  if (std::fabs(v.s0) < RadPerMas) FatalDefinition(messages, kLambert1Illegal);
  LambertConicConstants c;
  c.rho0 = v.r0.nu * p.scaleFactor * v.c0 / v.s0;
  c.bigF = c.rho0;
  c.n = v.s0;
  c.q1 = kernel::IsometricLatitude(v.phi0, p);
  p.constants = c;
  guard.Check(c.rho0, c.bigF, c.n, c.q1);
}

// Two parallels; the working scale factor becomes the scale on the false
// origin's parallel, for the inverse's start values and steps.
//
// Departure: a false origin exactly at the pole toward which the cone opens
// (Belgian Lambert 72 has it at 90 N) gets rho0 = 0 there, as the cone's
// apex; the isometric latitude's one-milli-arc-second guard would otherwise
// give rho0 = 2.6 m and shift every northing by that much.
void PrepareTwoParallels(PreparedSystem& p, const SetupValues& v, const FaultGuard& guard, MessageService& messages) {
  const double phi0 = v.phi0, phi1 = v.phi1, phi2 = v.phi2;
  // Equal parallels give no cone, and parallels symmetric about the
  // equator give a cylinder (n = 0, then a division by zero): both are
  // refused the same way.
  if (std::fabs(phi2 - phi1) < RadPerMas || std::fabs(phi2 + phi1) < RadPerMas) {
    FatalDefinition(messages, kLambert2Illegal);
  }
  const double q0 = kernel::IsometricLatitude(phi0, p);
  const double q1 = kernel::IsometricLatitude(phi1, p);
  const double q2 = kernel::IsometricLatitude(phi2, p);
  const double s1 = std::sin(phi1), c1 = std::cos(phi1);
  const double s2 = std::sin(phi2), c2 = std::cos(phi2);
  const double nu1 = kernel::Curvature(s1, p).nu;
  const double nu2 = kernel::Curvature(s2, p).nu;
  LambertConicConstants c;
  c.n = (std::log(nu2 * c2) - std::log(nu1 * c1)) / (q1 - q2);
  c.bigF = nu1 * c1 / c.n;
  const bool originAtApex = std::fabs(phi0) >= HalfPi && Sign(phi0) == Sign(c.n);
  c.rho0 = originAtApex ? 0.0 : c.bigF * std::exp((q1 - q0) * c.n);
  c.q1 = q1;
  p.scaleFactor = (nu1 * c1 * std::exp(s1 * q1)) / (v.r0.nu * v.c0 * std::exp(v.s0 * q0));
  p.constants = c;
  guard.Check(c.rho0, c.bigF, c.n, c.q1);
}

// The cone's radius and angle on the conformal sphere.
GeoPoint Start(double e, double n, const PreparedSystem& m) {
  const LambertConicConstants& c = m.As<LambertConicConstants>();
  const double cone = c.n;
  const double de = e - m.falseEasting, dn = c.rho0 - (n - m.falseNorthing);
  const double rho = Sign(cone) * std::sqrt(de * de + dn * dn);
  const double theta = std::atan2(Sign(cone) * de, Sign(cone) * dn);
  if (rho == 0) return GeoPoint{Sign(cone) * HalfPi, m.originLongitude};
  const double q = c.q1 - std::log(rho / c.bigF) / cone;
  return GeoPoint{std::atan(std::sinh(q)), theta / cone + m.originLongitude};
}

}  // namespace

const ProjectionKernels kLambertConic1Kernels = {
    .prepare = PrepareOneParallel,
    .forward = kernel::LambertConic,
    .inverse = kernel::LambertConicInverse,
    .pointScale = kernel::LambertConicPointScale,
    .convergence = kernel::LambertConicConvergence,
    .gridConvergence = nullptr,
    .start = Start,
    .origin = kernel::StoredOrigin,
    .withinQuarterTurn = false,
    .gridFirst = true,
};

const ProjectionKernels kLambertConic2Kernels = WithPrepare(kLambertConic1Kernels, PrepareTwoParallels);

}  // namespace zomerak
