// The text helpers every data-file format shares: fitting and padding a text
// to a width, cutting comma-separated fields, blank-separated items, and
// packed angles as fixed-width degrees, minutes and seconds. Texts are
// single-byte; a "blank" is the space character alone (tabs are not blanks).
// The Append forms add to a reused buffer and allocate nothing once its
// capacity suffices; the forms returning std::string are for tests and
// one-off texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zomerak {

inline constexpr char kBlank = ' ';
// Character 26, the old end-of-file mark: a line of it alone ends the input,
// and a UKOOA file's closing record ends in it.
inline constexpr char kEndOfFileCharacter = 26;

// text without leading and trailing blanks.
std::string_view TrimBlanks(std::string_view text);

// text without its leading and trailing blanks; cut to its first width
// characters when longer, otherwise blanks added on the left up to width.
std::string FitRight(std::string_view text, std::int16_t width);
void AppendFitRight(std::string& out, std::string_view text, int width);

// The last width characters of (width blanks followed by text): right-aligned
// with blanks on the left; the leading characters of a longer text are lost.
std::string PadLeft(std::string_view text, std::int16_t width);
void AppendPadLeft(std::string& out, std::string_view text, int width);

// Cuts the next field off the front of text: everything before the first ","
// (text keeps what follows it, empty when the "," was its last character),
// or the whole text when it holds no "," (text becomes empty). The field
// keeps its blanks. Never fails; an empty text gives an empty field.
std::string_view NextField(std::string_view& text);

// The next blank-separated item of text (runs of blanks count as one
// separator), taken off its front; empty when none is left.
std::string_view NextItem(std::string_view& text);

// A packed angle (DDD.MMSSsss) as fixed-width degrees, minutes and seconds
// followed by a hemisphere letter: degrees right-aligned in degreeWidth,
// minutes in 2, seconds with the given decimals (0..8) in decimals + 3 (2 for
// none), all padded with blanks; "N" or "S" by the sign for a latitude, "E"
// for anything else whatever the sign. Seconds that round to 60 carry into
// the minutes, minutes of 60 into the degrees. A value that is not finite
// throws ArithmeticFault.
std::string FormatDms(double value, std::int16_t decimals, std::int16_t degreeWidth, bool isLatitude);
void AppendFormatDms(std::string& out, double value, int decimals, int degreeWidth, bool isLatitude);

// Columns first .. first + width - 1 of text, counted from 1; the part that
// lies beyond the end of text is simply missing (empty when all of it does).
std::string_view Columns(std::string_view text, std::size_t first, std::size_t width);

// Puts text into record from column first (counted from 1), over as many
// columns as text has but not beyond the record's end.
void PutColumns(std::string& record, std::size_t first, std::string_view text);

// value as plain digits with a leading "-" when negative ("42", "-2").
void AppendInteger(std::string& out, long long value);

}  // namespace zomerak
