// Number patterns: worked examples from the program's displays and files,
// rounding edges, and a cross-check against the C library's binary rounding.
#include "conversion/number_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include "conversion/number_reader.h"
#include "core/fault.h"

namespace zomerak {
namespace {

struct FormatCase {
  const char* source;
  double value;
  const char* pattern;
  const char* text;
};

const FormatCase kPatternCases[] = {
    // Length and angle patterns.
    {"LengthFormat with 3 decimals", 273741.2974, "0.000", "273741.297"},
    {"LengthFormat 0: whole units, no point", 273741.5, "0", "273742"},
    {"LengthFormat 0: negative half rounds away from zero", -2.5, "0", "-3"},
    {"LengthFormat keeps one digit before the point", 0.25, "0.000", "0.250"},
    {"negative length", -12.3456, "0.000", "-12.346"},
    {"AngleFormat, 5 decimals of a second", 37.301512345678, "0.000000000", "37.301512346"},
    {"AngleFormat, whole seconds", -144.2530, "0.0000", "-144.2530"},
    {"no digit grouping", 10000000, "0.00", "10000000.00"},
    // Decimal rounding: the digits a user typed, not the binary value.
    {"fault fixed: 2.675 is stored as 2.67499999..., shows 2.68", 2.675, "0.00", "2.68"},
    {"fault fixed: 1.005 is stored below 1.005, shows 1.01", 1.005, "0.00", "1.01"},
    {"0.0005 to 3 decimals rounds up", 0.0005, "0.000", "0.001"},
    {"-0.0005 to 3 decimals rounds away from zero", -0.0005, "0.000", "-0.001"},
    {"0.00049 to 3 decimals rounds down", 0.00049, "0.000", "0.000"},
    {"half of the last place, seconds", 12.30155, "0.0000", "12.3016"},
    {"carry through every digit", 9.9995, "0.000", "10.000"},
    {"carry into a new integer digit with no decimals", 99.5, "0", "100"},
    // No minus sign on a shown zero.
    {"edge: -0.0004 shows 0.000, not -0.000", -0.0004, "0.000", "0.000"},
    {"edge: negative zero", -0.0, "0.000", "0.000"},
    {"edge: -0.4 with no decimals", -0.4, "0", "0"},
    {"zero", 0.0, "0.00", "0.00"},
    // Scale factors and convergences.
    {"scale factor", 0.99962613, "##0.000000", "0.999626"},
    {"convergence as packed angle", -1.23456789, "##0.000000", "-1.234568"},
    {"convergence above 100 degrees", 123.4567894, "##0.000000", "123.456789"},
    // UKOOA patterns without a leading zero.
    {"#.0 of 0.5 shows no leading zero", 0.5, "#.0", ".5"},
    {"#.0 of -0.25 rounds away from zero to -.3", -0.25, "#.0", "-.3"},
    {"#.0 translation", -87.0, "#.0", "-87.0"},
    {"#.000 rotation", 0.554, "#.000", ".554"},
    {"#.000 semi-major axis", 6378137.0, "#.000", "6378137.000"},
    {"#.0000000 inverse flattening", 298.257223563, "#.0000000", "298.2572236"},
    {"#.0000000 scale in ppm", -0.2263, "#.0000000", "-.2263000"},
    {"#.0 rounding up to a whole unit gains its digit", 0.96, "#.0", "1.0"},
    {"edge: #.0 of zero", 0.0, "#.0", ".0"},
    {"edge: #.0 of -0.04 is a zero without sign", -0.04, "#.0", ".0"},
    // Zero-padded patterns of the DMS fields.
    {"eight-digit packed angle", 50307.25, "00000000.00", "00050307.25"},
    {"eight-digit packed angle, no decimals", 1180905.124, "00000000", "01180905"},
    {"spheroid editor rotation field", -0.35, "###0.00000", "-0.35000"},
    // Magnitudes.
    {"large value in a fixed pattern", 1e20, "0.0", "100000000000000000000.0"},
    {"tiny value in a fixed pattern", 1e-300, "0.000", "0.000"},
};

TEST(FormatNumber, Patterns) {
  for (const auto& c : kPatternCases) {
    EXPECT_EQ(FormatNumber(c.value, c.pattern), c.text) << c.source;
  }
  // The longest text any pattern can make fits the caller's buffer.
  const std::string largest = "17976931348623157" + std::string(292, '0');
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::max(), "0"), largest);
  EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::max(),
                         std::string(40, '0') + "." + std::string(40, '0')),
            "-" + largest + "." + std::string(40, '0'));
}

