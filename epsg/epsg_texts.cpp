// The texts of the EPSG reader: codes as typed, names as our records hold
// them, icons, numbers as their source gives them and differences as people
// read them.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "epsg/epsg_catalogue.h"
#include "epsg/proj_objects.h"

namespace zomerak::epsg {

std::string Latin1Text(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      // Joins the five low bits of the lead byte and six of the next: C3 A9 gives E9, which fits,
      // while C5 82 gives 142 hex and becomes '?'.
      const unsigned v = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      out += v < 0x100 ? static_cast<char>(v) : '?';
      ++i;
    } else {
      // Skipping the continuation bytes makes a longer sequence one '?' and not one for each byte.
      out += '?';
      while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

std::optional<int> ParseEpsgCode(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.size() > 5 && Lower(text.substr(0, 5)) == "epsg:") text.remove_prefix(5);
  // Nine digits at most reach 999999999, which fits an int.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end pointer must reach the end of the text, so "27572a" is refused, as are zero and
  // negative numbers.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v <= 0) return std::nullopt;
  return v;
}

std::string IconText(std::string_view name, int code) {
  const auto slash = name.rfind(" / ");
  // For "WGS 84 / UTM zone 31N" this leaves "UTM zone 31N", from which the loop makes "UTM31N". A
  // name without the separator is used whole.
  std::string_view part = slash == std::string_view::npos ? name : name.substr(slash + 3);
  std::string icon;
  std::size_t i = 0;
  while (i < part.size()) {
    while (i < part.size() && !std::isalnum(static_cast<unsigned char>(part[i]))) ++i;
    std::size_t j = i;
    while (j < part.size() && std::isalnum(static_cast<unsigned char>(part[j]))) ++j;
    const std::string_view word = part.substr(i, j - i);
    i = j;
    if (word.empty() || Lower(word) == "zone") continue;
    const bool whole = std::any_of(word.begin(), word.end(), [](char c) {
                         return std::isdigit(static_cast<unsigned char>(c));
                       }) ||
                       std::all_of(word.begin(), word.end(), [](char c) {
                         return std::isupper(static_cast<unsigned char>(c));
                       });
    if (whole) {
      icon += word;
    } else {
      icon += static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    }
  }
  // No usable word was found, so the code stands in: 27572 gives "E27572".
  if (icon.empty()) {
    icon = std::to_string(code);
    icon.insert(icon.begin(), 'E');
  }
  if (icon.size() > 6) icon.resize(6);
  return icon;
}

double SourceDecimal(double value) {
  if (!std::isfinite(value) || value == 0) return value;
  char buf[32];
  // Rounding goes through decimal text because scaling by powers of ten would add binary errors of
  // its own; 32 characters are ample for 15 digits, sign, point and exponent.
  const auto printed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  double rounded = value;
  std::from_chars(buf, printed.ptr, rounded);
  return rounded;
}

std::string FormatDifference(double metres) {
  char buf[48];
  if (!std::isfinite(metres)) return "no result";
  // Expects a magnitude, since a negative value would land in this branch whatever its size. 0.25
  // goes to the next one and reads "25.0 cm".
  if (metres < 0.01) {
    std::snprintf(buf, sizeof buf, "%.3f mm", metres * 1000);
  } else if (metres < 1) {
    std::snprintf(buf, sizeof buf, "%.1f cm", metres * 100);
  } else {
    std::snprintf(buf, sizeof buf, "%.3f m", metres);
  }
  return buf;
}

}  // namespace zomerak::epsg
