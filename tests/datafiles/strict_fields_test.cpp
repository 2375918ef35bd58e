// Garbage is no point: every reader takes a coordinate only from a field
// that holds one number, angles of text data files as the angle reader of
// the command line takes them, and a line that holds anything else fails
// (or, where the format says so, is no point) with a reason that names the
// field. Each fixture below was written as a point, or dropped without a
// word, before.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "conversion/file_types.h"
#include "conversion/settings.h"
#include "datafiles/run_state.h"
#include "engine_fixture.h"

namespace zomerak::testing {
namespace {

// A field-file record in its columns: code 1-2, blank, name 4-23, easting
// 24-35, northing 36-48, height 49-57.
std::string FieldRecord(const char* east, const char* north, const char* height) {
  char record[128];
  std::snprintf(record, sizeof record, "%-2s %-20.20s%12s%13s%9s", " 2", "PEG 1", east, north, height);
  return record;
}

// A UKOOA position record: latitude 26-35, longitude 36-46, easting 47-55,
// northing 56-64, height 65-70.
std::string UkooaRecord(const char* lat, const char* lon, const char* east, const char* north, const char* height) {
  char record[128];
  std::snprintf(record, sizeof record, "S%-12s%12s%-10s%-11s%9s%9s%6s", "LINE1", "", lat, lon, east, north, height);
  return record;
}

constexpr std::uint16_t kNameLatLonHeight = 1 | 2 | 16;
constexpr std::uint16_t kNameGridHeight = 1 | 4 | 16;
constexpr std::uint16_t kDefaultText = 1 | 2 | 16 | 32;  // the command line's txt default, 51

struct Fixture {
  const char* source;  // "was ...": what the line gave before
  std::int16_t in;
  std::uint16_t inMask;
  std::string line;
  std::string reason;  // empty: the line is a point, written as output says
  std::string output = {};
  bool failed = true;  // with a reason: failed (true) or no point (false)
};

class StrictFields : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    store.SecondsDecimals = 3;
    SetPrecisionFormats(store);
  }

  void Check(const Fixture& c) {
    // Grid lines in UTM zone 55 south; text lines with angles out as text,
    // every other line out as XYZ in the same system.
    Use(kUtmGrs80, kUtmGrs80);
    UseZone(55);
    const bool angles = c.in == kTextFile && (c.inMask & 2) != 0;
    Types(c.in, angles ? kTextFile : kXyzPointsFile);
    store.InputFieldMask = c.inMask;
    store.OutputFieldMask = kNameLatLonHeight;
    const std::vector<std::string> out = Convert(c.line + "\r\n");
    ASSERT_EQ(last.outcome, RunOutcome::Completed) << c.source;
    if (c.reason.empty()) {
      EXPECT_EQ(out, std::vector<std::string>{c.output}) << c.source;
      EXPECT_TRUE(last.reports.empty()) << c.source << ": " << (last.reports.empty() ? "" : last.reports[0].reason);
      return;
    }
    EXPECT_TRUE(out.empty()) << c.source << ": " << (out.empty() ? "" : out[0]);
    EXPECT_EQ(last.pointsFailed, c.failed ? 1 : 0) << c.source;
    ASSERT_EQ(last.reports.size(), 1u) << c.source;
    EXPECT_EQ(last.reports[0].line, 1) << c.source;
    EXPECT_EQ(last.reports[0].reason, c.reason) << c.source;
  }
};

const std::string kLatitude60 = "failed: the latitude is not an angle: minutes must be below 60";

