// New Zealand Map Grid: the published sixth-degree complex polynomial in
// zeta = dpsi + i dlambda, with dpsi the exact difference of isometric
// latitudes on the system's own spheroid (not the published series in the
// latitude difference; a few centimetres from it).
//
// The inverse starts from the published inverse series and solves the
// polynomial for zeta by Newton's method in complex arithmetic, as the
// published inverse does, but to full precision instead of a fixed two
// steps; the latitude then follows from the isometric latitude. It checks
// itself by the forward projection from its own zeta: the polynomial there,
// moved along its derivative by what the latitude series missed. The
// polynomial is analytic, so the grid is conformal to (dpsi, dlambda): point
// scale and convergence come from its derivative.
#include <cmath>

#include "core/forward_formulas.h"
#include "core/kernels.h"
#include "core/setup_support.h"
#include "core/trig_series.h"

namespace zomerak::kernel {
namespace {
// The polynomial's coefficients B_k, k = 1..6.
constexpr Complex kB[6] = {
    {0.7557853228, 0},        {0.249204646, 0.003371507}, {-0.001541739, 0.04105856},
    {-0.10162907, 0.01727609}, {-0.26623489, -0.36249218}, {-0.6870983, -1.1651967},
};

// The published inverse series' coefficients, zeta = sum C_k z^k, k = 1..6.
constexpr Complex kC[6] = {
    {1.3231270439, 0},         {-0.577245789, -0.007809598}, {0.508307513, -0.112208952},
    {-0.15094762, 0.18200602}, {1.01418179, 1.64497696},     {1.9660549, 2.5127645},
};

// The polynomial z = zeta P(zeta), P = sum B_k zeta^(k-1), and its
// derivative z' = P + zeta P', by Estrin's scheme: zeta^2 and zeta^4 and
// pairs of terms, a chain of three complex products where Horner's rule has
// six.
struct Polynomial {
  Complex z, dz;
};
inline Complex Scaled(double k, const Complex& c) { return Complex{k * c.re, k * c.im}; }
Polynomial Evaluate(double re, double im) {
  const Complex x{re, im};
  const Complex x2 = x * x, x4 = x2 * x2;
  const Complex p = (kB[0] + kB[1] * x) + x2 * (kB[2] + kB[3] * x) + x4 * (kB[4] + kB[5] * x);
  const Complex dp = (kB[1] + Scaled(2, kB[2]) * x) + x2 * (Scaled(3, kB[3]) + Scaled(4, kB[4]) * x) +
                     x4 * Scaled(5, kB[5]);
  return Polynomial{x * p, p + x * dp};
}
}  // namespace

GridXY NewZealandMapGrid(double phi, double lambda, const PreparedSystem& m) {
  const double dLambda = kernel::LongitudeOffset(lambda, m.originLongitude);
  const double dPsi = kernel::IsometricLatitude(phi, m) - m.As<NzMapGridConstants>().q0;
  // z = zeta P(zeta) by Estrin's scheme, as Evaluate has it, without the
  // derivative: a chain of four complex products where Horner's rule has six.
  const Complex x{dPsi, dLambda};
  const Complex x2 = x * x, x4 = x2 * x2;
  const Complex z = x * ((kB[0] + kB[1] * x) + x2 * (kB[2] + kB[3] * x) + x4 * (kB[4] + kB[5] * x));
  const double zRe = z.re, zIm = z.im;
  return GridXY{m.semiMajorAxis * zIm + m.falseEasting, m.semiMajorAxis * zRe + m.falseNorthing};
}

GeoPoint NewZealandMapGridInverse(double east, double north, const PreparedSystem& m, GridXY& check) {
  const double zr = (north - m.falseNorthing) / m.semiMajorAxis;
  const double zi = (east - m.falseEasting) / m.semiMajorAxis;
  // Start from the published inverse series zeta = sum C_k z^k, within
  // millimetres over the grid, so that Newton's steps from there are one or
  // two.
  const Complex z{zr, zi};
  const Complex z2 = z * z, z4 = z2 * z2;
  const Complex start =
      z * ((kC[0] + kC[1] * z) + z2 * (kC[2] + kC[3] * z) + z4 * (kC[4] + kC[5] * z));
  double re = start.re, im = start.im;
  for (int i = 0; i < 12; ++i) {
    const Polynomial p = Evaluate(re, im);
    const double fr = p.z.re - zr, fi = p.z.im - zi;
    const double den = p.dz.re * p.dz.re + p.dz.im * p.dz.im;
    const double stepRe = (fr * p.dz.re + fi * p.dz.im) / den;
    const double stepIm = (fi * p.dz.re - fr * p.dz.im) / den;
    re -= stepRe;
    im -= stepIm;
    // Newton's error after a step is about (|P''| / 2|P'|) step^2 < step^2
    // over the grid: a step below 1e-8 (the first from the series' start,
    // for most points) leaves less than 1e-16, under a nanometre.
    if (std::fabs(stepRe) + std::fabs(stepIm) < 1e-8) break;
  }
  // Isometric latitude to latitude: tan chi = sinh q, then the latitude of
  // that conformal latitude.
  const LatitudeAndMiss latitude = kernel::LatitudeFromIsometricWithMiss(m.As<NzMapGridConstants>().q0 + re, m);
  const GeoPoint answer{latitude.phi, m.originLongitude + im};
  if (latitude.pole || !(std::fabs(im) < Pi * (1 - 1e-12))) {
    check = NewZealandMapGrid(answer.phi, answer.lambda, m);
    return answer;
  }
  // The forward projection's zeta is (re + dq, im): the polynomial at the
  // solution, moved along its derivative by what the latitude series missed.
  const Polynomial p = Evaluate(re, im);
  check = GridXY{m.semiMajorAxis * (p.z.im + p.dz.im * latitude.dq) + m.falseEasting,
                 m.semiMajorAxis * (p.z.re + p.dz.re * latitude.dq) + m.falseNorthing};
  return answer;
}

// Along the meridian zeta moves by d(dpsi) = ds / (nu cos phi), so the grid
// moves by a z' ds / (nu cos phi) in (north, east): k = a |z'| / (nu cos phi)
// and the grid bearing of true north is arg z' with east as its sine.
namespace {
Complex DerivativeAt(double phi, double lambda, const PreparedSystem& m) {
  const double dLambda = kernel::LongitudeOffset(lambda, m.originLongitude);
  const double dPsi = kernel::IsometricLatitude(phi, m) - m.As<NzMapGridConstants>().q0;
  return Evaluate(dPsi, dLambda).dz;
}
}  // namespace

double NewZealandMapGridPointScale(double phi, double lambda, const PreparedSystem& m) {
  const Complex dz = DerivativeAt(phi, lambda, m);
  const double nu = kernel::Curvature(std::sin(phi), m).nu;
  return m.semiMajorAxis * std::hypot(dz.re, dz.im) / (nu * std::cos(phi));
}

double NewZealandMapGridConvergence(double phi, double lambda, const PreparedSystem& m) {
  const Complex dz = DerivativeAt(phi, lambda, m);
  return std::atan2(dz.im, dz.re);
}

}  // namespace zomerak::kernel

namespace zomerak {
namespace {

// The grid's scale is its polynomial's: the working scale factor is 1.
void Prepare(PreparedSystem& p, const SetupValues& v, const FaultGuard& guard, MessageService&) {
  p.scaleFactor = 1;
  NzMapGridConstants c;
  c.sphere = MakeGaussSphere(p, v, c.q0);
  c.meridianOrigin = v.meridianOrigin;
  p.constants = c;
  guard.Check(c.sphere.exponentB, c.sphere.constantC, c.q0);
}

GeoPoint Start(double east, double north, const PreparedSystem& p) {
  return kernel::PlateCarreeStart(east, north, p, p.As<NzMapGridConstants>().meridianOrigin, p.originLongitude);
}

}  // namespace

const ProjectionKernels kNzMapGridKernels = {
    .prepare = Prepare,
    .forward = kernel::NewZealandMapGrid,
    .inverse = kernel::NewZealandMapGridInverse,
    .pointScale = kernel::NewZealandMapGridPointScale,
    .convergence = kernel::NewZealandMapGridConvergence,
    .gridConvergence = nullptr,
    .start = Start,
    .origin = kernel::EquatorOrigin,
    .withinQuarterTurn = false,
    .gridFirst = true,
};

}  // namespace zomerak
