// The projections' own sine, cosine, exponential and arctangent against the
// C library's (correctly rounded to within half a unit in the last place on
// glibc): within 2 units in the last place on their ranges, including the
// points where their reductions change branch, the library's own answer
// beyond those ranges, and no fault flag raised for an ordinary argument.
#include "core/elementary.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace zomerak {
namespace {

// |got - want| in units in the last place of want; for want near zero, in
// units of the smallest normal-range spacing that still makes sense for a
// result of that function (floor), so that sin near pi is judged against
// the size of the argument's rounding, not of a tiny result.
double Ulps(double got, double want, double floor = 0) {
  if (got == want) return 0;
  const double size = std::max(std::fabs(want), floor);
  const double ulp = std::nextafter(size, std::numeric_limits<double>::infinity()) - size;
  return std::fabs(got - want) / ulp;
}

struct Function {
  const char* name;
  std::function<double(double)> ours, library;
  double from, to;    // sampled range
  double floor;       // see Ulps
};

std::vector<Function> Functions() {
  return {
      {"sin", [](double x) { return elementary::SinCos(x).s; }, [](double x) { return std::sin(x); }, -7, 7, 0},
      {"cos", [](double x) { return elementary::SinCos(x).c; }, [](double x) { return std::cos(x); }, -7, 7, 0},
      // Far turns: the reduction's three parts of pi/2 keep the argument exact.
      {"sin far", [](double x) { return elementary::SinCos(x).s; }, [](double x) { return std::sin(x); }, 9e4, 1e5,
       0},
      {"exp", elementary::Exp, [](double x) { return std::exp(x); }, -40, 40, 0},
      {"exp wide", elementary::Exp, [](double x) { return std::exp(x); }, -700, 700, 0},
      {"atan", elementary::Atan, [](double x) { return std::atan(x); }, -3, 3, 0},
      {"atan wide", elementary::Atan, [](double x) { return std::atan(x); }, -1e6, 1e6, 0},
  };
}

TEST(Elementary, WithinTwoUnitsInTheLastPlaceOfTheLibrary) {
  std::mt19937_64 random(20261215);
  for (const Function& f : Functions()) {
    std::uniform_real_distribution<double> pick(f.from, f.to);
    double worst = 0, worstAt = 0;
    for (int i = 0; i < 200000; ++i) {
      const double x = pick(random);
      const double u = Ulps(f.ours(x), f.library(x), f.floor);
      if (u > worst) worst = u, worstAt = x;
    }
    EXPECT_LE(worst, 2) << f.name << " at " << worstAt;
  }
}

TEST(Elementary, BranchPointsOfTheReductions) {
  // Quadrant boundaries of the sine (odd multiples of pi/4 and multiples of
  // pi/2), half of ln 2 for the exponential, the midpoints between the
  // arctangent's points i/8 and the change to 1/x at 1, each with its
  // neighbours on either side.
  std::vector<double> sines, exps, atans;
  for (int k = -8; k <= 8; ++k) sines.push_back(k * std::atan(1.0));
  for (int k = -6; k <= 6; ++k) exps.push_back((k + 0.5) * std::log(2.0));
  for (int i = 0; i <= 8; ++i) atans.push_back((i + 0.5) / 8), atans.push_back(8 / (i + 0.5));
  atans.push_back(1);
  const auto around = [](double x, auto check) {
    double y = x;
    for (int i = 0; i < 4; ++i) y = std::nextafter(y, -1e300);
    for (int i = 0; i < 9; ++i, y = std::nextafter(y, 1e300)) check(y);
  };
  for (double x : sines) {
    around(x, [](double y) {
      const SineCosine sc = elementary::SinCos(y);
      // Near a zero of sin or cos, judge the error against the argument's own
      // rounding (a unit in the last place of y), which is all the library's
      // half a unit can claim there too.
      EXPECT_LE(Ulps(sc.s, std::sin(y), 1e-16 * std::fabs(y)), 2) << y;
      EXPECT_LE(Ulps(sc.c, std::cos(y), 1e-16 * std::fabs(y)), 2) << y;
    });
  }
  for (double x : exps) {
    around(x, [](double y) { EXPECT_LE(Ulps(elementary::Exp(y), std::exp(y)), 2) << y; });
  }
  for (double x : atans) {
    around(x, [](double y) {
      EXPECT_LE(Ulps(elementary::Atan(y), std::atan(y)), 2) << y;
      EXPECT_LE(Ulps(elementary::Atan(-y), std::atan(-y)), 2) << y;
    });
  }
}

TEST(Elementary, Atan2InEveryQuadrant) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> pick(-5, 5);
  double worst = 0;
  for (int i = 0; i < 200000; ++i) {
    const double y = pick(random), x = pick(random);
    worst = std::max(worst, Ulps(elementary::Atan2(y, x), std::atan2(y, x)));
  }
  EXPECT_LE(worst, 2);
  // On the axes and at zero it is the library's, signs of zero included.
  for (const double y : {0.0, -0.0, 1.0, -1.0}) {
    for (const double x : {0.0, -0.0, 1.0, -1.0}) {
      EXPECT_EQ(std::signbit(elementary::Atan2(y, x)), std::signbit(std::atan2(y, x))) << y << " " << x;
      EXPECT_EQ(elementary::Atan2(y, x), std::atan2(y, x)) << y << " " << x;
    }
  }
}

