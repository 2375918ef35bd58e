// UKOOA P1/90 position records, the generated header block and the closing
// record.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "conversion/file_types.h"
#include "conversion/settings.h"
#include "core/angles.h"
#include "core/projection.h"
#include "core/projections.h"
#include "datafiles/text_data_file.h"
#include "datafiles/text_helpers.h"
#include "datafiles/ukooa_file.h"
#include "datafiles/ukooa_header.h"
#include "engine_fixture.h"

namespace zomerak::testing {
namespace {

// A position record in its columns.
struct Record {
  // The defaults give a position record without angles, grid coordinates or height, so a test sets
  // just the columns it is about.
  char id = 'S';
  const char* lineName = "LINE7";
  const char* pointNumber = "12";
  const char* latitude = "";
  const char* longitude = "";
  const char* east = "";
  const char* north = "";
  const char* height = "";
  const char* time = "101112";
};

// The widths add up to 80 and put the latitude at column 26, longitude at 36, easting at 47,
// northing at 56, height at 65 and time at 74. They are minimum widths: a longer value is not cut
// but pushes the later columns to the right.
std::string PositionRecord(const Record& r) {
  char text[128];
  std::snprintf(text, sizeof text, "%c%-12s%3s%2s%1s%6s%-10s%-11s%9s%9s%6s%3s%6s%1s", r.id, r.lineName, "ABC", "22",
                " ", r.pointNumber, r.latitude, r.longitude, r.east, r.north, r.height, "XYZ", r.time, "Q");
  return text;
}

// Columns count from 1, as in the format. A record that ends before the first column gives an
// empty string, where substr alone would throw.
std::string Column(const std::string& record, std::size_t first, std::size_t width) {
  return first - 1 < record.size() ? record.substr(first - 1, width) : std::string();
}

// Tests work at two levels: Convert runs whole input texts through the engine, while Read and
// Context hand one record directly to the reader or writer. Both work on the same store, so
// settings must be made before either is called.
class Ukooa : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Use(kUtmGrs80, kUtmGrs80);
    UseZone(55);
  }

  // A context for feeding one record at a time to the reader or writer.
  // The run follows the store's settings at the time.
  LineContext Context() {
    // The run was started when the fixture was constructed, before SetUp and the test body changed
    // the store, so its options are taken again for each context.
    run.options = RunOptionsFrom(store);
    // The values are positional and must follow the order of the members of LineContext. The run
    // itself is shared: its point counter goes on from one context to the next.
    return LineContext{store, run, messages, clock, sink, nullptr, {}, {}, true, {}, {}, false, false, {}, {}};
  }

  // The point is blanked first so that nothing of an earlier record can pass for a value of this
  // one. rawLine keeps its leading blanks, on which the column positions depend; text is the
  // trimmed form.
  void Read(const std::string& raw) {
    store.FromPoint = BlankPoint();
    LineContext line = Context();
    line.rawLine = raw;
    line.text = TrimBlanks(raw);
    ReadUkooaLine(line);
    valid = line.LineValid;
  }

  // Built from the store as the base class leaves it, since this initialiser runs before SetUp.
  RunState run = StartRun(RunOptionsFrom(store));
  // Lines pile up over several calls of Read; a test that compares them row by row has to clear
  // them.
  StringLines sink;
  bool valid = false;
};

// About 0.6 mm on the ground (1e-10 times an earth radius of 6378 km).
constexpr double kTolerance = 1e-10;  // radians

