// The texts of Manual Input's copy and paste: the table "Copy" puts on the
// clipboard, and the reading of a pasted point.
#include <gtest/gtest.h>

#include "ui/manual_clipboard.h"

namespace zomerak::testing {
namespace {

struct PasteCase {
  // Printed by SCOPED_TRACE, so a failing row can be told from the others in the loop.
  const char* source;
  const char* pasted;
  // Compared as text, not as values: a plain "145.0" must keep its final zero, while an angle with
  // marks is rebuilt as DDD.MMSSssss.
  std::vector<std::string> numbers;  // empty: not a point, pasted as text
};

// In the marked rows 37 degrees 30' 15.5" S becomes -37.30155, and 0 degrees 0' 5.5" W becomes
// -0.00055, its seconds padded to two digits. The literals are split after a degree or prime mark
// because a hex escape takes in every hex digit that follows, so an unsplit "\xB0" before "30" or
// "E" would be read as one longer escape.
const PasteCase kPastes[] = {
    {"lat, lon with a comma", "-37.3, 145", {"-37.3", "145"}},
    {"E N from a spreadsheet row (tab)", "512345.678\t6234567.891", {"512345.678", "6234567.891"}},
    {"E N H with blanks only", "500000 6000000 12.5", {"500000", "6000000", "12.5"}},
    {"semicolons and a line break at the end", "51.28;-0.0559\r\n", {"51.28", "-0.0559"}},
    {"two lines of a column", "-37.3\n145.0\n", {"-37.3", "145.0"}},
    {"a plus sign is dropped", "+51.3, +0.3", {"51.3", "0.3"}},
    {"blanks around a comma separate nothing more", " 51 , 3 ", {"51", "3"}},
    {"degrees, minutes, seconds with marks and hemispheres", "37\xC2\xB0" "30'15.5\"S, 145\xC2\xB0" "E",
     {"-37.30155", "145"}},
    {"d and m marks, hemisphere first", "S12d30m, W0d18m", {"-12.3", "-0.18"}},
    {"primes and a final number without its mark", "51\xC2\xB0" "28\xE2\x80\xB2" "40, 0\xC2\xB0" "0\xE2\x80\xB2"
     "5.5\xE2\x80\xB3" "W", {"51.284", "-0.00055"}},
    {"a single number is not a point", "51.3", {}},
    {"four numbers are not a point", "1 2 3 4", {}},
    {"words are not a point", "Flinders Peak, Victoria", {}},
    {"a number followed by words", "51.3 north", {}},
    {"minutes of 60 are not an angle", "10\xC2\xB0" "60', 5", {}},
    {"infinity is not a number a person types", "inf, 5", {}},
    {"an empty clipboard", "", {}},
};

TEST(ManualClipboard, PastedTextsThatArePoints) {
  for (const PasteCase& c : kPastes) {
    SCOPED_TRACE(c.source);
    const auto numbers = ParsePastedPoint(c.pasted);
    if (c.numbers.empty()) {
      EXPECT_FALSE(numbers.has_value());
    } else {
      // ASSERT rather than EXPECT: dereferencing an empty optional below is undefined. A failure
      // here also ends the test, leaving later rows unchecked.
      ASSERT_TRUE(numbers.has_value());
      EXPECT_EQ(*numbers, c.numbers);
    }
  }
}

TEST(ManualClipboard, CopiedTableHasCaptionsAndBothColumnsTabSeparated) {
  // The name is padded with blanks on purpose; the expected table has it trimmed. The eleven texts
  // follow the row order, latitude to zone.
  ManualColumnTexts from{"UTM (WGS 84)                        ",
                         {"51.300000000", "-0.300000000", "688999.123", "5686000.456", "10.000", "1", "2", "3",
                          "0.999700", "-2.151234", "30"},
                         true};
  // With false as the last member the zone cell stays empty, although the text here is "0".
  ManualColumnTexts to{"British National Grid",
                       {"51.299876543", "-0.300123456", "530000.000", "180000.000", "-35.000", "4", "5", "6",
                        "0.999601", "-0.004321", "0"},
                       false};
  // Each row has exactly two tabs, even where a cell is empty, so the columns stay aligned when
  // pasted.
  const std::string expected =
      "\tFROM\tTO\n"
      "Map System\tUTM (WGS 84)\tBritish National Grid\n"
      "Latitude (DDD.MMSS)\t51.300000000\t51.299876543\n"
      "Longitude (DDD.MMSS)\t-0.300000000\t-0.300123456\n"
      "Easting\t688999.123\t530000.000\n"
      "Northing\t5686000.456\t180000.000\n"
      "Height\t10.000\t-35.000\n"
      "Geocentric X\t1\t4\n"
      "Geocentric Y\t2\t5\n"
      "Geocentric Z\t3\t6\n"
      "Point Scale\t0.999700\t0.999601\n"
      "Grid Conv (DDD.MMSS)\t-2.151234\t-0.004321\n"
      "TM Zone\t30\t\n"
      "Length Unit\tFeet\tFeet\n";
  EXPECT_EQ(ManualClipboardText(from, to, "Feet"), expected);
}

}  // namespace
}  // namespace zomerak::testing
