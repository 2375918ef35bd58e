// Reading typed and file numbers by their leading number, the one rule for
// every number the program reads from text.
#pragma once

#include <string_view>

namespace zomerak {

// The value of text's leading number. Blanks, tabs and line feeds are ignored
// wherever they stand ("12 5.5" is 125.5); then the longest prefix of the form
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

}  // namespace zomerak