const FormatCase kGeneralCases[] = {
    {"false easting", 500000, "", "500000"},
    {"scale factor", 0.9996, "", "0.9996"},
    {"false northing", 10000000, "", "10000000"},
    {"inverse flattening", 298.257223563, "", "298.257223563"},
    {"negative", -1.5, "", "-1.5"},
    {"zero", 0, "", "0"},
    {"edge: negative zero", -0.0, "", "0"},
    {"International yard 0.9144000000000001 shows 0.9144", 0.9144000000000001, "", "0.9144"},
    {"American yard 0.9144017999999999 shows 0.9144018", 0.9144017999999999, "", "0.9144018"},
    {"Malay yard", 0.9143992043, "", "0.9143992043"},
    {"International foot", 0.3048, "", "0.3048"},
    {"15 significant digits kept", 123456789.012345, "", "123456789.012345"},
    {"16th digit rounded half away from zero", 0.1234567890123456, "", "0.123456789012346"},
    {"rounding to 15 digits drops the trailing zeros it makes", 1.00000000000000022, "", "1"},
    {"0.1 + 0.2 shows 0.3", 0.1 + 0.2, "", "0.3"},
    {"edge: largest plain whole number", 999999999999999, "", "999999999999999"},
    {"edge: rounding to 15 digits reaches 1E+15", 999999999999999.9, "", "1E+15"},
    {"edge: 1e15 is in exponent form", 1e15, "", "1E+15"},
    {"edge: 1e-5 is plain", 0.00001, "", "0.00001"},
    {"edge: 1.5e-6 is in exponent form", 0.0000015, "", "1.5E-06"},
    {"exponent of three digits", -3e300, "", "-3E+300"},
    {"smallest subnormal: its shortest text is 5e-324", 4.9406564584124654e-324, "", "5E-324"},
};

// A packed angle as the dialogs, the command line and the text data file
// show it: degrees in, text of the pattern out. Each "fault fixed" row shows
// the text the old packing gave (seconds left unrounded for the pattern to
// round as a plain number).
struct AngleCase {
  const char* source;
  double degrees;
  const char* pattern;
  const char* text;
};

constexpr double Dms(double d, double m, double s) { return d + m / 60 + s / 3600; }

const AngleCase kAngleCases[] = {
    {"fault fixed: 10 59 59.6 whole seconds was 10.5960", Dms(10, 59, 59.6), "0.0000", "11.0000"},
    {"fault fixed: convergence -(6 59 59.996) was -6.596000", -Dms(6, 59, 59.996), "##0.000000",
     "-7.000000"},
    {"fault fixed: 10 59 59.99996 at 4 decimals was 10.59600000", Dms(10, 59, 59.99996),
     "0.00000000", "11.00000000"},
    {"seconds within 0.000005 of 60 carry at 5 decimals", Dms(10, 59, 59.9999951), "0.000000000",
     "11.000000000"},
    {"fault fixed: 9 59 59.999999964 at 8 decimals was 9.999999999996 (9 deg 99' 99.99\")",
     10 - 1e-11, "0.000000000000", "9.595999999996"},
    {"fault fixed: 0 30 59.99 at 1 decimal was 0.30600", Dms(0, 30, 59.99), "0.00000", "0.31000"},
    {"AngleFormat default, 37 30 15", 37.50416666666667, "0.000000000", "37.301500000"},
    {"AngleFormat default, 145 07 06.123", Dms(145, 7, 6.123), "0.000000000", "145.070612300"},
    {"convergence 1 23 45.678 to two decimals", Dms(1, 23, 45.678), "##0.000000", "1.234568"},
    {"west longitude minus half a degree", -0.5, "0.000000000", "-0.300000000"},
    {"whole turn less 0.00001\" at 4 decimals shows 0", 360 - 1e-5 / 3600, "0.00000000",
     "0.00000000"},
    {"359 59 59.99999 at 5 decimals stays", Dms(359, 59, 59.99999), "0.000000000",
     "359.595999999"},
    {"a negative hair shows zero without a minus", -1e-12, "0.0000", "0.0000"},
};

