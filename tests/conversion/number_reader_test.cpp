// The leading-number rule: worked examples from the dialogs and data files,
// edges of the grammar, and a cross-check against the C library's strtod.
#include "conversion/number_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "core/fault.h"

namespace zomerak {
namespace {

struct ReadCase {
  const char* source;
  std::string text;
  double value;
};

const ReadCase kCases[] = {
    {"plain decimal", "273741.297", 273741.297},
    {"packed angle, negative", "-37.5730", -37.5730},
    {"editor example: blank inside the number", "12 5.5", 125.5},
    {"blanks, tabs and line feeds anywhere", " \t- 1 2\n.\t5 ", -12.5},
    {"leading plus", "+7", 7},
    {"point with no decimals", "5.", 5},
    {"decimals with no integer digits", ".5", 0.5},
    {"negative decimals only", "-.25", -0.25},
    {"exponent", "1.5E3", 1500},
    {"lower-case exponent with sign", "25e-2", 0.25},
    {"exponent with plus", "2E+2", 200},
    {"blank inside the exponent", "1 e 2", 100},
    {"stops at a letter", "123abc", 123},
    {"stops at a comma: the point is the only separator", "1,5", 1},
    {"stops at a second point", "1.2.3", 1.2},
    {"stops at a carriage return", "4\r5", 4},
    {"trailing field text", "500000.000E", 500000},
    {"exponent letter without digits ends the number", "1e", 1},
    {"exponent sign without digits ends the number", "1e+", 1},
    {"exponent sign then letter", "1e-x", 1},
    {"D is not an exponent", "1.5D3", 1.5},
    {"hexadecimal is not read", "0x1A", 0},
    {"text without a number reads 0: empty", "", 0},
    {"text without a number reads 0: blanks", "   ", 0},
    {"editor example: lone minus sign", "-", 0},
    {"lone point", ".", 0},
    {"sign and point", "-.", 0},
    {"point before an exponent", ".e5", 0},
    {"two signs", "--5", 0},
    {"letters", "abc", 0},
    {"inf is not a number", "inf", 0},
    {"nan is not a number", "nan", 0},
    {"exponent form of zero", "0e999", 0},
    {"correctly rounded: 0.1", "0.1", 0.1},
    {"correctly rounded: halfway case between two doubles", "9007199254740993", 9007199254740992.0},
    {"correctly rounded: long mantissa", "0.30000000000000000000000000000000001", 0.3},
    {"underflow reads 0", "1e-999", 0},
    {"subnormal kept", "4e-320", 4e-320},
    {"largest double", "1.7976931348623157e308", std::numeric_limits<double>::max()},
    {"long run of leading zeros", "0." + std::string(400, '0') + "1e401", 1},
};

TEST(LeadingNumber, Cases) {
  for (const auto& c : kCases) EXPECT_EQ(LeadingNumber(c.text), c.value) << c.source;
}

TEST(LeadingNumber, KeepsTheSignOfAnUnderflow) {
  EXPECT_TRUE(std::signbit(LeadingNumber("-1e-999")));
}

TEST(LeadingNumber, LongTextWithBlanks) {
  // More than any stack buffer: a number spread over blanks.
  std::string text = "1";
  for (int i = 0; i < 300; ++i) text += " 0";
  text += "e-300";
  EXPECT_EQ(LeadingNumber(text), 1);
}

struct OverflowCase {
  const char* source;
  std::string text;
};
const OverflowCase kOverflows[] = {
    {"beyond the largest double", "1e999"},
    {"negative overflow", "-1e999"},
    {"just above the largest double", "1.8e308"},
    {"overflow by digits alone", "1" + std::string(400, '0')},
    {"huge exponent", "1e99999999999999999999"},
    {"blanks do not hide it", "9 e 9 9 9"},
};

TEST(LeadingNumber, TooLargeForADoubleIsAnOverflow) {
  for (const auto& c : kOverflows) {
    try {
      LeadingNumber(c.text);
      ADD_FAILURE() << c.source << " read a value";
    } catch (const ArithmeticFault& fault) {
      EXPECT_EQ(fault.kind(), FaultKind::Overflow) << c.source;
    }
  }
}

// Without blanks and without letters that strtod reads differently (hex,
// inf, nan), the leading number is exactly what strtod reads in the C locale.
TEST(LeadingNumber, AgreesWithStrtodOnTextsWithoutBlanks) {
  const std::string alphabet = "0123456789012345678901234567890123456789..++--eEEe,;d/";
  std::mt19937 random(1990);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 24);
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += alphabet[pick(random)];
    const double expected = std::strtod(text.c_str(), nullptr);
    if (std::isinf(expected)) {
      EXPECT_THROW(LeadingNumber(text), ArithmeticFault) << text;
      continue;
    }
    ASSERT_EQ(LeadingNumber(text), expected) << '"' << text << '"';

    // Blanks scattered anywhere change nothing.
    std::string spread;
    for (const char c : text) {
      spread += c;
      if (random() % 3 == 0) spread += " \t\n"[random() % 3];
    }
    ASSERT_EQ(LeadingNumber(spread), expected) << '"' << spread << '"';
  }
}

}  // namespace
}  // namespace zomerak
