/*
 * Cuts and lays out the text of fixed-column, comma-separated and blank-separated lines. The
 * cutting functions return views into the caller's characters, which must outlive them; NextField
 * and NextItem also shorten the view passed in, so repeated calls walk a line from front to back.
 * The Append functions work on the caller's string, and FitRight, PadLeft and FormatDms wrap them
 * around a fresh one. Both ways of fitting share one alignment routine and differ in which end
 * they cut.
 */
#include "datafiles/text_helpers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "conversion/number_format.h"
#include "conversion/number_reader.h"
#include "core/fault.h"

namespace zomerak {
namespace {

constexpr double kPackedScale = 10000;  // DDD.MMSS to DDDMMSS
constexpr int kPackedIntegerDigits = 8;  // "00000000": DDDD MM SS
// Sizes the pattern tables and bounds the clamp in AppendFormatDms, which keeps the unchecked
// table index in range.
constexpr int kMaxDmsDecimals = 8;

using PatternsByDecimals = std::array<NumberPattern, kMaxDmsDecimals + 1>;

// The patterns integerPart, then a point and d zeros, for d = 0..kMaxDmsDecimals
// (no point for 0).
PatternsByDecimals WithDecimals(const std::string& integerPart) {
  PatternsByDecimals p{};
  for (int d = 0; d <= kMaxDmsDecimals; ++d) {
    std::string text = integerPart;
    if (d > 0) {
      text.push_back('.');
      text.append(static_cast<std::size_t>(d), '0');
    }
    p[d] = ParsePattern(text);
  }
  return p;
}

// "00000000" with decimals zeros after a point, read once per count.
const NumberPattern& PackedPattern(int decimals) {
  // Built on the first call and then kept, so later calls cost only an index.
  static const PatternsByDecimals patterns = WithDecimals(std::string(kPackedIntegerDigits, '0'));
  return patterns[decimals];
}

// "0" or "0." with decimals zeros.
const NumberPattern& SecondsPattern(int decimals) {
  static const PatternsByDecimals patterns = WithDecimals("0");
  return patterns[decimals];
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == kBlank) ++b;
  while (e > b && text[e - 1] == kBlank) --e;
  return text.substr(b, e - b);
}

namespace {

// Which end of a text too long for its field is kept.
enum class Keep { Front, Back };

// text right-aligned in width (negative: 0) characters, blanks before it; a
// longer text keeps width characters of the end keep names.
void AppendRightAligned(std::string& out, std::string_view text, int width, Keep keep) {
  // A negative width must become 0 before the cast, which would otherwise turn it into a huge
  // count of blanks.
  const std::size_t w = static_cast<std::size_t>(width < 0 ? 0 : width);
  if (text.size() >= w) {
    // With width 3, "12345" becomes "123" for Front and "345" for Back.
    out.append(keep == Keep::Front ? text.substr(0, w) : text.substr(text.size() - w));
  } else {
    out.append(w - text.size(), kBlank);
    out.append(text);
  }
}

}  // namespace

void AppendFitRight(std::string& out, std::string_view text, int width) {
  AppendRightAligned(out, TrimBlanks(text), width, Keep::Front);
}

std::string FitRight(std::string_view text, std::int16_t width) {
  std::string out;
  AppendFitRight(out, text, width);
  return out;
}

void AppendPadLeft(std::string& out, std::string_view text, int width) {
  AppendRightAligned(out, text, width, Keep::Back);
}

std::string PadLeft(std::string_view text, std::int16_t width) {
  std::string out;
  AppendPadLeft(out, text, width);
  return out;
}

std::string_view NextField(std::string_view& text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    const std::string_view field = text;
    text = std::string_view();
    return field;
  }
  const std::string_view field = text.substr(0, comma);
  text.remove_prefix(comma + 1);
  return field;
}

std::string_view NextItem(std::string_view& text) {
  std::size_t b = 0;
  while (b < text.size() && text[b] == kBlank) ++b;
  std::size_t e = b;
  while (e < text.size() && text[e] != kBlank) ++e;
  const std::string_view item = text.substr(b, e - b);
  // Blanks after the item stay in text, so a text of blanks alone still yields an empty item: test
  // the item, not text, for the end.
  text.remove_prefix(e);
  return item;
}

std::string_view Columns(std::string_view text, std::size_t first, std::size_t width) {
  // Column 0 would wrap around in first - 1, and substr throws when it starts beyond the end.
  if (first == 0 || first > text.size()) return std::string_view();
  return text.substr(first - 1, width);
}

void PutColumns(std::string& record, std::size_t first, std::string_view text) {
  if (first == 0 || first > record.size()) return;
  // Replacing n characters by n keeps the record's length: "ABC" put at column 9 of 10 writes only
  // "AB".
  const std::size_t n = std::min(text.size(), record.size() - (first - 1));
  record.replace(first - 1, n, text.substr(0, n));
}

void AppendInteger(std::string& out, long long value) {
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, r.ptr);
}

void AppendFormatDms(std::string& out, double value, int decimals, int degreeWidth, bool isLatitude) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDmsDecimals) decimals = kMaxDmsDecimals;
  FaultGuard guard;
  // The sign is dropped so that the digits stay at fixed places: 12.34567 with one decimal gives
  // "00123456.7", cut into 0012, 34 and 56.7. Eight integer digits suffice only below 10000
  // degrees.
  const double scaled = std::fabs(value) * kPackedScale;
  guard.Check(scaled);
  NumberBuffer packedBuffer;
  const std::string_view s = FormatNumberTo(packedBuffer, scaled, PackedPattern(decimals));
  // Characters 1-4 the degrees, 5-6 the minutes, 7 onward the seconds.
  long long d = static_cast<long long>(LeadingNumber(s.substr(0, 4)));
  long long m = static_cast<long long>(LeadingNumber(s.substr(4, 2)));
  const std::string_view secondsText = s.substr(6);
  double sec = LeadingNumber(secondsText);
  // Seconds have two integer digits here, so 6 reads "06" and a leading '6' means 60 or more. With
  // one decimal, 12.595996 rounds to "00125960.0" and carries through to 13 degrees, 0 minutes,
  // 0.0 seconds.
  if (!secondsText.empty() && secondsText[0] == '6') {  // rounded up to 60 or more
    sec -= 60;
    m += 1;
  }
  // Comes after the seconds' carry, which can itself raise 59 minutes to 60.
  if (m >= 60) {
    m -= 60;
    d += 1;
  }
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits, d);
  // Degrees wider than degreeWidth lose their leading digits: 123 in width 2 shows "23".
  AppendPadLeft(out, std::string_view(digits, r.ptr - digits), degreeWidth);
  r = std::to_chars(digits, digits + sizeof digits, m);
  AppendPadLeft(out, std::string_view(digits, r.ptr - digits), 2);
  NumberBuffer secondsBuffer;
  // The width is two integer digits, the point and the decimals, so 5.2 becomes " 5.2".
  AppendPadLeft(out, FormatNumberTo(secondsBuffer, sec, SecondsPattern(decimals)),
                decimals > 0 ? decimals + 3 : 2);
  out.push_back(isLatitude ? (value >= 0 ? 'N' : 'S') : 'E');
}

std::string FormatDms(double value, std::int16_t decimals, std::int16_t degreeWidth, bool isLatitude) {
  std::string out;
  AppendFormatDms(out, value, decimals, degreeWidth, isLatitude);
  return out;
}

}  // namespace zomerak
