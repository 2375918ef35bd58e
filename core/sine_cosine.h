// Sines and cosines as pairs, and those of an angle a small step away from
// one whose sine and cosine are known: the projections' inverses correct an
// angle by a series' small difference, and the sine and cosine of the
// corrected angle follow from a few products instead of another call.
#pragma once

#include <cmath>

namespace zomerak {

struct SineCosine {
  double s, c;
};

namespace kernel {

// sin x and cos x (radians), by the library (one sincos call).
inline SineCosine SinCos(double x) { return SineCosine{std::sin(x), std::cos(x)}; }

// sin and cos of an angle d within 0.01 of zero by their series, exact to
// the last bit (the terms in pairs, so that the chain of dependent products
// stays short); a larger one by SinCos.
inline SineCosine SinCosOfSmall(double d) {
  if (!(std::fabs(d) <= 0.01)) return kernel::SinCos(d);
  constexpr double k6 = 1.0 / 6, k20 = 1.0 / 20, k42 = 1.0 / 42, k12 = 1.0 / 12, k30 = 1.0 / 30,
                   k56 = 1.0 / 56;
  const double d2 = d * d, d4 = d2 * d2;
  return SineCosine{d * ((1 - d2 * k6) + d4 * (k6 * k20) * (1 - d2 * k42)),
                    (1 - d2 * 0.5) + d4 * (0.5 * k12) * (1 - d2 * k30 * (1 - d2 * k56))};
}

// sinh and cosh of d within 0.01 of zero the same way; a larger one by the
// library.
inline SineCosine SinhCoshOfSmall(double d) {
  if (!(std::fabs(d) <= 0.01)) return SineCosine{std::sinh(d), std::cosh(d)};
  constexpr double k6 = 1.0 / 6, k20 = 1.0 / 20, k42 = 1.0 / 42, k12 = 1.0 / 12, k30 = 1.0 / 30,
                   k56 = 1.0 / 56;
  const double d2 = d * d, d4 = d2 * d2;
  return SineCosine{d * ((1 + d2 * k6) + d4 * (k6 * k20) * (1 + d2 * k42)),
                    (1 + d2 * 0.5) + d4 * (0.5 * k12) * (1 + d2 * k30 * (1 + d2 * k56))};
}

// The sine and cosine of a + d from those of a (t) and the angle d.
inline SineCosine Turned(const SineCosine& t, double d) {
  const SineCosine u = kernel::SinCosOfSmall(d);
  return SineCosine{t.s * u.c + t.c * u.s, t.c * u.c - t.s * u.s};
}

}  // namespace kernel
}  // namespace zomerak
