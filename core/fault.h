// Arithmetic faults: division by zero, overflow and invalid arguments (square
// root or logarithm of a negative number, logarithm of zero, 0/0) end the
// routine in progress with an ArithmeticFault that the caller can catch.
//
// How: every public routine of the computation runs under a FaultGuard that
// reads the IEEE floating-point status flags (<cfenv>) when it ends, and also
// checks that its results are finite. The flags are the only way to see a
// fault whose effect vanishes before the result (atan of x/0 is a finite
// pi/2, for instance), and they tell the kind of the fault; the finiteness
// check catches a NaN or infinity that arrived from the caller's input, which
// raises no flag. Reading the flags costs two stmxcsr/fnstsw reads per routine
// (see bench/), far cheaper than testing every intermediate value. Underflow
// and inexact results are not faults.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace zomerak {

// OutsideProjection is raised by a projection itself, not by the hardware:
// a point its formulas would turn into grid values that are not its own
// (the gnomic's far hemisphere).
enum class FaultKind { Overflow, DivisionByZero, InvalidArgument, OutsideProjection };

// The number and short description a user sees for a fault of that kind.
int FaultNumber(FaultKind kind);
const char* FaultDescription(FaultKind kind);

class ArithmeticFault : public std::runtime_error {
 public:
  explicit ArithmeticFault(FaultKind kind);
  FaultKind kind() const { return kind_; }
  int number() const { return FaultNumber(kind_); }
  const char* description() const { return FaultDescription(kind_); }

 private:
  FaultKind kind_;
};

inline constexpr int kFaultFlags = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

// Throws the fault for a set of raised flags (division by zero first, then
// invalid, then overflow: the flag nearest the cause).
[[noreturn]] void ThrowFault(int raisedFlags);

// The fault flags raised now, as std::fetestexcept(kFaultFlags) gives them:
// on x86-64 read inline from the SSE and x87 status words (the flags have
// the same bits in both), which spares the library call every guard makes
// twice.
inline int RaisedFaultFlags() noexcept {
#if defined(__x86_64__) && defined(__GNUC__)
  static_assert(FE_INVALID == 0x01 && FE_DIVBYZERO == 0x04 && FE_OVERFLOW == 0x08);
  unsigned short x87Status;
  unsigned int sseStatus;
  asm volatile("fnstsw %0" : "=am"(x87Status)::"memory");
  asm volatile("stmxcsr %0" : "=m"(sseStatus)::"memory");
  return static_cast<int>(x87Status | sseStatus) & kFaultFlags;
#else
  return std::fetestexcept(kFaultFlags);
#endif
}

// Watches the floating-point flags over a stretch of computation. Flags that
// were already raised when it starts are set aside and raised again when it
// ends, so guards nest and the caller's own flags survive.
class FaultGuard {
 public:
  FaultGuard() noexcept : saved_(RaisedFaultFlags()) {
    if (saved_ != 0) std::feclearexcept(saved_);
  }
  ~FaultGuard() {
    if (saved_ != 0) std::feraiseexcept(saved_);
  }
  FaultGuard(const FaultGuard&) = delete;
  FaultGuard& operator=(const FaultGuard&) = delete;

  // Throws ArithmeticFault when a fault flag was raised since the guard (or
  // the last Check) began; the flag is cleared first.
  void Check() const {
    const int raised = RaisedFaultFlags();
    if (raised != 0) {
      std::feclearexcept(raised);
      ThrowFault(raised);
    }
  }

  // As Check, and also faults when a result is not finite: an infinity is an
  // overflow, a NaN an invalid argument.
  template <typename... Values>
  void Check(const Values&... results) const {
    // Force the results to be computed before the flags are read.
    (Settle(results), ...);
    Check();
    (CheckFinite(results), ...);
  }

 private:
  static void Settle(const double& v) { asm volatile("" ::"m"(v)); }
  static void CheckFinite(double v) {
    if (!std::isfinite(v)) {
      std::feclearexcept(kFaultFlags);
      throw ArithmeticFault(std::isnan(v) ? FaultKind::InvalidArgument : FaultKind::Overflow);
    }
  }
  int saved_;
};

// A value that must fit a 16-bit integer (zone numbers above all): rounded
// to the nearest integer, halves to even; outside -32768..32767, or not a
// number, it is an overflow fault, never a wrapped value.
std::int16_t ToInt16(double value);

// The same for a value already known to be integral (truncated toward zero
// first when not).
std::int16_t CheckedInt16(double integralValue);

}  // namespace zomerak
