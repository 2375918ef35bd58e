// Packed angles and elementary functions. The 1e-8 guards before each
// truncation keep a value a hair below a whole degree or minute (from
// rounding) from losing a unit.
#include "core/angles.h"

#include <cmath>

#include "core/fault.h"

namespace zomerak {

double DmsToDeg(double packed) {
  FaultGuard guard;
  const double a = std::fabs(packed);
  const double d = std::trunc(a + 1e-8);
  const double m = (a - d) * 100;
  const double mm = std::trunc(m + 1e-8);
  const double s = (m - mm) * 100;
  double r = d + mm / 60 + s / 3600;
  if (packed < 0) r = -r;
  guard.Check(r);
  return r;
}

double DegToDms(double degrees) {
  FaultGuard guard;
  const double a = std::fabs(degrees);
  double d = std::trunc(a + 1e-8);
  const double m = (a - d) * 60;
  double mm = std::trunc(m + 1e-8);
  double s = (m - mm) * 60;
  if (s > 59.99999) {
    s = 0;
    mm += 1;
  }
  if (mm > 59.99999) {
    mm = 0;
    d += 1;
  }
  // Whole turns in one step: a repeated subtraction would never end for a
  // huge value whose ulp exceeds 360.
  if (d >= 360) d = std::fmod(d, 360.0);
  double r = d + mm / 100 + s / 10000;
  if (degrees < 0) r = -r;
  guard.Check(r);
  return r;
}

void NormAngle(double& angle, std::int16_t inDegrees) {
  FaultGuard guard;
  const double p = inDegrees != 0 ? 360.0 : TwoPi;
  // The exact remainder: a rounded quotient would leave a huge angle huge
  // and the loops below would never end.
  double x = std::fmod(angle, p);
  while (x < 0) x += p;
  while (x > p) x -= p;
  guard.Check(x);
  angle = x;
}

double ArcSin(double x) {
  if (std::fabs(x) >= 1) return x < 0 ? -HalfPi : HalfPi;
  FaultGuard guard;
  const double r = std::atan(x / std::sqrt(1 - x * x));
  guard.Check(r);
  return r;
}

double ArcCos(double x) { return HalfPi - ArcSin(x); }

double Cosh(double x) {
  FaultGuard guard;
  const double r = (std::exp(x) + std::exp(-x)) / 2;
  guard.Check(r);
  return r;
}

double Sinh(double x) {
  FaultGuard guard;
  const double r = (std::exp(x) - std::exp(-x)) / 2;
  guard.Check(r);
  return r;
}

double Tanh(double x) {
  FaultGuard guard;
  const double e = std::exp(x);
  const double r = (e - 1 / e) / (e + 1 / e);
  guard.Check(r);
  return r;
}

double Bearing(double dE, double dN) {
  FaultGuard guard;
  double theta;
  if (dN != 0) {
    theta = std::atan(dE / dN);
    if (dN < 0) theta += Pi;
    if (dE < 0 && dN > 0) theta += TwoPi;
  } else if (dE == 0) {
    theta = 0;
  } else {
    theta = (dE > 0) ? HalfPi : 3 * HalfPi;
  }
  guard.Check(theta);
  return theta;
}

GridJoin Join(double e1, double n1, double e2, double n2) {
  FaultGuard guard;
  const double dE = e2 - e1;
  const double dN = n2 - n1;
  GridJoin j{Bearing(dE, dN), std::sqrt(dN * dN + dE * dE)};
  guard.Check(j.distance);
  return j;
}

}  // namespace zomerak
