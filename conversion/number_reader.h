// Reading numbers from text: typed numbers by their leading number, fields
// of data files strictly, and angles as people write them.
#pragma once

#include <string>
#include <string_view>

namespace zomerak {

// The value of text's leading number, the rule for typed values. Blanks,
// tabs and line feeds are ignored wherever they stand ("12 5.5" is 125.5);
// then the longest prefix of the form
//   [+|-] digits [. digits] [(E|e) [+|-] digits]
// with at least one mantissa digit ("5." and ".5" count) is the number,
// correctly rounded. The point is always the separator, whatever the locale.
// Text without such a prefix reads 0 ("", "-", "abc", ".e5"); an exponent
// letter without digits ends the number ("1e" is 1, "1e+x" is 1). Only E and
// e mark an exponent: "1.5D3" is 1.5, and hexadecimal, "inf" and "nan" are
// not numbers. Commas end the number ("1,5" is 1). A value too small for a
// double reads as 0 (with its sign); one too large for a double ("1e999") is
// an overflow: throws ArithmeticFault(Overflow).
double LeadingNumber(std::string_view text);

// What a number field of a data file holds.
enum class FieldStatus : unsigned char {
  Empty,          // nothing but blanks
  Number,         // one number, with blanks around it at most
  NotANumber,     // no number at its start ("abc", "nan", "inf", "-", ".")
  TextAfter,      // a number followed by more ("12 m", "12 5.5", "1e", "0x1A")
  TabAfter,       // a number, then a tab and more: tab-separated items
  CommaInNumber,  // digits, a comma, digits ("12,500"): a decimal comma or digit grouping
  CommaAfter,     // a number, then a comma and other text: comma-separated items
  TooLarge,       // a number beyond the largest double ("1e999")
};

struct FieldReading {
  double value = 0;  // the number when status is Number, else 0
  FieldStatus status = FieldStatus::Empty;
};

// Reads one field of a data file strictly: blanks (spaces and tabs) at
// either end are ignored, and what is left must be one number of the
// grammar above ("5." and ".5" count, an exponent too), correctly rounded,
// and nothing else. Unlike LeadingNumber, blanks inside a field are not
// ignored: "12 5.5" in a coordinate column is two numbers or a slip of the
// keyboard, and neither is 125.5, so the field is refused (TextAfter). A
// value too small for a double reads as 0. Nothing throws.
FieldReading ReadFieldNumber(std::string_view field);

// Angles as people write them, for the command line. A latitude takes the
// letters N and S and lies within -90..90 degrees; a longitude takes E and W
// and lies within -360..360 (0..180 with a letter).
enum class AngleKind { Latitude, Longitude };
// What a bare number (one without degree, minute or second marks) means:
// packed DDD.MMSSsss (37.3015 is 37 deg 30' 15") or decimal degrees.
enum class BareAngle { Packed, Degrees };

struct AngleReading {
  double degrees = 0;  // signed decimal degrees, south and west negative
  std::string error;   // empty when the text is an angle; otherwise why it is not
};

// Reads one angle, blanks at either end ignored:
//   bare number     37.3015, -37.3015, 145       (read as `bare` says)
//   marked          51°30'15.2", 51°30.25', 51.5°, 51d30m15.2s, 51d30m
//                   (also ′ and ″, two apostrophes for seconds, º for the
//                   degree sign; blanks may stand between the parts)
//   colons          51:30:15.2, 51:30.25
// with an optional sign in front, or a hemisphere letter N, S, E, W (either
// case) before or after the angle, S and W counting negative. Only the last
// part may have decimals; minutes and seconds stand below 60, also in a bare
// packed number (37.6000 is refused). There is no exponent.
// A text that breaks any of this, a letter of the wrong kind or an angle out
// of its range gives an error instead of a value; nothing throws.
AngleReading ReadAngle(std::string_view text, AngleKind kind, BareAngle bare);

}  // namespace zomerak
