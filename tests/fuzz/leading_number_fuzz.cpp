// The leading-number reader on arbitrary text.
//
// Properties: the value is finite, or the number is too large for a double
// and reported as an overflow; it is the value strtod gives the longest
// leading number once blanks, tabs and line feeds are taken out; blanks put
// anywhere and text after a comma do not change it; the general number
// form reads back to the same value within its 15 digits.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conversion/number_format.h"
#include "conversion/number_reader.h"
#include "core/fault.h"
#include "fuzz_support.h"

namespace zomerak::fuzz {
namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The longest leading number of a text without ignored characters, by a
// plain walk over the grammar: [+|-] digits [. digits] [(E|e) [+|-] digits],
// at least one mantissa digit.
std::string LongestNumber(const std::string& t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t mantissaDigits = 0;
  while (i < t.size() && Digit(t[i])) ++i, ++mantissaDigits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && Digit(t[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return {};
  std::size_t end = i;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    const std::size_t digitsFrom = j;
    while (j < t.size() && Digit(t[j])) ++j;
    if (j > digitsFrom) end = j;
  }
  return t.substr(0, end);
}

// The reader's value or, for a number too large for a double, nothing.
bool Read(std::string_view text, double& value) {
  try {
    value = LeadingNumber(text);
  } catch (const ArithmeticFault& f) {
    Require(f.kind() == FaultKind::Overflow, "the only fault of the reader is an overflow", text);
    return false;
  } catch (...) {
    Fail("the reader throws nothing but ArithmeticFault", text);
  }
  Require(std::isfinite(value), "a number read is finite", text);
  return true;
}

bool Same(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

}  // namespace
}  // namespace zomerak::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zomerak;
  using namespace zomerak::fuzz;
  if (size > kMaxTextInput) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double value = 0;
  const bool fits = Read(text, value);

  std::string cleaned;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') cleaned.push_back(c);
  }
  const std::string number = LongestNumber(cleaned);
  if (number.empty()) {
    Require(fits && Same(value, 0.0), "a text without a leading number reads 0", text);
  } else {
    errno = 0;
    const double expected = std::strtod(number.c_str(), nullptr);
    if (std::isinf(expected)) {
      Require(!fits, "a number beyond the largest double is an overflow", text);
    } else {
      Require(fits && Same(value, expected), "the value is that of the longest leading number", text);
    }
  }

  // Blanks anywhere and text after a comma leave the value alone.
  std::string spaced;
  for (std::size_t i = 0; i < text.size(); ++i) {
    spaced.push_back(text[i]);
    if (i % 3 == 1) spaced.push_back(' ');
  }
  double other = 0;
  Require(Read(spaced, other) == fits && (!fits || Same(other, value)), "blanks anywhere do not change the number",
          text);
  if (cleaned.find(',') == std::string::npos) {
    const std::string withComma = std::string(text) + ",1e999,7";
    Require(Read(withComma, other) == fits && (!fits || Same(other, value)),
            "a comma ends the number", text);
  }

  if (fits) {
    const std::string shown = FormatGeneral(value);
    Require(!HasNanOrInf(shown), "the general form holds no nan or inf", shown);
    double back = 0;
    Require(Read(shown, back), "the general form reads back", shown);
    Require(std::fabs(back - value) <= 1e-14 * std::fabs(value), "the general form keeps 15 digits", shown);
  }
  return 0;
}