// The place of the decimal point tells the notation, separately for the two fields: third
// character in a latitude or fourth in a longitude means grads. 45.123456 grads times 0.9 is
// 40.6111104 degrees, while 451530.25 is 45 + 15/60 + 30.25/3600 = 45.258402... degrees.
TEST_F(Ukooa, ReaderTakesAnglesInDmsOrGrads) {
  Types(kUkooaFile, kXyzPointsFile);
  struct Case {
    const char* source;
    const char* latitude;
    const char* longitude;
    // Southern latitudes are counted the same way as western longitudes: 37 30 S is expected as
    // 360 - 37.5 = 322.5 degrees, not as -37.5.
    double phiDegrees, lambdaDegrees;  // east longitude 0..360
  };
  const Case cases[] = {
      {"worked example: 45 15 30.25 N", "451530.25N", "0701530.25E", 45.25840277777778, 70.25840277777778},
      {"worked example: west longitude as 360 minus", "451530.25N", "0701530.25W", 45.25840277777778,
       360 - 70.25840277777778},
      {"worked example: latitude in grads (point 3rd)", "45.123456N", "0701530.25E", 40.6111104, 70.25840277777778},
      {"longitude in grads (point 4th)", "451530.25N", "100.12345E", 45.25840277777778, 90.111105},
      {"southern latitude as 360 minus", "373000.00S", "1450000.00E", 360 - 37.5, 145},
      {"blanks inside the field", " 5 3 7.25N", "  5 3 7.25E", 5.052013888888889, 5.052013888888889},
  };
  for (const auto& c : cases) {
    Record r;
    r.latitude = c.latitude;
    r.longitude = c.longitude;
    // The grid columns belong to none of the angles in the table, so a reader that took the
    // position from them would miss the expected values. The northing fills its nine columns up to
    // the height, which shows a cut that is off by one.
    r.east = "999999.9";
    r.north = "9999999.9";
    r.height = "-12.5";
    Read(PositionRecord(r));
    EXPECT_TRUE(valid) << c.source;
    EXPECT_NEAR(store.FromPoint.latitude, c.phiDegrees * RadPerDeg, kTolerance) << c.source;
    EXPECT_NEAR(store.FromPoint.longitude, c.lambdaDegrees * RadPerDeg, kTolerance) << c.source;
    // An exact comparison is possible because -12.5 has an exact binary value.
    EXPECT_EQ(store.FromPoint.height, -12.5) << c.source;
  }
}

// Whether a record that is no position is copied depends on the output type, not on the record
// alone: the same X record goes through to UKOOA output and is dropped for XYZ output.
TEST_F(Ukooa, ReaderSortsRecordsByTheirFirstLetter) {
  struct Case {
    const char* source;
    std::string raw;
    std::int16_t outputType;
    bool point;
    std::vector<std::string> copied;
  };
  Record lower;
  lower.id = 's';
  lower.latitude = "373000.00S";
  lower.longitude = "1450000.00E";
  const std::string header = "H0100SURVEY AREA                 BASS STRAIT";
  const std::string other = "X some other record";
  const Case cases[] = {
      {"lower-case s is a position record", PositionRecord(lower), kXyzPointsFile, true, {}},
      {"other record copied to UKOOA output", other, kUkooaFile, false, {other}},
      {"other record dropped for other outputs", other, kXyzPointsFile, false, {}},
      {"header dropped for other outputs", header, kXyzPointsFile, false, {}},
      {"header copied UKOOA to UKOOA without a new header", header, kUkooaFile, false, {header}},
  };
  for (const auto& c : cases) {
    // Without this the row after a copied record would still find that record in the sink.
    sink.lines.clear();
    Types(kUkooaFile, c.outputType);
    Read(c.raw);
    EXPECT_EQ(valid, c.point) << c.source;
    EXPECT_EQ(sink.lines, c.copied) << c.source;
  }
}

