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
  // The guard may make d (and below mm) one more than the truncation: the
  // remainder is then a hair below zero and stands for exactly none.
  double m = (a - d) * 60;
  if (m < 0) m = 0;
  double mm = std::trunc(m + 1e-8);
  double s = (m - mm) * 60;
  if (s < 0) s = 0;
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

namespace {
// 10^k for k = 0..kMaxSecondsDecimals, exact.
constexpr std::int64_t kPowersOfTen[kMaxSecondsDecimals + 1] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerDegree = 3600;
constexpr std::int64_t kDegreesPerTurn = 360;
constexpr std::int64_t kPackedDegree = 10000;  // DDD.MMSS: one degree is 10000 units of a second
constexpr std::int64_t kPackedMinute = 100;
}  // namespace

double DegToDms(double degrees, int secondsDecimals) {
  FaultGuard guard;
  guard.Check(degrees);
  const int k = secondsDecimals < 0 ? 0
                : secondsDecimals > kMaxSecondsDecimals ? kMaxSecondsDecimals
                                                        : secondsDecimals;
  const std::int64_t unit = kPowersOfTen[k];  // steps of the last shown decimal in a second
  // The magnitude less whole turns (fmod is exact), counted in steps of the
  // last shown decimal of a second and rounded there, half away from zero.
  // Below 360 degrees that count is under 1.3e14 steps, so it is an exact
  // integer in a double and in an int64.
  const double a = std::fmod(std::fabs(degrees), 360.0);
  const double steps = std::floor(a * static_cast<double>(kSecondsPerDegree * unit) + 0.5);
  std::int64_t n = static_cast<std::int64_t>(steps);
  const std::int64_t perDegree = kSecondsPerDegree * unit;
  const std::int64_t perMinute = kSecondsPerMinute * unit;
  std::int64_t d = n / perDegree;
  n %= perDegree;
  const std::int64_t m = n / perMinute;
  const std::int64_t s = n % perMinute;
  if (d >= kDegreesPerTurn) d -= kDegreesPerTurn;  // rounded up to a whole turn
  // DDDMMSS followed by k decimals, exact as an integer (below 2^53), then one
  // correctly rounded division: the double nearest the decimal text.
  const std::int64_t digits = (d * kPackedDegree + m * kPackedMinute) * unit + s;
  double r = static_cast<double>(digits) / static_cast<double>(kPackedDegree * unit);
  if (degrees < 0) r = -r;
  guard.Check(r);
  return r;
}

void NormAngle(double& angle, std::int16_t inDegrees) {
  const double p = inDegrees != 0 ? 360.0 : TwoPi;
  if (angle >= 0 && angle < p) return;  // the usual case, already in range
  FaultGuard guard;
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
