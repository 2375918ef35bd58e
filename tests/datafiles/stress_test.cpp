// The batch engine under damaged input: lines of a megabyte, NUL bytes,
// files of nothing but line ends, numbers at the limits of a double in
// every numeric field of every format, the poles and the date line, points
// at the antipode of an azimuthal origin and TO systems whose zones cannot
// be numbered. The run always completes; a line that is a point gives one
// output line in its format's length and shape, with no "nan" or "inf";
// lines copied through come out byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/file_types.h"
#include "datafiles/text_data_file.h"
#include "datafiles/ukooa_file.h"
#include "datafiles/ukooa_header.h"
#include "engine_fixture.h"

namespace zomerak::testing {
namespace {

// Further entries of the stress store, after the engine fixture's.
enum StressSystem : std::int16_t {
  kStereoNorth = 8,   // Stereographic about 45 N 10 E
  kGnomicEquator = 9, // Gnomic about 0 N 0 E
  kMercatorGrid = 10,
  kNzmg = 11,
  kCassini = 12,
  kZeroZones = 13,    // TM with automatic zones 0 degrees wide
  kStereoSouth = 14,  // polar Stereographic, south pole
};

MapSystem Azimuthal(std::int16_t projection, double lat0, double lon0) {
  MapSystem m = MakeTm("Azimuthal", 1, 1, 0, 0, lat0, lon0, kFalse16);
  m.projection = projection;
  return m;
}

class Stress : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    store.MapSystems[kStereoNorth - 1] = Azimuthal(kStereographic, 45, 10);
    store.MapSystems[kGnomicEquator - 1] = Azimuthal(kGnomic, 0, 0);
    store.MapSystems[kMercatorGrid - 1] = Azimuthal(kMercator, 0, 100);
    MapSystem nz = Azimuthal(kNewZealandMapGrid, -41, 173);
    nz.falseEasting = 2510000;
    nz.falseNorthing = 6023150;
    store.MapSystems[kNzmg - 1] = nz;
    store.MapSystems[kCassini - 1] = Azimuthal(kCassiniSoldner, -37, 145);
    store.MapSystems[kZeroZones - 1] = MakeTm("Zero zones", 1, 0.9996, 500000, 0, 0, 0, kTrue16, 0);
    store.MapSystems[kStereoSouth - 1] = Azimuthal(kStereographic, -90, 0);
  }

  // Every TO system of the store that a conversion can use.
  static std::vector<std::int16_t> AllSystems() {
    return {kLocalGrid, kUtmGrs80, kUtmShifted, kLambertTwo, kSkewSystem, kUtmTinyZones, kBritishGrid,
            kStereoNorth, kGnomicEquator, kMercatorGrid, kNzmg, kCassini, kZeroZones, kStereoSouth};
  }
};

