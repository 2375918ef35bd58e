// Packed angles, angle reduction and the elementary functions.
#include <gtest/gtest.h>

#include <cmath>

#include "core/angles.h"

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

TEST(Hyperbolic, MatchTheLibrary) {
  for (double x : {-3.0, -0.5, 0.0, 0.25, 2.0}) {
    EXPECT_NEAR(Cosh(x), std::cosh(x), 1e-14 * std::cosh(x)) << x;
    EXPECT_NEAR(Sinh(x), std::sinh(x), 1e-14 * std::cosh(x)) << x;
    EXPECT_NEAR(Tanh(x), std::tanh(x), 1e-15) << x;
  }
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
