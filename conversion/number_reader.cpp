// The leading-number rule: a small scanner finds the longest prefix of the
// text (ignored characters skipped) that is a decimal number, and
// std::from_chars converts it, correctly rounded and free of locale.
#include "conversion/number_reader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "core/angles.h"
#include "core/fault.h"

namespace zomerak {

namespace {

bool Ignored(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

struct Prefix {
  std::size_t end = 0;      // one past the last character of the number in text
  bool hasIgnored = false;  // ignored characters stand before end
};

// Finds the longest leading number of text; ignored characters are skipped
// unless strict, where they end the number.
Prefix ScanNumber(std::string_view text, bool strict = false) {
  enum State { Start, Sign, Integer, BarePoint, Fraction, ExponentMark, ExponentSign, Exponent };
  State state = Start;
  Prefix found;
  bool ignoredSeen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!strict && Ignored(c)) {
      ignoredSeen = true;
      continue;
    }
    const bool digit = Digit(c);
    const bool sign = c == '+' || c == '-';
    const bool point = c == '.';
    const bool mark = c == 'e' || c == 'E';
    State next;
    if (state == Start && sign) {
      next = Sign;
    } else if ((state == Start || state == Sign || state == Integer) && digit) {
      next = Integer;
    } else if ((state == Start || state == Sign) && point) {
      next = BarePoint;
    } else if (state == Integer && point) {
      next = Fraction;
    } else if ((state == BarePoint || state == Fraction) && digit) {
      next = Fraction;
    } else if ((state == Integer || state == Fraction) && mark) {
      next = ExponentMark;
    } else if (state == ExponentMark && sign) {
      next = ExponentSign;
    } else if ((state == ExponentMark || state == ExponentSign || state == Exponent) && digit) {
      next = Exponent;
    } else {
      break;
    }
    state = next;
    if (state == Integer || state == Fraction || state == Exponent) {
      found.end = i + 1;
      found.hasIgnored = ignoredSeen;
    }
  }
  return found;
}

// Decimal exponent of the first significant digit of a cleaned number with
// a nonzero mantissa, saturated; only its sign matters to the caller.
std::int64_t DecimalMagnitude(std::string_view number) {
  std::size_t i = 0;
  if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
  std::int64_t magnitude = -1;
  bool significant = false;
  bool afterPoint = false;
  for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
    const char c = number[i];
    if (c == '.') {
      afterPoint = true;
    } else if (!significant && c == '0') {
      if (afterPoint) --magnitude;  // a zero between the point and the first digit
    } else {
      significant = true;
      if (!afterPoint) ++magnitude;  // one more integer digit
    }
  }
  std::int64_t exponent = 0;
  std::int64_t expSign = 1;
  while (i < number.size() && !Digit(number[i])) {
    if (number[i] == '-') expSign = -1;
    ++i;
  }
  for (; i < number.size() && Digit(number[i]); ++i) {
    if (exponent < 1'000'000'000) exponent = exponent * 10 + (number[i] - '0');
  }
  return magnitude + expSign * exponent;
}

// The common short number, digits with at most one point and no exponent,
// whose digits make a whole number m of at most 2^53 with d <= 22 digits
// after the point: m and 10^d are exact doubles and one division rounds
// m / 10^d correctly, to the same double that from_chars gives. False for
// anything else, which from_chars then reads.
bool ShortDecimal(std::string_view digits, double& value) {
  constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
  std::size_t i = 0;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) i = 1;
  std::uint64_t m = 0;
  int places = -1;  // digits after the point, -1 before it
  bool anyDigit = false;
  for (; i < digits.size(); ++i) {
    const char c = digits[i];
    if (Digit(c)) {
      m = m * 10 + static_cast<std::uint64_t>(c - '0');
      if (m > kExactLimit) return false;
      if (places >= 0) ++places;
      anyDigit = true;
    } else if (c == '.' && places < 0) {
      places = 0;
    } else {
      return false;
    }
  }
  if (!anyDigit || places > 22) return false;
  const double magnitude = places > 0 ? static_cast<double>(m) / kPowersOfTen[places] : static_cast<double>(m);
  value = negative ? -magnitude : magnitude;
  return true;
}

double Convert(std::string_view number) {
  std::string_view digits = number;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
  if (ShortDecimal(digits, value)) return value;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::general);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    // Either below the smallest or above the largest double; tell which.
    if (DecimalMagnitude(digits) > 0) throw ArithmeticFault(FaultKind::Overflow);
    return digits.front() == '-' ? -0.0 : 0.0;
  }
  if (error != std::errc()) return 0;  // not reached: the scanner passed a number
  if (std::isinf(value)) throw ArithmeticFault(FaultKind::Overflow);
  return value;
}

}  // namespace

