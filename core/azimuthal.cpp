// Oblique Stereographic and Gnomic projections of the Gauss conformal sphere
// (radius meanRadius) about the origin, their direct inverses, closed point
// scale and convergence.
//
// Both projections work on the sphere's unit vectors rather than on the
// angular distance d and azimuth: with cos d = sin chi0 sin chi + cos chi0
// cos chi cos Lambda,
//   stereographic  E = 2 R k0 cos chi sin Lambda / (1 + cos d),
//   gnomic         E =   R k0 cos chi sin Lambda / cos d,
// and N the same with cos chi0 sin chi - sin chi0 cos chi cos Lambda. Taking d
// from arccos and the azimuth from arccos or arcsin of numbers close to +-1
// loses half the digits near the origin and its meridian (decimetres within
// a metre of the meridian); these forms keep full precision everywhere. The
// inverses build the point's unit vector from the grid point directly, with
// no trigonometric function of the distance.
//
// Domain: the Gauss sphere stretches longitude differences by B, so only
// points within 180 / B degrees of the origin's meridian (179.7 for an origin
// at 45 degrees) have a grid point of their own; beyond, two points share
// one and the inverse gives the one on the sphere's near side. The Gnomic
// covers the hemisphere about the origin, less a rim: a point 90 degrees or
// more from the origin has no grid point (its formula would put one on the
// opposite side of the origin, or at infinity), and near 90 degrees the
// grid distance R k0 tan d grows as 1 / cos d and takes the rounding of
// cos d (1e-16) along times R / cos^2 d. The projection stops where cos d
// falls below kGnomicLeastCosD = 0.01, 89.43 degrees out and 100 R k0 from
// the origin on the grid, where that rounding is still below 0.03 mm; a
// point beyond, in the forward projection or from the inverse's grid
// point, is the fault OutsideProjection.
//
// A polar origin (preparation marks it by cos chi0 = 0 exactly) is the pole
// itself: the central meridian runs toward grid south at the north pole and
// toward grid north at the south pole, and the pole of the spheroid is the
// grid origin exactly.
#include <cmath>

#include "core/angles.h"
#include "core/fault.h"
#include "core/forward_formulas.h"
#include "core/kernels.h"
#include "core/setup_support.h"

