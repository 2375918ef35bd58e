// The shared text helpers of the data-file formats.
#include "datafiles/text_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fault.h"

namespace zomerak {
namespace {

struct WidthCase {
  const char* source;
  const char* text;
  int width;
  const char* expected;
};

// Text is trimmed before it is measured, and text that is still too long loses its end, so a
// number keeps its leading digits and gives up decimals. PadLeft does the opposite with the same
// 1234567.890 at width 9.
TEST(FitRight, TrimsThenCutsOrPadsOnTheLeft) {
  const WidthCase cases[] = {
      {"worked example: blanks removed, padded", "  12.5 ", 6, "  12.5"},
      {"worked example: longer text keeps its first characters", "1234567.890", 9, "1234567.8"},
      {"text data file: 13-character easting cut to 11", "12345678.123", 11, "12345678.12"},
      {"field file: easting of 13 characters cut to 12", "123456789.123", 12, "123456789.12"},
      {"exact width", "500000.000", 10, "500000.000"},
      {"empty text gives blanks", "", 4, "    "},
      {"blanks only give blanks", "   ", 3, "   "},
      {"width 0", "abc", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitRight(c.text, static_cast<std::int16_t>(c.width)), c.expected) << c.source;
  }
}

// Nothing is trimmed here, and text that is too long loses its front: 1234567.890 at width 9
// becomes 34567.890, which still looks like a valid number. Callers must know that the text fits.
TEST(PadLeft, RightAlignsAndLosesLeadingCharacters) {
  const WidthCase cases[] = {
      {"worked example: leading characters lost", "1234567.890", 9, "34567.890"},
      {"UKOOA point number", "17", 6, "    17"},
      {"UKOOA line name", "0", 12, "           0"},
      {"blanks are kept, not trimmed", " a ", 5, "   a "},
      {"exact width", "abc", 3, "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadLeft(c.text, static_cast<std::int16_t>(c.width)), c.expected) << c.source;
  }
}

// The view is passed by reference and moves past the comma at each call. Blanks after a comma stay
// in the field, and an exhausted view gives "" again, so "A," and a further call after the last
// field look the same to the caller.
TEST(NextField, CutsFieldsAtCommas) {
  struct Case {
    const char* source;
    const char* text;
    // The loop indexes rests by the position in fields, so both lists of a row need the same
    // length.
    std::vector<std::string> fields;  // successive fields
    std::vector<std::string> rests;   // the text after each cut
  };
  const Case cases[] = {
      {"worked example", "A, 1,2", {"A", " 1", "2", ""}, {" 1,2", "2", "", ""}},
      {"worked example: comma last", "A,", {"A", ""}, {"", ""}},
      {"no comma: the whole text", "no comma here", {"no comma here"}, {""}},
      {"empty fields between commas", ",,x", {"", "", "x"}, {",x", "x", ""}},
  };
  for (const auto& c : cases) {
    std::string_view text = c.text;
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      EXPECT_EQ(NextField(text), c.fields[i]) << c.source << " field " << i;
      EXPECT_EQ(text, c.rests[i]) << c.source << " rest " << i;
    }
  }
}

TEST(NextItem, SplitsAtRunsOfBlanksOnly) {
  std::string_view text = "  512345.5   6123456.25\t1 -2  ";
  EXPECT_EQ(NextItem(text), "512345.5");
  EXPECT_EQ(NextItem(text), "6123456.25\t1");  // a tab is not a separator
  EXPECT_EQ(NextItem(text), "-2");
  EXPECT_EQ(NextItem(text), "");
}

TEST(FormatDms, FixedWidthDegreesMinutesSeconds) {
  struct Case {
    const char* source;
    double value;
    int decimals, degreeWidth;
    bool latitude;
    const char* expected;
  };
  const Case cases[] = {
      {"worked example: latitude, blanks not zeros", 5.030725, 2, 2, true, " 5 3 7.25N"},
      {"worked example: longitude", 118.0905124, 3, 3, false, "118 9 5.124E"},
      {"southern latitude", -5.030725, 2, 2, true, " 5 3 7.25S"},
      {"a west value still says E", -70.3, 2, 3, false, " 7030 0.00E"},
      {"UKOOA header: rotation 45 30", 45.3, 3, 4, false, "  4530 0.000E"},
      {"seconds rounding to 60 carry into the minutes", 5.0359999, 2, 2, true, " 5 4 0.00N"},
      {"minutes carrying into the degrees", 5.5959999, 2, 2, true, " 6 0 0.00N"},
      {"no decimals: seconds in 2 characters", 12.3456, 0, 3, true, " 123456N"},
      {"zero", 0, 3, 3, true, "  0 0 0.000N"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDms(c.value, static_cast<std::int16_t>(c.decimals), static_cast<std::int16_t>(c.degreeWidth), c.latitude),
              c.expected)
        << c.source;
  }
}

// The throw keeps words such as inf or nan out of fixed-width records.
TEST(FormatDms, NotFiniteIsAFaultNotText) {
  EXPECT_THROW(FormatDms(std::numeric_limits<double>::infinity(), 2, 2, true), ArithmeticFault);
  EXPECT_THROW(FormatDms(std::numeric_limits<double>::quiet_NaN(), 2, 2, true), ArithmeticFault);
}

// The arguments are a first column and a width, not a first and last column. Reading past the end
// gives shorter or empty text, and PutColumns overwrites in place without lengthening the record:
// "xyz" at column 9 of 10 leaves "xy".
TEST(Columns, CountFromOneAndStopAtTheEnd) {
  EXPECT_EQ(Columns("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Columns("abcdef", 5, 9), "ef");
  EXPECT_EQ(Columns("abc", 4, 2), "");
  EXPECT_EQ(Columns("abc", 9, 2), "");
  std::string record(10, ' ');
  PutColumns(record, 9, "xyz");
  EXPECT_EQ(record, "        xy");
  PutColumns(record, 1, "S");
  EXPECT_EQ(record, "S       xy");
}

TEST(TrimBlanks, RemovesSpacesOnlyNotTabsOrOtherBytes) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
  // The length 3 is given because a view built from the bare literal would end at its first zero
  // byte and be empty.
  EXPECT_EQ(TrimBlanks(std::string_view("\0x\0", 3)), std::string_view("\0x\0", 3));
  EXPECT_EQ(TrimBlanks("    "), "");
}

}  // namespace
}  // namespace zomerak
