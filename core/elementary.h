// Sine and cosine, exponential and arctangent for the projections' inner
// loops: inline, branch-light and within 2 units in the last place of the
// exact value (a nanometre on the ground at most), where the C library's
// calls are exact to half a unit but cost three to five times as much on the
// one long chain of dependent operations that an inverse projection is.
//
// Each works on the range the projections use and hands anything else to
// the library (huge, tiny beyond use, infinite or NaN arguments), so the
// IEEE flags of a bad argument are the library's. On their own ranges they
// raise no fault flag.
//
// Method: the argument is reduced by Cody and Waite's scheme (a multiple of
// pi/2 or ln 2 taken off in parts that make each product exact), then summed
// by Taylor series whose first omitted term is below 1e-17 relative, in
// Estrin's form: a few independent products in place of one long chain.
// The arctangent takes the nearest of nine points i/8 on 0..1 and the
// tangent difference to it, so its series needs only seven terms. The
// constants were worked out to 60 digits and rounded once.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace zomerak {

struct SineCosine {
  double s, c;
};

namespace elementary {

namespace detail {

// x rounded to the nearest integer, as a double, for |x| < 2^51 (the
// magic number's last bit is the units).
inline double RoundToInteger(double x) {
  constexpr double kShift = 0x1.8p52;
  return (x + kShift) - kShift;
}

// sin r and cos r for |r| <= pi/4 (a little beyond is harmless): Taylor to
// r^17 and r^16.
inline SineCosine KernelSinCos(double r) {
  const double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
  // sin r = r + r^3 (s1 + s2 r^2 + ... + s8 r^14)
  constexpr double s1 = -1.0 / 6, s2 = 1.0 / 120, s3 = -1.0 / 5040, s4 = 1.0 / 362880,
                   s5 = -1.0 / 39916800, s6 = 1.0 / 6227020800, s7 = -1.0 / 1307674368000,
                   s8 = 1.0 / 355687428096000;
  const double sLow = (s1 + r2 * s2) + r4 * (s3 + r2 * s4);
  const double sHigh = (s5 + r2 * s6) + r4 * (s7 + r2 * s8);
  const double sine = r + (r * r2) * (sLow + r8 * sHigh);
  // cos r = 1 - r^2 / 2 + r^4 (c2 + c3 r^2 + ... + c8 r^12)
  constexpr double c2 = 1.0 / 24, c3 = -1.0 / 720, c4 = 1.0 / 40320, c5 = -1.0 / 3628800,
                   c6 = 1.0 / 479001600, c7 = -1.0 / 87178291200, c8 = 1.0 / 20922789888000;
  const double cLow = (c2 + r2 * c3) + r4 * (c4 + r2 * c5);
  const double cHigh = (c6 + r2 * c7) + r4 * c8;
  const double half = 0.5 * r2;
  const double cosine = (1 - half) + r4 * (cLow + r8 * cHigh);
  return SineCosine{sine, cosine};
}

}  // namespace detail

// sin x and cos x (radians); the library's beyond |x| = 1e5.
inline SineCosine SinCos(double x) {
  if (!(std::fabs(x) <= 1e5)) return SineCosine{std::sin(x), std::cos(x)};
  // pi/2 in three parts, the first two of 33 bits: k times either is exact
  // for |k| < 2^20.
  constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
  constexpr double kP1 = 0x1.921fb544p+0, kP2 = 0x1.0b4611a6p-34, kP3 = 0x1.3198a2e037073p-69;
  const double k = detail::RoundToInteger(x * kTwoOverPi);
  const double r = ((x - k * kP1) - k * kP2) - k * kP3;
  const SineCosine t = detail::KernelSinCos(r);
  switch (static_cast<std::int64_t>(k) & 3) {
    case 0: return SineCosine{t.s, t.c};
    case 1: return SineCosine{t.c, -t.s};
    case 2: return SineCosine{-t.s, -t.c};
    default: return SineCosine{-t.c, t.s};
  }
}

// e^x; the library's beyond |x| = 700 (where it overflows or is no longer a
// normal number).
inline double Exp(double x) {
  if (!(std::fabs(x) <= 700)) return std::exp(x);
  // ln 2 in two parts, the first of 40 bits: k times it is exact.
  constexpr double kInvLn2 = 0x1.71547652b82fep+0;
  constexpr double kL1 = 0x1.62e42fefa4p-1, kL2 = -0x1.8432a1b0e2634p-43;
  const double k = detail::RoundToInteger(x * kInvLn2);
  const double r = (x - k * kL1) - k * kL2;  // |r| <= 0.35
  const double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
  // e^r = 1 + r + r^2 (e2 + e3 r + ... + e13 r^11)
  constexpr double e2 = 1.0 / 2, e3 = 1.0 / 6, e4 = 1.0 / 24, e5 = 1.0 / 120, e6 = 1.0 / 720,
                   e7 = 1.0 / 5040, e8 = 1.0 / 40320, e9 = 1.0 / 362880, e10 = 1.0 / 3628800,
                   e11 = 1.0 / 39916800, e12 = 1.0 / 479001600, e13 = 1.0 / 6227020800;
  const double low = ((e2 + r * e3) + r2 * (e4 + r * e5)) + r4 * ((e6 + r * e7) + r2 * (e8 + r * e9));
  const double high = (e10 + r * e11) + r2 * (e12 + r * e13);
  const double er = 1 + (r + r2 * (low + r8 * high));
  // 2^k, a normal number for |k| <= 1010.
  const std::uint64_t bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(k) + 1023) << 52;
  double scale;
  std::memcpy(&scale, &bits, sizeof scale);
  return er * scale;
}