TEST(FormatPackedAngle, SecondsRoundedForThePatternThenCarried) {
  for (const AngleCase& c : kAngleCases) {
    EXPECT_EQ(FormatPackedAngle(c.degrees, ParsePattern(c.pattern)), c.text) << c.source;
  }
}

TEST(FormatGeneral, FifteenDigitsNoTrailingZeros) {
  for (const auto& c : kGeneralCases) {
    EXPECT_EQ(FormatGeneral(c.value), c.text) << c.source;
    EXPECT_EQ(FormatNumber(c.value, ""), c.text) << c.source << " (empty pattern)";
  }
}

TEST(FormatNumberTo, WritesIntoTheCallersBuffer) {
  NumberBuffer buffer;
  const NumberPattern pattern = ParsePattern("#.000");
  const std::string_view first = FormatNumberTo(buffer, 6378137, pattern);
  EXPECT_EQ(first, "6378137.000");
  EXPECT_EQ(first.data(), buffer.data());
  EXPECT_EQ(FormatNumberTo(buffer, -0.0004, ParsePattern("0.000")), "0.000");
}

struct FaultCase {
  const char* source;
  double value;
  FaultKind kind;
};
const FaultCase kFaultCases[] = {
    {"NaN is an invalid argument, never \"nan\"", std::numeric_limits<double>::quiet_NaN(),
     FaultKind::InvalidArgument},
    {"infinity is an overflow, never \"inf\"", std::numeric_limits<double>::infinity(),
     FaultKind::Overflow},
    {"minus infinity is an overflow", -std::numeric_limits<double>::infinity(),
     FaultKind::Overflow},
};

TEST(FormatNumber, NonFiniteValuesAreFaults) {
  for (const auto& c : kFaultCases) {
    for (const char* pattern : {"", "0.000", "#.0"}) {
      try {
        FormatNumber(c.value, pattern);
        ADD_FAILURE() << c.source << " with \"" << pattern << "\" gave text";
      } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(fault.kind(), c.kind) << c.source;
      }
    }
  }
}

TEST(ParsePattern, ReadsTheProgramsPatterns) {
  struct Case {
    const char* pattern;
    bool general;
    int minIntegerDigits, decimals;
  };
  const Case cases[] = {
      {"", true, 0, 0},
      {"0", false, 1, 0},
      {"0.000", false, 1, 3},
      {"#.0", false, 0, 1},
      {"##0.000000", false, 1, 6},
      {"00000000.00", false, 8, 2},
      {"###0.00000", false, 1, 5},
  };
  for (const auto& c : cases) {
    const NumberPattern p = ParsePattern(c.pattern);
    EXPECT_EQ(p.general, c.general) << c.pattern;
    if (!c.general) {
      EXPECT_EQ(p.minIntegerDigits, c.minIntegerDigits) << c.pattern;
      EXPECT_EQ(p.decimals, c.decimals) << c.pattern;
    }
  }
  for (const char* bad : {"0,000", "0.0#", "0.0.0", "E+00", "x"}) {
    EXPECT_THROW(ParsePattern(bad), std::invalid_argument) << bad;
  }
  EXPECT_THROW(ParsePattern("0." + std::string(kMaxPatternDigits + 1, '0')), std::invalid_argument);
}