TEST(Elementary, BeyondTheirRangesTheyAreTheLibrarys) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double x : {1e6, -3e9, 1e300, inf, -inf}) {
    if (std::isfinite(x)) {
      EXPECT_EQ(elementary::SinCos(x).s, std::sin(x)) << x;
      EXPECT_EQ(elementary::SinCos(x).c, std::cos(x)) << x;
    } else {
      EXPECT_TRUE(std::isnan(elementary::SinCos(x).s)) << x;
    }
  }
  EXPECT_TRUE(std::isnan(elementary::SinCos(nan).c));
  EXPECT_EQ(elementary::Exp(710), inf);
  EXPECT_EQ(elementary::Exp(-746), 0);
  EXPECT_EQ(elementary::Exp(-inf), 0);
  EXPECT_TRUE(std::isnan(elementary::Exp(nan)));
  EXPECT_EQ(elementary::Atan(1e200), std::atan(1e200));
  EXPECT_EQ(elementary::Atan(-1e-200), -1e-200);
  EXPECT_EQ(elementary::Atan(-inf), -std::atan(inf));
  EXPECT_TRUE(std::isnan(elementary::Atan(nan)));
  EXPECT_TRUE(std::isnan(elementary::Atan2(nan, 1)));
}

TEST(Elementary, RaiseNoFaultFlagOnTheirRanges) {
  // The fault guard reads the IEEE flags: a spurious flag from the fast
  // paths would turn a good point into a fault.
  constexpr int kFaults = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;
  std::feclearexcept(FE_ALL_EXCEPT);
  double sink = 0;
  for (const double x : {-1e5, -3.0, -1e-300, 0.0, 1e-9, 0.7, 1.5707963267948966, 99999.0}) {
    const SineCosine sc = elementary::SinCos(x);
    sink += sc.s + sc.c;
  }
  for (const double x : {-700.0, -1.0, 0.0, 1e-20, 0.34, 700.0}) sink += elementary::Exp(x);
  for (const double x : {-1e150, -1.0, 0.0, 1e-150, 0.0625, 7.9, 1e150}) sink += elementary::Atan(x);
  for (const double y : {-2.0, 1e-150, 3.0}) {
    for (const double x : {-1.0, 1e-150, 1e150}) sink += elementary::Atan2(y, x);
  }
  EXPECT_EQ(std::fetestexcept(kFaults), 0);
  EXPECT_TRUE(std::isfinite(sink));
}

}  // namespace
}  // namespace zomerak
