// Formatting numbers for display and for data files with the program's
// patterns, without locale or iostreams (it runs per field in the batch
// engine):
//   "0", "0.000", "##0.000000", "00000000.00"  at least as many integer digits
//                                              as the pattern has 0s before
//                                              the point (zero-padded), exactly
//                                              as many decimals as 0s after it;
//   "#.0", "#.000", "#.0000000"               no digit before the point when
//                                              the integer part is 0 (".5",
//                                              "-.3");
//   "" (the general form)                      at most 15 significant digits,
//                                              no trailing zeros: "500000",
//                                              "0.9996"; exponent form
//                                              "1E+15", "1.5E-07" outside
//                                              1e-5 <= |v| < 1e15 (FormatGeneral).
// The point is always "."; there is no digit grouping.
//
// Rounding: half away from zero on the decimal digits the user sees, applied
// to the shortest decimal text that reads back to the double (2.675 shows
// "2.68" with two decimals although the double is 2.67499999...). A value
// that rounds to zero at the shown precision has no minus sign ("0.000" for
// -0.0004, not "-0.000").
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zomerak {

// A pattern read once, for use in a loop.
struct NumberPattern {
  bool general = true;       // the general form; the fields below unused
  int minIntegerDigits = 0;  // 0s before the point
  int decimals = 0;          // 0s after the point
  bool showPoint = false;    // the pattern has a point
};

inline constexpr int kMaxPatternDigits = 40;

// Reads a pattern: '#' and '0' before an optional '.', only '0' after it, or
// the empty text for the general form. Throws std::invalid_argument for any
// other text or more than kMaxPatternDigits 0s on either side.
NumberPattern ParsePattern(std::string_view pattern);

// Room for any double in any pattern: sign, 309 integer digits, point and
// kMaxPatternDigits decimals.
inline constexpr std::size_t kNumberBufferSize = 384;
using NumberBuffer = std::array<char, kNumberBufferSize>;

// Formats value into buffer and returns the text (a view into buffer, valid
// until buffer is reused); allocates nothing. A NaN throws
// ArithmeticFault(InvalidArgument), an infinity ArithmeticFault(Overflow).
std::string_view FormatNumberTo(NumberBuffer& buffer, double value, const NumberPattern& pattern);

// The same as a std::string; pattern as ParsePattern reads it.
std::string FormatNumber(double value, const NumberPattern& pattern);
std::string FormatNumber(double value, std::string_view pattern);

// A packed angle the way the program shows one: degrees (decimal) packed as
// DDD.MMSS with the seconds rounded to the decimals the pattern leaves for
// them (its decimals less the four of minutes and whole seconds, 0..8) and
// carried, so that minutes and seconds never read 60 or more ("0.0000" shows
// 10 deg 59' 59.6" as "11.0000", "##0.000000" shows -6 deg 59' 59.996" as
// "-7.000000"). The pattern needs at least four decimals. Faults as
// FormatNumberTo.
std::string_view FormatPackedAngleTo(NumberBuffer& buffer, double degrees, const NumberPattern& pattern);
std::string FormatPackedAngle(double degrees, const NumberPattern& pattern);

// The general form: up to 15 significant digits (rounded half away from
// zero), no trailing zeros, a leading "0" before the point of a fraction, no
// point for whole numbers. Plain decimal text for 1e-5 <= |v| < 1e15 and 0;
// otherwise mantissa, "E", sign and at least two exponent digits ("1E+15",
// "1.25E-07", "-3E+300"). Faults as FormatNumberTo.
// Within 15 digits of the largest double the digits are cut rather than
// rounded up, so that the text still reads back ("1.79769313486231E+308").
std::string FormatGeneral(double value);

}  // namespace zomerak
