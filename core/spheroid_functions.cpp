#include "core/spheroid_functions.h"

#include "core/fault.h"
#include "core/kernels.h"

namespace zomerak {

namespace kernel {

GeoPoint FromConformalSphere(double chi, double sphereLambda, const MapSystem& m) {
  const double lambda = sphereLambda / m.coneExponent + m.originLongitude;
  double phi = chi;
  if (std::fabs(phi) >= HalfPi) phi = (phi < 0 ? -1 : 1) * (HalfPi - RadPerMas);
  const double target = (std::log(std::tan(phi / 2 + QuarterPi)) - m.coneOffset) / m.coneExponent;
  for (int pass = 1; pass <= 21; ++pass) {
    const double d = target - kernel::IsometricLatitude(phi, m);
    const Radii r = kernel::Curvature(std::sin(phi), m);
    phi = phi + std::cos(phi) * d * r.nu / r.rho;
    if (std::fabs(d) < RadPerMas) break;
  }
  return GeoPoint{phi, lambda};
}

}  // namespace kernel

double MeridianArc(double phi, const MapSystem& map) {
  FaultGuard guard;
  const double r = kernel::MeridianArc(phi, map);
  guard.Check(r);
  return r;
}

double IsometricLatitude(double phi, const MapSystem& map) {
  FaultGuard guard;
  const double r = kernel::IsometricLatitude(phi, map);
  guard.Check(r);
  return r;
}

Radii Curvature(double s, const MapSystem& map) {
  FaultGuard guard;
  const Radii r = kernel::Curvature(s, map);
  guard.Check(r.nu, r.rho, r.psi);
  return r;
}

SpherePoint ToConformalSphere(double phi, double lambda, const MapSystem& map) {
  FaultGuard guard;
  const SpherePoint r = kernel::ToConformalSphere(phi, lambda, map);
  guard.Check(r.chi, r.lambda);
  return r;
}

GeoPoint FromConformalSphere(double chi, double sphereLambda, const MapSystem& map) {
  FaultGuard guard;
  const GeoPoint r = kernel::FromConformalSphere(chi, sphereLambda, map);
  guard.Check(r.phi, r.lambda);
  return r;
}

double LongitudeOffset(double lambda, double lambda0) {
  FaultGuard guard;
  const double r = kernel::LongitudeOffset(lambda, lambda0);
  guard.Check(r);
  return r;
}

}  // namespace zomerak
