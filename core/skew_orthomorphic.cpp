// Skew Orthomorphic: Hotine's oblique Mercator on the Gauss conformal sphere,
// one angle alpha serving as the initial line's azimuth and as the turn from
// the (u, v) axes to the grid; u and v count from the natural origin where
// the initial line crosses the sphere's equator.
#include <cmath>

#include "core/forward_formulas.h"
#include "core/kernels.h"

namespace zomerak::kernel {

GridXY SkewOrthomorphic(double phi, double lambda, const MapSystem& m) {
  const SpherePoint sp = kernel::ToConformalSphere(phi, lambda, m);
  const double l = -sp.lambda;
  const double a = m.meanRadius * m.scaleFactor;
  const double tanChi = std::tan(sp.chi);
  const double sinL = std::sin(l), cosL = std::cos(l);
  const double u = a * std::atan((tanChi * m.cosRotation - sinL * m.sinRotation) / cosL);
  const double w = (-m.cosRotation * sinL - tanChi * m.sinRotation) * std::cos(sp.chi);
  const double v = a * std::log((1 + w) / (1 - w)) / 2;
  return GridXY{u * m.sinRotation + v * m.cosRotation + m.falseEasting,
                u * m.cosRotation - v * m.sinRotation + m.falseNorthing};
}

}  // namespace zomerak::kernel
