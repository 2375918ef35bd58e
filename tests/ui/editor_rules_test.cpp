// The rules the editors and the file-format dialog apply to texts, without
// their windows: number keys, number texts without exponent, table names and
// the input layout of a text data line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "conversion/number_reader.h"
#include "ui/editor_fields.h"
#include "ui/file_conv_form.h"

namespace zomerak::testing {
namespace {

// Row shape shared by the two tables of number texts: source names the row in a failure message,
// value goes into the writer, and text must come back character for character.
struct PlainCase {
  const char* source;
  double value;
  const char* text;
};

// The rows lie on both sides of the points where the general form turns to an exponent. Zeros fill
// the gap to the decimal point: 1.5e-7 gets six of them before its 15, and the fifteen digits of
// 1.23456789012345e20 get six after them.
const PlainCase kPlain[] = {
    {"whole number as the general form", 500000, "500000"},
    {"fraction as the general form", 0.9996, "0.9996"},
    {"zero", 0, "0"},
    {"packed angle", -36.302145, "-36.302145"},
    {"1e-5 is still plain in the general form", 1e-5, "0.00001"},
    {"below 1e-5 the general form has an exponent", 1.5e-7, "0.00000015"},
    {"negative tiny value", -1.25e-9, "-0.00000000125"},
    {"1e15 gets an exponent in the general form", 1e15, "1000000000000000"},
    {"fifteen digits then zeros", 1.23456789012345e20, "123456789012345000000"},
    {"mantissa digits straddling the point", 1.2345678e17, "123456780000000000"},
    {"fifteen significant digits, rounded", 2.0 / 3.0, "0.666666666666667"},
    {"not a number from a damaged file", std::numeric_limits<double>::quiet_NaN(), "0"},
    {"infinity from a damaged file", -std::numeric_limits<double>::infinity(), "0"},
};

TEST(EditorRules, NumbersAreWrittenWithoutExponentAndReadBackTheSame) {
  for (const PlainCase& c : kPlain) {
    SCOPED_TRACE(c.source);
    const std::string text = PlainDecimalText(c.value);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos);
    // Read back, the text gives the number the general form stands for.
    if (std::isfinite(c.value)) {
      // Fifteen digits can lose the end of a double, so the tolerance is relative: 2/3 is written
      // 0.666666666666667, about 3.3e-16 off, and 6.7e-15 is allowed. For zero the tolerance is
      // zero as well, which demands an exact match.
      EXPECT_NEAR(LeadingNumber(text), c.value, std::abs(c.value) * 1e-14);
    }
  }
}

// The text a stored number is shown with when the editors' pattern would
// round it: every digit it needs, no exponent, and it reads back exactly.
const PlainCase kExact[] = {
    {"whole number", 500000, "500000"},
    {"Airy 1830 semi-major axis", 6377563.396, "6377563.396"},
    {"a third: seventeen digits where the general form keeps fifteen", 1.0 / 3.0, "0.3333333333333333"},
    {"two thirds", 2.0 / 3.0, "0.6666666666666666"},
    {"small value", 1.5e-7, "0.00000015"},
    {"large value", 1.25e16, "12500000000000000"},
    {"negative zero shows without its sign", -0.0, "0"},
    {"not a number from a damaged file", std::numeric_limits<double>::quiet_NaN(), "0"},
};

TEST(EditorRules, ExactTextsReadBackAsTheStoredNumber) {
  for (const PlainCase& c : kExact) {
    SCOPED_TRACE(c.source);
    const std::string text = ExactDecimalText(c.value);
    EXPECT_EQ(text, c.text);
    // NaN is written as 0 and equals nothing, itself included, so it has no read-back to compare.
    // Negative zero does pass the exact comparison, because 0.0 and -0.0 compare equal.
    if (std::isfinite(c.value)) {
      EXPECT_EQ(LeadingNumber(text), c.value);
    }
  }
}

struct ShownCase {
  const char* source;
  const char* patternText;
  double value;
  const char* shown;
};

// A pattern text stays, trailing zeros included, when it reads back as the value: 6378137.000 is
// 6378137. Otherwise the full text replaces it, as 0.12346 gives way to 0.1234567.
const ShownCase kExactlyShown[] = {
    {"the pattern holds the value: pattern kept", "6378137.000", 6378137, "6378137.000"},
    {"no length decimals would drop the millimetres", "6377563", 6377563.396, "6377563.396"},
    {"five decimals would drop the sixth", "0.12346", 0.1234567, "0.1234567"},
    {"rounded to zero", "0", 0.06155, "0.06155"},
};

TEST(EditorRules, APatternTextIsKeptOnlyWhenItHoldsTheValue) {
  for (const ShownCase& c : kExactlyShown) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(ExactlyShown(c.patternText, c.value), c.shown);
  }
}

