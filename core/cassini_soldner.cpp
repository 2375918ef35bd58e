// Cassini-Soldner by the usual series in the longitude difference (terms to
// the 5th power), as in the Ordnance Survey and EPSG guidance formulas.
#include <cmath>

#include "core/forward_formulas.h"
#include "core/kernels.h"

namespace zomerak::kernel {

GridXY CassiniSoldner(double phi, double lambda, const MapSystem& m) {
  const double omega = kernel::LongitudeOffset(lambda, m.originLongitude);
  const double c = std::cos(phi), s = std::sin(phi);
  const double arc = kernel::MeridianArc(phi, s, c, m) - m.meridianOrigin;
  if (std::fabs(c) < RadPerMas) {
    return GridXY{m.falseEasting, m.scaleFactor * arc + m.falseNorthing};
  }
  const double t = s / c;
  const Radii r = kernel::Curvature(s, m);
  const double l2 = omega * omega, t2 = t * t;
  const double a2 = c * c * l2, s2 = s * s * l2;
  const double x = r.nu * c * omega;
  const double e2 = -(x / 6) * s2;
  const double e3 = -(x / 120) * a2 * s2 * (8 * r.psi - t2);
  const double n2 = (r.nu / 2) * s * c * l2;
  const double n3 = (n2 / 12) * a2 * (5 * r.psi - t2);
  return GridXY{(x + e2 + e3) * m.scaleFactor + m.falseEasting,
                (arc + n2 + n3) * m.scaleFactor + m.falseNorthing};
}

}  // namespace zomerak::kernel
