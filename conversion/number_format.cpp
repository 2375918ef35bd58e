// Pattern formatting on decimal digits: the double is first turned into its
// shortest round-tripping decimal digits (std::to_chars), those digits are
// rounded half away from zero at the last position shown, and the text is
// laid out from them. Rounding the decimal text rather than the binary value
// is what a user checking by hand expects: 2.675 is typed and shown as
// 2.675, so with two decimals it must show 2.68.
#include "conversion/number_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "core/angles.h"
#include "core/fault.h"

namespace zomerak {

namespace {

constexpr int kGeneralDigits = 15;
constexpr int kGeneralLowestPlainExponent = -5;
constexpr int kGeneralHighestPlainExponent = kGeneralDigits - 1;

// |value| = 0.d1 d2 d3 ... x 10^(exponent + 1): the first digit stands at
// the place 10^exponent. count 0 means zero.
struct Decimal {
  char digits[32];
  int count;
  int exponent;
  bool negative;
};

Decimal ShortestDecimal(double value) {
  if (std::isnan(value)) throw ArithmeticFault(FaultKind::InvalidArgument);
  if (std::isinf(value)) throw ArithmeticFault(FaultKind::Overflow);
  Decimal d{};
  d.negative = std::signbit(value);
  if (value == 0) return d;
  char text[40];
  const auto result =
      std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
  const char* p = text;
  for (; p < result.ptr && *p != 'e'; ++p) {
    if (*p != '.') d.digits[d.count++] = *p;
  }
  ++p;  // the 'e'
  const bool negativeExponent = *p == '-';
  ++p;
  int exponent = 0;
  for (; p < result.ptr; ++p) exponent = exponent * 10 + (*p - '0');
  d.exponent = negativeExponent ? -exponent : exponent;
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

// Keeps the first keep significant digits, rounding half away from zero.
void RoundTo(Decimal& d, int keep) {
  if (keep >= d.count) return;
  if (keep < 0) {
    d.count = 0;
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') --i;
    if (i < 0) {
      // 9.99 rounds to 10: one digit 1 a place higher.
      d.digits[0] = '1';
      d.count = 1;
      ++d.exponent;
      return;
    }
    ++d.digits[i];
    d.count = i + 1;
  }
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
}

// Digit of d at the place 10^place.
char DigitAt(const Decimal& d, int place) {
  const int index = d.exponent - place;
  return index >= 0 && index < d.count ? d.digits[index] : '0';
}

char* WriteFixed(char* out, Decimal d, int minIntegerDigits, int decimals, bool showPoint) {
  RoundTo(d, d.exponent + 1 + decimals);
  if (d.count == 0) d.negative = false;  // no "-0.000"
  if (d.negative) *out++ = '-';
  const int integerDigits = d.count > 0 && d.exponent >= 0 ? d.exponent + 1 : 0;
  for (int i = integerDigits; i < minIntegerDigits; ++i) *out++ = '0';
  for (int place = integerDigits - 1; place >= 0; --place) *out++ = DigitAt(d, place);
  if (showPoint || decimals > 0) *out++ = '.';
  for (int place = -1; place >= -decimals; --place) *out++ = DigitAt(d, place);
  return out;
}

// The shortest digits and the exponent of the largest double.
constexpr std::string_view kLargestDigits = "17976931348623157";
constexpr int kLargestExponent = 308;

bool BeyondLargestDouble(const Decimal& d) {
  return d.exponent > kLargestExponent ||
         (d.exponent == kLargestExponent && std::string_view(d.digits, d.count) > kLargestDigits);
}

char* WriteGeneral(char* out, Decimal d) {
  const Decimal exact = d;
  RoundTo(d, kGeneralDigits);
  if (BeyondLargestDouble(d)) {
    // Rounded up past the largest double, the text would read back as an
    // overflow: the digits are cut instead.
    d = exact;
    if (d.count > kGeneralDigits) d.count = kGeneralDigits;
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  }
  if (d.count == 0) {
    *out++ = '0';
    return out;
  }
  if (d.exponent >= kGeneralLowestPlainExponent && d.exponent <= kGeneralHighestPlainExponent) {
    const int decimals = d.count - 1 - d.exponent;
    return WriteFixed(out, d, 1, decimals > 0 ? decimals : 0, false);
  }
  if (d.negative) *out++ = '-';
  *out++ = d.digits[0];
  if (d.count > 1) {
    *out++ = '.';
    for (int i = 1; i < d.count; ++i) *out++ = d.digits[i];
  }
  *out++ = 'E';
  *out++ = d.exponent < 0 ? '-' : '+';
  const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
  if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

// "00", "01", ..., "99".
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[2 * i] = static_cast<char>('0' + i / 10);
    t[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// The fixed layout without the digit string, for the usual coordinate: a
// finite value with at most 15 decimals whose scaled magnitude
// x = |value| 10^decimals is below 2^52 and not within 8 units of its last
// place of a half. The shortest digits lie within half a unit of the value's
// last place, so there they round to the same whole number of the last
// shown place as the value itself does, and that number is written
// directly. False, with nothing written, when the value is not such a one.
bool WriteFixedDirect(char*& out, double value, const NumberPattern& p) {
  constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr std::uint64_t kIntegerPowers[] = {1ULL,
                                              10ULL,
                                              100ULL,
                                              1000ULL,
                                              10000ULL,
                                              100000ULL,
                                              1000000ULL,
                                              10000000ULL,
                                              100000000ULL,
                                              1000000000ULL,
                                              10000000000ULL,
                                              100000000000ULL,
                                              1000000000000ULL,
                                              10000000000000ULL,
                                              100000000000000ULL,
                                              1000000000000000ULL};
  constexpr double kUnitOfLastPlace = 0x1p-52;
  if (p.decimals < 0 || p.decimals > 15 || !std::isfinite(value)) return false;
  const double x = std::fabs(value) * kPowersOfTen[p.decimals];
  if (!(x < 0x1p52)) return false;
  const double whole = std::floor(x);
  const double fraction = x - whole;  // exact below 2^52
  if (std::fabs(fraction - 0.5) <= 8 * x * kUnitOfLastPlace) return false;
  const std::uint64_t k = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  // k / 10^decimals through a product with the reciprocal, within one of
  // the quotient (k is below 2^52) and put right: a 64-bit division, or even
  // a double one, costs more than the rest of the routine.
  constexpr double kReciprocalPowers[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                          1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15};
  const std::uint64_t unit = kIntegerPowers[p.decimals];
  std::uint64_t integerPart =
      static_cast<std::uint64_t>(static_cast<double>(k) * kReciprocalPowers[p.decimals]);
  if (integerPart * unit > k) --integerPart;
  std::uint64_t fractionPart = k - integerPart * unit;
  if (fractionPart >= unit) {
    ++integerPart;
    fractionPart -= unit;
  }
  if (k != 0 && std::signbit(value)) *out++ = '-';  // no "-0.000"
  // The digits two at a time, from the end: half the dependent divisions.
  char digits[20];
  char* const end = digits + sizeof digits;
  char* d = end;
  std::uint64_t i = integerPart;
  for (; i >= 100; i /= 100) {
    d -= 2;
    std::memcpy(d, &kDigitPairs[2 * (i % 100)], 2);
  }
  if (i >= 10) {
    d -= 2;
    std::memcpy(d, &kDigitPairs[2 * i], 2);
  } else if (i > 0) {
    *--d = static_cast<char>('0' + i);
  }
  const int n = static_cast<int>(end - d);
  for (int z = n; z < p.minIntegerDigits; ++z) *out++ = '0';
  std::memcpy(out, d, static_cast<std::size_t>(n));
  out += n;
  if (p.showPoint || p.decimals > 0) *out++ = '.';
  int place = p.decimals;  // decimals still to write, from the right
  for (; place >= 2; fractionPart /= 100) {
    place -= 2;
    std::memcpy(out + place, &kDigitPairs[2 * (fractionPart % 100)], 2);
  }
  if (place == 1) out[0] = static_cast<char>('0' + fractionPart);
  out += p.decimals;
  return true;
}

}  // namespace

NumberPattern ParsePattern(std::string_view pattern) {
  NumberPattern p;
  if (pattern.empty()) return p;
  p.general = false;
  for (const char c : pattern) {
    if (c == '.' && !p.showPoint) {
      p.showPoint = true;
    } else if (c == '0') {
      ++(p.showPoint ? p.decimals : p.minIntegerDigits);
    } else if (c == '#' && !p.showPoint) {
      // an optional integer digit: shown only when the number has it
    } else {
      throw std::invalid_argument("unknown number pattern \"" + std::string(pattern) + "\"");
    }
  }
  if (p.minIntegerDigits > kMaxPatternDigits || p.decimals > kMaxPatternDigits) {
    throw std::invalid_argument("number pattern too long \"" + std::string(pattern) + "\"");
  }
  return p;
}

std::string_view FormatNumberTo(NumberBuffer& buffer, double value, const NumberPattern& pattern) {
  char* const begin = buffer.data();
  if (!pattern.general) {
    char* out = begin;
    if (WriteFixedDirect(out, value, pattern)) return std::string_view(begin, static_cast<std::size_t>(out - begin));
  }
  const Decimal d = ShortestDecimal(value);
  const char* end = pattern.general ? WriteGeneral(begin, d)
                                    : WriteFixed(begin, d, pattern.minIntegerDigits,
                                                 pattern.decimals, pattern.showPoint);
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

std::string FormatNumber(double value, const NumberPattern& pattern) {
  NumberBuffer buffer;
  return std::string(FormatNumberTo(buffer, value, pattern));
}

std::string FormatNumber(double value, std::string_view pattern) {
  return FormatNumber(value, ParsePattern(pattern));
}

std::string_view FormatPackedAngleTo(NumberBuffer& buffer, double degrees, const NumberPattern& pattern) {
  // DDD. then two decimals of minutes and two of whole seconds.
  constexpr int kMinutesAndSecondsDecimals = 4;
  const int secondsDecimals = pattern.decimals - kMinutesAndSecondsDecimals;
  return FormatNumberTo(buffer, DegToDms(degrees, secondsDecimals < 0 ? 0 : secondsDecimals), pattern);
}

std::string FormatPackedAngle(double degrees, const NumberPattern& pattern) {
  NumberBuffer buffer;
  return std::string(FormatPackedAngleTo(buffer, degrees, pattern));
}

std::string FormatGeneral(double value) { return FormatNumber(value, NumberPattern{}); }

}  // namespace zomerak