double LeadingNumber(std::string_view text) {
  // A text that is a short plain decimal and nothing else (a field of a data
  // file, as a rule) is its own leading number: read it without the scan.
  if (double value; ShortDecimal(text, value)) return value;
  const Prefix prefix = ScanNumber(text);
  if (prefix.end == 0) return 0;
  if (!prefix.hasIgnored) return Convert(text.substr(0, prefix.end));

  // Gather the number without its ignored characters: on the stack when it
  // is of any ordinary length.
  constexpr std::size_t kShort = 128;
  std::array<char, kShort> shortBuffer;
  std::string longBuffer;
  char* out = shortBuffer.data();
  if (prefix.end > kShort) {
    longBuffer.resize(prefix.end);
    out = longBuffer.data();
  }
  std::size_t n = 0;
  for (std::size_t i = 0; i < prefix.end; ++i) {
    if (!Ignored(text[i])) out[n++] = text[i];
  }
  return Convert(std::string_view(out, n));
}

namespace {

bool FieldBlank(char c) { return c == ' ' || c == '\t'; }

bool AllDigits(std::string_view t) {
  if (t.empty()) return false;
  for (const char c : t)
    if (!Digit(c)) return false;
  return true;
}

// What follows a number in its field (after), the number being number.
FieldStatus AfterTheNumber(std::string_view number, std::string_view after) {
  if (after.front() == ',') {
    if (!number.empty() && (number.front() == '-' || number.front() == '+')) number.remove_prefix(1);
    return AllDigits(number) && AllDigits(after.substr(1)) ? FieldStatus::CommaInNumber : FieldStatus::CommaAfter;
  }
  std::size_t i = 0;
  bool tab = false;
  for (; i < after.size() && FieldBlank(after[i]); ++i) tab = tab || after[i] == '\t';
  return tab ? FieldStatus::TabAfter : FieldStatus::TextAfter;
}

}  // namespace

FieldReading ReadFieldNumber(std::string_view field) {
  while (!field.empty() && FieldBlank(field.front())) field.remove_prefix(1);
  while (!field.empty() && FieldBlank(field.back())) field.remove_suffix(1);
  FieldReading result;
  if (field.empty()) return result;
  if (ShortDecimal(field, result.value)) {
    result.status = FieldStatus::Number;
    return result;
  }
  const Prefix prefix = ScanNumber(field, true);
  if (prefix.end == 0) {
    result.status = FieldStatus::NotANumber;
    return result;
  }
  const std::string_view number = field.substr(0, prefix.end);
  try {
    result.value = Convert(number);
  } catch (const ArithmeticFault&) {
    result.value = 0;
    result.status = FieldStatus::TooLarge;
    return result;
  }
  result.status = prefix.end == field.size() ? FieldStatus::Number : AfterTheNumber(number, field.substr(prefix.end));
  if (result.status != FieldStatus::Number) result.value = 0;
  return result;
}

namespace {

// The parts of a written angle.
enum class Mark { None, Degree, Minute, Second, Colon };

struct MarkSpelling {
  std::string_view text;
  Mark mark;
};

// Longer spellings first: two apostrophes are seconds, one is minutes.
constexpr MarkSpelling kMarks[] = {
    {"\xC2\xB0", Mark::Degree}, {"\xC2\xBA", Mark::Degree}, {"\xB0", Mark::Degree},
    {"d", Mark::Degree},        {"''", Mark::Second},       {"\xE2\x80\xB3", Mark::Second},
    {"\"", Mark::Second},       {"s", Mark::Second},        {"'", Mark::Minute},
    {"\xE2\x80\xB2", Mark::Minute}, {"m", Mark::Minute},    {":", Mark::Colon},
};

struct AnglePart {
  std::string_view digits;  // digits with at most one point, at least one digit
  Mark mark;
};

// The parts of one angle, held without allocating: degrees, minutes and
// seconds, and one more to tell that there are too many.
struct AngleParts {
  std::array<AnglePart, 4> items{};
  std::size_t count = 0;

