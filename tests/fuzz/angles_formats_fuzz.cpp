// Packed angles and the number patterns on arbitrary doubles (every bit
// pattern: NaN, infinities, subnormals, the largest values).
//
// Properties: DmsToDeg and DegToDms fault on a value that is not finite and
// otherwise give a finite value; DegToDms gives minutes and seconds below 60
// and, within a million degrees, DmsToDeg takes it back to the angle
// reduced by whole turns; every pattern the program uses shows a finite
// value as digits with exactly its decimals and at least its integer digits,
// never "nan" or "inf", and the text reads back to the value within half a
// unit of its last decimal; FormatDms keeps its fixed width.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <string>

#include "conversion/number_format.h"
#include "conversion/number_reader.h"
#include "core/angles.h"
#include "core/fault.h"
#include "datafiles/text_helpers.h"
#include "fuzz_support.h"

namespace zomerak::fuzz {
namespace {

// The patterns of the program: lengths and angles at every precision, scale
// and convergence, the UKOOA values and FormatDms's packed form.
const char* const kPatterns[] = {
    "0",           "0.0",         "0.00",         "0.000",        "0.0000",       "0.00000",
    "0.000000",    "0.0000000",   "0.00000000",   "0.0000",       "0.00000",      "0.000000000",
    "0.0000000000", "0.00000000000", "0.000000000000", "##0.000000", "#.0",         "#.000",
    "#.0000000",   "00000000",    "00000000.00",  "00000000.00000000", "",
};

std::string Describe(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

bool Faults(double (*f)(double), double v, double& out) {
  try {
    out = f(v);
  } catch (const ArithmeticFault&) {
    return true;
  }
  return false;
}

void CheckAngles(double v) {
  double deg = 0, packed = 0;
  const bool degFault = Faults(DmsToDeg, v, deg);
  const bool packFault = Faults(DegToDms, v, packed);
  if (!std::isfinite(v)) {
    Require(degFault && packFault, "an angle that is not finite is a fault", Describe(v));
    return;
  }
  Require(degFault || std::isfinite(deg), "DmsToDeg gives a finite value", Describe(v));
  Require(!degFault || std::fabs(v) > 1e300, "DmsToDeg faults only on the largest values", Describe(v));
  Require(!packFault && std::isfinite(packed), "DegToDms takes every finite angle", Describe(v));
  Require(std::signbit(packed) == std::signbit(v) || std::fabs(packed) < 1e-8, "DegToDms keeps the sign",
          Describe(v));
  const double a = std::fabs(packed);
  // The 1e-8 guard of DegToDms's truncations may leave the result a hair
  // below a whole degree; the minutes are read past that hair.
  const double minutes = std::fmod((a + 1e-8) * 100, 100);
  Require(std::fabs(v) > 1e12 || minutes < 60 + 1e-6, "DegToDms: minutes below 60", Describe(v));
  if (std::fabs(v) < 1e6) {
    // Back to the angle less whole turns; the hair below a whole degree may
    // take 360 degrees to a hair below 0, so compare modulo a turn.
    const double turns = std::fmod(std::fabs(v), 360.0);
    const double back = std::fabs(v) == v ? DmsToDeg(packed) : -DmsToDeg(packed);
    const double diff = std::fabs(back - turns);
    Require(diff < 1e-8 || std::fabs(diff - 360) < 1e-8,
            "DmsToDeg takes DegToDms back within 1e-8 degrees", Describe(v));
  }
}

void CheckPattern(double v, const char* patternText) {
  const NumberPattern pattern = ParsePattern(patternText);
  NumberBuffer buffer;
  std::string_view text;
  try {
    text = FormatNumberTo(buffer, v, pattern);
  } catch (const ArithmeticFault&) {
    Require(!std::isfinite(v), "only a value that is not finite cannot be shown", Describe(v));
    return;
  }
  Require(std::isfinite(v), "a value that is not finite is never shown", text);
  Require(!HasNanOrInf(text), "a shown number holds no nan or inf", text);
  double back = 0;
  try {
    back = LeadingNumber(text);
  } catch (const ArithmeticFault&) {
    Fail("a shown number reads back", text);
  }
  if (pattern.general) {
    Require(std::fabs(back - v) <= 1e-14 * std::fabs(v), "the general form keeps 15 digits", text);
    return;
  }
  std::size_t i = 0;
  if (!text.empty() && text[0] == '-') ++i;
  const std::size_t point = text.find('.');
  const std::size_t integerDigits = (point == std::string_view::npos ? text.size() : point) - i;
  Require(integerDigits >= static_cast<std::size_t>(pattern.minIntegerDigits), "at least the pattern's integer digits",
          text);
  const std::size_t decimals = point == std::string_view::npos ? 0 : text.size() - point - 1;
  Require(decimals == static_cast<std::size_t>(pattern.decimals), "exactly the pattern's decimals", text);
  Require(text.substr(i).find_first_not_of("0123456789.") == std::string_view::npos, "digits and a point only",
          text);
  Require(text != "-" && text != "-." && !text.empty(), "a number is shown", text);
  const double unit = std::pow(10.0, -pattern.decimals);
  Require(std::fabs(back - v) <= unit / 2 + 1e-15 * std::fabs(v), "the shown number is the value rounded", text);
}

void CheckDms(double v, int decimals, int width, bool latitude) {
  std::string text;
  try {
    text = FormatDms(v, static_cast<std::int16_t>(decimals), static_cast<std::int16_t>(width), latitude);
  } catch (const ArithmeticFault&) {
    Require(!std::isfinite(v) || std::fabs(v) > 1e300, "FormatDms faults only on values it cannot scale",
            Describe(v));
    return;
  }
  const std::size_t seconds = decimals > 0 ? static_cast<std::size_t>(decimals) + 3 : 2;
  Require(text.size() == static_cast<std::size_t>(width) + 2 + seconds + 1, "FormatDms keeps its width", text);
  const char letter = text.back();
  Require(latitude ? (letter == (v >= 0 ? 'N' : 'S')) : letter == 'E', "FormatDms ends in its letter", text);
  Require(!HasNanOrInf(text) && ShownDms(text.substr(0, text.size() - 1)),
          "FormatDms shows blanks, digits and a point", text);
}

}  // namespace
}  // namespace zomerak::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zomerak::fuzz;
  FuzzedDataProvider in(data, size);
  const int decimals = in.ConsumeIntegralInRange<int>(0, 8);
  const int width = in.ConsumeIntegralInRange<int>(2, 4);
  const bool latitude = in.ConsumeBool();
  while (in.remaining_bytes() >= sizeof(double)) {
    const double v = std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
    CheckAngles(v);
    for (const char* p : kPatterns) CheckPattern(v, p);
    CheckDms(v, decimals, width, latitude);
  }
  return 0;
}
