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

#include "core/fault.h"

namespace zomerak {

namespace {

bool Ignored(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

struct Prefix {
  std::size_t end = 0;      // one past the last character of the number in text
  bool hasIgnored = false;  // ignored characters stand before end
};

// Finds the longest leading number of text.
Prefix ScanNumber(std::string_view text) {
  enum State { Start, Sign, Integer, BarePoint, Fraction, ExponentMark, ExponentSign, Exponent };
  State state = Start;
  Prefix found;
  bool ignoredSeen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (Ignored(c)) {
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

double Convert(std::string_view number) {
  std::string_view digits = number;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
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

}  // namespace zomerak
