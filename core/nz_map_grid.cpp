// New Zealand Map Grid: the published sixth-degree complex polynomial in
// zeta = dpsi + i dlambda, with dpsi the exact difference of isometric
// latitudes on the system's own spheroid (not the published series in the
// latitude difference; a few centimetres from it).
#include <cmath>

#include "core/forward_formulas.h"
#include "core/kernels.h"

namespace zomerak::kernel {
namespace {
struct Coefficient {
  double re, im;
};
constexpr Coefficient kB[6] = {
    {0.7557853228, 0},        {0.249204646, 0.003371507}, {-0.001541739, 0.04105856},
    {-0.10162907, 0.01727609}, {-0.26623489, -0.36249218}, {-0.6870983, -1.1651967},
};
}  // namespace

GridXY NewZealandMapGrid(double phi, double lambda, const MapSystem& m) {
  const double dLambda = kernel::LongitudeOffset(lambda, m.originLongitude);
  const double dPsi = kernel::IsometricLatitude(phi, m) - m.lambertLatitude1;
  double powRe = dPsi, powIm = dLambda;  // zeta^k, starting with k = 1
  double zRe = 0, zIm = 0;
  for (const Coefficient& b : kB) {
    zRe += b.re * powRe - b.im * powIm;
    zIm += b.re * powIm + b.im * powRe;
    const double nextRe = powRe * dPsi - powIm * dLambda;
    const double nextIm = powRe * dLambda + powIm * dPsi;
    powRe = nextRe;
    powIm = nextIm;
  }
  return GridXY{m.semiMajorAxis * zIm + m.falseEasting, m.semiMajorAxis * zRe + m.falseNorthing};
}

}  // namespace zomerak::kernel
