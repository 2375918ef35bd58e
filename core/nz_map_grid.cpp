// New Zealand Map Grid: the published sixth-degree complex polynomial in
// zeta = dpsi + i dlambda, with dpsi the exact difference of isometric
// latitudes on the system's own spheroid (not the published series in the
// latitude difference; a few centimetres from it).
//
// Within reach of the origin (seriesLatitudeReach, 8 degrees of latitude:
// the whole country) the isometric latitude and its inverse are polynomials
// of degree 16 in the differences from the origin, fitted at preparation by
// Chebyshev interpolation of the exact formulas and checked there against
// them (within 1e-15, 6 nm on the ground, or not used): a few products in
// place of a sine, cosine and logarithm forward, and of an exponential, an
// arctangent and the latitude series inverse.
//
// The inverse starts from the published inverse series and solves the
// polynomial for zeta by Newton's method in complex arithmetic, as the
// published inverse does, but to full precision instead of a fixed two
// steps; the latitude then follows from the isometric latitude. It checks
// itself by the forward projection from its own zeta: the polynomial there,
// moved along its derivative by what the latitude series missed. The
// polynomial is analytic, so the grid is conformal to (dpsi, dlambda): point
// scale and convergence come from its derivative.
#include <algorithm>
#include <array>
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

// sum a_k x^k, k = 0..16, by Estrin's scheme: pairs of terms, then pairs of
// pairs with x^2, x^4 and x^8, a chain of five products where Horner's rule
// has sixteen.
double Polynomial16(const std::array<double, 17>& a, double x) {
  const double x2 = x * x, x4 = x2 * x2, x8 = x4 * x4;
  const double p0 = (a[0] + a[1] * x) + x2 * (a[2] + a[3] * x);
  const double p1 = (a[4] + a[5] * x) + x2 * (a[6] + a[7] * x);
  const double p2 = (a[8] + a[9] * x) + x2 * (a[10] + a[11] * x);
  const double p3 = (a[12] + a[13] * x) + x2 * (a[14] + a[15] * x);
  return (p0 + x4 * p1) + x8 * ((p2 + x4 * p3) + x8 * a[16]);
}

// q - q0 of the latitude phi: the polynomial within its reach, else exact.
double IsometricOffset(double phi, const NzMapGridConstants& c, const PreparedSystem& m) {
  const double dPhi = phi - c.seriesOrigin;
  if (std::fabs(dPhi) <= c.seriesLatitudeReach) return Polynomial16(c.isometricPolynomial, dPhi);
  return kernel::IsometricLatitude(phi, m) - c.q0;
}
}  // namespace

