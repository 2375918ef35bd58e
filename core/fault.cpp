/*
 * Maps fault kinds to the numbers and texts reported for them, turns raised status flags into a
 * thrown ArithmeticFault, and narrows doubles to 16 bits under the same exception.
 */
#include "core/fault.h"

#include <cmath>

namespace zomerak {

// Numbers and descriptions shown in the inverse projection's notices and
// wherever a fault is reported.
int FaultNumber(FaultKind kind) {
  switch (kind) {
    case FaultKind::Overflow: return 101;
    case FaultKind::DivisionByZero: return 102;
    case FaultKind::InvalidArgument: return 103;
    case FaultKind::OutsideProjection: return 104;
  }
  // Reached only by a value outside the enumerators; FaultDescription falls back to the same kind.
  return 103;
}

const char* FaultDescription(FaultKind kind) {
  switch (kind) {
    case FaultKind::Overflow: return "Overflow";
    case FaultKind::DivisionByZero: return "Division by zero";
    case FaultKind::InvalidArgument: return "Invalid argument";
    case FaultKind::OutsideProjection: return "Point outside the projection";
  }
  return "Invalid argument";
}

ArithmeticFault::ArithmeticFault(FaultKind kind)
    : std::runtime_error(FaultDescription(kind)), kind_(kind) {}

void ThrowFault(int raisedFlags) {
  if (raisedFlags & FE_DIVBYZERO) throw ArithmeticFault(FaultKind::DivisionByZero);
  if (raisedFlags & FE_INVALID) throw ArithmeticFault(FaultKind::InvalidArgument);
  // Whatever is left, even an empty set, ends as Overflow, because a noreturn function must not
  // return.
  throw ArithmeticFault(FaultKind::Overflow);
}

std::int16_t ToInt16(double value) {
  // The bounds follow halves-to-even: -32768.5 rounds to -32768 and fits, 32767.5 would round to
  // 32768. The negated test also catches NaN.
  if (!(value >= -32768.5 && value < 32767.5)) throw ArithmeticFault(FaultKind::Overflow);
  return static_cast<std::int16_t>(std::nearbyint(value));
}

std::int16_t CheckedInt16(double integralValue) {
  // Both bounds are open because truncation follows: -32768.9 becomes -32768 and still fits.
  if (!(integralValue > -32769.0 && integralValue < 32768.0)) throw ArithmeticFault(FaultKind::Overflow);
  return static_cast<std::int16_t>(std::trunc(integralValue));
}

}  // namespace zomerak
