/*
 * Builds the tab-separated clipboard table from the texts of both columns, and turns a pasted text
 * back into number strings for a point. For reading, the text is trimmed and split into tokens,
 * and each token is tried first as a plain number, then as an angle with marks. A token that fits
 * neither rejects the whole paste. The helpers share no state, but the tokens are views into the
 * caller's text, which must stay alive until parsing ends.
 */
#include "ui/manual_clipboard.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/angles.h"

namespace zomerak {

namespace {

// The casts matter because isspace is undefined for negative char values, which the bytes of a
// UTF-8 mark can be.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string TrimmedRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A whole token that is a plain decimal number ("-37.3", "+145", "1e3"),
// given back without a leading plus.
std::optional<std::string> PlainNumber(std::string_view token) {
  if (token.empty()) return std::nullopt;
  // strtod needs a terminated string, which a view does not promise.
  std::string text(token);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The number must use up the whole token, and an overflow such as "1e999" becomes infinity and
  // is refused.
  if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  // strtod takes "inf", "nan" and hexadecimal too; a person's number has
  // only digits, a point, a sign and an exponent.
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+' && c != 'e' &&
        c != 'E') {
      return std::nullopt;
    }
  }
  if (text.front() == '+') text.erase(0, 1);
  return text;
}

// Marks of an angle written with its parts; the multi-byte ones in UTF-8.
enum class Part { Degrees, Minutes, Seconds, None };

Part MarkAt(std::string_view s, std::size_t& length) {
  struct Mark {
    std::string_view text;
    Part part;
  };
  // The first match wins, so the two apostrophes for seconds must stand before the single one for
  // minutes.
  static constexpr Mark kMarks[] = {
      {"\xC2\xB0", Part::Degrees}, {"\xC2\xBA", Part::Degrees}, {"d", Part::Degrees},   {"D", Part::Degrees},
      {"\xE2\x80\xB2", Part::Minutes}, {"''", Part::Seconds},  {"'", Part::Minutes},   {"m", Part::Minutes},
      {"M", Part::Minutes},        {"\xE2\x80\xB3", Part::Seconds}, {"\"", Part::Seconds},
  };
  for (const Mark& m : kMarks) {
    if (s.substr(0, m.text.size()) == m.text) {
      length = m.text.size();
      return m.part;
    }
  }
  length = 0;
  return Part::None;
}

// An angle with degree, minute and second marks and an optional sign or
// hemisphere letter, as a packed DDD.MMSS text.
std::optional<std::string> MarkedAngle(std::string_view token) {
  std::string_view s = Trim(token);
  double sign = 1;
  bool hemisphere = false;
  auto takeHemisphere = [&](char c) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'N':
      case 'E': hemisphere = true; return true;
      case 'S':
      case 'W':
        hemisphere = true;
        sign = -sign;
        return true;
      default: return false;
    }
  };
  if (!s.empty() && takeHemisphere(s.front())) s = Trim(s.substr(1));
  // The end is tried only when the front had no letter, so in "S37W" the W stays behind and the
  // token is refused.
  if (!hemisphere && !s.empty() && takeHemisphere(s.back())) s = Trim(s.substr(0, s.size() - 1));
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    if (s.front() == '-') sign = -sign;
    s = Trim(s.substr(1));
  }

  double parts[3] = {0, 0, 0};
  int next = 0;  // the least part still allowed
  bool marked = false;
  while (!s.empty()) {
    std::size_t digits = 0;
    while (digits < s.size() && (std::isdigit(static_cast<unsigned char>(s[digits])) || s[digits] == '.')) ++digits;
    if (digits == 0) return std::nullopt;
    const std::optional<std::string> number = PlainNumber(s.substr(0, digits));
    if (!number) return std::nullopt;
    s = Trim(s.substr(digits));
    std::size_t length = 0;
    const Part part = MarkAt(s, length);
    int index = 0;
    if (part == Part::None) {
      // A last number without its mark is the next part ("37°30").
      if (!s.empty() || next > 2) return std::nullopt;
      index = next;
    } else {
      index = part == Part::Degrees ? 0 : part == Part::Minutes ? 1 : 2;
      marked = true;
    }
    // Parts must come in falling order without repeats: after minutes next is 2, so "30'37°" fails
    // here. Skipped parts stay zero.
    if (index < next) return std::nullopt;
    parts[index] = std::strtod(number->c_str(), nullptr);
    next = index + 1;
    s = Trim(s.substr(length));
  }
  if (!marked && !hemisphere) return std::nullopt;  // a plain number is taken as typed
  if (next == 0 || parts[1] >= 60 || parts[2] >= 60) return std::nullopt;
  // For 37°30'15.5"S this is 37 + 0.5 + 0.0043056 = 37.5043056, which is packed and signed as
  // -37.30155.
  const double degrees = parts[0] + parts[1] / 60 + parts[2] / 3600;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10f", sign * DegToDms(degrees));
  // Ten decimals are printed each time, so dropping zeros stops at the point at the latest: 100
  // becomes "100." and then "100".
  std::string text(buffer);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A zero angle with S, W or a minus prints as negative zero.
  if (text == "-0") text = "0";
  return text;
}

std::vector<std::string_view> Split(std::string_view text) {
  // Blanks separate only when no stronger separator occurs, so "12d 30m, 145" keeps its first
  // angle whole.
  const bool separated = text.find_first_of("\t,;\r\n") != std::string_view::npos;
  const std::string_view separators = separated ? std::string_view("\t,;\r\n") : std::string_view(" \t");
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find_first_of(separators, start);
    const std::string_view token = Trim(text.substr(start, end == std::string_view::npos ? end : end - start));
    // Empty tokens are dropped, so a run of blanks or a CR LF pair counts as one separator.
    if (!token.empty()) tokens.push_back(token);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return tokens;
}

}  // namespace

std::string ManualClipboardText(const ManualColumnTexts& from, const ManualColumnTexts& to,
                                std::string_view unitName) {
  std::string text = "\tFROM\tTO\n";
  text += "Map System\t" + TrimmedRight(from.system) + '\t' + TrimmedRight(to.system) + '\n';
  for (int r = 0; r < kManualRows; ++r) {
    const auto i = static_cast<std::size_t>(r);
    // A hidden zone keeps its caption and tabs, so the columns stay aligned.
    const bool zone = r == kManualZoneRow;
    text += kManualRowCaptions[i];
    text += '\t';
    if (!zone || from.zoneShown) text += from.values[i];
    text += '\t';
    if (!zone || to.zoneShown) text += to.values[i];
    text += '\n';
  }
  text += "Length Unit\t";
  text += unitName;
  text += '\t';
  text += unitName;
  text += '\n';
  return text;
}

std::optional<std::vector<std::string>> ParsePastedPoint(std::string_view text) {
  // Trimming comes first because a trailing line break, as in "500000 6000000\n", would otherwise
  // rule out blanks as separators and leave one token.
  const std::vector<std::string_view> tokens = Split(Trim(text));
  if (tokens.size() < 2 || tokens.size() > 3) return std::nullopt;
  std::vector<std::string> numbers;
  for (std::string_view token : tokens) {
    std::optional<std::string> n = PlainNumber(token);
    // Plain numbers keep their typed digits; only the rest are converted.
    if (!n) n = MarkedAngle(token);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  return numbers;
}

}  // namespace zomerak