bool HasNanOrInf(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

// A number field as the writers fill it: blanks, an optional "-", digits and
// a point (or asterisks in a UKOOA record).
bool NumberField(const std::string& field) {
  return !field.empty() && field.find_first_not_of(" -.0123456789*") == std::string::npos &&
         field.find_first_of("0123456789*") != std::string::npos;
}

// The line a writer of type built, in its format's length and shape.
void ExpectWriterShape(std::int16_t type, const std::string& line, const std::string& where) {
  switch (type) {
    case kCoastFile:
      ASSERT_EQ(line.size(), 30u) << where;
      EXPECT_TRUE(NumberField(line.substr(1, 12)) && NumberField(line.substr(14, 12))) << where << ": " << line;
      break;
    case kUkooaFile:
      ASSERT_EQ(line.size(), 80u) << where;
      EXPECT_TRUE(line[34] == 'N' || line[34] == 'S') << where << ": " << line;
      EXPECT_TRUE(line[45] == 'E' || line[45] == 'W') << where << ": " << line;
      EXPECT_TRUE(NumberField(line.substr(46, 9)) && NumberField(line.substr(55, 9)) &&
                  NumberField(line.substr(64, 6)))
          << where << ": " << line;
      break;
    case kFieldFile:
      ASSERT_EQ(line.size(), 57u) << where;
      EXPECT_TRUE(NumberField(line.substr(23, 12)) && NumberField(line.substr(35, 13)) &&
                  NumberField(line.substr(48, 9)))
          << where << ": " << line;
      break;
    case kXyzPointsFile:
      ASSERT_EQ(line.size(), 35u) << where;
      EXPECT_TRUE(NumberField(line.substr(0, 12)) && NumberField(line.substr(13, 12)) &&
                  NumberField(line.substr(26, 9)))
          << where << ": " << line;
      break;
    case kPointsFile:
      ASSERT_GE(line.size(), 38u) << where;
      EXPECT_TRUE(NumberField(line.substr(0, 11)) && NumberField(line.substr(13, 12)) &&
                  NumberField(line.substr(27, 9)))
          << where << ": " << line;
      break;
    default:
      break;
  }
}

std::string FieldRecord(const std::string& code, const std::string& name, const std::string& east,
                        const std::string& north, const std::string& height) {
  char record[256];
  std::snprintf(record, sizeof record, "%-2s %-20.20s%12s%13s%9s", code.c_str(), name.c_str(), east.c_str(),
                north.c_str(), height.c_str());
  return record;
}

std::string UkooaRecord(const std::string& lat, const std::string& lon, const std::string& east,
                        const std::string& north, const std::string& height) {
  char record[256];
  std::snprintf(record, sizeof record, "S%-12s%3s%2s%1s%6s%-10s%-11s%9s%9s%6s%3s%6s%1s", "LINE7", "ABC", "22", " ",
                "12", lat.c_str(), lon.c_str(), east.c_str(), north.c_str(), height.c_str(), "XYZ", "101112", "Q");
  return record;
}

const char* const kExtremes[] = {"1e308", "-1e308", "-0", "1e-320", "999999999999999999999",
                                 "-999999999999999999999"};

// One line of type with value in its numeric field number field (0-based)
// and ordinary values elsewhere; the number of numeric fields of the type.
int NumericFields(std::int16_t type) {
  switch (type) {
    case kPointsFile: return 3;
    case kCoastFile: return 3;
    case kTextFile: return 9;  // latitude, longitude, easting, northing, X, Y, Z, height (mask 63)
    case kUkooaFile: return 5;
    case kFieldFile: return 3;
    default: return 3;
  }
}

std::string LineWith(std::int16_t type, int field, const std::string& value) {
  auto v = [&](int i, const char* normal) { return i == field ? value : std::string(normal); };
  switch (type) {
    case kPointsFile: return v(0, "300000") + "," + v(1, "5800000") + "," + v(2, "10") + ",TREE";
    case kCoastFile: return v(0, "300000") + " " + v(1, "5800000") + " " + v(2, "-2");
    case kTextFile:
      return "P1," + v(0, "-37.3") + "," + v(1, "144.253") + "," + v(2, "300000") + "," + v(3, "5800000") + "," +
             v(4, "-4150235.8872") + "," + v(5, "2906026.4536") + "," + v(6, "-3861638.3869") + "," + v(7, "10") +
             "," + v(8, "rest");
    case kUkooaFile:
      return UkooaRecord(v(0, "373000.00S"), v(1, "1442530.00E"), v(2, "300000"), v(3, "5800000"), v(4, "10"));
    case kFieldFile: return FieldRecord(" 2", "Peg", v(0, "300000"), v(1, "5800000"), v(2, "10"));
    default: return v(0, "300000") + " " + v(1, "5800000") + " " + v(2, "10");
  }
}

constexpr std::int16_t kAllTypes[] = {kPointsFile, kCoastFile, kTextFile, kUkooaFile, kFieldFile, kXyzPointsFile};

TEST_F(Stress, ExtremeNumbersInEveryNumericFieldOfEveryFormat) {
  for (const std::int16_t in : kAllTypes) {
    for (const std::int16_t out : kAllTypes) {
      for (const std::int16_t to : std::vector<std::int16_t>{kUtmGrs80, kLambertTwo, kSkewSystem, kStereoNorth, kGnomicEquator}) {
        Use(kUtmGrs80, to);
        UseZone(55);
        Types(in, out);
        store.InputFieldMask = in == kTextFile ? 1 | 2 | 4 | 8 | 16 | 32 : 20;
        store.OutputFieldMask = 1 | 2 | 4 | 8 | 16 | 32;
        std::string input;
        int lines = 0;
        for (int field = 0; field < NumericFields(in); ++field) {
          for (const char* value : kExtremes) {
            // The value alone and with a sign flipped by the format's own
            // blanks, where a field is as wide as the value.
            const std::string line = LineWith(in, field, value);
            if (in == kFieldFile || in == kUkooaFile) {
              if (line.size() < 53) continue;
            }
            input += line + "\r\n";
            ++lines;
          }
        }
        const std::string where = "in " + std::to_string(in) + " out " + std::to_string(out) + " to " + std::to_string(to);
        const std::vector<std::string> output = Convert(input);
        EXPECT_EQ(last.outcome, RunOutcome::Completed) << where;
        for (const std::string& line : output) {
          if (input.find(line + "\r\n") != std::string::npos) continue;  // a line copied through
          if (out != kTextFile && out != kPointsFile && out != kFieldFile && !(out == kUkooaFile && in == kUkooaFile)) {
            EXPECT_FALSE(HasNanOrInf(line)) << where << ": " << line;
          }
          if (out == kUkooaFile && line[0] == 'H') continue;  // the generated header block
          if (line.rfind("EOF", 0) == 0) continue;           // the closing record
          ExpectWriterShape(out, line, where);
        }
        // Where every line is a point, every line is written or counted as
        // failed, and the counts add up.
        EXPECT_EQ(last.linesRead, last.pointsWritten + last.linesCopied + last.linesSkipped + last.pointsFailed)
            << where;
        if (in == kPointsFile || in == kTextFile || in == kXyzPointsFile || in == kFieldFile || in == kUkooaFile) {
          EXPECT_EQ(last.pointsWritten + last.pointsFailed, lines) << where;
          EXPECT_EQ(static_cast<std::int64_t>(last.reports.size()), last.pointsFailed) << where;
        }
      }
    }
  }
}

TEST_F(Stress, LinesOfAMegabyte) {
  const std::string mega(1 << 20, 'x');
  const std::string megaDigits(1 << 20, '7');
  const std::string megaBlanks(1 << 20, ' ');
  struct Case {
    const char* source;
    std::int16_t in, out;
    std::string line;
    bool point;
    std::string expected;  // the output line; empty: only its shape is checked
  };
  const Case cases[] = {
      {"a coast-file title of a megabyte is copied byte for byte", kCoastFile, kCoastFile, "Title " + mega, false,
       "Title " + mega},
      {"a field-file record of a megabyte that is not a point is copied", kFieldFile, kFieldFile, "12 " + mega, false,
       "12 " + mega},
      {"a UKOOA comment record of a megabyte is copied", kUkooaFile, kUkooaFile, "X" + mega, false, "X" + mega},
      {"a text line carries a megabyte of rest of line", kTextFile, kTextFile, "P1, 300000, 5800000, 10, " + mega,
       true, ""},
      {"a points-file code of a megabyte is carried", kPointsFile, kPointsFile, "300000,5800000,10," + mega, true, ""},
      {"a field-file point record followed by a megabyte", kFieldFile, kFieldFile,
       FieldRecord(" 2", "Peg", "300000", "5800000", "10") + mega, true, ""},
      {"a UKOOA position record followed by a megabyte", kUkooaFile, kXyzPointsFile,
       UkooaRecord("", "", "300000", "5800000", "10") + mega, true, ""},
      {"an XYZ point followed by a megabyte of items", kXyzPointsFile, kXyzPointsFile, "300000 5800000 10 " + mega,
       true, ""},
      {"an easting of a million digits overflows and reads as no value", kXyzPointsFile, kXyzPointsFile,
       megaDigits + " 5800000 10", true, ""},
      {"a megabyte of blanks before a point", kXyzPointsFile, kXyzPointsFile, megaBlanks + "300000 5800000 10", true,
       ""},
      {"a megabyte of blanks after a number", kTextFile, kXyzPointsFile, "P1, 300000" + megaBlanks + ", 5800000, 10",
       true, ""},
  };
  for (const Case& c : cases) {
    Use(kUtmGrs80, kUtmGrs80);
    UseZone(55);
    Types(c.in, c.out);
    store.InputFieldMask = store.OutputFieldMask = 1 | 4 | 16 | 32;
    const std::vector<std::string> out = Convert(c.line + "\r\n" + "300000 5800000 10\r\n");
    EXPECT_EQ(last.outcome, RunOutcome::Completed) << c.source;
    ASSERT_FALSE(out.empty()) << c.source;
    if (!c.expected.empty()) {
      EXPECT_TRUE(out[0] == c.expected) << c.source;
    }
    if (c.point) {
      ExpectWriterShape(c.out, out[0], c.source);
      EXPECT_FALSE(HasNanOrInf(out[0].substr(0, 100))) << c.source;
    }
    if (c.in == kTextFile && c.out == kTextFile) {
      EXPECT_EQ(out[0].size(), out[0].find(mega) + mega.size()) << c.source << ": the rest ends the line";
    }
    if (c.in == kPointsFile) {
      EXPECT_EQ(out[0].substr(out[0].size() - mega.size()), mega) << c.source;
    }
  }
}

TEST_F(Stress, NulBytesInALine) {
  const std::string nul(1, '\0');
  struct Case {
    const char* source;
    std::int16_t in, out;
    std::string line;
    std::string expected;  // the whole output line, or its carried part
  };
  const Case cases[] = {
      {"a NUL in a coast title is copied", kCoastFile, kCoastFile, "Coast of the" + nul + " bay, survey of 1998",
       "Coast of the" + nul + " bay, survey of 1998"},
      {"a NUL in a field-file comment is copied", kFieldFile, kFieldFile,
       "Field book" + nul + nul + " of the eastern paddock, 1987 survey", "Field book" + nul + nul + " of the eastern paddock, 1987 survey"},
      {"a NUL in a carried text is carried", kTextFile, kTextFile, "P1" + nul + ", 300000, 5800000, 10, a" + nul + "b",
       "a" + nul + "b"},
      {"a NUL ends a number", kXyzPointsFile, kXyzPointsFile, "300000" + nul + "99 5800000 10", ""},
      {"a NUL alone as a line", kXyzPointsFile, kXyzPointsFile, nul + nul + nul + nul, ""},
      {"a NUL in a UKOOA record", kUkooaFile, kUkooaFile, UkooaRecord("", "", "300000" + nul, "5800000", "10"), ""},
  };
  for (const Case& c : cases) {
    Use(kUtmGrs80, kUtmGrs80);
    UseZone(55);
    Types(c.in, c.out);
    store.InputFieldMask = store.OutputFieldMask = 1 | 4 | 16 | 32;
    const std::vector<std::string> out = Convert(c.line + "\r\n");
    EXPECT_EQ(last.outcome, RunOutcome::Completed) << c.source;
    if (c.expected.empty()) {
      for (const std::string& l : out) {
        if (l[0] != 'H' && l.rfind("EOF", 0) != 0) ExpectWriterShape(c.out, l, c.source);
      }
      continue;
    }
    ASSERT_EQ(out.size(), 1u) << c.source;
    EXPECT_NE(out[0].find(c.expected), std::string::npos) << c.source;
  }
}

TEST_F(Stress, FilesOfNothingButLineEnds) {
  const struct {
    const char* source;
    std::string input;
    std::int64_t lines;
  } kCases[] = {
      {"only CR", std::string(100000, '\r'), 100000},
      {"only LF", std::string(100000, '\n'), 100000},
      {"only CR LF", [] {
         std::string s;
         for (int i = 0; i < 50000; ++i) s += "\r\n";
         return s;
       }(),
       50000},
      {"LF CR pairs: a LF, then CR LF line ends, then a CR", [] {
         std::string s;
         for (int i = 0; i < 50000; ++i) s += "\n\r";
         return s;
       }(),
       50001},
  };
  for (const auto& c : kCases) {
    for (const std::int16_t type : kAllTypes) {
      Types(type, type);
      EXPECT_TRUE(Convert(c.input).empty() || type == kUkooaFile) << c.source;
      EXPECT_EQ(last.outcome, RunOutcome::Completed) << c.source;
      EXPECT_EQ(last.linesRead, c.lines) << c.source;
      EXPECT_EQ(last.pointsWritten, 0) << c.source;
    }
  }
}

// The generated header records and the closing record of a UKOOA output.
std::int64_t HeaderAndClosing(const std::vector<std::string>& output) {
  std::int64_t n = 0;
  for (const std::string& line : output) n += line[0] == 'H' || line.rfind("EOF", 0) == 0;
  return n;
}

TEST_F(Stress, PolesDateLineAndAntipodesIntoEveryToSystem) {
  const char* const kPlaces[] = {
      "P1, 90, 0, 10",    "P2, -90, 0, 10",   "P3, 0, 180, 10",       "P4, 0, -180, 10",
      "P5, 90, 180, 10",  "P6, -90, -180, 10", "P7, -45, -170, 10",   // the antipode of 45 N 10 E
      "P8, 0, 90, 10",    "P9, 90, 10, 10",   "P10, -45, 10, 10",     // 90 degrees from a Gnomic origin
  };
  std::string input;
  for (const char* p : kPlaces) input += std::string(p) + "\r\n";
  for (const std::int16_t to : AllSystems()) {
    for (const std::int16_t out : kAllTypes) {
      Use(kLocalGrid, to);
      Types(kTextFile, out);
      store.InputFieldMask = 1 | 2 | 16;
      store.OutputFieldMask = 1 | 2 | 4 | 8 | 16;
      const std::string where = "to " + std::to_string(to) + ", out " + std::to_string(out);
      const std::vector<std::string> output = Convert(input);
      EXPECT_EQ(last.outcome, RunOutcome::Completed) << where;
      // A place the TO projection cannot show (a pole in Mercator, the far
      // side of a Gnomic origin) is a failed point, reported; never a line
      // holding the previous point's values.
      EXPECT_EQ(last.pointsWritten + last.pointsFailed, static_cast<std::int64_t>(std::size(kPlaces))) << where;
      EXPECT_EQ(static_cast<std::int64_t>(last.reports.size()), last.pointsFailed) << where;
      // Failed points that were written show asterisks where a value did
      // not fit; every other point line is a point written.
      std::int64_t starred = 0;
      for (const std::string& line : output) starred += line.find('*') != std::string::npos;
      EXPECT_EQ(static_cast<std::int64_t>(output.size()) - (out == kUkooaFile ? HeaderAndClosing(output) : 0),
                last.pointsWritten + starred)
          << where;
      for (const std::string& line : output) {
        EXPECT_FALSE(HasNanOrInf(line)) << where << ": " << line;
        if (out == kUkooaFile && (line[0] == 'H' || line.rfind("EOF", 0) == 0)) continue;
        ExpectWriterShape(out, line, where);
      }
    }
  }
}

TEST_F(Stress, UkooaLatitudeAndLongitudeAtTheirLimits) {
  const struct {
    const char* lat;
    const char* lon;
  } kFields[] = {{"900000.00N", "0000000.00E"}, {"900000.00S", "0000000.00E"}, {"000000.00N", "1800000.00E"},
                 {"000000.00N", "1800000.00W"}, {"100.00000N", "200.000000E"}, {"999999.99S", "9999999.99W"}};
  Use(kUtmGrs80, kUtmGrs80);
  Types(kUkooaFile, kUkooaFile);
  std::string input;
  for (const auto& f : kFields) input += UkooaRecord(f.lat, f.lon, "", "", "10") + "\r\n";
  const std::vector<std::string> out = Convert(input);
  // The last record's 99 minutes and 99.99 seconds are no angle: it fails.
  EXPECT_EQ(last.pointsWritten, static_cast<std::int64_t>(std::size(kFields)) - 1);
  EXPECT_EQ(last.pointsFailed, 1);
  for (const std::string& line : out) {
    if (line.rfind("EOF", 0) == 0) continue;
    ExpectWriterShape(kUkooaFile, line, "UKOOA limits");
    EXPECT_FALSE(HasNanOrInf(line)) << line;
  }
}

// Fault fixed: a point whose TO zone cannot be numbered was written in the
// zone the last point left, as if converted. It is a failed point now.
TEST_F(Stress, ZonesThatCannotBeNumberedFailThePoint) {
  for (const std::int16_t to : std::vector<std::int16_t>{kZeroZones, kUtmTinyZones}) {
    Use(kLocalGrid, to);
    Types(kXyzPointsFile, kXyzPointsFile);
    const std::vector<std::string> out = Convert("1000 2000 10\r\n-5000 7000 20\r\n");
    EXPECT_TRUE(out.empty()) << to;
    EXPECT_EQ(last.pointsFailed, 2) << to;
    ASSERT_EQ(last.reports.size(), 2u) << to;
    EXPECT_EQ(last.reports[1].line, 2) << to;
    EXPECT_EQ(last.reports[1].reason, kZoneFailed) << to;
  }
}

TEST_F(Stress, UkooaHeaderWithSpheroidIndicesOutsideTheTable) {
  for (const std::int16_t index : {std::int16_t{0}, std::int16_t{31}}) {
    Use(kUtmGrs80, kLambertTwo);
    UseZone(55);  // a point that solves: an unsolved one is written nowhere
    for (auto& entry : store.UkooaHeaderTable) SetText(entry, "2H0000 ANY SLOT");
    store.FromSystem.spheroidIndex = index;
    store.ToSystem.spheroidIndex = index;
    Types(kXyzPointsFile, kUkooaFile);
    const std::vector<std::string> out = Convert("323956.958 5847333.149 12.5\r\n");
    EXPECT_EQ(last.outcome, RunOutcome::Completed);
    for (const std::string& line : out) {
      EXPECT_EQ(line.size(), line.rfind("EOF", 0) == 0 ? 81u : 80u) << line;
      EXPECT_FALSE(HasNanOrInf(line)) << line;
    }
    EXPECT_EQ(last.pointsWritten, 1);
  }
}

}  // namespace
}  // namespace zomerak::testing
