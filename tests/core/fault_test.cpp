// The fault model: arithmetic faults end a routine with a typed error, results
// never carry NaN or infinity, and 16-bit values never wrap.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "core/fault.h"

namespace zomerak {
namespace {

// The guard is constructed before the arithmetic and checked after it, the order that the three
// helpers below share; Check throws ArithmeticFault, so a faulty result is never returned.
double Divide(double a, double b) {
  FaultGuard guard;
  const double r = std::atan(a / b);  // finite pi/2 for b = 0: only the flag shows the fault
  guard.Check(r);
  return r;
}

double Log(double x) {
  FaultGuard guard;
  // Zero is a pole of the logarithm and raises the divide-by-zero flag, while a negative argument
  // raises the invalid flag, so one helper yields two fault kinds.
  const double r = std::log(x);
  guard.Check(r);
  return r;
}

double Grow(double x) {
  FaultGuard guard;
  const double r = x * x;
  guard.Check(r);
  return r;
}

double PassThrough(double x) {
  FaultGuard guard;
  // Adding 1 to a quiet NaN or to infinity raises no IEEE flag, so only the value handed to Check
  // can reveal the fault.
  const double r = x + 1;
  guard.Check(r);
  return r;
}

template <typename F>
FaultKind KindThrownBy(F f) {
  try {
    f();
  } catch (const ArithmeticFault& fault) {
    return fault.kind();
  }
  // ADD_FAILURE records the failure without leaving the function, so the value returned below
  // cannot make the test pass, even where Overflow is expected.
  ADD_FAILURE() << "no fault thrown";
  return FaultKind::Overflow;
}

TEST(FaultGuard, EachKindIsReported) {
  EXPECT_EQ(KindThrownBy([] { Divide(1, 0); }), FaultKind::DivisionByZero);
  EXPECT_EQ(KindThrownBy([] { Log(0); }), FaultKind::DivisionByZero);
  EXPECT_EQ(KindThrownBy([] { Log(-1); }), FaultKind::InvalidArgument);
  // 1e300 squared would be 1e600, far above the largest double, about 1.8e308.
  EXPECT_EQ(KindThrownBy([] { Grow(1e300); }), FaultKind::Overflow);
}

TEST(FaultGuard, NonFiniteInputRaisesNoFlagButStillFaults) {
  EXPECT_EQ(KindThrownBy([] { PassThrough(std::numeric_limits<double>::quiet_NaN()); }),
            FaultKind::InvalidArgument);
  EXPECT_EQ(KindThrownBy([] { PassThrough(std::numeric_limits<double>::infinity()); }), FaultKind::Overflow);
}

TEST(FaultGuard, AFaultIsConsumedAndTheNextCallIsClean) {
  EXPECT_THROW(Log(0), ArithmeticFault);
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
  EXPECT_DOUBLE_EQ(Log(1), 0);
}

TEST(FaultGuard, CallersFlagsSurviveANestedGuard) {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_OVERFLOW);  // the caller's own pending flag
  EXPECT_DOUBLE_EQ(Log(1), 0);      // must not report the caller's flag
  EXPECT_NE(std::fetestexcept(FE_OVERFLOW), 0);
  // Clears the flag raised above so that it does not leak into later tests on this thread.
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(FaultNumbers, OneNumberAndDescriptionPerKind) {
  EXPECT_NE(FaultNumber(FaultKind::Overflow), FaultNumber(FaultKind::DivisionByZero));
  EXPECT_NE(FaultNumber(FaultKind::DivisionByZero), FaultNumber(FaultKind::InvalidArgument));
  EXPECT_NE(FaultNumber(FaultKind::InvalidArgument), FaultNumber(FaultKind::OutsideProjection));
  EXPECT_STRNE(FaultDescription(FaultKind::InvalidArgument), FaultDescription(FaultKind::OutsideProjection));
  EXPECT_STREQ(FaultDescription(FaultKind::DivisionByZero), "Division by zero");
}

TEST(ToInt16, RoundsHalvesToEvenAndNeverWraps) {
  EXPECT_EQ(ToInt16(2.5), 2);
  EXPECT_EQ(ToInt16(3.5), 4);
  EXPECT_EQ(ToInt16(-32768), -32768);
  EXPECT_EQ(ToInt16(32767.4), 32767);
  // 32767.5 lies halfway between 32767 and 32768; the tie goes to the even 32768, one past the
  // 16-bit maximum, whereas 32767.4 still rounds down into range.
  EXPECT_THROW(ToInt16(32767.5), ArithmeticFault);
  EXPECT_THROW(ToInt16(40000), ArithmeticFault);
  EXPECT_THROW(ToInt16(-32769), ArithmeticFault);
  EXPECT_THROW(ToInt16(std::numeric_limits<double>::quiet_NaN()), ArithmeticFault);
}

}  // namespace
}  // namespace zomerak
