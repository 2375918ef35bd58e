// The functions of a prepared map system's spheroid that preparation and
// every projection share: longitude reduction, meridian arc, isometric and
// conformal latitudes, radii of curvature and the Gauss conformal sphere.
// Radians and metres throughout. They are inline and unguarded: each public
// routine of the computation (GeoToGrid, GridToGeo, PrepareMapSystem, ...)
// runs them under one FaultGuard, so a non-finite input or an arithmetic
// fault (overflow, division by zero, invalid argument) raises the IEEE flags
// and comes out of that routine as an ArithmeticFault; none of them throws
// by itself.
#pragma once

#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "core/sine_cosine.h"
#include "core/prepared_system.h"
#include "core/trig_series.h"

namespace zomerak {

struct Radii {
  double nu;   // prime-vertical radius, metres
  double rho;  // meridian radius, metres
  double psi;  // nu / rho
};

struct SpherePoint {
  double chi;     // latitude on the conformal sphere, radians
  double lambda;  // sphere longitude Lambda from the origin, radians
};

struct GeoPoint {
  double phi;     // radians
  double lambda;  // radians, not reduced
};

}  // namespace zomerak

namespace zomerak::kernel {

// An angle in radians reduced into 0..2pi. fmod is the exact remainder:
// x - TwoPi * trunc(x / TwoPi) gives the same for ordinary angles but is far
// off for huge ones, and the loops below then never end (a grid point of
// 1e300 m read from a data file).
inline double ReduceRadians(double x) {
  // Most angles are in range or one turn out: the same result as below,
  // without the costly remainder.
  if (x >= 0 && x < TwoPi) return x;
  if (x < 0 && x > -TwoPi) return x + TwoPi;
  x = std::fmod(x, TwoPi);
  while (x < 0) x += TwoPi;
  while (x > TwoPi) x -= TwoPi;
  return x;
}

// atan2(y, x), radians in -pi..pi: the library's arctangent of the quotient
// where the quotient cannot overflow (as exact, and a third of the cost),
// turned by pi toward y's side for x < 0 (so that y = +-0 gives +-pi as
// atan2 does); the library's atan2 for x near zero or y huge. (Bounds rather
// than a scaled comparison, which would go through subnormal numbers and
// cost more than it saves.)
inline double Atan2(double y, double x) {
  if (!(std::fabs(x) > 1e-150 && std::fabs(y) < 1e150)) return std::atan2(y, x);
  const double r = std::atan(y / x);
  if (x > 0) return r;
  return std::signbit(y) ? r - Pi : r + Pi;
}

// True when a conformal-sphere origin latitude chiP sits at a pole: within
// one milli-arc-second of it, with room for the rounding of the placement one
// milli-arc-second inside the pole that preparation makes.
inline bool OriginAtPole(double chiP) { return std::fabs(std::cos(chiP)) <= 1.5 * RadPerMas; }

// lambda - lambda0 (radians, lambda0 in 0..2pi) reduced into -pi < d <= pi.
inline double LongitudeOffset(double lambda, double lambda0) {
  double d = kernel::ReduceRadians(kernel::ReduceRadians(lambda) - lambda0);
  if (d > Pi) d -= TwoPi;
  return d;
}

// Meridian arc from the equator to latitude phi (radians, -pi/2..pi/2),
// metres, by Helmert's series in the third flattening, given also sin phi and
// cos phi: the multiple angles come from the double-angle recurrence instead
// of four more sines.
inline double MeridianArc(double phi, double s, double c, const SpheroidConstants& m) {
  const double s2 = 2 * s * c;
  const double c2 = 1 - 2 * s * s;
  const double s4 = 2 * s2 * c2;
  const double c4 = 1 - 2 * s2 * s2;
  const double s6 = s4 * c2 + c4 * s2;
  const double s8 = 2 * s4 * c4;
  return m.meridianA0 * phi - m.meridianA2 * s2 + m.meridianA4 * s4 - m.meridianA6 * s6 +
         m.meridianA8 * s8;
}

inline double MeridianArc(double phi, const SpheroidConstants& m) {
  const SineCosine t = kernel::SinCos(phi);
  return kernel::MeridianArc(phi, t.s, t.c, m);
}

// Radii of curvature at the latitude whose sine is s (-1..1).
inline Radii Curvature(double s, const SpheroidConstants& m) {
  const double w = 1 - m.eccentricitySquared * s * s;
  const double psi = w / (1 - m.eccentricitySquared);
  const double nu = m.semiMajorAxis / std::sqrt(w);
  return Radii{nu, nu / psi, psi};
}

// e atanh(e x) for |x| <= 1, the eccentricity's term in the isometric and
// conformal latitudes. For every real spheroid (e <= 0.1) a short odd
// series, exact to the last bit or two and several times cheaper than the
// library's: atanh z = z (1 + z^2/3 + ... + z^14/15) with z^2 <= 0.01 (the
// next term is below 1e-17 relative), summed by Estrin's scheme, in pairs of
// terms, so that the chain of dependent operations stays short. Products
// with the reciprocals, not quotients: a division costs more than the rest
// of a term, and the reciprocals' rounding moves the result by at most its
// last bit.
inline double EAtanhE(double x, double e) {
  if (e > 0.1) return e * std::atanh(e * x);
  const double z = e * x, z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
  constexpr double k3 = 1.0 / 3, k5 = 1.0 / 5, k7 = 1.0 / 7, k9 = 1.0 / 9, k11 = 1.0 / 11,
                   k13 = 1.0 / 13, k15 = 1.0 / 15;
  const double low = (1 + z2 * k3) + z4 * (k5 + z2 * k7);
  const double high = (k9 + z2 * k11) + z4 * (k13 + z2 * k15);
  return e * z * (low + z8 * high);
}

// sinh and cosh of y = e atanh(e x) for |x| <= 1, the terms that take a
// latitude to the conformal one: sinh y = y (1 + y^2/6 + y^4/120 +
// y^6/5040) and cosh y = 1 + y^2/2 + y^4/24 + y^6/720 with y^2 <= 1.1e-4 for
// the real spheroids (cosh y is sqrt(1 + sinh^2 y) without the square
// root), the library's beyond.
inline SineCosine SinhCoshEAtanhE(double x, double e) {
  if (e > 0.1) {
    const double y = e * std::atanh(e * x);
    return SineCosine{std::sinh(y), std::cosh(y)};
  }
  const double y = kernel::EAtanhE(x, e), y2 = y * y, y4 = y2 * y2;
  constexpr double k2 = 1.0 / 2, k6 = 1.0 / 6, k24 = 1.0 / 24, k120 = 1.0 / 120, k720 = 1.0 / 720,
                   k5040 = 1.0 / 5040;
  return SineCosine{y * ((1 + y2 * k6) + y4 * (k120 + y2 * k5040)), (1 + y2 * k2) + y4 * (k24 + y2 * k720)};
}

// Isometric latitude q of phi (radians); |phi| >= pi/2 is taken one
// milli-arc-second inside the pole, so q stays finite (about +-20).
// ln tan(pi/4 + phi/2) = ln((1 + sin phi) / cos phi), taken on the side
// where 1 + |sin phi| does not cancel: one sincos and one logarithm.
// IsometricLatitudeOf takes sin phi and cos phi (> 0) and eccentricity e.
inline double IsometricLatitudeOf(double s, double c, double e) {
  return std::copysign(std::log((1 + std::fabs(s)) / c), s) - kernel::EAtanhE(s, e);
}
inline double IsometricLatitude(double phi, const SpheroidConstants& m) {
  if (std::fabs(phi) >= HalfPi) phi = (phi < 0 ? -1 : 1) * (HalfPi - RadPerMas);
  const SineCosine t = kernel::SinCos(phi);
  return kernel::IsometricLatitudeOf(t.s, t.c, m.eccentricity);
}

// tan chi of the conformal latitude chi of the latitude whose tangent is tau
// (Karney 2011, eq. 7): well-conditioned at any latitude, the poles included
// (tan of +-HalfPi is finite in doubles).
// (sqrt(1 + x^2) rather than hypot: tan of a double is below 1.7e16, far
// from overflowing, and hypot costs several times as much.)
inline double TauPrime(double tau, double e) {
  const double tau1 = std::sqrt(1 + tau * tau);
  const SineCosine sig = kernel::SinhCoshEAtanhE(tau / tau1, e);
  return sig.c * tau - sig.s * tau1;
}

// The same from the sine and cosine of the latitude (cos phi > 0), as a
// forward projection has them: tau' = (sqrt(1 + sigma^2) sin phi - sigma) /
// cos phi, one division and no square root.
inline double TauPrimeOfSinCos(double s, double c, double e) {
  const SineCosine sig = kernel::SinhCoshEAtanhE(s, e);
  return (sig.c * s - sig.s) / c;
}

// The inverse of TauPrime by Newton's method (Karney 2011, eqs. 19-21),
// from tau = tau' / (1 - e^2). The iteration is quadratic with a small
// constant (a step of 1e-5, relative, leaves about 1e-16 for the spheroids
// in use), so it stops after a step below 2e-5: one step for most
// latitudes, two near the poles or on a flatter spheroid. The result is
// within 2 ulps of tau (a nanometre on the ground). Preparation samples it
// for the latitude series below, which the projections use in its place.
inline double TauFromTauPrime(double taup, double e) {
  const double e2m = 1 - e * e;
  // std::max rather than fmax, which is a library call; both give 1 for a NaN.
  const double tol = 2e-5 * std::max(1.0, std::fabs(taup));
  double tau = taup / e2m;
  for (int i = 0; i < 6; ++i) {
    const double taupa = TauPrime(tau, e);
    const double dtau = (taup - taupa) * (1 + e2m * tau * tau) /
                        (e2m * std::sqrt((1 + tau * tau) * (1 + taupa * taupa)));
    tau += dtau;
    if (!(std::fabs(dtau) >= tol)) break;
  }
  return tau;
}

// The latitude (radians) of the conformal latitude chi, given chi with its
// sine and cosine (cos chi >= 0): phi = chi + sin 2chi P(cos 2chi) by the
// series of preparation, within 1e-16 radians of the exact inverse of
// TauPrime. A handful of products where TauFromTauPrime needs two or three
// evaluations of TauPrime.
inline double LatitudeFromConformal(double chi, double sinChi, double cosChi, const SpheroidConstants& m) {
  return chi + kernel::SineSum(2 * sinChi * cosChi, (cosChi - sinChi) * (cosChi + sinChi), m.latitudeSeries);
}

// The conformal latitude chi' of an isometric latitude q (tan chi' = sinh q)
// with its sine, cosine and tangent, from t = exp(-|q|), which cannot
// overflow: sin chi' = tanh q = +-(1 - t^2) / (1 + t^2), cos chi' =
// 1 / cosh q = 2 t / (1 + t^2), tan chi' = +-(1 - t^2) / (2 t). One exp and
// two divisions side by side, so that the arctangent does not wait for the
// sine and cosine; the sine is within 1e-16 of the exact value, a
// nanometre. pole is set (chi' = +-pi/2, the rest unset) once t is below
// 1e-150, and for a NaN q (chi' = NaN).
struct ConformalLatitude {
  double chi, s, c, tangent;
  bool pole;
};
inline ConformalLatitude ConformalOfIsometric(double q) {
  const double t = std::exp(-std::fabs(q)), t2 = t * t;
  if (!(t > 1e-150)) return ConformalLatitude{std::isnan(q) ? q : std::copysign(HalfPi, q), 0, 0, 0, true};
  const double inv = 1 / (1 + t2);
  const double tangent = std::copysign((1 - t2) / (2 * t), q);
  return ConformalLatitude{std::atan(tangent), std::copysign((1 - t2) * inv, q), 2 * t * inv, tangent, false};
}

// The latitude (radians) of the isometric latitude q: its conformal latitude
// as above, then the latitude series.
inline double LatitudeFromIsometric(double q, const SpheroidConstants& m) {
  const ConformalLatitude k = kernel::ConformalOfIsometric(q);
  if (k.pole) return k.chi;
  return kernel::LatitudeFromConformal(k.chi, k.s, k.c, m);
}

// Sine and cosine of the latitude chi on the Gauss conformal sphere, tan chi
// = sinh(w), w = B q + c, q the isometric latitude: one sincos, one log and
// one exp (sin chi = tanh w, cos chi = 1 / cosh w, from v = exp(-|w|), which
// cannot overflow). A pole of the spheroid is the pole of the sphere: sin
// chi = +-1 and cos chi = cos(pi/2) as the library gives it.
inline SineCosine GaussTrig(double phi, const SpheroidConstants& m, const GaussSphere& g) {
  if (std::fabs(phi) >= HalfPi) return SineCosine{phi < 0 ? -1.0 : 1.0, std::cos(HalfPi)};
  const SineCosine t = kernel::SinCos(phi);
  const double q = kernel::IsometricLatitudeOf(t.s, t.c, m.eccentricity);
  const double w = g.exponentB * q + g.constantC;
  const double v = std::exp(-std::fabs(w)), v2 = v * v;
  const double inv = 1 / (1 + v2);
  return SineCosine{std::copysign((1 - v2) * inv, w), 2 * v * inv};
}

// Spheroid (phi, lambda) to the Gauss conformal sphere (chi, Lambda =
// B (lambda - lambda0) with lambda - lambda0 in -pi..pi); a pole of the
// spheroid goes to the pole of the sphere exactly.
inline SpherePoint ToConformalSphere(double phi, double lambda, double lambda0, const SpheroidConstants& m,
                                     const GaussSphere& g) {
  const double sphereLambda = kernel::LongitudeOffset(lambda, lambda0) * g.exponentB;
  if (std::fabs(phi) >= HalfPi) return SpherePoint{phi < 0 ? -HalfPi : HalfPi, sphereLambda};
  const SineCosine chi = kernel::GaussTrig(phi, m, g);
  return SpherePoint{kernel::Atan2(chi.s, chi.c), sphereLambda};
}

// The spheroid's isometric latitude q of a point of the Gauss sphere whose
// direction has height z along the axis, distance r > 0 from it and length
// norm (in any common unit): the sphere's isometric latitude atanh(sin chi)
// = ln((norm + |z|) / r), signed, and q = (that - c) / B.
inline double IsometricOfGaussSphere(double z, double r, double norm, const GaussSphere& g) {
  const double sphereQ = std::copysign(std::log((norm + std::fabs(z)) / r), z);
  return (sphereQ - g.constantC) * (1 / g.exponentB);
}

// From the Gauss sphere back to the spheroid: a sphere point given as above
// by z and r, and sphere longitude Lambda; the latitude of its isometric
// latitude, and the longitude (not reduced).
inline GeoPoint FromGaussSphere(double z, double r, double sphereLambda, double lambda0, const SpheroidConstants& m,
                                const GaussSphere& g) {
  const double q = kernel::IsometricOfGaussSphere(z, r, std::sqrt(z * z + r * r), g);
  return GeoPoint{kernel::LatitudeFromIsometric(q, m), sphereLambda / g.exponentB + lambda0};
}

// The latitude of an isometric latitude q, for an inverse that checks
// itself: phi by LatitudeFromIsometric's steps, and dq, how far the
// isometric latitude of phi (as the forward projection would find it) lies
// from q. The conformal latitude of phi, taken afresh from its sine and
// cosine (the conformal latitude's turned by the series' difference), gives
// the latitude series' miss in tan chi', and d q = cos chi' d tan chi'. pole
// is set (and dq 0) when q puts the latitude on a pole (exp(-|q|) below
// 1e-150), where a caller checks by the whole forward projection instead.
struct LatitudeAndMiss {
  double phi;  // radians
  double dq;
  bool pole;
};
inline LatitudeAndMiss LatitudeFromIsometricWithMiss(double q, const SpheroidConstants& m) {
  const ConformalLatitude k = kernel::ConformalOfIsometric(q);
  if (k.pole) return LatitudeAndMiss{k.chi, 0, true};
  const double toLatitude = kernel::LatitudeFromConformal(k.chi, k.s, k.c, m) - k.chi;
  const SineCosine trigPhi = kernel::Turned(SineCosine{k.s, k.c}, toLatitude);
  const double missed = kernel::TauPrimeOfSinCos(trigPhi.s, trigPhi.c, m.eccentricity) - k.tangent;
  return LatitudeAndMiss{k.chi + toLatitude, missed * k.c, false};
}

// The same for a point of the Gauss sphere given by z, r and norm
// (IsometricOfGaussSphere), with the miss returned as dChi, the sphere
// latitude's (d chi = cos chi B d q).
struct SphereLatitude {
  double phi;   // radians
  double dChi;  // radians
  bool pole;
};
inline SphereLatitude LatitudeFromGaussSphere(double z, double r, double norm, const SpheroidConstants& m,
                                              const GaussSphere& g) {
  const LatitudeAndMiss l = kernel::LatitudeFromIsometricWithMiss(kernel::IsometricOfGaussSphere(z, r, norm, g), m);
  return SphereLatitude{l.phi, g.exponentB * l.dq * (r / norm), l.pole};
}

// The Gauss sphere's (chi, Lambda) back to the spheroid's latitude and
// longitude (not reduced); chi beyond a pole is taken at the pole.
inline GeoPoint FromConformalSphere(double chi, double sphereLambda, double lambda0, const SpheroidConstants& m,
                                    const GaussSphere& g) {
  if (std::fabs(chi) >= HalfPi) chi = (chi < 0 ? -1 : 1) * HalfPi;
  const SineCosine t = kernel::SinCos(chi);
  return kernel::FromGaussSphere(t.s, t.c, sphereLambda, lambda0, m, g);
}

}  // namespace zomerak::kernel