  void push_back(const AnglePart& p) { items[count++] = p; }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const AnglePart& operator[](std::size_t i) const { return items[i]; }
};

bool Blank(char c) { return c == ' ' || c == '\t'; }
bool AsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string_view TrimBlanks(std::string_view t) {
  while (!t.empty() && Blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && Blank(t.back())) t.remove_suffix(1);
  return t;
}

// The value of digits with at most one point; beyond a double's range an
// infinity (so that the range checks refuse it), below it 0.
double DigitsValue(std::string_view digits) {
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::fixed);
  if (error == std::errc::result_out_of_range) {
    const std::string_view whole = digits.substr(0, digits.find('.'));
    value = whole.find_first_not_of('0') != std::string_view::npos ? HUGE_VAL : 0;
  }
  return value;
}

// The whole number of the two characters at `at` of a packed fraction, a
// missing digit counting 0 (".3" is 30 minutes).
int TwoDigits(std::string_view fraction, std::size_t at) {
  int value = 0;
  for (std::size_t i = at; i < at + 2; ++i) value = value * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  return value;
}

// The character at `at`, a whole UTF-8 sequence where one starts there.
std::string_view CharacterAt(std::string_view t, std::size_t at) {
  std::size_t n = 1;
  while (at + n < t.size() && (static_cast<unsigned char>(t[at + n]) & 0xC0) == 0x80) ++n;
  return t.substr(at, n);
}

std::string Quoted(std::string_view text) {
  std::string out(1, '"');
  out += text;
  out += '"';
  return out;
}

// Why a step of ReadAngle refuses the text; empty when the step succeeds.
using Refusal = std::string;

// The hemisphere letter or sign of an angle, taken off the text.
struct AngleSign {
  char letter = 0;  // as typed, 0 when none
  double sign = 1;
};

// Takes a hemisphere letter before or after the angle, or a sign before it,
// off t. A lower-case d, m or s right after a number is a mark instead
// (51d30m15s); s counts as a mark only where d or m has started the marked
// notation, so 37.3015s is south.
Refusal TakeSign(std::string_view& t, AngleKind kind, AngleSign& out) {
  constexpr std::string_view kLetters = "NSEWnsew";
  char letter = 0;
  if (AsciiLetter(t.front())) {
    letter = t.front();
    if (kLetters.find(letter) == std::string_view::npos) return "unknown letter " + Quoted(t.substr(0, 1));
    t = TrimBlanks(t.substr(1));
  }
  if (!t.empty() && AsciiLetter(t.back())) {
    const char c = t.back();
    const std::string_view before = TrimBlanks(t.substr(0, t.size() - 1));
    const bool afterNumber = !before.empty() && (Digit(before.back()) || before.back() == '.');
    const bool mark = afterNumber && (c == 'd' || c == 'm' ||
                                      (c == 's' && t.find_first_of("dm") != std::string_view::npos));
    if (!mark) {
      if (kLetters.find(c) == std::string_view::npos) return "unknown letter " + Quoted(t.substr(t.size() - 1));
      if (letter != 0) return "two hemisphere letters";
      letter = c;
      t = TrimBlanks(t.substr(0, t.size() - 1));
    }
  }
  double sign = 1;
  if (letter != 0) {
    const char upper = letter >= 'a' ? static_cast<char>(letter - 'a' + 'A') : letter;
    const std::string_view other = kind == AngleKind::Latitude ? "EW" : "NS";
    if (other.find(upper) != std::string_view::npos) {
      return Quoted(std::string_view(&letter, 1)) + " is not a " +
             (kind == AngleKind::Latitude ? "latitude letter (N or S)" : "longitude letter (E or W)");
    }
    if (upper == 'S' || upper == 'W') sign = -1;
  }
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    if (letter != 0) return "give a sign or a hemisphere letter, not both";
    if (t.front() == '-') sign = -1;
    t.remove_prefix(1);
  }
  out = AngleSign{letter, sign};
  return {};
}

