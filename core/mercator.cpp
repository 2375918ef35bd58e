// Mercator on the spheroid, scale k0 on the equator; northings count from the
// equator and the origin latitude plays no part.
#include <cmath>

#include "core/forward_formulas.h"
#include "core/kernels.h"

namespace zomerak::kernel {

GridXY Mercator(double phi, double lambda, const MapSystem& m) {
  const double a = m.scaleFactor * m.semiMajorAxis;
  const double q = kernel::IsometricLatitude(phi, m);
  const double omega = kernel::LongitudeOffset(lambda, m.originLongitude);
  return GridXY{omega * a + m.falseEasting, a * q + m.falseNorthing};
}

}  // namespace zomerak::kernel