TEST_F(StrictFields, AnglesOfTextDataFiles) {
  const Fixture cases[] = {
      {"was 37.000268 N: degree sign, minutes, seconds and S in UTF-8", kTextFile, kNameLatLonHeight,
       "P2, 37\xC2\xB0" "30'15\"S, 145\xC2\xB0" "00'30\"E, 12.5", "", "P2, -37.3015000, 145.0030000,    12.500"},
      {"was 37.000268 N: the same in ISO 8859-1", kTextFile, kNameLatLonHeight,
       "P2, 37\xB0" "30'15\"S, 145\xB0" "00'30\"E, 12.5", "", "P2, -37.3015000, 145.0030000,    12.500"},
      {"d m s letters and a west longitude", kTextFile, kNameLatLonHeight, "P3, 37d30m15sS, W70d30m, 1", "",
       "P3, -37.3015000, -70.3000000,     1.000"},
      {"colons", kTextFile, kNameLatLonHeight, "P4, -37:30:15, 145:00:30, 1", "",
       "P4, -37.3015000, 145.0030000,     1.000"},
      {"was -38 00 15: 60 minutes", kTextFile, kNameLatLonHeight, "P5, -37.6015, 145.0030, 1", kLatitude60},
      {"was over the pole: latitude -91", kTextFile, kNameLatLonHeight, "P6, -91.0, 145.0030, 1",
       "failed: the latitude is not an angle: a latitude lies within -90..90 degrees"},
      {"was east: a latitude letter on the longitude", kTextFile, kNameLatLonHeight, "P7, 37.3S, 145.3N, 1",
       "failed: the longitude is not an angle: \"N\" is not a longitude letter (E or W)"},
      {"was 0: inf", kTextFile, kNameLatLonHeight, "P8, -37.3, inf, 1",
       "failed: the longitude is not an angle: unknown letter \"i\""},
      {"was 0: an empty latitude", kTextFile, kNameLatLonHeight, "P9, , 145.3, 1", "failed: the latitude is empty"},
      {"was 0: a missing longitude", kTextFile, kNameLatLonHeight, "P10, -37.3", "failed: the longitude is missing"},
      {"was a point at 0, 0 with the last line's name: no commas", kTextFile, kNameLatLonHeight, "P11 -37.3 145.3 1",
       std::string(kNoCommas)},
  };
  for (const Fixture& c : cases) Check(c);
}

// Under --angles degrees a bare number is decimal degrees; the marked
// notations read the same, and 37.6 is no longer 60 minutes.
TEST_F(StrictFields, DecimalDegreesInTextDataFiles) {
  store.DecimalDegrees = kTrue16;
  const Fixture cases[] = {
      {"decimal degrees", kTextFile, kNameLatLonHeight, "P1, -37.6, 145.25, 1", "", "P1, -37.6000000, 145.2500000,     1.000"},
      {"marks", kTextFile, kNameLatLonHeight, "P2, 37\xC2\xB0" "36'S, 145\xC2\xB0" "15'E, 1", "",
       "P2, -37.6000000, 145.2500000,     1.000"},
      {"was over the pole: latitude -91", kTextFile, kNameLatLonHeight, "P3, -91, 145, 1",
       "failed: the latitude is not an angle: a latitude lies within -90..90 degrees"},
  };
  for (const Fixture& c : cases) Check(c);
}

