// The points, coast, field, XYZ and text data files through ProcessFile:
// each to itself and the mixed conversions, with their copied and dropped
// lines, pen codes, side file, point names, units and datum shift.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "conversion/file_types.h"
#include "conversion/settings.h"
#include "datafiles/coast_file.h"
#include "datafiles/text_data_file.h"
#include "engine_fixture.h"

namespace zomerak::testing {
namespace {

// A field-file record in its columns: code 1-2, blank, name 4-23, easting
// 24-35, northing 36-48, height 49-57, then anything.
std::string FieldRecord(const char* code, const char* name, const char* east, const char* north, const char* height,
                        const char* after = "") {
  // The precision in %-20.20s both pads and cuts the name to exactly 20 columns. The other fields
  // have only a minimum width, so a longer easting, northing or height would push the columns
  // after it to the right. Without the trailing text a record is 2 + 1 + 20 + 12 + 13 + 9 = 57
  // characters.
  char record[256];
  std::snprintf(record, sizeof record, "%-2s %-20.20s%12s%13s%9s%s", code, name, east, north, height, after);
  return record;
}

// One conversion given as text: the whole input file and the exact lines of the output file. An
// empty output list means that the input yields no line at all. The source text labels the case
// when it fails.
struct LinesCase {
  const char* source;
  std::string input;
  std::vector<std::string> output;
};

// Grid points given in UTM zone 55 (south) are converted into the same
// system, so that what a format writes is what it read.
class Formats : public EngineTest {
 protected:
  // Tests that need other systems call Use again in their own body, which replaces the pair chosen
  // here. The others rely on zone 55 being set.
  void SetUp() override {
    EngineTest::SetUp();
    Use(kUtmGrs80, kUtmGrs80);
    UseZone(55);
  }
  // Compares the output text exactly, blanks included, and wants no message logged, so a line that
  // is dropped or fails must leave the log empty too. The log is cleared first so that an earlier
  // case in the same test cannot affect this one. The expectations do not stop the test, so a loop
  // goes on to its remaining cases.
  void Check(const LinesCase& c) {
    messages.log.clear();
    EXPECT_EQ(Convert(c.input), c.output) << c.source;
    EXPECT_TRUE(messages.log.empty()) << c.source;
  }
};

// ---------------------------------------------------------------- points file

TEST_F(Formats, PointsFileToPointsFile) {
  Types(kPointsFile, kPointsFile);
  store.OutputFileName = "out.PTS";
  // In a points file a height of -9999 stands for no height and is written as 0.000, while -9000
  // passes through as a real height. A line without a fourth item still ends in comma and blank,
  // with nothing after them.
  const LinesCase cases[] = {
      {"worked example: no height, code kept", "512345.5,6123456.25,-9999,TREE",
       {" 512345.500,  6123456.250,     0.000, TREE"}},
      {"worked example: only the fourth item is kept (fault fixed: without the blank after its comma)",
       "512345.5, 6123456.25, 12.3, TREE, X", {" 512345.500,  6123456.250,    12.300, TREE"}},
      {"fault fixed: a line this program wrote comes back as it was, not with a blank more before the code",
       " 512345.500,  6123456.250,    12.300, TREE", {" 512345.500,  6123456.250,    12.300, TREE"}},
      {"missing items read as 0, code empty", "512345.5,6123456.25", {" 512345.500,  6123456.250,     0.000, "}},
      {"height of -9000 is a height", "512345.5,6123456.25,-9000,A", {" 512345.500,  6123456.250, -9000.000, A"}},
  };
  for (const auto& c : cases) Check(c);
  // A run from points file to points file writes no side file, whichever of the cases was
  // converted last.
  EXPECT_FALSE(Exists("out.STR"));
}

TEST_F(Formats, NamedTextToPointsFileWritesTheSideFile) {
  Types(kTextFile, kPointsFile);
  // The three bits make the input items name, easting, northing and height, in that order. A
  // points line has no place for the name: it goes to the side file and the line gets code 0.
  store.InputFieldMask = kNameField | kEastNorthField | kHeightField;
  store.OutputFileName = "survey.PTS";
  Check({"worked example: two named points", "P1, 512345.5, 6123456.25, 1\r\nP2, 512346.5, 6123457.25, 2\r\n",
         {" 512345.500,  6123456.250,     1.000, 0", " 512346.500,  6123457.250,     2.000, 0"}});
  // The side file takes the output file's name with the extension STR, and holds one line per
  // point, numbered from 1 in the order written.
  EXPECT_EQ(Lines("survey.STR"), (std::vector<std::string>{"1,0,0,5,998,\"P1\"", "2,0,0,5,998,\"P2\""}));
}

TEST_F(Formats, SideFileNamesByInputType) {
  store.OutputFileName = "o.PTS";
  struct Case {
    const char* source;
    std::int16_t inputType;
    std::uint16_t inputMask;
    std::string input;
    std::string sideLine;
  };
  // Where the name comes from depends on the input type. A coast line has none, a field record
  // gives all 20 columns (the 10 characters of "Corner peg" and 10 blanks), and a text line gives
  // one only when the mask has the name bit.
  const Case cases[] = {
      {"coast file: nothing between the quotes", kCoastFile, 4, "512345.5 6123456.25 1", "1,0,0,5,998,\"\""},
      {"field file (mask 21): the name with its trailing blanks", kFieldFile, 21,
       FieldRecord(" 2", "Corner peg", "512345.500", "6123456.250", "1.000"), "1,0,0,5,998,\"Corner peg          \""},
      {"text without the name bit: no name", kTextFile, 4, "512345.5, 6123456.25", "1,0,0,5,998,\"\""},
  };
  for (const auto& c : cases) {
    Types(c.inputType, kPointsFile);
    store.InputFieldMask = c.inputMask;
    Convert(c.input);
    // All cases write to the same output name, so exactly one line numbered 1 also shows that
    // neither the lines nor the counter carry over from the run before.
    EXPECT_EQ(Lines("o.STR"), std::vector<std::string>{c.sideLine}) << c.source;
  }
}

// Fault fixed: the side file's counter was a 16-bit number and repeated
// 32767 for every later point; it now numbers any file's points.
TEST_F(Formats, PointCounterGoesPast32767) {
  Types(kXyzPointsFile, kPointsFile);
  store.OutputFileName = "many.PTS";
  // The coordinates 1, 2, 3 are no real position in a UTM zone, so both sides use the plain local
  // grid.
  Use(kLocalGrid, kLocalGrid);
  std::string input;
  for (int i = 0; i < 32770; ++i) input += "1 2 3\n";
  Convert(input);
  const std::vector<std::string> side = Lines("many.STR");
  // Stops the test before the indexing below could run past the end. The index is one less than
  // the point's number: side[32766] holds point 32767, and the next two checked lines lie beyond
  // the 16-bit range.
  ASSERT_EQ(side.size(), 32770u);
  EXPECT_EQ(side[32765], "32766,0,0,5,998,\"\"");
  EXPECT_EQ(side[32766], "32767,0,0,5,998,\"\"");
  EXPECT_EQ(side[32767], "32768,0,0,5,998,\"\"");
  EXPECT_EQ(side[32769], "32770,0,0,5,998,\"\"");
  EXPECT_EQ(last.pointsWritten, 32770);
}

// ---------------------------------------------------------------- coast file

TEST_F(Formats, CoastFileToCoastFile) {
  Types(kCoastFile, kCoastFile);
  const std::string title = "Coast of Tasmania 1987, surveyed by launch";  // more than 28 characters
  // A line is a point when its third item gives a usable pen code, read from the item's last four
  // characters and rounded: N0001 reads 0001, so 1, and -.9 becomes -1. What is not a point is
  // copied if longer than 28 characters and dropped otherwise. The title above has 42 and is kept;
  // the one ending in (ab) has 27 and is lost, as is the 25-character line with 12345.
  const LinesCase cases[] = {
      {"worked example", "512345.5 6123456.25 -2", {"   512345.500  6123456.250  -2"}},
      {"pen code from the last four characters: 12345 reads 2345, not a point", "512345.5 6123456.25 12345", {}},
      {"1.5 rounds to 2", "512345.5 6123456.25 1.5", {"   512345.500  6123456.250   2"}},
      {"2.5 rounds to 2 (halves to even)", "512345.5 6123456.25 2.5", {"   512345.500  6123456.250   2"}},
      {"3.5 rounds to 4: not a point, short line dropped", "512345.5 6123456.25 3.5", {}},
      {"fourth and later items ignored", "512345.5 6123456.25 0 x y", {"   512345.500  6123456.250   0"}},
      {"two items: not a point", "512345.5    6123456.25", {}},
      {"title line copied unchanged", title, {title}},
      {"title of 28 characters or fewer dropped", "Coast of Tasmania 1987 (ab)", {}},
      {"title word as third item is no pen code, even when short", "Coast of Tasmania", {}},
      {"pen code with sign and point", "512345.5 6123456.25 -.9", {"   512345.500  6123456.250  -1"}},
      {"pen code in the last four characters of a longer item", "512345.5 6123456.25 N0001",
       {"   512345.500  6123456.250   1"}},
      {"last four characters not beginning with a number", "512345.5 6123456.25 ab-1", {}},
  };
  for (const auto& c : cases) Check(c);
}

// A title whose third item is a word was read as a point at easting 0,
// northing 0 with pen code 0, which put a spurious vertex in the output.
TEST_F(Formats, CoastTitleIsNeverAPoint) {
  Types(kCoastFile, kXyzPointsFile);
  Check({"fault fixed: title 'Coast of Tasmania 1987' before a point",
         "Coast of Tasmania 1987\r\n512345.5 6123456.25 -2\r\n", {"  512345.500  6123456.250     0.000"}});
  struct Case {
    const char* item;
    bool penCode;
  };
  // Only the start of the last four characters is judged: an optional sign, then a digit or a
  // point with a digit. Tasmania gives "ania" and fails, N0001 gives "0001" and passes. An item
  // shorter than four characters is judged whole, so x12 fails. Whether the code's value is one a
  // point may have is a separate question, as 12345 shows in the test above.
  const Case items[] = {{"Tasmania", false}, {"-2", true}, {"2", true}, {"+1", true}, {".5", true},
                        {"-.5", true},       {"x12", false}, {"N0001", true}, {"-x", false}, {"abc.", false}, {"", false}};
  for (const auto& c : items) EXPECT_EQ(IsPenCodeItem(c.item), c.penCode) << c.item;
}

TEST_F(Formats, CoastLinesForOtherOutputsAndFromOtherInputs) {
  // This title is over 28 characters, so a coast output would copy it. The length rule applies
  // only from coast file to coast file.
  Types(kCoastFile, kXyzPointsFile);
  Check({"title dropped for another output", "Coast of Tasmania 1987, surveyed by launch\r\n", {}});
  Types(kTextFile, kCoastFile);
  // Text lines carry no pen code, so the writer supplies it from the point's place in the run: -2
  // for the first point and -1 for each later one.
  store.InputFieldMask = kEastNorthField;
  Check({"text to coast: -2 first, then -1", "512345.5, 6123456.25\r\n512346.5, 6123457.25\r\n512347.5, 6123458.25",
         {"   512345.500  6123456.250  -2", "   512346.500  6123457.250  -1", "   512347.500  6123458.250  -1"}});
  Types(kFieldFile, kCoastFile);
  Check({"field to coast: code 2", " 2 A                   512345.500  6123456.250     1.000",
         {"   512345.500  6123456.250   2"}});
}

// ---------------------------------------------------------------- XYZ points file

TEST_F(Formats, XyzToXyz) {
  Types(kXyzPointsFile, kXyzPointsFile);
  // Unlike the points and field files, this format has no value that means a missing height, so
  // -9999 is written back unchanged. All three items are required; a line with two is dropped
  // without a message.
  const LinesCase cases[] = {
      {"worked example", "512345.5   6123456.25 10", {"  512345.500  6123456.250    10.000"}},
      {"height -9999 is a height like any other", "512345.5 6123456.25 -9999", {"  512345.500  6123456.250 -9999.000"}},
      {"two items: dropped", "512345.5 6123456.25", {}},
      {"further items ignored", "512345.5 6123456.25 1 2 3", {"  512345.500  6123456.250     1.000"}},
  };
  for (const auto& c : cases) Check(c);
  Use(kLocalGrid, kLocalGrid);
  // A line without a digit is a column header, skipped and named, never a
  // point at 0, 0, 0.
  EXPECT_TRUE(Convert("X Y Z").empty());
  EXPECT_EQ(last.linesSkipped, 1);
}

// ---------------------------------------------------------------- field file

TEST_F(Formats, FieldFileToFieldFile) {
  Types(kFieldFile, kFieldFile);
  const std::string header = "FIELD BOOK 12 - boundary survey of the eastern paddock";
  const std::string point = FieldRecord(" 2", "A", "512345.500", "6123456.250", "1.000");
  // Cuts the 57-column record four columns into its height, which leaves the easting and northing
  // whole. The record is therefore refused as a point for its length alone, though its code and
  // coordinates are good.
  const std::string shortRecord = FieldRecord(" 2", "A", "512345.500", "6123456.250", "1.000").substr(0, 52);
  // The code in columns 1-2 decides what a record is: " 2", "2 " and "02" all mark a point and are
  // written back as " 2". The header is 54 characters long, enough for a point, and is copied
  // because of its first two columns. Unlike in a coast file, no record is dropped for being
  // short.
  const LinesCase cases[] = {
      {"name kept with its blanks, columns 24-57 rewritten, the rest lost",
       FieldRecord(" 2", " Corner peg 17", "512345.5", "6123456.25", "12.5", " extra"),
       {FieldRecord(" 2", " Corner peg 17", "512345.500", "6123456.250", "12.500")}},
      {"'2 ' marks a point", FieldRecord("2 ", "A", "512345.500", "6123456.250", "1.000"), {point}},
      {"'02' marks a point", FieldRecord("02", "A", "512345.500", "6123456.250", "1.000"), {point}},
      {"'12' is another record: copied", FieldRecord("12", "A", "512345.500", "6123456.250", "1.000"),
       {FieldRecord("12", "A", "512345.500", "6123456.250", "1.000")}},
      {"height -9999 written as 0", FieldRecord(" 2", "A", "512345.500", "6123456.250", "-9999"),
       {FieldRecord(" 2", "A", "512345.500", "6123456.250", "0.000")}},
      {"a line of 52 characters is not a point: copied", shortRecord, {shortRecord}},
      {"other records copied", header, {header}},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(Formats, FieldFileRecordsForOtherOutputs) {
  Types(kFieldFile, kXyzPointsFile);
  Check({"other records dropped", "FIELD BOOK 12 - boundary survey of the eastern paddock\r\n", {}});
  Types(kTextFile, kFieldFile);
  // With only the easting and northing bit set, the writer has neither name nor height: it fills
  // in Un-named Point and 0.000.
  store.InputFieldMask = kEastNorthField;
  Check({"worked example: text without names gives Un-named Point", "512345.5, 6123456.25",
         {FieldRecord(" 2", "Un-named Point", "512345.500", "6123456.250", "0.000")}});
  store.InputFieldMask = kNameField | kEastNorthField;
  // The first 20 characters of the name end with the blank after "point", and that blank is kept
  // as the last name column.
  Check({"a name longer than 20 characters is cut", "A rather long point name, 512345.5, 6123456.25",
         {FieldRecord(" 2", "A rather long point ", "512345.500", "6123456.250", "0.000")}});
}

// ---------------------------------------------------------------- text data file

class TextFormats : public Formats {
 protected:
  void SetUp() override {
    Formats::SetUp();
    Types(kTextFile, kTextFile);
    // The decimals must be set before SetPrecisionFormats, which prepares the output formats from
    // the store. Three decimals of a second give seven digits after the point of an angle: two for
    // minutes, two for seconds, three for the fraction.
    store.SecondsDecimals = 3;
    SetPrecisionFormats(store);
  }
};

TEST_F(TextFormats, MasksInAndOut) {
  struct Case {
    const char* source;
    std::uint16_t in, out;
    std::string input;
    std::vector<std::string> output;
  };
  const Case cases[] = {
      {"worked example: mask 51 with rest of line", 51, 51, "P1, -20.1530, 118.3045, 12.5, fence corner",
       {"P1, -20.1530000, 118.3045000,    12.500, fence corner"}},
      {"worked example: output mask 21", 21, 21, "P1, 500000, 7765432, 12.5", {"P1,  500000.000,  7765432.000,    12.500"}},
      {"without the name bit every point is Un-named Point", 20, 21, "500000, 7765432, 12.5",
       {"Un-named Point,  500000.000,  7765432.000,    12.500"}},
      {"rest-of-line bit without carried text: the comma stays", 4, 36, "500000, 7765432", {" 500000.000,  7765432.000,"}},
      {"output mask 0: an empty line", 4, 0, "500000, 7765432", {""}},
      {"fault fixed: a west longitude is written west negative, as read (was 289.3000000)", 2, 2, "-33.00, -70.30",
       {"-33.0000000, -70.3000000"}},
      {"180 degrees stays 180", 2, 2, "0, 180", {"0.0000000, 180.0000000"}},
      {"fault fixed: seconds that round to 60 carry (was -20.1560000, 118.3060000)", 2, 2,
       "-20.15599996, 118.30599996", {"-20.1600000, 118.3100000"}},
      {"a missing height reads 0", 16 | 2, 2 | 16, "-33.00, 147.00", {"-33.0000000, 147.0000000,     0.000"}},
      {"an empty height reads 0", 16 | 2, 2 | 16, "-33.00, 147.00, ", {"-33.0000000, 147.0000000,     0.000"}},
      {"changed on purpose: a missing longitude fails the line (was read as 0)", 16 | 2, 2 | 16, "-33.00", {}},
      {"a name keeps its blanks before the comma", 1 | 4, 1 | 4, "P 7 , 500000, 7765432",
       {"P 7 ,  500000.000,  7765432.000"}},
  };
  for (const auto& c : cases) {
    store.InputFieldMask = c.in;
    store.OutputFieldMask = c.out;
    Check({c.source, c.input, c.output});
  }
}

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Splits at each separator and skips items that are blank. Splitting at a blank thus copes with
// padded columns, where several blanks stand together. An item that is no number reads as 0 and
// shows up as a wrong value.
std::vector<double> Numbers(const std::string& line, char separator) {
  std::vector<double> v;
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t end = line.find(separator, start);
    // Without a further separator the item runs to the end of the line. The next start then lies
    // past the size, which ends the loop.
    if (end == std::string::npos) end = line.size();
    const std::string item = line.substr(start, end - start);
    if (item.find_first_not_of(' ') != std::string::npos) v.push_back(Number(item));
    start = end + 1;
  }
  return v;
}

// Geocentric output: the values of an independent computation.
TEST_F(TextFormats, GeocentricOutputHasNoWidthsAndNoTrailingComma) {
  store.InputFieldMask = kLatLonField | kHeightField;
  store.OutputFieldMask = kXyzField;
  const auto lines = Convert("-33.00, 147.00, 100");
  ASSERT_EQ(lines.size(), 1u);
  // Two blanks after a comma would mean a padded column. The trailing comma needs its own check
  // below, since Numbers skips the empty item it would leave.
  EXPECT_EQ(lines[0].find(",  "), std::string::npos);
  EXPECT_NE(lines[0].back(), ',');
  const std::vector<double> xyz = Numbers(lines[0], ',');
  // PROJ 9.1 cct +proj=cart +ellps=GRS80 at 33 S, 147 E, 100 m.
  const double expected[] = {-4490710.7474, 2916301.6582, -3454013.1050};
  ASSERT_EQ(xyz.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[i], expected[i], 0.001) << i;
}

TEST_F(TextFormats, GeocentricInput) {
  store.InputFieldMask = kXyzField;
  store.OutputFieldMask = kLatLonField | kHeightField;
  // The reverse of the test above. The input has four decimals of a metre, finer than the output's
  // thousandth of a second (about 3 cm) and millimetre, so the round values come back exactly and
  // can be compared as text.
  Check({"PROJ 9.1 cct +proj=cart +ellps=GRS80 of 33 S, 147 E, 100 m", "-4490710.7474, 2916301.6582, -3454013.1050",
         {"-33.0000000, 147.0000000,   100.000"}});
}

// Single-byte text: names, carried text and copied records keep every byte,
// NUL and ISO 8859-1 letters included.
TEST_F(Formats, BytesOfNamesAndCopiedLinesAreKept) {
  // A hex escape takes in every hex digit that follows it, so each one here is followed by a
  // character that is not one. Keep to this when changing the text.
  constexpr char kOther[] = "R\xE9sum\xE9 \x00\xFF\tfield record of the \xC9tang survey";
  // The length is passed explicitly, less the literal's own terminator, because a string built
  // from the pointer alone would end at the embedded NUL.
  const std::string other(kOther, sizeof kOther - 1);
  Types(kFieldFile, kFieldFile);
  Check({"field record copied byte for byte", other + "\r\n", {other}});
  Types(kTextFile, kTextFile);
  store.InputFieldMask = store.OutputFieldMask = kNameField | kEastNorthField | kRestField;
  constexpr char kName[] = "P\xE9\x00k";
  constexpr char kRest[] = " caf\xE9\x00\xFF";
  const std::string name(kName, sizeof kName - 1), rest(kRest, sizeof kRest - 1);
  // The rest of the line begins right after the comma and brings its own leading blank, so the
  // writer must put none between them.
  Check({"name and rest of line carried byte for byte", name + ", 512345.5, 6123456.25," + rest,
         {name + ",  512345.500,  6123456.250," + rest}});
}

// ---------------------------------------------------------------- units and datum

// Lengths read in the input unit and written in the output unit, under the
// foot definition in force.
TEST_F(Formats, UnitsAndFootDefinitions) {
  Types(kXyzPointsFile, kXyzPointsFile);
  struct Case {
    const char* source;
    std::int16_t footDefinition;
    std::int16_t inUnit, outUnit;
    std::string input;
    std::string output;
  };
  // The foot definition shows in the last decimal: 1000 feet are 304.800 m by the International
  // foot but 304.79947 m, written 304.799, by the Imperial one. Yards and chains follow from the
  // foot in force, as 3 and 66 feet. Heights are converted along with the coordinates.
  const Case cases[] = {
      {"International feet in, metres out", 0, kUnitFeet, kUnitMetres, "1000 2000 10", "     304.800      609.600     3.048"},
      {"Imperial feet in (0.30479947 m)", 1, kUnitFeet, kUnitMetres, "1000 2000 10", "     304.799      609.599     3.048"},
      {"metres in, International yards out", 0, kUnitMetres, kUnitYards, "914.4 1828.8 9.144", "    1000.000     2000.000    10.000"},
      {"metres in, American chains out", 3, kUnitMetres, kUnitChains, "201.168396 402.336792 20.1168396",
       "      10.000       20.000     1.000"},
  };
  for (const auto& c : cases) {
    store.FootDefinition = c.footDefinition;
    // The new definition has to be put into force before UnitFactor is asked for the two factors,
    // or they would belong to the foot of the previous case.
    SetFootUnit(store);
    Use(kLocalGrid, kLocalGrid, UnitFactor(store, c.inUnit), UnitFactor(store, c.outUnit));
    Check({c.source, c.input, {c.output}});
  }
}

// Zone 55 on GRS80 into zone 55 on International 1924 with its seven
// parameters; reference: PROJ 9.1 cct, +inv +proj=utm +zone=55 +south
// +ellps=GRS80, +proj=cart, +inv +proj=helmert (the seven parameters,
// +convention=position_vector), +inv +proj=cart +ellps=intl, +proj=utm.
TEST_F(Formats, SevenParameterShiftBetweenZonedSystems) {
  Types(kXyzPointsFile, kXyzPointsFile);
  Use(kUtmGrs80, kUtmShifted);
  UseZone(55);
  struct Case {
    const char* source;
    Bool16 geoidal;
    double east, north, height;
  };
  // The position moves by about 111 m west and 340 m south in both cases; the flag affects the
  // height alone. The shift lowers a spheroidal height from 10 to -158.2708, and with geoidal
  // heights the 10 is written as read.
  const Case cases[] = {
      {"spheroidal heights change with the datum", kFalse16, 541135.0033, 5322004.7509, -158.2708},
      {"geoidal heights are kept", kTrue16, 541135.0033, 5322004.7509, 10.0},
  };
  for (const auto& c : cases) {
    store.GeoidalHeights = c.geoidal;
    const auto lines = Convert("541246.384 5322344.947 10");
    ASSERT_EQ(lines.size(), 1u) << c.source;
    const std::vector<double> v = Numbers(lines[0], ' ');
    ASSERT_EQ(v.size(), 3u) << c.source;
    EXPECT_NEAR(v[0], c.east, 0.001) << c.source;
    EXPECT_NEAR(v[1], c.north, 0.001) << c.source;
    EXPECT_NEAR(v[2], c.height, 0.001) << c.source;
  }
}

// The TO side chooses the zone of each point: a point in zone 56 read in
// zone 55 comes out in zone 56. Reference: PROJ 9.1 cct.
TEST_F(Formats, ToZoneFollowsEachPoint) {
  // Zone 55 ends at 150 E, and 800000 lies 300 km east of its central meridian at 147 E, a little
  // beyond that edge. Zone 56 has its meridian at 153 E, so the same point lies about 252 km west
  // of it, at 500000 - 252240 = 247760.
  constexpr double kZone56East = 247759.9054, kZone56North = 6201410.4505;
  Types(kXyzPointsFile, kXyzPointsFile);
  const auto lines = Convert("800000 6200000 0");  // about 150.3 E
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<double> v = Numbers(lines[0], ' ');
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(v[0], kZone56East, 0.001);
  EXPECT_NEAR(v[1], kZone56North, 0.001);
}

}  // namespace
}  // namespace zomerak::testing
