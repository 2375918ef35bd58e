// What a run tells the user: every line ends up in exactly one count, the
// lines not converted as points are named with their reasons, and no point
// is written with values it does not own. Each fixture below is a small file
// that showed one fault of the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/file_types.h"
#include "conversion/settings.h"
#include "datafiles/engine_fixture.h"
#include "datafiles/process_file.h"
#include "datafiles/run_points.h"
#include "datafiles/text_data_file.h"
#include "datafiles/ukooa_file.h"
#include "datafiles/ukooa_header.h"

namespace zomerak::testing {
namespace {

// A UKOOA position record: latitude (cols 26-35), longitude (36-46), easting
// (47-55), northing (56-64), height (65-70); blank where a field is empty.
std::string UkooaRecord(const char* lat, const char* lon, const char* east, const char* north, const char* height) {
  char record[128];
  std::snprintf(record, sizeof record, "S%-12s    %-6s%-10s%11s%9s%9s%6s", "LINE1", "", lat, lon, east, north, height);
  return record;
}

class RunReport : public EngineTest {};

struct Counts {
  std::int64_t read, written, unsolved, copied, skipped, failed;
};
struct Report {
  std::int64_t line;
  std::string_view reason;
};

struct FaultCase {
  const char* source;
  std::int16_t in, out, from, to;
  std::uint16_t inMask, outMask;
  bool geoidal;
  std::string input;
  // The whole output file, line by line; or, when it starts with "=", the
  // output of converting the rest of that text alone (the lines a failed
  // point must leave as they are).
  std::vector<std::string> output;
  Counts counts;
  std::vector<Report> reports;
  const char* lengthFormat = "0.000";
};

TEST_F(RunReport, FixturesOfTheFaultsMended) {
  const std::string cutShort = UkooaRecord("373000.00S", "1442530.00E", "", "", "").substr(0, 40);
  const std::string blank = UkooaRecord("", "", "", "", "");
  const FaultCase cases[] = {
      {"fault fixed: a datum shift that overflows wrote the previous line's point again",
       kXyzPointsFile, kXyzPointsFile, kUtmShifted, kUtmGrs80, 20, 20, false,
       "300000 5800000 10\r\n300000 5800000 1.7e308\r\n",
       {"=300000 5800000 10\r\n"},
       {2, 1, 0, 0, 0, 1},
       {{2, kDatumFailed}}},
      {"fault fixed: a geocentric 1e200 left the point at the last position moved by a height",
       kTextFile, kXyzPointsFile, kLocalGrid, kLocalGrid, 8, 20, false,
       "-4000000, 3000000, -3800000\r\n1e200, 1e200, 1e200\r\n",
       {"=-4000000, 3000000, -3800000\r\n"},
       {2, 1, 0, 0, 0, 1},
       {{2, kXyzFailed}}},
      {"fault fixed: an easting too large to read was taken as 0",
       kXyzPointsFile, kXyzPointsFile, kLocalGrid, kLocalGrid, 20, 20, false,
       "1.8e309 2000 10\r\n",
       {},
       {1, 0, 0, 0, 0, 1},
       {{1, kUnreadableValue}}},
      {"fault fixed: a height of 1e25 was cut to its first 9 characters, 100000000",
       kXyzPointsFile, kXyzPointsFile, kLocalGrid, kLocalGrid, 20, 20, true,
       "1000 2000 1e25\r\n",
       {"    1000.000     2000.000 *********"},
       {1, 0, 0, 0, 0, 1},
       {{1, kTooWide}}},
      {"fault fixed: a height too wide for 3 decimals lost its last digits uncut; now rounded to fit",
       kXyzPointsFile, kXyzPointsFile, kLocalGrid, kLocalGrid, 20, 20, true,
       "1000 2000 12345678.96\r\n",
       {"    1000.000     2000.000  12345679"},
       {1, 1, 0, 0, 0, 0},
       {}},
      {"fault fixed: digits cut off a field were truncated (1234.5678); now rounded",
       kXyzPointsFile, kXyzPointsFile, kLocalGrid, kLocalGrid, 20, 20, true,
       "1000 2000000.123456 1234.5678915\r\n",
       {" 1000.000000 2000000.1235 1234.5679"},
       {1, 1, 0, 0, 0, 0},
       {},
       "0.000000"},
      {"fault fixed: a UKOOA record cut short was written as a point at longitude 0",
       kUkooaFile, kXyzPointsFile, kLocalGrid, kLocalGrid, 51, 20, false,
       cutShort + "\r\n",
       {},
       {1, 0, 0, 0, 1, 0},
       {{1, kCutShort}}},
      {"fault fixed: a UKOOA record with blank coordinates is copied, not placed at 0, 0",
       kUkooaFile, kUkooaFile, kLocalGrid, kLocalGrid, 51, 51, false,
       blank + "\r\n",
       {blank, std::string(UkooaClosingRecord())},
       {1, 0, 0, 1, 0, 0},
       {{1, kNoCoordinates}}},
      {"fault fixed: a field-file point record with blank coordinates was written at 0, 0",
       kFieldFile, kFieldFile, kLocalGrid, kLocalGrid, 21, 21, false,
       " 2 PEG 1                                             10.000\r\n",
       {" 2 PEG 1                                             10.000"},
       {1, 0, 0, 1, 0, 0},
       {{1, kNoCoordinates}}},
      {"a field-file point record cut before its height is named, not converted",
       kFieldFile, kXyzPointsFile, kLocalGrid, kLocalGrid, 21, 20, false,
       " 2 PEG 1                   1000.000     2000.000\r\n",
       {},
       {1, 0, 0, 0, 1, 0},
       {{1, kCutShort}}},
      {"fault fixed: a points-file code gained a blank on every pass",
       kPointsFile, kPointsFile, kLocalGrid, kLocalGrid, 52, 52, false,
       "   1000.000,     2000.000,    10.000, K1\r\n",
       {"   1000.000,     2000.000,    10.000, K1"},
       {1, 1, 0, 0, 0, 0},
       {}},
      {"fault fixed: an unsolved point was written with the last iterate, unmarked",
       kXyzPointsFile, kXyzPointsFile, kLocalGrid, kLocalGrid, 20, 20, false,
       "1000 2000 10\r\n1e300 1e300 0\r\n",
       {"=1000 2000 10\r\n"},
       {2, 1, 1, 0, 0, 1},
       {{2, kUnsolvedReason}}},
      {"comments and the end mark are skipped silently, a short line is named; a coast title is copied",
       kCoastFile, kCoastFile, kLocalGrid, kLocalGrid, 4, 4, false,
       "; comment\r\nab\r\nCoast of somewhere, surveyed 1990\r\n 1000 2000 -2\r\nEOF\r\n 1 2 -1\r\n",
       {"Coast of somewhere, surveyed 1990", "     1000.000     2000.000  -2"},
       {5, 1, 0, 1, 3, 0},
       {{2, kNoNumber}}},
      {"fault fixed: a tab-separated XYZ line was skipped without a word",
       kXyzPointsFile, kXyzPointsFile, kLocalGrid, kLocalGrid, 20, 20, false,
       "1000\t2000\t10\r\n",
       {},
       {1, 0, 0, 0, 0, 1},
       {{1, kTabsNotBlanks}}},
      {"fault fixed: a column header became a point at 0, 0",
       kTextFile, kXyzPointsFile, kLocalGrid, kLocalGrid, 1 | 4 | 16, 20, false,
       "Name, East, North, Height\r\nP1, 1000, 2000, 10\r\n",
       {"    1000.000     2000.000    10.000"},
       {2, 1, 0, 0, 1, 0},
       {{1, kNoNumber}}},
      {"fault fixed: a column header of a grid file asked whether to go on (XYZ read 0 0 0 after a BOM)",
       kXyzPointsFile, kXyzPointsFile, kUtmGrs80, kUtmGrs80, 20, 20, false,
       "\xEF\xBB\xBF" "East North Height\r\n",
       {},
       {1, 0, 0, 0, 1, 0},
       {{1, kNoNumber}}},
      {"fault fixed: a UTF-8 byte-order mark made the first easting 0",
       kXyzPointsFile, kXyzPointsFile, kLocalGrid, kLocalGrid, 20, 20, false,
       "\xEF\xBB\xBF" "1000 2000 10\r\n",
       {"=1000 2000 10\r\n"},
       {1, 1, 0, 0, 0, 0},
       {}},
      {"a short line holding digits is named; blank lines, of blanks or tabs, are not",
       kXyzPointsFile, kXyzPointsFile, kLocalGrid, kLocalGrid, 20, 20, false,
       "1,2\r\n   \r\n\t\t\r\n \t \t \t\r\n1000 2000 10\r\n",
       {"=1000 2000 10\r\n"},
       {5, 1, 0, 0, 4, 0},
       {{1, kTooShort}}},
  };
  for (const FaultCase& c : cases) {
    Use(c.from, c.to);
    if (c.from == kUtmShifted || c.from == kUtmGrs80) UseZone(55);
    Types(c.in, c.out);
    store.InputFieldMask = c.inMask;
    store.OutputFieldMask = c.outMask;
    store.GeoidalHeights = c.geoidal ? kTrue16 : kFalse16;
    store.LengthFormat = c.lengthFormat;
    messages.log.clear();
    std::vector<std::string> expected = c.output;
    if (!expected.empty() && expected[0][0] == '=') expected = Convert(expected[0].substr(1));
    const std::vector<std::string> out = Convert(c.input);
    if (!expected.empty() || c.counts.written == 0) {
      EXPECT_EQ(out, expected) << c.source;
    }
    const ProcessResult& r = last;
    EXPECT_EQ(r.outcome, RunOutcome::Completed) << c.source;
    EXPECT_EQ(r.linesRead, c.counts.read) << c.source;
    EXPECT_EQ(r.pointsWritten, c.counts.written) << c.source;
    EXPECT_EQ(r.pointsUnsolved, c.counts.unsolved) << c.source;
    EXPECT_EQ(r.linesCopied, c.counts.copied) << c.source;
    EXPECT_EQ(r.linesSkipped, c.counts.skipped) << c.source;
    EXPECT_EQ(r.pointsFailed, c.counts.failed) << c.source;
    EXPECT_FALSE(ConvertedNothing(r) && c.counts.written > 0) << c.source;
    std::int64_t asked = 0;  // whether to go on after an unsolved point
    for (const RecordedMessage& m : messages.log) asked += m.text.rfind("Cannot solve", 0) == 0;
    EXPECT_EQ(asked, c.counts.unsolved) << c.source;
    EXPECT_EQ(r.linesRead, r.pointsWritten + r.linesCopied + r.linesSkipped + r.pointsFailed) << c.source;
    ASSERT_EQ(r.reports.size(), c.reports.size()) << c.source;
    for (std::size_t i = 0; i < c.reports.size(); ++i) {
      EXPECT_EQ(r.reports[i].line, c.reports[i].line) << c.source;
      EXPECT_EQ(r.reports[i].reason, c.reports[i].reason) << c.source;
    }
  }
}

// A side file that would replace the input emptied it (survey.STR converted
// to survey.pts); one that would replace the output overwrote it (out.STR).
TEST_F(RunReport, SideFileThatWouldReplaceARunFileIsRefused) {
  struct Case {
    const char* source;
    const char* input;
    const char* output;
    FileClash clash;
    const char* refusal;  // the first line of the message; the advice follows after a blank line
  };
  constexpr const char* kOutputIsInputLine = "Output file cannot be input file";
  const Case cases[] = {
      {"fault fixed: the desktop's own proposal survey.STR -> survey.PTS", "survey.STR", "survey.PTS",
       FileClash::SideFileIsInput, "The string side file survey.STR would replace the input file"},
      {"fault fixed: an output named out.STR", "survey.txt", "out.STR", FileClash::SideFileIsOutput,
       "The string side file out.STR would replace the output file"},
      {"output is the input through \"..\"", "survey.txt", "sub/../survey.txt", FileClash::OutputIsInput,
       kOutputIsInputLine},
      {"output is the input in a folder with non-ASCII letters (UTF-8 Donn\u00e9es)",
       "Donn\u00e9es/survey.txt", "Donn\u00e9es/../Donn\u00e9es/survey.txt", FileClash::OutputIsInput,
       kOutputIsInputLine},
  };
  std::filesystem::create_directory(Path("sub"));
  std::filesystem::create_directory(Path("Donn\u00e9es"));
  const std::string text = "P1, 1000, 2000, 10\r\n";
  for (const Case& c : cases) {
    Types(kTextFile, kPointsFile);
    store.InputFieldMask = kNameField | kEastNorthField | kHeightField;
    store.InputFileName = c.input;
    store.OutputFileName = c.output;
    WriteInput(text);
    EXPECT_EQ(FindFileClash(store), c.clash) << c.source;
    messages.log.clear();
    const ProcessResult r = Run();
    EXPECT_EQ(r.outcome, RunOutcome::Cancelled) << c.source;
    EXPECT_EQ(ReadFile(c.input), text) << c.source;
    ASSERT_EQ(messages.log.size(), 1u) << c.source;
    EXPECT_EQ(messages.log[0].text, std::string(c.refusal) + "\r\n\r\nTry again with a different output file")
        << c.source;
    std::filesystem::remove(Path(c.input));
  }
  // Points file to points file writes no side file: nothing to refuse.
  Types(kPointsFile, kPointsFile);
  store.InputFileName = "survey.STR";
  store.OutputFileName = "survey.PTS";
  EXPECT_EQ(FindFileClash(store), FileClash::None);
}

// Names that differ only in letter case are two files where the file
// system tells them apart (ext4, tmpfs): IN.XYZ converted to in.xyz used to
// be refused as if it were its own input. Where both are there, the files
// themselves are compared, so a folder that folds case is still caught.
TEST_F(RunReport, LetterCaseMakesAnotherFileOnlyWhereTheFileSystemSaysSo) {
  if (FolderFoldsCase(folder)) GTEST_SKIP() << folder << " folds letter case";
  struct Case {
    const char* source;
    std::int16_t outputType;
    const char* input;
    const char* output;
    const char* otherFile;  // made beforehand, when not empty
  };
  const Case cases[] = {
      {"the output in other letters, not there yet", kXyzPointsFile, "IN.XYZ", "in.xyz", ""},
      {"the output in other letters, already there", kXyzPointsFile, "IN.XYZ", "in.xyz", "in.xyz"},
      {"a non-ASCII name differing in an ASCII letter's case (Relev\u00e9 / relev\u00e9)", kXyzPointsFile,
       "Donn\u00e9es/Relev\u00e9.txt", "Donn\u00e9es/relev\u00e9.txt", ""},
      {"the side file SURVEY.STR beside the input survey.str", kPointsFile, "survey.str", "SURVEY.pts", ""},
      {"the side file out.STR beside the output out.str, neither there", kPointsFile, "in.txt", "out.str", ""},
  };
  std::filesystem::create_directory(Path("Donn\u00e9es"));
  const std::string text = "P1, 1000, 2000, 10\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Types(kTextFile, c.outputType);
    store.InputFieldMask = kNameField | kEastNorthField | kHeightField;
    store.InputFileName = c.input;
    store.OutputFileName = c.output;
    WriteInput(text);
    if (*c.otherFile != 0) WriteFile(c.otherFile, "old\r\n");
    EXPECT_EQ(FindFileClash(store), FileClash::None);
    messages.log.clear();
    const ProcessResult r = Run();
    EXPECT_EQ(r.outcome, RunOutcome::Completed);
    EXPECT_EQ(r.pointsWritten, 1);
    EXPECT_EQ(ReadFile(c.input), text) << "the input is untouched";
    std::filesystem::remove(Path(c.input));
    std::filesystem::remove(Path(c.output));
  }
  // The same file under two names (a hard link) is caught by the file itself.
  store.InputFileName = "survey.txt";
  store.OutputFileName = "SURVEY.TXT";
  WriteInput(text);
  std::filesystem::create_hard_link(Path("survey.txt"), Path("SURVEY.TXT"));
  EXPECT_EQ(FindFileClash(store), FileClash::OutputIsInput);
}

// The counts add up however the run ends.
TEST_F(RunReport, CountsReconcileForEveryOutcome) {
  // 205 lines: a comment, 200 points, one point that fails, one unsolved,
  // a short line, an end mark and a line after it.
  std::string input = "; survey of 1990\r\n";
  for (int i = 0; i < 200; ++i) input += std::to_string(1000 + i) + " 2000 10\r\n";
  input += "1.8e309 2000 10\r\n1e300 1e300 0\r\nab\r\nEOF\r\n1 2 3\r\n";
  Types(kXyzPointsFile, kXyzPointsFile);

  // Completed: every line up to the end mark.
  std::vector<std::string> out = Convert(input);
  EXPECT_EQ(last.outcome, RunOutcome::Completed);
  EXPECT_EQ(last.linesRead, 205);
  EXPECT_EQ(last.pointsWritten, 200);
  EXPECT_EQ(last.pointsUnsolved, 1);
  EXPECT_EQ(last.pointsFailed, 2);
  EXPECT_EQ(last.linesSkipped, 3);
  EXPECT_EQ(last.linesNotRead, 0);
  EXPECT_EQ(last.endMarkLine, 205);
  EXPECT_EQ(last.linesAfterEndMark, 1);
  EXPECT_EQ(static_cast<std::int64_t>(out.size()), last.pointsWritten);
  EXPECT_EQ(last.linesRead, last.pointsWritten + last.linesCopied + last.linesSkipped + last.pointsFailed);

  // Stopped by the user at line 101 (events are handled every 101 lines):
  // the lines after it, up to the end mark, are counted as not read.
  events.calls = 0;
  events.stopAtCall = 1;
  out = Convert(input);
  EXPECT_EQ(last.outcome, RunOutcome::Stopped);
  EXPECT_EQ(last.linesRead, 101);
  EXPECT_EQ(last.linesNotRead, 205 - 101);
  EXPECT_EQ(last.linesRead, last.pointsWritten + last.linesCopied + last.linesSkipped + last.pointsFailed);
  EXPECT_EQ(static_cast<std::int64_t>(out.size()), last.pointsWritten);
  events.stopAtCall = -1;

  // Cancelled: a missing input; nothing read, nothing counted.
  store.InputFileName = "missing.dat";
  const ProcessResult cancelled = Run();
  EXPECT_EQ(cancelled.outcome, RunOutcome::Cancelled);
  EXPECT_EQ(cancelled.linesRead, 0);
  EXPECT_EQ(cancelled.pointsWritten + cancelled.linesCopied + cancelled.linesSkipped + cancelled.pointsFailed, 0);
}

// Fault fixed: after a write failure the summary counted points that never
// reached the file. /dev/full takes nothing: every point is counted as not
// written, and named.
TEST_F(RunReport, WriteFailureCountsOnlyWhatReachedTheFile) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Types(kXyzPointsFile, kXyzPointsFile);
  WriteInput("1000 2000 10\r\n1001 2000 10\r\n; note\r\n");
  store.OutputFolder = "/dev";
  store.OutputFileName = "full";
  const ProcessResult r = Run();
  EXPECT_EQ(r.outcome, RunOutcome::Failed);
  EXPECT_EQ(r.linesRead, 3);
  EXPECT_EQ(r.pointsWritten, 0);
  EXPECT_EQ(r.pointsFailed, 2);
  EXPECT_EQ(r.linesSkipped, 1);
  ASSERT_EQ(r.reports.size(), 2u);
  EXPECT_EQ(r.reports[1].line, 2);
  EXPECT_EQ(r.reports[1].reason, kNotWritten);
}

