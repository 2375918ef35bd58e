/*
 * Puts a checked shell around the unguarded kernel routines: each wrapper sets up a FaultGuard
 * before calling its kernel namesake, then passes every number of the result through Check before
 * returning it.
 */
#include "core/spheroid_functions.h"

#include "core/fault.h"
#include "core/kernels.h"

namespace zomerak {

namespace kernel {

GeoPoint FromConformalSphere(double chi, double sphereLambda, const MapSystem& m) {
  // The tangent changes sign past a quarter turn: chi = 1.6 would give about -34 and land in the
  // southern hemisphere. Holding chi at the pole of its own sign keeps the side.
  if (std::fabs(chi) >= HalfPi) chi = (chi < 0 ? -1 : 1) * HalfPi;
  return kernel::FromGaussTangent(std::tan(chi), sphereLambda, m);
}

}  // namespace kernel

double MeridianArc(double phi, const MapSystem& map) {
  FaultGuard guard;
  // The kernel:: prefix is needed; without it the wrapper would call itself.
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