TEST_F(StrictFields, NumbersThatAreNotNumbers) {
  const std::string point = "  512345.500  6123456.250    12.500";
  const std::string flat = "  512345.500  6123456.250     0.000";
  const Fixture cases[] = {
      // text data file, name, easting, northing, height
      {"was easting 0: nan", kTextFile, kNameGridHeight, "P1, nan, 6123456.25, 12.5",
       "failed: the easting is not a number"},
      {"was easting 0: -inf", kTextFile, kNameGridHeight, "P1, -inf, 6123456.25, 12.5",
       "failed: the easting is not a number"},
      {"was easting 0: empty", kTextFile, kNameGridHeight, "P1, , 6123456.25, 12.5", "failed: the easting is empty"},
      {"was northing 0: missing", kTextFile, kNameGridHeight, "P1, 512345.5", "failed: the northing is missing"},
      {"was taken without its unit", kTextFile, kNameGridHeight, "P1, 512345.5 m, 6123456.25, 12.5",
       "failed: the easting holds more than a number"},
      {"was 5123455.5: a blank inside the number", kTextFile, kNameGridHeight, "P1, 51234 55.5, 6123456.25, 12.5",
       "failed: the easting holds more than a number"},
      {"was height 0: nan", kTextFile, kNameGridHeight, "P1, 512345.5, 6123456.25, nan",
       "failed: the height is not a number"},
      {"was height 0: inf", kTextFile, kNameGridHeight, "P1, 512345.5, 6123456.25, inf",
       "failed: the height is not a number"},
      {"was height 0: text", kTextFile, kNameGridHeight, "P1, 512345.5, 6123456.25, unknown",
       "failed: the height is not a number"},
      {"a missing height reads 0", kTextFile, kNameGridHeight, "P1, 512345.5, 6123456.25", "", flat},
      {"an empty height reads 0", kTextFile, kNameGridHeight, "P1, 512345.5, 6123456.25,  ", "", flat},
      {"was X 0: geocentric X, Y, Z", kTextFile, 8, "nan, 2916301.6582, -3454013.1050",
       "failed: the X is not a number"},
      // points file
      {"was a point at 512345.56123456, 0: tab-separated", kPointsFile, 0, "512345.5\t6123456.25\t12.5\tTREE",
       std::string(kTabsNotCommas)},
      {"was northing 0: inf", kPointsFile, 0, "512345.5, inf, 12.5, TREE", "failed: the northing is not a number"},
      {"was northing 0: missing", kPointsFile, 0, "512345.5", "failed: the northing is missing"},
      {"was height 12: a unit after it", kPointsFile, 0, "512345.5, 6123456.25, 12 m, TREE",
       "failed: the height holds more than a number"},
      {"an empty height reads 0", kPointsFile, 0, "512345.5, 6123456.25, , TREE", "", flat},
      {"the no-height mark stays", kPointsFile, 0, "512345.5, 6123456.25, -9999, TREE", "", flat},
      // XYZ points file
      {"was 512345: a decimal comma", kXyzPointsFile, 0, "512345,5 6123456.25 12.5",
       "failed: the easting holds a comma (the decimal point is \".\")"},
      {"was height 0: nan", kXyzPointsFile, 0, "512345.5 6123456.25 nan", "failed: the height is not a number"},
      {"was height 0: -inf", kXyzPointsFile, 0, "512345.5 6123456.25 -inf", "failed: the height is not a number"},
      {"later items are still ignored", kXyzPointsFile, 0, "512345.5 6123456.25 12.5 TREE", "", point},
      // coast file (the pen code rule stays)
      {"was a point at 0, 2: a word for the easting", kCoastFile, 0, "Survey 2 1", "failed: the easting is not a number"},
      {"was northing 6123456: a decimal comma", kCoastFile, 0, "512345.5 6123456,25 -2",
       "failed: the northing holds a comma (the decimal point is \".\")"},
      // field file
      {"was 512345.5: a unit in the easting columns", kFieldFile, 21, FieldRecord("512345.5 m", "6123456.25", "12.5"),
       "failed: the easting holds more than a number"},
      {"was 6123456: a decimal comma in the northing columns", kFieldFile, 21,
       FieldRecord("512345.5", "6123456,25", "12.5"), "failed: the northing holds a comma (the decimal point is \".\")"},
      {"was height 0: nan", kFieldFile, 21, FieldRecord("512345.5", "6123456.25", "nan"),
       "failed: the height is not a number"},
      {"a blank height reads 0", kFieldFile, 21, FieldRecord("512345.5", "6123456.25", ""), "", flat},
      {"was northing 46123456.25: an easting that runs into the northing columns", kFieldFile, 21,
       " 2 PEG 1               12345678.1234  6123456.25     12.5",
       "failed: the northing holds more than a number"},
      // UKOOA position records
      {"was easting 0: nan", kUkooaFile, 0, UkooaRecord("", "", "nan", "6123456.2", "12.5"),
       "failed: the easting is not a number"},
      {"was height 0: text", kUkooaFile, 0, UkooaRecord("", "", "512345.5", "6123456.2", "depth"),
       "failed: the height is not a number"},
      {"was 38 00 15 S: 60 minutes", kUkooaFile, 0, UkooaRecord("376015.00S", "1450030.00E", "", "", "12.5"),
       kLatitude60},
      {"was 99 minutes and 99.99 seconds", kUkooaFile, 0, UkooaRecord("999999.99S", "1450030.00E", "", "", "12.5"),
       kLatitude60},
      {"was over the pole", kUkooaFile, 0, UkooaRecord("951530.25N", "1450030.00E", "", "", "12.5"),
       "failed: the latitude is not an angle: a latitude lies within 0..90 degrees N or S"},
      {"was 45 15 0 N: a letter O for a zero", kUkooaFile, 0, UkooaRecord("4515O0.25N", "1450030.00E", "", "", "12.5"),
       "failed: the latitude is not an angle: its degrees, minutes or seconds are not plain numbers"},
      {"was north: another letter", kUkooaFile, 0, UkooaRecord("451530.25X", "1450030.00E", "", "", "12.5"),
       "failed: the latitude is not an angle: the hemisphere letter is not N or S"},
      {"was longitude 0: a latitude without its longitude", kUkooaFile, 0,
       UkooaRecord("373015.00S", "", "512345.5", "6123456.2", "12.5"), "failed: the longitude is empty"},
  };
  for (const Fixture& c : cases) Check(c);
}

