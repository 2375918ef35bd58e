// New Zealand Map Grid: the published sixth-degree complex polynomial in
// zeta = dpsi + i dlambda, with dpsi the exact difference of isometric
// latitudes on the system's own spheroid (not the published series in the
// latitude difference; a few centimetres from it).
//
// The inverse starts from the published inverse series and solves the
// polynomial for zeta by Newton's method in complex arithmetic, as the
// published inverse does, but to full precision instead of a fixed two
// steps; the latitude then follows from the isometric latitude. The polynomial is analytic, so the grid is conformal to
// (dpsi, dlambda): point scale and convergence come from its derivative.
#include <cmath>

#include "core/forward_formulas.h"
#include "core/kernels.h"
#include "core/prepared_fields.h"

namespace zomerak::kernel {
namespace {
struct Coefficient {
  double re, im;
};
constexpr Coefficient kB[6] = {
    {0.7557853228, 0},        {0.249204646, 0.003371507}, {-0.001541739, 0.04105856},
    {-0.10162907, 0.01727609}, {-0.26623489, -0.36249218}, {-0.6870983, -1.1651967},
};

// The published inverse series' coefficients, zeta = sum C_k z^k, k = 1..6.
constexpr Coefficient kC[6] = {
    {1.3231270439, 0},         {-0.577245789, -0.007809598}, {0.508307513, -0.112208952},
    {-0.15094762, 0.18200602}, {1.01418179, 1.64497696},     {1.9660549, 2.5127645},
};

// The polynomial z = sum B_k zeta^k and its derivative, by Horner's rule.
struct Polynomial {
  Coefficient z, dz;
};
Polynomial Evaluate(double re, double im) {
  double zr = 0, zi = 0, dr = 0, di = 0;
  for (int k = 5; k >= 0; --k) {
    // dz = dz * zeta + z;  z = z * zeta + B_k, then z * zeta at the end.
    const double ndr = dr * re - di * im + zr, ndi = dr * im + di * re + zi;
    dr = ndr;
    di = ndi;
    const double nzr = zr * re - zi * im + kB[k].re, nzi = zr * im + zi * re + kB[k].im;
    zr = nzr;
    zi = nzi;
  }
  // z(zeta) = zeta * P(zeta), z' = P + zeta P'.
  return Polynomial{{zr * re - zi * im, zr * im + zi * re}, {zr + dr * re - di * im, zi + dr * im + di * re}};
}
}  // namespace

GridXY NewZealandMapGrid(double phi, double lambda, const MapSystem& m) {
  const double dLambda = kernel::LongitudeOffset(lambda, m.originLongitude);
  const double dPsi = kernel::IsometricLatitude(phi, m) - OriginQ(m);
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

GeoPoint NewZealandMapGridInverse(double east, double north, const MapSystem& m) {
  const double zr = (north - m.falseNorthing) / m.semiMajorAxis;
  const double zi = (east - m.falseEasting) / m.semiMajorAxis;
  // Start from the published inverse series zeta = sum C_k z^k, within
  // millimetres over the grid, so that Newton's steps from there are one or
  // two.
  double re = 0, im = 0;
  for (int k = 5; k >= 0; --k) {
    const double nre = (re * zr - im * zi) + kC[k].re, nim = (re * zi + im * zr) + kC[k].im;
    re = nre;
    im = nim;
  }
  {
    const double nre = re * zr - im * zi, nim = re * zi + im * zr;
    re = nre;
    im = nim;
  }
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
  const double q = OriginQ(m) + re;
  // Isometric latitude to latitude: tan chi = sinh q, then the latitude of
  // that conformal latitude.
  return GeoPoint{kernel::LatitudeFromIsometric(q, m), m.originLongitude + im};
}

// Along the meridian zeta moves by d(dpsi) = ds / (nu cos phi), so the grid
// moves by a z' ds / (nu cos phi) in (north, east): k = a |z'| / (nu cos phi)
// and the grid bearing of true north is arg z' with east as its sine.
ScaleConvergence NewZealandMapGridScale(double phi, double lambda, const MapSystem& m) {
  const double dLambda = kernel::LongitudeOffset(lambda, m.originLongitude);
  const double dPsi = kernel::IsometricLatitude(phi, m) - OriginQ(m);
  const Polynomial p = Evaluate(dPsi, dLambda);
  const double nu = kernel::Curvature(std::sin(phi), m).nu;
  return ScaleConvergence{m.semiMajorAxis * std::hypot(p.dz.re, p.dz.im) / (nu * std::cos(phi)),
                          std::atan2(p.dz.im, p.dz.re)};
}

}  // namespace zomerak::kernel