GridXY NewZealandMapGrid(double phi, double lambda, const PreparedSystem& m) {
  const double dLambda = kernel::LongitudeOffset(lambda, m.originLongitude);
  const double dPsi = IsometricOffset(phi, m.As<NzMapGridConstants>(), m);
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
  // Isometric latitude to latitude: near the origin by the polynomial, the
  // miss from the forward's polynomial at the latitude found; elsewhere tan
  // chi = sinh q, then the latitude of that conformal latitude.
  const NzMapGridConstants& c = m.As<NzMapGridConstants>();
  LatitudeAndMiss latitude;
  if (std::fabs(re) <= c.seriesIsometricReach) {
    const double phi = c.seriesOrigin + Polynomial16(c.latitudePolynomial, re);
    latitude = LatitudeAndMiss{phi, IsometricOffset(phi, c, m) - re, false};
  } else {
    latitude = kernel::LatitudeFromIsometricWithMiss(c.q0 + re, m);
  }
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
  const double dPsi = IsometricOffset(phi, m.As<NzMapGridConstants>(), m);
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

constexpr int kSeriesTerms = 17;
using Series = std::array<double, kSeriesTerms>;

// The polynomial sum a_k x^k (k = 0..16) through f at the 17 Chebyshev
// points of -h..h: the Chebyshev coefficients, then the monomial ones, in
// x / h and scaled to x. For a function analytic well beyond the interval
// the Chebyshev coefficients fall off geometrically and so do the
// products of the monomial conversion, which stays far from cancelling.
template <class F>
Series ChebyshevFit(F f, double h) {
  constexpr int n = kSeriesTerms;
  Series values{}, chebyshev{};
  for (int k = 0; k < n; ++k) values[k] = f(h * std::cos(Pi * (k + 0.5) / n));
  for (int j = 0; j < n; ++j) {
    double sum = 0;
    for (int k = 0; k < n; ++k) sum += values[k] * std::cos(Pi * j * (k + 0.5) / n);
    chebyshev[j] = sum * 2 / n;
  }
  chebyshev[0] /= 2;
  // T_j's monomial coefficients by T_j+1 = 2 t T_j - T_j-1 (integers, exact).
  Series previous{}, current{}, monomial{};
  previous[0] = 1;
  current[1] = 1;
  monomial[0] = chebyshev[0];
  for (int j = 1; j < n; ++j) {
    for (int k = 0; k < n; ++k) monomial[k] += chebyshev[j] * current[k];
    Series next{};
    for (int k = 0; k < n; ++k) next[k] = (k > 0 ? 2 * current[k - 1] : 0) - previous[k];
    previous = current;
    current = next;
  }
  double scale = 1;
  for (double& a : monomial) {
    a /= scale;
    scale *= h;
  }
  return monomial;
}

// The largest difference between the polynomial and f over -h..h, at 257
// points (the fit's nodes fall between them).
template <class F>
double FitError(const Series& a, F f, double h) {
  double worst = 0;
  for (int i = -128; i <= 128; ++i) {
    const double x = h * i / 128;
    worst = std::max(worst, std::fabs(kernel::Polynomial16(a, x) - f(x)));
  }
  return worst;
}

// Eight degrees of latitude either side of the origin, where a polynomial of
// degree 16 meets the exact formulas to the last bits while the origin is
// 41 degrees or more from a pole (the isometric latitude's singularity); a
// fit that misses them by more than kSeriesTolerance (6 nm on the ground;
// the exact formulas' own rounding is a few 1e-16) is not used.
constexpr double kSeriesReach = 8 * RadPerDeg;
constexpr double kSeriesTolerance = 1e-15;

void FitSeries(NzMapGridConstants& c, const PreparedSystem& p, double phi0) {
  // (Only for the real spheroids, e < 0.1: on a far flatter one the
  // isometric latitude barely moves over the reach, and the scaling of the
  // fit to it could overflow.)
  if (!(std::fabs(phi0) + kSeriesReach < HalfPi - 0.1 && p.eccentricity <= 0.1)) return;
  c.seriesOrigin = phi0;
  const auto isometric = [&](double dPhi) { return kernel::IsometricLatitude(phi0 + dPhi, p) - c.q0; };
  const double reachQ =
      std::max(std::fabs(isometric(-kSeriesReach)), std::fabs(isometric(kSeriesReach)));
  const auto latitude = [&](double dq) { return kernel::LatitudeFromIsometric(c.q0 + dq, p) - phi0; };
  c.isometricPolynomial = ChebyshevFit(isometric, kSeriesReach);
  c.latitudePolynomial = ChebyshevFit(latitude, reachQ);
  if (FitError(c.isometricPolynomial, isometric, kSeriesReach) <= kSeriesTolerance &&
      FitError(c.latitudePolynomial, latitude, reachQ) <= kSeriesTolerance) {
    c.seriesLatitudeReach = kSeriesReach;
    c.seriesIsometricReach = reachQ;
  }
}

// The grid's scale is its polynomial's: the working scale factor is 1.
void Prepare(PreparedSystem& p, const SetupValues& v, const FaultGuard& guard, MessageService&) {
  p.scaleFactor = 1;
  NzMapGridConstants c;
  c.sphere = MakeGaussSphere(p, v, c.q0);
  c.meridianOrigin = v.meridianOrigin;
  FitSeries(c, p, v.phi0);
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