// Tabs and a wrong --in-type: lines that look like data and are not points
// of the format named are named in the report, never points at 0, 0.
TEST_F(StrictFields, TabsAndWrongInputTypes) {
  const std::string pointsLine = "512345.5,6123456.25,-9999,TREE";
  const std::string xyzLine = "512345.5 6123456.25 12.5";
  const Fixture cases[] = {
      {"was skipped without a word: a tab-separated XYZ line", kXyzPointsFile, 0, "512345.5\t6123456.25\t12.5",
       std::string(kTabsNotBlanks)},
      {"was skipped without a word: a tab-separated coast line", kCoastFile, 0, "512345.5\t6123456.25\t-2",
       std::string(kTabsNotBlanks)},
      {"was skipped without a word: a line of two items", kXyzPointsFile, 0, "512345.5 6123456.25",
       std::string(kTooFewItems), "", false},
      {"was skipped without a word: a points file read as XYZ", kXyzPointsFile, 0, pointsLine,
       std::string(kCommasNotBlanks)},
      {"was a point at 0, 0: an XYZ file read as text", kTextFile, kDefaultText, xyzLine, std::string(kNoCommas)},
      {"was a point at northing 0: an XYZ file read as a points file", kPointsFile, 0, xyzLine,
       "failed: the easting holds more than a number"},
      {"was a point: a points file read as text", kTextFile, kDefaultText, pointsLine,
       "failed: the latitude is not an angle: a latitude lies within -90..90 degrees"},
      {"was the code taken as the easting: a field file read as XYZ", kXyzPointsFile, 0,
       FieldRecord("512345.5", "6123456.25", "12.5"), "failed: the northing is not a number"},
  };
  for (const Fixture& c : cases) Check(c);
}

// A coast title keeps being a title, tabs or not; only a line that would be
// a point with its tabs read as blanks is named.
TEST_F(StrictFields, CoastTitlesWithTabsAreStillCopied) {
  Types(kCoastFile, kCoastFile);
  const std::string title = "Coast of\tTasmania 1987, surveyed by launch";
  EXPECT_EQ(Convert(title + "\r\n"), std::vector<std::string>{title});
  EXPECT_TRUE(last.reports.empty());
}

}  // namespace
}  // namespace zomerak::testing