// The two inputs differ by about 3 cm in easting, so the output tells which columns were used:
// 323210.500 comes from the grid columns, 323210.469 from the angles.
TEST_F(Ukooa, RecordWithoutAnglesIsSolvedFromGrid) {
  Types(kUkooaFile, kXyzPointsFile);
  Record r;
  r.east = "323210.5";
  r.north = "5847779.9";
  r.height = "4.5";
  // PROJ 9.1 cct +proj=utm +zone=55 +south +ellps=GRS80: 37 30 S, 145 E is
  // 323210.4692, 5847779.8543.
  const auto lines = Convert(PositionRecord(r) + "\r\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "  323210.500  5847779.900     4.500");
  Record g;
  g.latitude = "373000.00S";
  g.longitude = "1450000.00E";
  // Values far from the true position, so that any use of them would be plain in the output.
  g.east = "1.0";  // not used when the angles are given
  g.north = "2.0";
  g.height = "4.5";
  EXPECT_EQ(Convert(PositionRecord(g) + "\r\n"), std::vector<std::string>{"  323210.469  5847779.854     4.500"});
}

// ---------------------------------------------------------------- writing records

TEST_F(Ukooa, RecordsFromAnotherFormat) {
  Types(kXyzPointsFile, kUkooaFile);
  // The second height is too wide for its column with one decimal; here it just has to leave the
  // record count and numbering intact.
  const auto lines = Convert("323210.4692 5847779.8543 12.34\r\n323210.4692 5847779.8543 -1234.5\r\n");
  // 40 "N/A" header records (every entry of the fixture's table is kind 1),
  // two position records and the closing record.
  ASSERT_EQ(lines.size(), 43u);
  // The caption takes columns 1-32, and the value is padded with blanks over the remaining 48 to
  // make a record of 80.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(Column(lines[i], 33, 48), "N/A" + std::string(45, ' ')) << i;
  const std::string& rec = lines[40];
  ASSERT_EQ(rec.size(), 80u);
  EXPECT_EQ(Column(rec, 1, 1), "S");
  // An XYZ line brings no name, so the line name is a 0 at the right end of its twelve columns.
  EXPECT_EQ(Column(rec, 2, 12), "           0");
  EXPECT_EQ(Column(rec, 14, 3), "   ");
  EXPECT_EQ(Column(rec, 17, 2), "11");
  // Points without a number of their own are numbered from 1 in the order in which they are
  // written.
  EXPECT_EQ(Column(rec, 20, 6), "     1");
  EXPECT_EQ(Column(rec, 26, 10), "3730 0.00S");
  EXPECT_EQ(Column(rec, 36, 11), "145 0 0.00E");
  EXPECT_EQ(Column(rec, 47, 9), " 323210.5");
  EXPECT_EQ(Column(rec, 56, 9), "5847779.9");
  // Heights have one decimal in the record: 12.34 becomes 12.3.
  EXPECT_EQ(Column(rec, 65, 6), "  12.3");
  EXPECT_EQ(Column(rec, 71, 3), "   ");
  EXPECT_EQ(Column(rec, 74, 6), "090503");
  EXPECT_EQ(Column(lines[41], 20, 6), "     2");
  // The closing record is 81 characters long: 3 + 77 make the usual 80, and the end-of-file
  // character follows them.
  EXPECT_EQ(lines[42], std::string("EOF") + std::string(77, ' ') + '\x1A');
}

// Numbers wider than their columns lost their leading characters, so that a
// depth of -1234.5 m was written as 1234.5: fewer decimals now, or asterisks.
TEST_F(Ukooa, NumbersThatDoNotFitTheirColumns) {
  Types(kTextFile, kUkooaFile);
  // The mask has no name field, so the first number of a line is the easting.
  store.InputFieldMask = kEastNorthField | kHeightField;
  // The same system on both sides, so the numbers reach the writer as they stand in the input.
  Use(kLocalGrid, kLocalGrid);
  struct Case {
    const char* source;
    const char* input;
    const char* east;
    const char* height;
  };
  // Decimals are given up before the sign or leading digits. -999.9 fills the six height columns
  // exactly; -1234.5 needs seven and is rounded to -1235, half away from zero; 1234567 has seven
  // digits even without decimals, so asterisks replace it.
  const Case cases[] = {
      {"worked example: no leading zero", "0.4, 0, 0", "       .4", "    .0"},
      {"fits with one decimal", "-1234.5, 0, -999.9", "  -1234.5", "-999.9"},
      {"fault fixed: depth -1234.5 keeps its sign", "0, 0, -1234.5", "       .0", " -1235"},
      {"fault fixed: too wide even without decimals", "0, 0, 1234567", "       .0", "******"},
  };
  for (const auto& c : cases) {
    const auto lines = Convert(std::string(c.input) + "\r\n");
    ASSERT_EQ(lines.size(), 42u) << c.source;
    EXPECT_EQ(Column(lines[40], 47, 9), c.east) << c.source;
    EXPECT_EQ(Column(lines[40], 65, 6), c.height) << c.source;
  }
}

TEST_F(Ukooa, LatitudeAndLongitudeColumns) {
  Types(kTextFile, kUkooaFile);
  store.InputFieldMask = kLatLonField;
  struct Case {
    const char* source;
    const char* input;
    const char* latitude;   // columns 26-35
    const char* longitude;  // columns 36-46
  };
  // The input angles are packed as degrees.minutesseconds, so -70.30 is 70 degrees 30 minutes
  // west. FormatDms writes E for any longitude, which means that the W must come from the record
  // writer.
  const Case cases[] = {
      {"west longitude written with W", "-33.00, -70.30", "33 0 0.00S", " 7030 0.00W"},
      // 33 05 59.999 S and 70 30 59.996 W: two decimals of a second in the record.
      {"seconds that round to 60 carry into the minutes", "-33.05599999, -70.30599996", "33 6 0.00S",
       " 7031 0.00W"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const auto lines = Convert(std::string(c.input) + "\r\n");
    // A wrong count leaves the whole test here, before lines[40] is read, and the rows after it
    // are not run.
    ASSERT_EQ(lines.size(), 42u);
    EXPECT_EQ(Column(lines[40], 26, 10), c.latitude);
    EXPECT_EQ(Column(lines[40], 36, 11), c.longitude);
  }
}

// The six-column point number of three points written one after another.
TEST_F(Ukooa, PointNumbersInTheirField) {
  Types(kXyzPointsFile, kUkooaFile);
  struct Case {
    const char* source;
    // The counter goes up before the number is written: 32766 gives 32767 for the next point.
    std::int64_t counterBefore;
    std::vector<std::string> numbers;
    const char* notice;  // a text of the one notice; nullptr: no notice
  };
  // The first row crosses the limit of a 16-bit integer, the second that of the six columns:
  // 999999 still fits, 1000000 does not. The last two points of the second row both overflow, yet
  // a single notice is expected.
  const Case cases[] = {
      {"fault fixed: the point number repeated 32767 for every later point", 32766,
       {" 32767", " 32768", " 32769"}, nullptr},
      {"past 999999 the field shows asterisks and the user is told once", 999998,
       {"999999", "******", "******"}, "1000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // A new run forgets what the row before it left behind. The counter has to be set after this,
    // as StartRun replaces the whole run.
    run = StartRun(RunOptionsFrom(store));
    messages.log.clear();
    run.PointCounter = c.counterBefore;
    std::vector<std::string> numbers;
    for (int i = 0; i < 3; ++i) {
      // A new context for each point, as for separate lines of a file; the numbering carries on
      // because the counter is in the run.
      LineContext line = Context();
      // A blank point will do, since the test looks at nothing but the point number.
      store.ToPoint = BlankPoint();
      WriteUkooaLine(line);
      numbers.push_back(Column(line.outputLine, 20, 6));
    }
    EXPECT_EQ(numbers, c.numbers);
    if (c.notice == nullptr) {
      EXPECT_TRUE(messages.log.empty());
    } else {
      ASSERT_EQ(messages.log.size(), 1u);
      // The notice is searched for the first number that does not fit, so its wording may change
      // as long as 1000000 stays in it.
      EXPECT_NE(messages.log[0].text.find(c.notice), std::string::npos) << messages.log[0].text;
    }
  }
}

// ---------------------------------------------------------------- UKOOA to UKOOA

class UkooaToUkooa : public Ukooa {
 protected:
  void SetUp() override {
    Ukooa::SetUp();
    Types(kUkooaFile, kUkooaFile);
    // Index 8 is slot 9. The first character is the kind of the entry and is not written: kind 2
    // gets its computed value, while the kind 1 entries around it give N/A.
    SetText(store.UkooaHeaderTable[8], "2H0900 FORMAT                     ");
  }
  // Two runs of header records, parted by a position record and a comment, show whether a later
  // run is treated like the first. The position record after the closing record must not appear in
  // the output.
  std::string Input() const {
    Record a, b;
    a.latitude = b.latitude = "373000.00S";
    a.longitude = b.longitude = "1450000.00E";
    b.pointNumber = "13";
    return "H0100 FIRST BLOCK\r\nH0200 FIRST BLOCK\r\n" + PositionRecord(a) +
           "\r\nX comment record\r\nH0300 SECOND BLOCK\r\n" + PositionRecord(b) + "\r\n" + "EOF" +
           std::string(77, ' ') + "\x1A\r\n" + PositionRecord(b) + "\r\n";
  }
};

TEST_F(UkooaToUkooa, AnswerNoCopiesHeaders) {
  // One answer is queued for two runs of headers, and the log below must hold a single question.
  messages.answers = {Answer::No};
  const auto lines = Convert(Input());
  ASSERT_EQ(messages.log.size(), 1u);
  EXPECT_EQ(messages.log[0].text, "Create new UKOOA P1/90\r\nHeader Records");
  EXPECT_EQ(messages.log[0].icon, MessageIcon::Information);
  ASSERT_EQ(lines.size(), 7u);  // the input's closing record ends the input
  EXPECT_EQ(lines[0], "H0100 FIRST BLOCK");
  EXPECT_EQ(lines[1], "H0200 FIRST BLOCK");
  EXPECT_EQ(lines[3], "X comment record");
  EXPECT_EQ(lines[4], "H0300 SECOND BLOCK");
  Record a;
  // This record has no angles, unlike those of the input, but it is compared only in columns 1-19
  // and 71-80, which do not depend on them.
  const std::string in = PositionRecord(a);
  for (int i : {2, 5}) {
    ASSERT_EQ(lines[i].size(), 80u);
    EXPECT_EQ(Column(lines[i], 1, 19), Column(in, 1, 19)) << i;
    // Numbers of the input records are kept, not counted anew from 1.
    EXPECT_EQ(Column(lines[i], 20, 6), i == 2 ? "    12" : "    13");
    EXPECT_EQ(Column(lines[i], 26, 10), "3730 0.00S");
    // The input left its grid columns blank; the easting is computed from the angles.
    EXPECT_EQ(Column(lines[i], 47, 9), " 323210.5");
    EXPECT_EQ(Column(lines[i], 71, 10), Column(in, 71, 10)) << i;
  }
  EXPECT_EQ(lines[6].substr(0, 3), "EOF");
}

TEST_F(UkooaToUkooa, AnswerYesReplacesEachRunOfHeaders) {
  messages.answers = {Answer::Yes};
  const auto lines = Convert(Input());
  // Each run of header records becomes one generated block of 40 records.
  ASSERT_EQ(lines.size(), 40u + 1 + 1 + 40 + 1 + 1);
  EXPECT_EQ(lines[8], "H0900 FORMAT                    UKOOA P1/90" + std::string(37, ' '));
  EXPECT_EQ(lines[40][0], 'S');
  EXPECT_EQ(lines[41], "X comment record");
  EXPECT_EQ(lines[42 + 8].substr(32, 11), "UKOOA P1/90");
  EXPECT_EQ(lines[82][0], 'S');
}

// ---------------------------------------------------------------- header values

class UkooaHeader : public Ukooa {
 protected:
  // Gives the bare value, without caption or padding, from the store as it stands. No conversion
  // has to run first.
  std::string Value(int slot) {
    LineContext line = Context();
    return UkooaHeaderValue(slot, line);
  }
};

// FROM is the shifted system and TO the GRS80 one, so slots that describe different sides cannot
// be confused. With TO parameters of zero, slot 25 is the FROM set with its signs turned: 0 -
// (-117.8) = 117.8. Translations take six columns each, which is why -137.8 follows 51.5 without a
// blank.
TEST_F(UkooaHeader, SlotValues) {
  Use(kUtmShifted, kUtmGrs80);
  struct Case {
    const char* source;
    int slot;
    std::string value;
  };
  const Case cases[] = {
      {"date dd/mm/yy", 8, "07/03/24"},
      {"format", 9, "UKOOA P1/90"},
      {"FROM spheroid", 20, "International 1924      " + std::string(" 6378388.000") + " 297.0000000"},
      {"FROM seven parameters", 21, "-117.8 -51.5 137.8  .303  .446  .234 -.2900000"},
      {"TO spheroid", 22, "GRS 1980                 6378137.000 298.2572221"},
      {"TO seven parameters, all zero", 23, "    .0    .0    .0  .000  .000  .000  .0000000"},
      {"TO minus FROM", 25, " 117.8  51.5-137.8 -.303 -.446 -.234  .2900000"},
      {"heights", 26, "SPHEROIDAL HEIGHTS"},
      {"TO system", 27, "TM     : UTM South GRS80                     "},
      {"worked example: zone 55, false northing 10000000", 28, "ZONE NO:55  HEMISPHERE:SOUTH"},
      {"worked example: metres", 29, "1 METRES                 1"},
      {"degrees", 31, "1 DEGREES"},
      {"no standard parallels for TM", 32, ""},
      {"central meridian of the working system", 33, "147 0 0.000E"},
      {"stored origin", 34, "  0 0 0.000N147 0 0.000E"},
      {"worked example: false origin", 35, "     500000E   10000000N"},
      {"scale factor, general form", 36, "      0.9996"},
      {"no skew origin for TM", 38, ""},
      {"slot without a rule", 40, "N/A"},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.slot), c.value) << c.source << " (slot " << c.slot << ")";
}

// The leading digit is 1 for metres and 2 for any other unit in the table, followed by the length
// of the unit in metres.
TEST_F(UkooaHeader, UnitLines) {
  struct Case {
    const char* source;
    std::int16_t footDefinition, unit;
    const char* value;
  };
  const Case cases[] = {
      {"worked example: International feet", 0, kUnitFeet, "2 FEET                   0.3048"},
      {"Imperial feet", 1, kUnitFeet, "2 FEET                   0.30479947"},
      {"yards", 0, kUnitYards, "2 YARDS                  0.9144"},
      {"chains", 0, kUnitChains, "2 CHAINS                 20.1168"},
      {"worked example: metres", 0, kUnitMetres, "1 METRES                 1"},
  };
  for (const auto& c : cases) {
    // The definition is set before SetFootUnit and the factor is asked for after it, so that the
    // feet rows get 0.3048 or 0.30479947 according to their definition.
    store.FootDefinition = c.footDefinition;
    SetFootUnit(store);
    // The records are written in the output unit, which the header must
    // describe; the input's unit once stood there (feet in, metres out said
    // "2 FEET" over records in metres).
    store.MetresPerUnit = UnitFactor(store, c.unit == kUnitMetres ? kUnitFeet : kUnitMetres);
    // The store holds the output unit as units per metre, so the header has to turn it round
    // again: 1 / 0.3048 is stored and 0.3048 must be printed. MetresPerUnit is given a different
    // unit on purpose, so a value taken from it would fail.
    store.UnitsPerMetre = 1 / UnitFactor(store, c.unit);
    EXPECT_EQ(Value(29), c.value) << c.source;
    EXPECT_EQ(Value(30), c.value) << c.source;
  }
}

// The hemisphere was "NORTH" only when both the false northing and the origin
// latitude were 0 or below, so every northern grid with a false northing or a
// northern origin (British National Grid, Irish Grid) said "SOUTH".
TEST_F(UkooaHeader, Hemisphere) {
  struct Case {
    const char* source;
    double originLatitude, falseNorthing;
    const char* hemisphere;
  };
  // The origin latitude decides when it is not 0, whatever the false northing: 49 N with -100000
  // is north, 10 S with 0 is south. For an origin on the equator the false northing decides, and
  // 5000000 itself already counts as south.
  const Case cases[] = {
      {"worked example: UTM south, false northing 10000000", 0, 10000000, "SOUTH"},
      {"fault fixed: British National Grid (49 N, FN -100000)", 49, -100000, "NORTH"},
      {"fault fixed: Irish Grid (53 30 N, FN 250000)", 53.3, 250000, "NORTH"},
      {"UTM north", 0, 0, "NORTH"},
      {"equator origin, FN exactly 5000000", 0, 5000000, "SOUTH"},
      {"equator origin, FN just below 5000000", 0, 4999999.99, "NORTH"},
      {"southern origin, no false northing", -10, 0, "SOUTH"},
  };
  for (const auto& c : cases) {
    RecordingMessages quiet;
    // MakeTm takes the false northing before the origin latitude, the reverse of their order in
    // the table.
    const PreparedSystem m = PrepareMapSystem(MakeTm("grid", 1, 0.9996, 400000, c.falseNorthing, c.originLatitude, -2, kFalse16),
                                              store.Spheroids, quiet);
    // The strings are compared by content; EXPECT_EQ on two character pointers would compare
    // addresses.
    EXPECT_STREQ(UkooaHemisphere(m), c.hemisphere) << c.source;
  }
  // A central meridian west of Greenwich gave zone 90 for zone 30.
  Use(kLocalGrid, kBritishGrid);
  // The British grid has its central meridian at 2 W: (-2 + 180) / 6 = 29.67, which lies in the
  // 30th zone.
  EXPECT_EQ(Value(28), "ZONE NO:30  HEMISPHERE:NORTH");
  Use(kLocalGrid, kUtmGrs80);
  CentralMeridianFromZone(store.ToSystem, 19);  // 69 W
  EXPECT_EQ(Value(28), "ZONE NO:19  HEMISPHERE:SOUTH");
  // Zones 3 degrees wide counted from 3 E: the header numbers 3 W as the
  // point pipeline does, zone 119 of 120 (it wrote -1).
  store.ToSystem.zoneWidth = 3;
  store.ToSystem.zone0Longitude = 3;
  // A copy is handed to ZoneFromLongitude, so the lookup cannot alter the system under test.
  PreparedSystem probe = store.ToSystem;
  const std::optional<std::int16_t> zone = ZoneFromLongitude(probe, -3 * RadPerDeg);
  // Zone 1 is centred on 3 E, and 3 W is 357 E: (357 - 3) / 3 + 1 = 119. The assertion also guards
  // the dereference that follows.
  ASSERT_EQ(zone, std::optional<std::int16_t>(119));
  CentralMeridianFromZone(store.ToSystem, *zone);
  EXPECT_EQ(Value(28), "ZONE NO:119  HEMISPHERE:SOUTH");
}

// Slots that do not apply give an empty value, not N/A. The rotation in slot 39 is laid out like
// an angle with four degree columns but carries no hemisphere letter.
TEST_F(UkooaHeader, LambertAndSkewSlots) {
  Use(kLocalGrid, kLambertTwo);
  EXPECT_EQ(Value(28), "");
  EXPECT_EQ(Value(32), " 28 0 0.000S 36 0 0.000S");
  EXPECT_EQ(Value(33), "135 0 0.000E");
  Use(kLocalGrid, kSkewSystem);
  EXPECT_EQ(Value(38), "  4 0 0.000N");
  EXPECT_EQ(Value(39), "  4530 0.000");  // worked example: rotation 45 30
  EXPECT_EQ(Value(33), "");
}

// The projection slots read the TO projection's row of the projection table:
// the zone for zoned projections, the standard parallels and the central
// meridian as its UKOOA description says, the skew slots for projections
// with an initial line. Each row is tried on the same stored numbers.
TEST_F(UkooaHeader, ProjectionSlotsFollowTheProjectionTable) {
  // The rotation is stored before Use, which sets up the TO system from this table. The Lambert
  // system gets one so that the slots for a rotation have a number to show.
  store.MapSystems[kLambertTwo - 1].rotation = 45.3;
  Use(kLocalGrid, kLambertTwo);
  store.ToSystem.zoneWidth = 6;
  // Zones 6 degrees wide from 177 W put the central meridian of 135 E in zone (135 + 177) / 6 + 1
  // = 53.
  store.ToSystem.zone0Longitude = -177;
  for (const ProjectionRow& row : Projections()) {
    SCOPED_TRACE(row.caption);
    // Only the projection code is changed in the prepared system, so differences between rows come
    // from the table and not from the stored numbers.
    store.ToSystem.projection = static_cast<std::int16_t>(row.code);
    EXPECT_EQ(Value(28), row.fields.zones ? "ZONE NO:53  HEMISPHERE:SOUTH" : "");
    // The empty text stands for projections without parallels. For the others the slot shows
    // either the origin latitude, 32 S, or the two standard parallels, 28 S and 36 S.
    const char* parallels = "";
    switch (row.ukooa.parallels) {
      case UkooaParallels::None: break;
      case UkooaParallels::Origin: parallels = " 32 0 0.000S"; break;
      case UkooaParallels::TwoParallels: parallels = " 28 0 0.000S 36 0 0.000S"; break;
    }
    EXPECT_EQ(Value(32), parallels);
    EXPECT_EQ(Value(33), row.ukooa.centralMeridian ? "135 0 0.000E" : "");
    // For a projection with a rotation, slot 38 shows the origin latitude, here the same 32 S as
    // the one-parallel case of slot 32.
    EXPECT_EQ(Value(38), row.fields.rotation ? " 32 0 0.000S" : "");
    EXPECT_EQ(Value(39), row.fields.rotation ? "  4530 0.000" : "");
  }
}

TEST_F(UkooaHeader, BlockFromTheTable) {
  Use(kLocalGrid, kLambertTwo);
  // The # lies beyond the 32 caption columns, so it must not turn up in the record.
  SetText(store.UkooaHeaderTable[7], "2H0800 DATE OF SURVEY             #");
  SetText(store.UkooaHeaderTable[27], "2H1400 GEODETIC DATUM ZONE        ");
  // Kind 0 gives N/A, just as kind 1 does, although slot 9 has a value to offer.
  SetText(store.UkooaHeaderTable[8], "0H0900 FORMAT                     ");
  LineContext line = Context();
  // An applicable slot always leaves a record, if only with N/A, but an empty value drops the
  // record altogether, hence 39 and not 40. The dropped one is index 27, so indexes 7 and 8 below
  // still match their slots.
  WriteUkooaHeader(line);
  // Slot 28 does not apply to a Lambert system: no record.
  ASSERT_EQ(sink.lines.size(), 39u);
  EXPECT_EQ(sink.lines[7], "H0800 DATE OF SURVEY            07/03/24" + std::string(40, ' '));
  EXPECT_EQ(sink.lines[8], "H0900 FORMAT                    N/A" + std::string(45, ' '));
  for (const auto& l : sink.lines) EXPECT_EQ(l.size(), 80u);
}

}  // namespace
// Header values that contradicted the records they describe, or that were
// cut to other valid-looking numbers.
TEST_F(UkooaHeader, ValuesThatMatchTheirRecords) {
  struct Case {
    const char* source;
    int slot;
    std::string value;
    std::int16_t to;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*edit)(Store&);
  };
  const auto none = [](Store&) {};
  const Case cases[] = {
      {"fault fixed: an origin west of Greenwich said E (National Grid, 49 N 2 W)", 34,
       " 49 0 0.000N  2 0 0.000W", kBritishGrid, none},
      {"fault fixed: a central meridian west of Greenwich read 358 E", 33, "  2 0 0.000W", kBritishGrid, none},
      {"fault fixed: a one-parallel Lambert showed its hidden second field, not its parallel", 32,
       " 30 0 0.000S", kLambertTwo,
       [](Store& s) {
         // The parallel of this one-parallel projection is its origin latitude, -30; the 0 in
         // lambertLatitude1 must not show.
         MapSystem& m = s.MapSystems[kLambertTwo - 1];
         m.projection = kLambertConic1;
         m.originLatitude = -30;
         m.lambertLatitude1 = 0;
         m.scaleFactor = 1;
       }},
      {"fault fixed: a false easting of 2000000.0001016 kept its last 11 characters", 35,
       "2000000.000E          0N", kBritishGrid,
       [](Store& s) {
         // Eleven columns hold 2000000.000 with three decimals; the digits that do not fit are
         // rounded off at the end, not cut from the front.
         s.MapSystems[kBritishGrid - 1].falseEasting = 2000000.0001016;
         s.MapSystems[kBritishGrid - 1].falseNorthing = 0;
       }},
      {"fault fixed: a scale factor of 15 digits kept its last 12", 36, "0.9996000814", kBritishGrid,
       [](Store& s) { s.MapSystems[kBritishGrid - 1].scaleFactor = 0.9996000813588431674; }},
      {"a false northing too wide for its field shows asterisks", 35, "    1000000E***********N", kBritishGrid,
       [](Store& s) {
         // -1e12 needs 14 characters in a field of 11, so asterisks take the place of the number
         // while the letter N stays.
         s.MapSystems[kBritishGrid - 1].falseEasting = 1000000;
         s.MapSystems[kBritishGrid - 1].falseNorthing = -1e12;
       }},
      {"fault fixed: a translation of -1234.5 m lost its sign (1234.5)", 21,
       " -1235    .0    .0  .000  .000  .000  .0000000", kLocalGrid,
       [](Store& s) {
         // spheroidIndex counts from 1, so Spheroids[2] is number 3. The edit is made to the local
         // grid because slot 21 describes the FROM system.
         s.Spheroids[2].toWgs84 = {-1234.5, 0, 0, 0, 0, 0, 0};
         s.MapSystems[kLocalGrid - 1].spheroidIndex = 3;
       }},
  };
  const Store original = store;
  for (const auto& c : cases) {
    // The edits change the shared tables, so each row starts again from the untouched store. The
    // edit has to come before Use, which prepares the systems from those tables.
    store = original;
    c.edit(store);
    Use(kLocalGrid, c.to);
    EXPECT_EQ(Value(c.slot), c.value) << c.source << " (slot " << c.slot << ")";
  }
}