// Cuts t into its numbers, each with the mark after it: at most three, and
// a number without a mark only last.
Refusal CutParts(std::string_view t, AngleParts& parts) {
  std::size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && Blank(t[i])) ++i;
    const std::size_t start = i;
    bool digitSeen = false;
    bool pointSeen = false;
    for (; i < t.size(); ++i) {
      if (Digit(t[i])) {
        digitSeen = true;
      } else if (t[i] == '.' && !pointSeen) {
        pointSeen = true;
      } else {
        break;
      }
    }
    if (!digitSeen) {
      if (start >= t.size()) return "no angle given";
      return Quoted(CharacterAt(t, start)) + " is not part of an angle";
    }
    AnglePart part{t.substr(start, i - start), Mark::None};
    while (i < t.size() && Blank(t[i])) ++i;
    for (const MarkSpelling& m : kMarks) {
      if (t.substr(i).starts_with(m.text)) {
        part.mark = m.mark;
        i += m.text.size();
        break;
      }
    }
    parts.push_back(part);
    if (parts.size() > 3) return "more than degrees, minutes and seconds";
    if (part.mark == Mark::None) {
      while (i < t.size() && Blank(t[i])) ++i;
      if (i < t.size() && (Digit(t[i]) || t[i] == '.')) {
        return "a number without its mark (\xC2\xB0 ' \" d m s or :)";
      }
      if (i < t.size()) return Quoted(CharacterAt(t, i)) + " is not part of an angle";
    }
  }
  if (parts.empty()) return "no angle given";
  return {};
}

// A lone number without a mark: decimal degrees, or packed DDD.MMSS whose
// minutes and seconds are below 60.
Refusal BareDegrees(std::string_view digits, BareAngle bare, double& degrees) {
  if (bare == BareAngle::Degrees) {
    degrees = DigitsValue(digits);
    return {};
  }
  const std::size_t point = digits.find('.');
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  if (TwoDigits(fraction, 0) >= 60) return "minutes must be below 60";
  if (TwoDigits(fraction, 2) >= 60) return "seconds must be below 60";
  const double packed = DigitsValue(digits);
  if (!std::isfinite(packed)) return "a number beyond every angle";
  degrees = DmsToDeg(packed);
  return {};
}

// Numbers with marks or colons. Ranks 0 degrees, 1 minutes, 2 seconds; they
// rise from part to part, and a last number without a mark is the next rank.
Refusal MarkedDegrees(const AngleParts& parts, double& degrees) {
  const bool colons = parts[0].mark == Mark::Colon;
  int rank = -1;
  degrees = 0;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const AnglePart& p = parts[k];
    const bool last = k + 1 == parts.size();
    int partRank;
    if (colons) {
      if (p.mark != (last ? Mark::None : Mark::Colon)) return "colons stand between degrees, minutes and seconds only";
      partRank = static_cast<int>(k);
    } else if (p.mark == Mark::Colon) {
      return "colons and marks mixed";
    } else if (p.mark == Mark::None) {
      partRank = rank + 1;
    } else {
      partRank = p.mark == Mark::Degree ? 0 : p.mark == Mark::Minute ? 1 : 2;
    }
    if (partRank <= rank) return "degrees, minutes and seconds out of order";
    if (partRank > 2) return "a number after the seconds";
    rank = partRank;
    if (!last && p.digits.find('.') != std::string_view::npos) return "only the last part may have decimals";
    const double value = DigitsValue(p.digits);
    if (partRank == 1 && value >= 60) return "minutes must be below 60";
    if (partRank == 2 && value >= 60) return "seconds must be below 60";
    degrees += partRank == 0 ? value : partRank == 1 ? value / 60 : value / 3600;
  }
  return {};
}

// The range of the kind: latitudes to 90 degrees, longitudes to 180 with a
// hemisphere letter and to 360 without.
Refusal OutOfRange(AngleKind kind, char letter, double degrees) {
  if (kind == AngleKind::Latitude && degrees > 90) return "a latitude lies within -90..90 degrees";
  if (kind == AngleKind::Longitude && letter != 0 && degrees > 180) {
    return "a longitude with E or W lies within 0..180 degrees";
  }
  if (kind == AngleKind::Longitude && degrees > 360) return "a longitude lies within -360..360 degrees";
  return {};
}

}  // namespace

AngleReading ReadAngle(std::string_view text, AngleKind kind, BareAngle bare) {
  AngleReading reading;
  std::string_view t = TrimBlanks(text);
  if (t.empty()) {
    reading.error = "no angle given";
    return reading;
  }
  AngleSign sign;
  AngleParts parts;
  double degrees = 0;
  reading.error = TakeSign(t, kind, sign);
  if (reading.error.empty()) reading.error = CutParts(t, parts);
  if (reading.error.empty()) {
    reading.error = parts.size() == 1 && parts[0].mark == Mark::None ? BareDegrees(parts[0].digits, bare, degrees)
                                                                      : MarkedDegrees(parts, degrees);
  }
  if (reading.error.empty()) reading.error = OutOfRange(kind, sign.letter, degrees);
  if (reading.error.empty()) reading.degrees = sign.sign * degrees;
  return reading;
}

}  // namespace zomerak
