// Sines and cosines of an angle a small step from a known one: the series
// of the small step and the turn must agree with the library's sine and
// cosine of the sum to a unit or two in the last place, on both sides of
// the 0.01 radian where the series hand over to the library, or every
// inverse that turns its angles would carry the error into its answer.
#include "core/sine_cosine.h"
#include "core/kernels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zomerak::kernel {
namespace {

TEST(SineCosine, SmallStepsAgreeWithTheLibrary) {
  for (const double d : {0.0, 1e-300, -3e-9, 1e-5, -0.004, 0.00999, 0.01, -0.0100001, 0.3}) {
    const SineCosine t = SinCosOfSmall(d);
    EXPECT_NEAR(t.s, std::sin(d), 4.5e-16 * std::fabs(d)) << d;
    EXPECT_NEAR(t.c, std::cos(d), 2.3e-16) << d;
    const SineCosine h = SinhCoshOfSmall(d);
    EXPECT_NEAR(h.s, std::sinh(d), 4.5e-16 * std::fabs(d)) << d;
    EXPECT_NEAR(h.c, std::cosh(d), 2.3e-16) << d;
  }
}

TEST(SineCosine, TurnedIsTheSineAndCosineOfTheSum) {
  struct Case {
    double a, d;
  };
  for (const Case& k : {Case{0.7, 1e-9}, Case{-1.2, 0.009}, Case{1.5707963, -0.0099}, Case{3.0, 0.2},
                        Case{-0.3, -1e-12}}) {
    const SineCosine t = Turned(SinCos(k.a), k.d);
    EXPECT_NEAR(t.s, std::sin(k.a + k.d), 4.5e-16) << k.a << " " << k.d;
    EXPECT_NEAR(t.c, std::cos(k.a + k.d), 4.5e-16) << k.a << " " << k.d;
  }
}

}  // namespace
}  // namespace zomerak::kernel

namespace zomerak::kernel {
namespace {

TEST(Atan2, AgreesWithTheLibraryInEveryQuadrantAndOnTheAxes) {
  // The quotient's arctangent turned by pi for x < 0: the same angle as the
  // library's atan2 to a unit in the last place of pi, and the same sign for
  // y = +-0 (a point on the negative X axis is at +pi or -pi by that sign).
  const double values[] = {0.0, -0.0, 1e-300, -2e-160, 0.5, -0.5, 3.0, -7e5, 1e149, -2e151};
  for (const double y : values) {
    for (const double x : values) {
      const double want = std::atan2(y, x);
      const double got = kernel::Atan2(y, x);
      EXPECT_NEAR(got, want, 4.5e-16) << y << " " << x;
      if (want == 0 || std::fabs(want) == Pi) {
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << y << " " << x;
      }
    }
  }
}

}  // namespace
}  // namespace zomerak::kernel