namespace zomerak {
namespace kernel {
namespace {

const AzimuthalConstants& Az(const PreparedSystem& m) { return m.As<AzimuthalConstants>(); }

constexpr double kGnomicLeastCosD = 0.01;

// The grid factor of the projection at the sphere point with cos d:
// 2 R k0 / (1 + cos d) or R k0 / cos d, and its derivative by cos d. A
// gnomic point beyond the projection's rim is an ArithmeticFault.
struct Factor {
  double f;
  double dfByCosD;
};
Factor AzimuthalFactor(double cosD, double kr, bool gnomic) {
  if (gnomic) {
    if (!(cosD >= kGnomicLeastCosD)) throw ArithmeticFault(FaultKind::OutsideProjection);
    const double f = kr / cosD;
    return Factor{f, -f / cosD};
  }
  const double f = 2 * kr / (1 + cosD);
  return Factor{f, -f / (1 + cosD)};
}

// cos chi / cos phi of the Gauss sphere mapping, with its limit at a pole:
// for a polar origin (B = 1) exp(e atanh e - sign(phi) c), which is 1 for the
// c that preparation gives; for any other origin the mapping squeezes the
// pole to a point and the limit is 0.
double CosRatio(double phi, double cosChi, const PreparedSystem& m, const GaussSphere& g) {
  if (std::fabs(phi) < HalfPi) return cosChi / std::cos(phi);
  if (g.exponentB != 1) return 0;
  const double e = m.eccentricity;
  return std::exp(e * std::atanh(e) - (phi < 0 ? -1 : 1) * g.constantC);
}

// exp(d), for |d| <= 0.1 by its series to the power 11 (the next term is
// below 1e-18 relative), summed by Estrin's scheme; the library's beyond.
// The forward projection's delta, (B - 1) ln x plus two terms below 0.007
// each for the real spheroids (B - 1 < 0.004), stays within 0.1 up to 1e-10
// radians from a pole (ln x < 25).
double ExpOfSmall(double d) {
  if (!(std::fabs(d) <= 0.1)) return std::exp(d);
  constexpr double f2 = 1.0 / 2, f3 = f2 / 3, f4 = f3 / 4, f5 = f4 / 5, f6 = f5 / 6, f7 = f6 / 7, f8 = f7 / 8,
                   f9 = f8 / 9, f10 = f9 / 10, f11 = f10 / 11;
  const double d2 = d * d, d4 = d2 * d2, d8 = d4 * d4;
  return ((1 + d) + d2 * (f2 + d * f3)) + d4 * ((f4 + d * f5) + d2 * (f6 + d * f7)) +
         d8 * ((f8 + d * f9) + d2 * (f10 + d * f11));
}

// A point on the Gauss sphere seen from the origin: sines and cosines of its
// latitude chi and sphere longitude Lambda, and cos d of its angular
// distance d from the origin.
struct SphereView {
  double sinC, cosC, sinL, cosL, cosD;
};
SphereView ViewFromOrigin(double phi, double lambda, const PreparedSystem& m, const GaussSphere& g) {
  const SineCosine chi = kernel::GaussTrig(phi, m, g);
  const double sphereLambda = kernel::LongitudeOffset(lambda, m.originLongitude) * g.exponentB;
  const SineCosine trigL = kernel::SinCos(sphereLambda);
  const double sinL = trigL.s, cosL = trigL.c;
  return SphereView{chi.s, chi.c, sinL, cosL, g.sinChi0 * chi.s + g.cosChi0 * chi.c * cosL};
}

}  // namespace

// The forward projection takes sin chi and cos chi as fractions over a
// common denominator, as the Gauss sphere gives them from y = exp(+-w)
// (sin chi = +-(y^2 - 1) / (y^2 + 1), cos chi = 2 y / (y^2 + 1), w = B q + c
// as GaussTrig has it), and divides once, by the denominator of the grid
// factor times cos chi: the same numbers to the last bits with one division
// where there were three in a row, and a short series for the exponential of
// what the sphere adds to the spheroid's isometric latitude in place of the
// library's exponential of the whole.
GridXY StereographicOrGnomic(double phi, double lambda, const PreparedSystem& m) {
  const AzimuthalConstants& c = Az(m);
  const GaussSphere& g = c.sphere;
  const double s0 = g.sinChi0, c0 = g.cosChi0;
  // sin chi = sinNum / den, cos chi = cosNum / den; at a pole of the spheroid
  // the pole of the sphere (GaussTrig's values). (The latitude first: its
  // chain of sincos, log and exponential is the longer, and the longitude's
  // sincos runs while the last of it completes.)
  double sinNum, cosNum, den;
  if (std::fabs(phi) >= HalfPi) {
    sinNum = phi < 0 ? -1.0 : 1.0;
    cosNum = std::cos(HalfPi);
    den = 1;
  } else {
    const SineCosine t = kernel::SinCos(phi);
    // On the side of phi's sign (a = |sin phi|, sign sg): the sphere's
    // exp(sg w) = x^B exp(B e atanh(e a) ...) with x = (1 + a) / cos phi, as
    // x exp(delta), delta = (B - 1) ln x - B e atanh(e a) + sg c, a small
    // number; then sin chi = sg (y^2 - 1) / (y^2 + 1) and cos chi = 2 y /
    // (y^2 + 1) for y = exp(sg w).
    const double a = std::fabs(t.s);
    const double x = (1 + a) / t.c;
    const double delta = (g.exponentB - 1) * std::log(x) - g.exponentB * kernel::EAtanhE(a, m.eccentricity) +
                         (t.s < 0 ? -g.constantC : g.constantC);
    const double y = x * ExpOfSmall(delta), y2 = y * y;
    sinNum = t.s < 0 ? 1 - y2 : y2 - 1;
    cosNum = 2 * y;
    den = y2 + 1;
  }
  const double sphereLambda = kernel::LongitudeOffset(lambda, m.originLongitude) * g.exponentB;
  const SineCosine trigL = kernel::SinCos(sphereLambda);
  const double cosNumL = cosNum * trigL.c;
  const double cosDNum = s0 * sinNum + c0 * cosNumL;  // cos d times den
  const double kr = m.scaleFactor * g.meanRadius;
  double fOverDen;  // the grid factor (AzimuthalFactor) over den
  if (c.gnomic) {
    if (!(cosDNum >= kGnomicLeastCosD * den)) throw ArithmeticFault(FaultKind::OutsideProjection);
    fOverDen = kr / cosDNum;
  } else {
    fOverDen = 2 * kr / (den + cosDNum);
  }
  return GridXY{fOverDen * (cosNum * trigL.s) + m.falseEasting,
                fOverDen * (c0 * sinNum - s0 * cosNumL) + m.falseNorthing};
}

// The inverse: the grid point's direction on the Gauss sphere (by the
// closed inverse of either projection), its latitude and longitude on the
// sphere and the spheroid's latitude from them. check receives the forward
// projection of the answer from the sphere onward at the inverse's own
// sphere point (the forward's sphere longitude is the inverse's exactly),
// its latitude moved by what the latitude series missed (dChi); at a pole,
// the whole forward projection.
GeoPoint StereographicOrGnomicInverse(double east, double north, const PreparedSystem& m, GridXY& check) {
  const AzimuthalConstants& c = Az(m);
  const double s0 = c.sphere.sinChi0, c0 = c.sphere.cosChi0;
  const GaussSphere& g = c.sphere;
  const double kr = m.scaleFactor * g.meanRadius;
  double px, py, pz;  // the point's direction on the sphere, unnormalised
  if (c.gnomic) {
    const double u = (east - m.falseEasting) / kr, v = (north - m.falseNorthing) / kr;
    px = c0 - s0 * v;
    py = u;
    pz = s0 + c0 * v;
  } else {
    const double u = (east - m.falseEasting) / (2 * kr), v = (north - m.falseNorthing) / (2 * kr);
    const double w = 1 - (u * u + v * v);
    px = w * c0 - 2 * v * s0;
    py = 2 * u;
    pz = w * s0 + 2 * v * c0;
  }
  // (sqrt rather than hypot: the components stay far from overflowing for
  // any grid point that is not itself absurd, and hypot costs four times as
  // much.)
  const double r = std::sqrt(px * px + py * py), norm = std::sqrt(pz * pz + r * r);
  const double sphereLambda = kernel::Atan2(py, px);
  const double lambda = sphereLambda / g.exponentB + m.originLongitude;
  const SphereLatitude latitude = r == 0 ? SphereLatitude{pz < 0 ? -HalfPi : HalfPi, 0, true}
                                         : kernel::LatitudeFromGaussSphere(pz, r, norm, m, g);
  const GeoPoint answer{latitude.phi, r == 0 ? m.originLongitude : lambda};
  if (latitude.pole) {
    check = StereographicOrGnomic(answer.phi, answer.lambda, m);
    return answer;
  }
  const SineCosine chi = kernel::Turned(SineCosine{pz / norm, r / norm}, latitude.dChi);
  const double sinL = py / r, cosL = px / r;
  const double f = AzimuthalFactor(s0 * chi.s + c0 * chi.c * cosL, kr, c.gnomic).f;
  check = GridXY{f * chi.c * sinL + m.falseEasting, f * (c0 * chi.s - s0 * chi.c * cosL) + m.falseNorthing};
  return answer;
}

ScaleConvergence StereographicOrGnomicScale(double phi, double lambda, const PreparedSystem& m) {
  const AzimuthalConstants& az = Az(m);
  const SphereView v = ViewFromOrigin(phi, lambda, m, az.sphere);
  const double sinC = v.sinC, cosC = v.cosC, sinL = v.sinL, cosL = v.cosL;
  const double s0 = az.sphere.sinChi0, c0 = az.sphere.cosChi0;
  const double dCosD = s0 * cosC - c0 * sinC * cosL;
  const Factor g = AzimuthalFactor(v.cosD, m.scaleFactor * az.sphere.meanRadius, az.gnomic);
  // Grid motion per radian of chi along the meridian, then per metre of the
  // spheroid's meridian: d chi / ds = B cos chi / (nu cos phi).
  const double x = cosC * sinL, dx = -sinC * sinL;
  const double y = c0 * sinC - s0 * cosC * cosL, dy = c0 * cosC + s0 * sinC * cosL;
  const double dE = g.dfByCosD * dCosD * x + g.f * dx;
  const double dN = g.dfByCosD * dCosD * y + g.f * dy;
  const double nu = kernel::Curvature(std::sin(phi), m).nu;
  const double perMetre = az.sphere.exponentB * CosRatio(phi, cosC, m, az.sphere) / nu;
  return ScaleConvergence{std::hypot(dE, dN) * perMetre, std::atan2(dE, dN)};
}

}  // namespace kernel

namespace {

double Sign(double x) { return x < 0 ? -1.0 : 1.0; }

void PrepareSphere(PreparedSystem& p, const SetupValues& v, const FaultGuard& guard, bool gnomic) {
  AzimuthalConstants c;
  double q0;
  c.sphere = MakeGaussSphere(p, v, q0);
  c.gnomic = gnomic;
  p.constants = c;
  guard.Check(c.sphere.exponentB, c.sphere.constantC, c.sphere.chi0);
}
void PrepareStereographic(PreparedSystem& p, const SetupValues& v, const FaultGuard& guard, MessageService&) {
  PrepareSphere(p, v, guard, false);
}
void PrepareGnomic(PreparedSystem& p, const SetupValues& v, const FaultGuard& guard, MessageService&) {
  PrepareSphere(p, v, guard, true);
}

// Spherical inverse of the grid point to the spheroid: the distance and
// grid bearing of the point from the origin, which gives polar aspects
// their start longitude.
GeoPoint Start(double e, double n, const PreparedSystem& m) {
  const AzimuthalConstants& c = m.As<AzimuthalConstants>();
  const double de = e - m.falseEasting, dn = n - m.falseNorthing;
  const double r = std::sqrt(de * de + dn * dn);
  const double kr = m.scaleFactor * c.sphere.meanRadius;
  const double d = c.gnomic ? std::atan(r / kr) : 2 * std::atan(r / (2 * kr));
  const double azimuth = Bearing(de, dn);
  const double chi0 = c.sphere.chi0;
  double chi, sphereLambda;
  if (kernel::OriginAtPole(chi0)) {
    // Polar origin: the sphere longitude follows from the grid bearing.
    chi = Sign(chi0) * (HalfPi - d);
    sphereLambda = chi0 > 0 ? Pi - azimuth : azimuth;
  } else {
    const double sinChi = std::sin(chi0) * std::cos(d) + std::cos(chi0) * std::sin(d) * std::cos(azimuth);
    chi = ArcSin(sinChi);
    sphereLambda = std::atan2(std::sin(azimuth) * std::sin(d) * std::cos(chi0),
                              std::cos(d) - std::sin(chi0) * sinChi);
  }
  return kernel::FromConformalSphere(chi, sphereLambda, m.originLongitude, m, c.sphere);
}

}  // namespace

const ProjectionKernels kStereographicKernels = {
    .prepare = PrepareStereographic,
    .forward = kernel::StereographicOrGnomic,
    .inverse = kernel::StereographicOrGnomicInverse,
    .pointScale = kernel::ScaleOf<kernel::StereographicOrGnomicScale>,
    .convergence = kernel::ConvergenceOf<kernel::StereographicOrGnomicScale>,
    .gridConvergence = nullptr,
    .start = Start,
    .origin = kernel::StoredOrigin,
    .withinQuarterTurn = false,
    .gridFirst = true,
};

const ProjectionKernels kGnomicKernels = WithPrepare(kStereographicKernels, PrepareGnomic);

}  // namespace zomerak