// Fault fixed: the zone record and central meridian of a zoned TO system
// were those of the system's origin (zone 55), while the records were in the
// zone of their points (56). The block now waits for the first point.
TEST_F(UkooaHeader, ZoneIsThatOfTheFirstPoint) {
  // Indexes 27 and 32 are slots 28 and 33; kind 2 makes them show their values.
  SetText(store.UkooaHeaderTable[27], "2H1500 PROJECTION ZONE");
  SetText(store.UkooaHeaderTable[32], "2H1700 CENTRAL MERIDIAN");
  Types(kTextFile, kUkooaFile);
  store.InputFieldMask = kLatLonField;
  Use(kLocalGrid, kUtmGrs80);
  // The point lies at 153 30 E: (153.5 + 180) / 6 = 55.58, so it falls in the 56th zone, with its
  // central meridian at 153 E. The system itself was set up for zone 55.
  const auto lines = Convert("-33.30, 153.30\r\n");
  ASSERT_EQ(lines.size(), 42u);
  EXPECT_EQ(lines[27].substr(32, 28), "ZONE NO:56  HEMISPHERE:SOUTH");
  EXPECT_EQ(lines[32].substr(32, 12), "153 0 0.000E");
  // Although the block waits for the first point, it still stands before that point's record in
  // the output.
  EXPECT_EQ(lines[40][0], 'S');
  // No point at all: the block still comes, before the closing record.
  Use(kLocalGrid, kUtmGrs80);
  // Use has set the systems up again, so the zone of the first conversion is gone. With no point
  // to take a zone from, the block falls back on the system's own, 55, and 40 header records and
  // the closing record make 41 lines.
  const auto empty = Convert("");
  ASSERT_EQ(empty.size(), 41u);
  EXPECT_EQ(empty[27].substr(32, 28), "ZONE NO:55  HEMISPHERE:SOUTH");
  EXPECT_EQ(empty[40].substr(0, 3), "EOF");
}

}  // namespace zomerak::testing