namespace detail {

// atan(i / 8), i = 0..8, correctly rounded.
inline constexpr double kAtanOfEighths[9] = {
    0.0,
    0x1.fd5ba9aac2f6ep-4,
    0x1.f5b75f92c80ddp-3,
    0x1.6f61941e4def1p-2,
    0x1.dac670561bb4fp-2,
    0x1.1e00babdefeb4p-1,
    0x1.4978fa3269ee1p-1,
    0x1.700a7c5784634p-1,
    0x1.921fb54442d18p-1,
};

// atan t for |t| <= 1/16 (a little beyond is harmless): Taylor to t^13.
inline double KernelAtan(double t) {
  const double t2 = t * t, t4 = t2 * t2;
  constexpr double a1 = -1.0 / 3, a2 = 1.0 / 5, a3 = -1.0 / 7, a4 = 1.0 / 9, a5 = -1.0 / 11,
                   a6 = 1.0 / 13;
  const double low = (a1 + t2 * a2) + t4 * (a3 + t2 * a4);
  const double high = a5 + t2 * a6;
  return t + (t * t2) * (low + (t4 * t4) * high);
}

// atan(u / v) for 0 <= u <= v, v > 0, with q = u / v: the nearest point
// c = i / 8 and tan(atan q - atan c) = (u - c v) / (v + c u).
inline double AtanOfRatio(double u, double v, double q) {
  const int i = static_cast<int>(q * 8 + 0.5);
  const double c = i * 0.125;
  return kAtanOfEighths[i] + KernelAtan((u - c * v) / (v + c * u));
}

}  // namespace detail

// atan x, radians in -pi/2..pi/2; the library's for |x| beyond 1e150 or
// below 1e-150 and for NaN.
inline double Atan(double x) {
  const double a = std::fabs(x);
  if (!(a <= 1e150 && a >= 1e-150)) return std::atan(x);
  constexpr double kHalfPi = 0x1.921fb54442d18p+0;
  double r;
  if (a <= 1) {
    r = detail::AtanOfRatio(a, 1, a);
  } else {
    r = kHalfPi - detail::AtanOfRatio(1, a, 1 / a);
  }
  return std::copysign(r, x);
}

// atan2(y, x), radians in -pi..pi; the library's where x or y is zero,
// beyond 1e150 or below 1e-150 in size, or NaN.
inline double Atan2(double y, double x) {
  const double ay = std::fabs(y), ax = std::fabs(x);
  if (!(ax <= 1e150 && ay <= 1e150 && ax >= 1e-150 && ay >= 1e-150)) return std::atan2(y, x);
  constexpr double kHalfPi = 0x1.921fb54442d18p+0, kPi = 0x1.921fb54442d18p+1;
  double r = ay <= ax ? detail::AtanOfRatio(ay, ax, ay / ax) : kHalfPi - detail::AtanOfRatio(ax, ay, ax / ay);
  if (x < 0) r = kPi - r;
  return std::copysign(r, y);
}

}  // namespace elementary
}  // namespace zomerak