// The points a run hands to a plot: every point line written, starred ones
// marked as not converted; failed and unsolved points have no position.
TEST_F(RunReport, PointsForThePlot) {
  Types(kXyzPointsFile, kXyzPointsFile);
  store.GeoidalHeights = kTrue16;
  WriteInput("1000 2000 10\r\n1.8e309 1 1\r\n1e300 1e300 0\r\n1000 2000 1e25\r\n");
  RunPoints points;
  last = ProcessFile(store, RunOptionsFrom(store), EngineServices{messages, progress, events, clock, nullptr, &points});
  ASSERT_EQ(points.points().size(), 2u);
  EXPECT_EQ(points.points()[0].line, 1);
  EXPECT_NEAR(points.points()[0].east, 1000, 0.001);
  EXPECT_NEAR(points.points()[0].north, 2000, 0.001);
  EXPECT_TRUE(points.points()[0].converted);
  EXPECT_EQ(points.points()[1].line, 4);
  EXPECT_FALSE(points.points()[1].converted);
}

// More lines not converted than the report keeps: the rest are counted, and
// a sink given to the run receives every one of them.
TEST_F(RunReport, ReportIsCappedWithACountOfTheRest) {
  Types(kXyzPointsFile, kXyzPointsFile);
  std::string input;
  for (std::size_t i = 0; i < kMaxLineReports + 5; ++i) input += "1.8e309 1 1\r\n";
  input += "Easting Northing\r\n";
  WriteInput(input);
  struct Recording : LineReportSink {
    void Report(std::int64_t line, std::string_view reason) override {
      lines.push_back(line);
      last = reason;
    }
    std::vector<std::int64_t> lines;
    std::string last;
  } sink;
  EngineServices services{messages, progress, events, clock};
  services.rejects = &sink;
  last = ProcessFile(store, RunOptionsFrom(store), services);
  EXPECT_EQ(last.reports.size(), kMaxLineReports);
  EXPECT_EQ(last.reportsLeftOut, 6);
  EXPECT_EQ(last.pointsFailed, static_cast<std::int64_t>(kMaxLineReports) + 5);
  ASSERT_EQ(sink.lines.size(), kMaxLineReports + 6);
  for (std::size_t i = 0; i < sink.lines.size(); ++i) ASSERT_EQ(sink.lines[i], static_cast<std::int64_t>(i + 1));
  EXPECT_EQ(sink.last, kNoNumber);
}

