// Sums of sines of multiple angles, S = sum_j c_j sin(2 j zeta), j = 1..J,
// in the form the projections evaluate fastest. With x = cos 2 zeta,
// sin(2 j zeta) = sin 2 zeta U_{j-1}(x) (Chebyshev polynomials of the second
// kind), so S = sin 2 zeta P(x) with P a polynomial of degree J - 1 whose
// monomial coefficients preparation works out once. P is then summed by
// Estrin's scheme: a few independent products in place of Clenshaw's chain of
// J dependent steps. The series in use fall off fast (c_j shrinks like n^j
// with n the third flattening), so the monomial form costs no accuracy for
// |x| up to a few.
#pragma once

#include <array>
#include <cstddef>

namespace zomerak::kernel {

// Monomial coefficients p_0..p_{J-1} of P from the sine coefficients
// c_1..c_J (coef[j - 1] = c_j).
template <std::size_t J>
constexpr std::array<double, J> SinePolynomial(const std::array<double, J>& coef) {
  std::array<double, J> p{};
  std::array<double, J> prev{};  // U_{j-2}
  std::array<double, J> cur{};   // U_{j-1}
  cur[0] = 1;                    // U_0
  for (std::size_t j = 0; j < J; ++j) {
    for (std::size_t i = 0; i < J; ++i) p[i] += coef[j] * cur[i];
    // U_j = 2 x U_{j-1} - U_{j-2}
    std::array<double, J> next{};
    for (std::size_t i = 0; i + 1 < J; ++i) next[i + 1] = 2 * cur[i];
    for (std::size_t i = 0; i < J; ++i) next[i] -= prev[i];
    prev = cur;
    cur = next;
  }
  return p;
}

struct Complex {
  double re, im;
};
inline Complex operator*(Complex a, Complex b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
inline Complex operator-(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }

// sum_j c_j sin(2 j theta) for real theta, from sin 2 theta, cos 2 theta and
// the polynomial of 8 coefficients.
inline double SineSum(double sin2, double x, const std::array<double, 8>& p) {
  const double x2 = x * x, x4 = x2 * x2;
  const double low = (p[0] + p[1] * x) + x2 * (p[2] + p[3] * x);
  const double high = (p[4] + p[5] * x) + x2 * (p[6] + p[7] * x);
  return sin2 * (low + x4 * high);
}

// sum_j c_j sin(2 j zeta) for complex zeta, from sin 2 zeta, cos 2 zeta and
// the polynomial of 6 coefficients.
inline Complex SineSum(Complex sin2, Complex x, const std::array<double, 6>& p) {
  const Complex x2 = x * x;
  const Complex a{p[0] + p[1] * x.re, p[1] * x.im};
  const Complex b{p[2] + p[3] * x.re, p[3] * x.im};
  const Complex c{p[4] + p[5] * x.re, p[5] * x.im};
  return sin2 * (a + x2 * (b + x2 * c));
}

}  // namespace zomerak::kernel