// The shortest decimal digits of |v| and the place of the first one.
struct Shortest {
  std::string digits;
  int exponent;
};
Shortest ShortestOf(double v) {
  char text[64];
  const auto r =
      std::to_chars(text, text + sizeof text, std::fabs(v), std::chars_format::scientific);
  const std::string s(text, r.ptr);
  Shortest out{"", 0};
  const auto e = s.find('e');
  for (std::size_t i = 0; i < e; ++i) {
    if (s[i] != '.') out.digits += s[i];
  }
  out.exponent = std::stoi(s.substr(e + 1));
  return out;
}

// The C library rounds the exact binary value; the patterns round the
// shortest decimal text. They must agree except where that text ends in a 5
// exactly at the first hidden place (there the pattern is the one away from
// zero), or where the pattern asks for more digits than that text has.
// Fixed patterns near the edges of the layout written straight from the
// scaled value (a decimal tie that the double lies just below, a carry into
// a new integer digit, a rounded-away sign, zeros before the point, the
// largest scaled value written that way and the first beyond it). Expected
// texts: the decimal rounding by hand.
TEST(FormatNumber, FixedLayoutEdges) {
  struct Case {
    double value;
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {2.675, "0.00", "2.68"},           {1.005, "0.00", "1.01"},
      {-0.0004, "0.000", "0.000"},       {-0.0005, "0.000", "-0.001"},
      {0.5, "000", "001"},               {123.4, "0000.00", "0123.40"},
      {0.25, "#.0", ".3"},               {999.9996, "0.000", "1000.000"},
      {-1e-300, "0.000", "0.000"},       {7, "0.", "7."},
      {4503599627370495.0, "0", "4503599627370495"},
      {4503599627370497.0, "0.0", "4503599627370497.0"},
      {450359962737.0495, "0.000", "450359962737.050"},
      {0.123456789012345, "0.000000000000000", "0.123456789012345"},
      {5876543.2105, "0.000", "5876543.211"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected) << c.value << " with " << c.pattern;
  }
}

TEST(FormatNumber, AgreesWithBinaryRoundingExceptOnDecimalTies) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> scale(-6, 9);
  std::uniform_int_distribution<int> decimalsOf(0, 8);
  int ties = 0;
  for (int i = 0; i < 200000; ++i) {
    const int decimals = decimalsOf(random);
    double v = mantissa(random) * std::pow(10.0, scale(random));
    if (i % 4 == 0) {
      // Values with few digits, where decimal ties are common.
      v = std::round(v * 1e4) / 1e4;
    }
    const std::string pattern = decimals > 0 ? "0." + std::string(decimals, '0') : "0";
    const std::string ours = FormatNumber(v, pattern);
    char reference[512];
    std::snprintf(reference, sizeof reference, "%.*f", decimals, v);
    std::string ref = reference;
    if (ref.find_first_not_of("-0.") == std::string::npos && ref[0] == '-') ref.erase(0, 1);
    if (ours == ref) continue;
    const Shortest s = ShortestOf(v);
    const int hidden = s.exponent + 1 + decimals;  // index of the first hidden digit
    if (hidden >= static_cast<int>(s.digits.size())) {
      // More decimals than the double has digits: the pattern shows zeros
      // where the C library shows the binary value's noise, and the text
      // reads back to the very same double.
      ASSERT_EQ(LeadingNumber(ours), v) << v << " with " << pattern << ": " << ours;
      continue;
    }
    ASSERT_TRUE(hidden >= 0 && hidden == static_cast<int>(s.digits.size()) - 1 &&
                s.digits[hidden] == '5')
        << v << " with " << pattern << ": " << ours << " vs " << ref;
    ASSERT_GT(std::fabs(LeadingNumber(ours)), std::fabs(LeadingNumber(ref)))
        << v << ": a tie must round away from zero";
    ++ties;
  }
  EXPECT_GT(ties, 0) << "the table of values never reached a decimal tie";
}

}  // namespace
}  // namespace zomerak