// An end mark before the end of the file: the lines after it that hold
// anything are counted as not read.
TEST_F(RunReport, LinesAfterTheEndMarkAreCounted) {
  struct Case {
    const char* source;
    std::string input;
    std::int64_t endMarkLine, after;
  };
  const Case cases[] = {
      {"fault fixed: lines after EOF were dropped without a count",
       "1000 2000 10\r\nEOF\r\n1 2 3\r\n\r\n4 5 6\r\n\x1a\r\n", 2, 2},
      {"character 26 alone as the mark", "\x1a\r\n1000 2000 10\r\n", 1, 1},
      {"an end mark as the last line leaves nothing", "1000 2000 10\r\nEOF\r\n", 2, 0},
      {"no end mark", "1000 2000 10\r\n", 0, 0},
  };
  Types(kXyzPointsFile, kXyzPointsFile);
  for (const Case& c : cases) {
    Convert(c.input);
    EXPECT_EQ(last.endMarkLine, c.endMarkLine) << c.source;
    EXPECT_EQ(last.linesAfterEndMark, c.after) << c.source;
    EXPECT_EQ(last.linesRead, c.endMarkLine == 0 ? 1 : c.endMarkLine) << c.source;
  }
}

// A run that converts nothing from a file of data lines: the type or the
// layout is likely wrong. A file with points, or with no data, is not such a run.
TEST_F(RunReport, NothingConvertedFromDataLines) {
  struct Case {
    const char* source;
    std::int16_t in;
    std::uint16_t inMask;
    std::string input;
    bool nothing;
  };
  const Case cases[] = {
      {"fault fixed: a tab-separated XYZ file exited as if converted", kXyzPointsFile, 20,
       "1000\t2000\t10\r\n1001\t2000\t10\r\n", true},
      {"every point failed", kXyzPointsFile, 20, "1.8e309 1 1\r\n", true},
      {"a header and comments only", kTextFile, 1 | 4 | 16, "Name, East, North, Height\r\n; none yet\r\n", false},
      {"an empty file", kXyzPointsFile, 20, "", false},
      {"one point converted among lines that are none", kXyzPointsFile, 20, "1000\t2000\t10\r\n1000 2000 10\r\n",
       false},
  };
  for (const Case& c : cases) {
    Types(c.in, kXyzPointsFile);
    store.InputFieldMask = c.inMask;
    Convert(c.input);
    EXPECT_EQ(ConvertedNothing(last), c.nothing) << c.source;
  }
}

}  // namespace
}  // namespace zomerak::testing
