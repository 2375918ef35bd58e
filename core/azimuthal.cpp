// Oblique Stereographic and Gnomic projections of the Gauss conformal sphere
// (radius meanRadius) about the origin, and the spherical polar coordinates
// they are built on.
#include <cmath>

#include "core/angles.h"
#include "core/fault.h"
#include "core/forward_formulas.h"
#include "core/kernels.h"

namespace zomerak {
namespace kernel {

PolarPosition SphericalPolar(double chiP, double lambdaP, double chi, double lambda) {
  const double p = HalfPi - chiP;
  const double g = HalfPi - chi;
  const double delta = std::fabs(lambda - lambdaP);
  double d, azimuth;
  if (!OriginAtPole(chiP)) {
    const double sinP = std::sin(p);
    const double sinG = std::sin(g), cosG = std::cos(g), cosP = std::cos(p);
    const double cosD = sinG * sinP * std::cos(delta) + cosP * cosG;
    d = ArcCos(cosD);
    const double sinD = std::sin(d);
    if (std::fabs(sinD) > RadPerMas) {
      azimuth = ArcCos((cosG - std::cos(d) * cosP) / (sinD * sinP));
      if (lambda < lambdaP) azimuth = TwoPi - azimuth;
    } else {
      azimuth = lambda - lambdaP;
    }
  } else if (chiP > 0) {
    // Origin at the north pole: the limit of the general rule as the origin
    // reaches the pole along its meridian, so that the central meridian runs
    // toward grid south as on published polar grids.
    d = g;
    azimuth = Pi - (lambda - lambdaP);
  } else {
    // Origin at the south pole: the same limit, the central meridian toward
    // grid north. (The general rule one milli-arc-second from the pole is
    // ill-conditioned there and shifts points by up to 3 cm.)
    d = Pi - g;
    azimuth = lambda - lambdaP;
  }
  return PolarPosition{HalfPi - d, azimuth};
}

GridXY StereographicOrGnomic(double phi, double lambda, const MapSystem& m) {
  const SpherePoint sp = kernel::ToConformalSphere(phi, lambda, m);
  const PolarPosition pp = SphericalPolar(m.lambertLatitude1, 0, sp.chi, sp.lambda);
  const double d = HalfPi - pp.h;
  const double r = m.projection == kGnomic ? m.scaleFactor * m.meanRadius * std::tan(d)
                                           : 2 * m.scaleFactor * m.meanRadius * std::tan(d / 2);
  return GridXY{r * std::sin(pp.azimuth) + m.falseEasting, r * std::cos(pp.azimuth) + m.falseNorthing};
}

}  // namespace kernel

PolarPosition SphericalPolar(double chiP, double lambdaP, double chi, double lambda) {
  FaultGuard guard;
  const PolarPosition r = kernel::SphericalPolar(chiP, lambdaP, chi, lambda);
  guard.Check(r.h, r.azimuth);
  return r;
}

}  // namespace zomerak
