// Angle constants, packed DDD.MMSS angles, angle reduction and the small
// elementary functions every projection shares. Radians unless stated.
#pragma once

#include <cstdint>

namespace zomerak {

// The angular constants, fixed for the whole run. Pi is the double nearest
// pi, which is also what 4 * atan(1) gives.
struct AngleConstants {
  static constexpr double Pi = 3.141592653589793;
  static constexpr double TwoPi = Pi + Pi;
  static constexpr double HalfPi = Pi / 2;
  static constexpr double QuarterPi = Pi / 4;
  static constexpr double RadPerDeg = Pi / 180;
  static constexpr double RadPerSec = RadPerDeg / 3600;
  static constexpr double RadPerMas = RadPerSec / 1000;  // the core's small-angle tolerance
  static constexpr double DegPerRad = 180 / Pi;
};

inline constexpr double Pi = AngleConstants::Pi;
inline constexpr double TwoPi = AngleConstants::TwoPi;
inline constexpr double HalfPi = AngleConstants::HalfPi;
inline constexpr double QuarterPi = AngleConstants::QuarterPi;
inline constexpr double RadPerDeg = AngleConstants::RadPerDeg;
inline constexpr double RadPerSec = AngleConstants::RadPerSec;
inline constexpr double RadPerMas = AngleConstants::RadPerMas;
inline constexpr double DegPerRad = AngleConstants::DegPerRad;

// A packed angle DDD.MMSSsss (37.3015 is 37 deg 30' 15") to decimal degrees.
// Minutes or seconds of 60 and more are simply added. Any number is accepted.
double DmsToDeg(double packed);

// Decimal degrees to a packed angle, unrounded, for computation (not for
// display: use the form below). Seconds within 0.00001" of 60 carry into the
// minutes; a value a hair below a whole degree or minute gives that whole
// value, never minutes or seconds below zero; whole turns are removed from
// the magnitude; the sign is kept. A value that is not finite throws
// ArithmeticFault.
double DegToDms(double degrees);

// The most decimals of a second a packed angle is shown or written with.
inline constexpr int kMaxSecondsDecimals = 8;

// Decimal degrees to the packed angle that is shown with secondsDecimals
// decimals of a second (clamped to 0..kMaxSecondsDecimals): the seconds are
// rounded to those decimals (halves away from zero) first, then carried into
// minutes and degrees, so minutes and seconds always read 0..59; 359 deg
// 59' 59.9996" at three decimals is 0. Whole turns are removed from the
// magnitude and the sign is kept (a negative value that rounds to 0 gives
// -0.0). The result is the double nearest the decimal DDD.MMSS with
// 4 + secondsDecimals decimals, so a pattern with that many decimals shows it
// digit for digit. A value that is not finite throws ArithmeticFault.
double DegToDms(double degrees, int secondsDecimals);

// Reduces angle into 0..360 (inDegrees nonzero) or 0..2pi (radians).
void NormAngle(double& angle, std::int16_t inDegrees);

// Arcsine in -pi/2..pi/2; |x| >= 1 is clamped to +-pi/2, never a fault.
double ArcSin(double x);
// pi/2 - ArcSin(x), in 0..pi.
double ArcCos(double x);

// Grid bearing of the direction (dE, dN) in 0..2pi, clockwise from grid north;
// 0 for a zero vector.
double Bearing(double dE, double dN);

struct GridJoin {
  double bearing;   // radians, as Bearing
  double distance;  // plane distance, units of the input
};
// Bearing and distance from grid point 1 to grid point 2.
GridJoin Join(double e1, double n1, double e2, double n2);

}  // namespace zomerak