// Codes 8 and 22 have to pass, or Backspace and pasting would be dead in a number field. The last
// row is a digit to Unicode but not one a number text may hold, so a general digit test would not
// do here.
TEST(EditorRules, NumberFieldsTakeDigitsPointMinusAndControlKeysOnly) {
  struct Row {
    const char* source;
    char32_t key;
    bool taken;
  } rows[] = {{"digit 0", U'0', true},      {"digit 9", U'9', true},       {"point", U'.', true},
              {"minus", U'-', true},        {"blank", U' ', true},         {"backspace", 8, true},
              {"Ctrl+V paste", 22, true},   {"code 1", 1, true},           {"plus", U'+', false},
              {"comma", U',', false},       {"exponent letter", U'E', false}, {"letter", U'a', false},
              {"code 127 delete", 127, false}, {"NUL", 0, false},          {"non-Latin digit", U'\u0663', false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.source);
    EXPECT_EQ(IsNumberKey(r.key), r.taken);
  }
}

// An empty optional means overflow, not a missing number: empty text and a lone minus read as 0.
// Overflow needs no exponent, since a 1 with 400 zeros also exceeds the largest double, about
// 1.8e308.
TEST(EditorRules, FieldNumberRefusesOnlyTextsTooLargeForADouble) {
  EXPECT_EQ(FieldNumber("12 5.5"), 125.5);
  EXPECT_EQ(FieldNumber("-"), 0.0);
  EXPECT_EQ(FieldNumber(""), 0.0);
  EXPECT_FALSE(FieldNumber("1e999").has_value());
  EXPECT_FALSE(FieldNumber(std::string("1") + std::string(400, '0')).has_value());
}

// A table name has a fixed width of 36, and TextOf returns the padding too, so the expected names
// carry their trailing blanks.
TEST(EditorRules, TableNamesAreTrimmedAndFitTo36) {
  struct Row {
    const char* source;
    const char* typed;
    const char* name;
  } rows[] = {
      {"short name padded", "WGS 84", "WGS 84                              "},
      {"blanks around removed", "   GDA 94   ", "GDA 94                              "},
      {"inner blanks kept", "a  b", "a  b                                "},
      {"exactly 36", "123456789012345678901234567890123456", "123456789012345678901234567890123456"},
      {"37 cut", "1234567890123456789012345678901234567", "123456789012345678901234567890123456"},
      {"blanks only", "      ", "                                    "},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.source);
    EXPECT_EQ(TextOf(TableName(r.typed)), r.name);
  }
}

// The mask is a sum of bits: the first choice adds 1, latitude and longitude 2, geocentric 8,
// height 16 and the last choice 32. Easting and northing, 4, has no flag of its own and stands in
// when neither other position is chosen.
struct InputCase {
  const char* source;
  InputChoices choices;
  std::uint16_t mask;
  bool heightDropped;
};

TEST(EditorRules, InputLayoutHoldsOnePositionAndNoHeightWithGeocentric) {
  const InputCase cases[] = {
      {"the default layout", {true, true, false, true, true}, 51, false},
      {"latitude wins over geocentric", {false, true, true, true, false}, 2 + 16, false},
      {"geocentric drops the height", {true, false, true, true, true}, 1 + 8 + 32, true},
      {"geocentric without height", {false, false, true, false, false}, 8, false},
      {"no position chosen reads as easting and northing", {false, false, false, false, false}, 4, false},
      {"easting, northing and height", {true, false, false, true, false}, 1 + 4 + 16, false},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.source);
    const InputMask m = InputMaskOf(c.choices);
    EXPECT_EQ(m.mask, c.mask);
    // The flag reports a height that was asked for and taken away, so geocentric without a height
    // leaves it false.
    EXPECT_EQ(m.heightDropped, c.heightDropped);
  }
}

}  // namespace
}  // namespace zomerak::testing
