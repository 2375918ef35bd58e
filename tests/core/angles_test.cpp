// Packed angles, angle reduction and the elementary functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "core/fault.h"

namespace zomerak {
namespace {

TEST(AngleConstants, PiIsFourArctanOne) {
  EXPECT_EQ(Pi, 4 * std::atan(1.0));
  EXPECT_DOUBLE_EQ(RadPerMas, Pi / 180 / 3600 / 1000);
}

struct PackedCase {
  const char* source;
  double packed;
  double degrees;
};

const PackedCase kToDegrees[] = {
    {"37 deg 30' 15\"", 37.3015, 37.50416666666667},
    {"negative packed angle keeps its sign", -37.3015, -37.50416666666667},
    {"70 minutes are simply added", 37.7, 38.166666666666667},
    {"one minute of arc", 0.006, 1.0 / 60},
    {"seconds with decimals: 145 07 06.123", 145.0706123, 145 + 7 / 60.0 + 6.123 / 3600},
    {"minus thirty minutes", -0.3, -0.5},
};

TEST(DmsToDeg, WorkedExamples) {
  for (const PackedCase& c : kToDegrees) {
    EXPECT_NEAR(DmsToDeg(c.packed), c.degrees, 1e-12) << c.source;
  }
}

const PackedCase kToPacked[] = {
    {"37 30 15", 37.3015, 37.50416666666667},
    {"minus half a degree", -0.3, -0.5},
    {"seconds within 0.00001 of 60 carry", 10.31, 10 + 30 / 60.0 + 59.999995 / 3600},
    {"a whole turn is removed", 0, 360},
    {"two turns and a half degree", 0.3, 720.5},
    {"negative values are reduced in magnitude", -0.3, -720.5},
};

TEST(DegToDms, WorkedExamples) {
  for (const PackedCase& c : kToPacked) {
    EXPECT_NEAR(DegToDms(c.degrees), c.packed, 1e-11) << c.source;
  }
}

// Degrees from degrees, minutes and seconds, as a surveyor writes them.
constexpr double Dms(double d, double m, double s) { return d + m / 60 + s / 3600; }

TEST(DegToDms, AHairBelowAWholeValueGivesThatValue) {
  // Faults fixed: the 1e-8 guard took the degree up and left the minutes and
  // seconds a hair below zero, so 10 deg less 3.6e-8" packed as
  // 9.9999999999964 (read as 9 deg 99' 99.99") and a hair below a whole turn
  // came out as a negative hair.
  const PackedCase cases[] = {
      {"fault fixed: 10 deg less 1e-11 deg", 10, 10 - 1e-11},
      {"fault fixed: a whole minute less 1e-12 deg", 10.01, Dms(10, 1, 0) - 1e-12},
      {"fault fixed: a whole turn less 1e-12 deg is 0, not a negative hair", 0, 360 - 1e-12},
      {"fault fixed: the same west of Greenwich", -10, -(10 - 1e-11)},
  };
  for (const PackedCase& c : cases) {
    EXPECT_EQ(DegToDms(c.degrees), c.packed) << c.source;
  }
}

// DegToDms(degrees, secondsDecimals): the packed angle as it is shown.
// Expected values are the decimal DDD.MMSS text written out by hand; the
// routine promises the double nearest that text, so they compare exactly.
struct ShownCase {
  const char* source;
  double degrees;
  int secondsDecimals;
  double packed;
};

const ShownCase kShown[] = {
    // 10 deg 59' 59.99999": a whole degree up to four decimals, itself from five.
    {"10 59 59.99999 at 0 decimals: 11 deg, not 10.5960", Dms(10, 59, 59.99999), 0, 11},
    {"10 59 59.99999 at 1 decimal", Dms(10, 59, 59.99999), 1, 11},
    {"10 59 59.99999 at 2 decimals", Dms(10, 59, 59.99999), 2, 11},
    {"10 59 59.99999 at 3 decimals", Dms(10, 59, 59.99999), 3, 11},
    {"10 59 59.99999 at 4 decimals", Dms(10, 59, 59.99999), 4, 11},
    {"10 59 59.99999 at 5 decimals", Dms(10, 59, 59.99999), 5, 10.595999999},
    {"10 59 59.99999 at 6 decimals", Dms(10, 59, 59.99999), 6, 10.595999999},
    {"10 59 59.99999 at 7 decimals", Dms(10, 59, 59.99999), 7, 10.595999999},
    {"10 59 59.99999 at 8 decimals", Dms(10, 59, 59.99999), 8, 10.595999999},
    // 10 deg 59' 59.999999996": a whole degree at every count of decimals.
    {"x 59 59.999999996 at 0 decimals", Dms(10, 59, 59.999999996), 0, 11},
    {"x 59 59.999999996 at 4 decimals", Dms(10, 59, 59.999999996), 4, 11},
    {"x 59 59.999999996 at 8 decimals", Dms(10, 59, 59.999999996), 8, 11},
    // Minutes carry alone.
    {"10 30 59.6 at 0 decimals carries into the minutes", Dms(10, 30, 59.6), 0, 10.31},
    {"seconds within 0.00001 of 60 carry at 5 decimals", Dms(10, 30, 59.999995), 5, 10.31},
    {"10 30 59.4 at 0 decimals rounds down", Dms(10, 30, 59.4), 0, 10.3059},
    // Worked values come back as typed.
    {"37 30 15 at 0 decimals", 37.50416666666667, 0, 37.3015},
    {"37 30 15 at 8 decimals", 37.50416666666667, 8, 37.3015},
    {"145 07 06.123 at 3 decimals", Dms(145, 7, 6.123), 3, 145.0706123},
    {"145 07 06.123 at 2 decimals", Dms(145, 7, 6.123), 2, 145.070612},
    {"145 07 06.123 at 0 decimals", Dms(145, 7, 6.123), 0, 145.0706},
    // Negative values round in magnitude and keep their sign.
    {"-(6 59 59.996) at 2 decimals: -7 deg, not -6.596000", -Dms(6, 59, 59.996), 2, -7},
    {"-7 deg through radians at 2 decimals", -7 * RadPerDeg * DegPerRad, 2, -7},
    {"minus half a degree", -0.5, 5, -0.3},
    {"-(0 0 0.4) at 0 decimals is zero", -Dms(0, 0, 0.4), 0, 0},
    {"zero", 0, 5, 0},
    // Whole turns.
    {"359 59 59.9999 at 3 decimals is a whole turn, shown as 0", Dms(359, 59, 59.9999), 3, 0},
    {"359 59 59.9999 at 4 decimals stays", Dms(359, 59, 59.9999), 4, 359.59599999},
    {"-(359 59 59.9999) at 3 decimals", -Dms(359, 59, 59.9999), 3, 0},
    {"two turns and a half degree", 720.5, 5, 0.3},
    {"negative values are reduced in magnitude", -720.5, 5, -0.3},
    // Decimal counts outside 0..8 are clamped.
    {"-1 decimals counts as 0", Dms(10, 30, 59.6), -1, 10.31},
    {"9 decimals count as 8", Dms(1, 2, 3.123456789), 9, 1.0203123456790},
};

TEST(DegToDmsShown, SecondsRoundedThenCarried) {
  for (const ShownCase& c : kShown) {
    EXPECT_EQ(DegToDms(c.degrees, c.secondsDecimals), c.packed)
        << c.source << " (degrees " << c.degrees << ")";
  }
}

TEST(DegToDmsShown, MinutesAndSecondsNeverReachSixty) {
  // A sweep across the last second of each minute of three degrees (one the
  // last of the turn, one west), at every count of decimals: the packed result,
  // read back by its digits, always has minutes and seconds below 60.
  for (int k = 0; k <= kMaxSecondsDecimals; ++k) {
    for (const double base : {10.0, 359.0, -6.0}) {
      for (int minute = 0; minute < 60; ++minute) {
       for (const double second : {59.4999, 59.96, 59.99949, 59.9999999996}) {
        const double sign = base < 0 ? -1 : 1;
        const double degrees = base + sign * Dms(0, minute, second);
        const double packed = std::fabs(DegToDms(degrees, k));
        const double whole = std::floor(packed);
        const double minutes = std::floor((packed - whole) * 100 + 1e-9);
        const double seconds = (packed - whole) * 10000 - minutes * 100;
        ASSERT_LT(minutes, 60) << degrees << " at " << k;
        ASSERT_LT(seconds, 60 - 1e-7) << degrees << " at " << k;
        // And the rounding moved the angle by at most half a step of the last decimal.
        double moved = std::fabs(DmsToDeg(packed) - std::fmod(std::fabs(degrees), 360.0));
        moved = std::min(moved, 360 - moved);
        ASSERT_LE(moved * 3600, 0.5 * std::pow(10.0, -k) + 2e-9)
            << degrees << " at " << k;
       }
      }
    }
  }
}

TEST(DegToDmsShown, NotFiniteIsAFault) {
  EXPECT_THROW(DegToDms(std::nan(""), 3), ArithmeticFault);
  EXPECT_THROW(DegToDms(INFINITY, 3), ArithmeticFault);
  const double r = DegToDms(1e300, 8);
  EXPECT_GE(r, 0);
  EXPECT_LT(r, 360);
}

TEST(DegToDms, HugeValuesEndWithoutLoopingForever) {
  // A magnitude whose ulp exceeds 360 must still reduce in one step.
  const double r = DegToDms(1e300);
  EXPECT_GE(r, 0);
  EXPECT_LT(r, 360);
}

TEST(NormAngle, ReducesIntoOneTurn) {
  struct Case {
    const char* source;
    double angle;
    std::int16_t inDegrees;
    double expected;
  } cases[] = {
      {"small negative radians", -0.1, 0, TwoPi - 0.1},
      {"degrees above a turn", 370, 1, 10},
      {"a whole turn in radians", TwoPi, 0, 0},
      {"many turns negative degrees", -725, 1, 355},
  };
  for (const Case& c : cases) {
    double a = c.angle;
    NormAngle(a, c.inDegrees);
    EXPECT_NEAR(a, c.expected, 1e-12) << c.source;
  }
}

TEST(ArcSin, ClampsOutOfRangeArguments) {
  EXPECT_EQ(ArcSin(1.0000001), HalfPi);
  EXPECT_EQ(ArcSin(-2), -HalfPi);
  EXPECT_NEAR(ArcSin(0.5), Pi / 6, 1e-15);
  EXPECT_NEAR(ArcCos(0.5), Pi / 3, 1e-15);
  EXPECT_EQ(ArcCos(3), 0);
}

TEST(Bearing, AllQuadrantsAndAxes) {
  struct Case {
    const char* source;
    double dE, dN, expected;
  } cases[] = {
      {"zero vector", 0, 0, 0},
      {"due east", 1, 0, HalfPi},
      {"due west", -1, 0, 3 * HalfPi},
      {"due south", 0, -1, Pi},
      {"north-west", -1, 1, 7 * QuarterPi},
      {"south-east", 1, -1, 3 * QuarterPi},
      {"south-west", -1, -1, 5 * QuarterPi},
  };
  for (const Case& c : cases) EXPECT_NEAR(Bearing(c.dE, c.dN), c.expected, 1e-15) << c.source;
}

TEST(Join, BearingAndDistance) {
  const GridJoin j = Join(0, 0, 3, 4);
  EXPECT_DOUBLE_EQ(j.distance, 5);
  EXPECT_DOUBLE_EQ(j.bearing, std::atan(0.75));
}

}  // namespace
}  // namespace zomerak
