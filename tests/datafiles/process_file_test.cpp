// The batch engine: the line loop, progress and events, the files and their
// failures, and the rule that a failing step is abandoned alone.
#include "datafiles/process_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/file_types.h"
#include "core/inverse.h"
#include "datafiles/text_data_file.h"
#include "engine_fixture.h"

namespace zomerak::testing {
namespace {

// XYZ points file in and out on the local grid: a line comes back as written
// by the XYZ writer, so what is dropped and what is kept shows directly.
class LineLoop : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Types(kXyzPointsFile, kXyzPointsFile);
  }
};

constexpr const char* kPointA = "1000 2000 10";
constexpr const char* kPointAOut = "    1000.000     2000.000    10.000";
constexpr const char* kPointB = "1500 2500 20";
constexpr const char* kPointBOut = "    1500.000     2500.000    20.000";

TEST_F(LineLoop, WhichLinesEndTheInputAndWhichAreDropped) {
  struct Case {
    const char* source;
    std::string input;
    std::vector<std::string> output;
  };
  const Case cases[] = {
      {"empty input: an empty output", "", {}},
      {"EOF ends the input", std::string(kPointA) + "\r\nEOF\r\n" + kPointB + "\r\n", {kPointAOut}},
      {"EOF with blanks around it", std::string(kPointA) + "\r\n   EOF  \r\n" + kPointB, {kPointAOut}},
      {"character 26 ends the input", std::string(kPointA) + "\r\n\x1A\r\n" + kPointB, {kPointAOut}},
      {"fault fixed: a UKOOA closing record (EOF, blanks, character 26) ends the input",
       std::string(kPointA) + "\r\nEOF" + std::string(77, ' ') + "\x1A\r\n" + kPointB, {kPointAOut}},
      {"lower-case eof is a short line, dropped", std::string("eof\r\n") + kPointB, {kPointBOut}},
      {"a line of 3 characters is dropped even as data", std::string("1 2\r\n") + kPointB, {kPointBOut}},
      {"a comment is dropped", std::string("; 1000 2000 3\r\n") + kPointB, {kPointBOut}},
      {"a comment after blanks is dropped", std::string("    ; 1000 2000 3\r\n") + kPointB, {kPointBOut}},
      {"blank lines are dropped", std::string("\r\n      \r\n") + kPointB, {kPointBOut}},
      {"LF and CR line ends", std::string(kPointA) + "\n" + kPointB + "\r", {kPointAOut, kPointBOut}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Convert(c.input), c.output) << c.source;
    EXPECT_EQ(last.outcome, RunOutcome::Completed) << c.source;
    EXPECT_TRUE(messages.log.empty()) << c.source;
  }
}

TEST_F(LineLoop, CountsLinesAndPoints) {
  Convert(std::string(kPointA) + "\r\n; note\r\nnot-a-point here\r\n" + kPointB + "\r\nEOF\r\nafter");
  EXPECT_EQ(last.linesRead, 5);  // the EOF line is read, what follows is not
  EXPECT_EQ(last.pointsWritten, 2);
  EXPECT_EQ(last.pointsUnsolved, 0);
}

TEST_F(LineLoop, ProgressMovesOnlyByMoreThanOnePoint) {
  std::string input;
  for (int i = 0; i < 2000; ++i) input += std::string(kPointA) + "\r\n";
  Convert(input);
  EXPECT_TRUE(progress.started);
  EXPECT_TRUE(progress.finished);
  EXPECT_EQ(progress.minimum, -1);
  EXPECT_EQ(progress.maximum, 100);
  ASSERT_GE(progress.values.size(), 3u);
  EXPECT_EQ(progress.values.front(), 0);
  // A value is shown only once the percentage moved by more than one point
  // from the last shown one: never two updates for the same whole percentage.
  for (std::size_t i = 1; i < progress.values.size(); ++i) EXPECT_GE(progress.values[i] - progress.values[i - 1], 1);
  EXPECT_LE(progress.values.size(), 101u);
  EXPECT_GE(progress.values.back(), 98);  // whole 128-byte blocks of the file read
}

TEST_F(LineLoop, SmallFileShowsNoIntermediateProgress) {
  Convert(std::string(kPointA) + "\r\n" + kPointB + "\r\n");  // under one 128-byte block
  EXPECT_EQ(progress.values, std::vector<int>{0});
  EXPECT_TRUE(progress.finished);
}

TEST_F(LineLoop, PendingEventsEvery101Lines) {
  struct Case {
    const char* source;
    int lines;
    int calls;
  };
  const Case cases[] = {{"100 lines: none", 100, 0}, {"101 lines: one", 101, 1}, {"302 lines", 302, 2}, {"303 lines", 303, 3}};
  for (const auto& c : cases) {
    events.calls = 0;
    std::string input;
    for (int i = 0; i < c.lines; ++i) input += (i % 2 ? "; comment line\r\n" : std::string(kPointA) + "\r\n");
    Convert(input);
    EXPECT_EQ(events.calls, c.calls) << c.source;
  }
}

TEST_F(LineLoop, StopFromTheUserInterfaceEndsTheRunAfterTheLine) {
  events.stopAtCall = 1;
  std::string input;
  for (int i = 0; i < 150; ++i) input += std::string(kPointA) + "\r\n";
  const auto lines = Convert(input);
  EXPECT_EQ(last.outcome, RunOutcome::Stopped);
  EXPECT_EQ(lines.size(), 101u);
  EXPECT_EQ(store.CancelFlag, kFalse16);
}

TEST_F(LineLoop, ExistingOutputIsReplaced) {
  WriteFile(store.OutputFileName, std::string(5000, 'z'));
  EXPECT_EQ(Convert(kPointA), std::vector<std::string>{kPointAOut});
}

// ---------------------------------------------------------------- unsolvable points

class Unsolvable : public LineLoop {
 protected:
  // A grid point the inverse cannot reach, between two good ones.
  std::string Input() const { return std::string(kPointA) + "\r\n1e300 1e300 0\r\n" + kPointB + "\r\n"; }
};

// Fault fixed: the unsolved point was written with the last iterate.
TEST_F(Unsolvable, AnswerYesGoesOnWithoutThePoint) {
  messages.answers = {Answer::Yes};
  const auto lines = Convert(Input());
  EXPECT_EQ(last.outcome, RunOutcome::Completed);
  EXPECT_EQ(last.pointsUnsolved, 1);
  EXPECT_EQ(last.pointsFailed, 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], kPointAOut);
  EXPECT_EQ(lines[1], kPointBOut);
  EXPECT_EQ(messages.Count(RecordedMessage::Question), 1);
  EXPECT_EQ(messages.log.back().text, kCannotSolve);
}

// Fault fixed: the line the run stopped on was written with the last iterate.
TEST_F(Unsolvable, AnswerNoWritesNotTheLineAndReadsNoMore) {
  messages.answers = {Answer::No};
  const auto lines = Convert(Input());
  EXPECT_EQ(last.outcome, RunOutcome::Stopped);
  EXPECT_EQ(lines, std::vector<std::string>{kPointAOut});
  EXPECT_EQ(last.linesRead, 2);
  EXPECT_EQ(store.CancelFlag, kFalse16);
}

TEST_F(Unsolvable, NoToUkooaOutputStillClosesTheFile) {
  Types(kXyzPointsFile, kUkooaFile);
  messages.answers = {Answer::No};
  const auto lines = Convert(Input());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().substr(0, 3), "EOF");
}

TEST_F(Unsolvable, OutputNeverHoldsNanOrInfinity) {
  Types(kXyzPointsFile, kTextFile);
  store.OutputFieldMask = kNameField | kLatLonField | kEastNorthField | kXyzField | kHeightField;
  const std::string bytes = [&] {
    Convert(Input() + "1e999 5 5\r\n-1e308 -1e308 -1e308\r\n");
    return ReadFile(store.OutputFileName);
  }();
  for (const char* bad : {"nan", "NaN", "inf", "Inf"}) EXPECT_EQ(bytes.find(bad), std::string::npos) << bad;
}

// ---------------------------------------------------------------- the files

class Files : public LineLoop {};

TEST_F(Files, InputThatCannotBeOpened) {
  store.InputFileName = "missing.xyz";
  const ProcessResult r = Run();
  EXPECT_EQ(r.outcome, RunOutcome::Cancelled);
  EXPECT_EQ(store.CancelFlag, kTrue16);
  ASSERT_EQ(messages.log.size(), 1u);
  EXPECT_EQ(messages.log[0].text, "No such file or directory\r\nAccessing INPUT file: \r\n" + Path("missing.xyz") + "\r\n");
  EXPECT_EQ(messages.log[0].title, "ZOMERAK Error");
  EXPECT_EQ(messages.log[0].icon, MessageIcon::Warning);
  EXPECT_FALSE(progress.started);
  EXPECT_FALSE(Exists(store.OutputFileName));
}

TEST_F(Files, OutputThatCannotBeCreated) {
  WriteInput(kPointA);
  store.OutputFolder = folder + "/gone";
  const ProcessResult r = Run();
  EXPECT_EQ(r.outcome, RunOutcome::Cancelled);
  EXPECT_EQ(store.CancelFlag, kTrue16);
  ASSERT_EQ(messages.log.size(), 1u);
  EXPECT_EQ(messages.log[0].text,
            "No such file or directory\r\nCannot create OUTPUT file:\r\n" + folder + "/gone/out.dat\r\n");
}

TEST_F(Files, SideFileThatCannotBeCreated) {
  Types(kXyzPointsFile, kPointsFile);
  store.OutputFileName = "out.PTS";
  std::filesystem::create_directory(Path("out.STR"));
  WriteInput(kPointA);
  // The side file is checked before the output is touched: the output of an
  // earlier run used to be emptied first.
  WriteFile("out.PTS", "earlier run\r\n");
  const ProcessResult r = Run();
  EXPECT_EQ(r.outcome, RunOutcome::Cancelled);
  ASSERT_EQ(messages.log.size(), 1u);
  EXPECT_EQ(messages.log[0].text,
            "Is a directory\r\nCannot create Creating .STR OUTPUT file:\r\n" + Path("out.STR") + "\r\n");
  EXPECT_EQ(ReadFile("out.PTS"), "earlier run\r\n");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 3u) << "the input, the output and the folder out.STR: nothing else is left";
}

// A full disk while the run writes: the run stops, says which file and why,
// and is not reported as a success.
TEST_F(Files, FullDiskStopsTheRunNamingTheFile) {
  struct Case {
    const char* source;
    std::int16_t outputType;
    std::string outputName;
    std::string fullName;  // the file that lands on the full device
    const char* what;
  };
  const Case cases[] = {
      {"output file", kXyzPointsFile, "out.xyz", "out.xyz", "Cannot write OUTPUT file:"},
      {"string side file", kPointsFile, "out.PTS", "out.STR", "Cannot write .STR OUTPUT file:"},
  };
  for (const auto& c : cases) {
    messages.log.clear();
    Types(kXyzPointsFile, c.outputType);
    store.OutputFileName = c.outputName;
    std::filesystem::remove(Path(c.fullName));
    std::filesystem::create_symlink("/dev/full", Path(c.fullName));
    std::string input;
    for (int i = 0; i < 20; ++i) input += std::string(kPointA) + "\r\n";
    WriteInput(input);
    const ProcessResult r = Run();
    EXPECT_EQ(r.outcome, RunOutcome::Failed) << c.source;
    EXPECT_EQ(store.CancelFlag, kTrue16) << c.source;
    ASSERT_EQ(messages.log.size(), 1u) << c.source;
    EXPECT_EQ(messages.log[0].text.rfind("No space left on device\r\n" + std::string(c.what) + "\r\n" + Path(c.fullName) + "\r\n", 0), 0u)
        << c.source << ": " << messages.log[0].text;
    EXPECT_EQ(r.message, messages.log[0].text) << c.source;
    EXPECT_EQ(messages.log[0].title, "ZOMERAK Error");
    EXPECT_TRUE(progress.finished) << c.source;
    std::filesystem::remove(Path(c.fullName));
  }
}

TEST(SideFileName, CutBeforeTheFirstPoint) {
  struct Case {
    const char* source;
    const char* output;
    const char* side;
  };
  const Case cases[] = {
      {"usual name", "OUT.PTS", "OUT.STR"},
      {"worked example: no extension", "out", "out.STR"},
      {"worked example: name starting with a point", ".hidden", ".hidden.STR"},
      {"two points: cut at the first", "survey.old.pts", "survey.STR"},
  };
  for (const auto& c : cases) EXPECT_EQ(SideFileName(c.output), c.side) << c.source;
}

TEST_F(Files, SideFileOnlyForPointsOutputFromAnotherType) {
  store.OutputFileName = "out.PTS";
  Types(kPointsFile, kPointsFile);
  Convert("1000,2000,10,A");
  EXPECT_FALSE(Exists("out.STR"));
  Types(kXyzPointsFile, kPointsFile);
  Convert(kPointA);
  EXPECT_TRUE(Exists("out.STR"));
}

// ---------------------------------------------------------------- failing steps

class FailingSteps : public EngineTest {};

// Fault fixed: a text line without a comma while the name bit is set was
// written as a point at 0, 0 under the last name taken in the run. It now
// fails, saying why, and nothing is written for it.
TEST_F(FailingSteps, TextLineWithoutCommaFails) {
  Types(kTextFile, kTextFile);
  store.InputFieldMask = store.OutputFieldMask = kNameField | kEastNorthField;
  struct Case {
    const char* source;
    std::string input;
    std::vector<std::string> output;
  };
  const Case cases[] = {
      {"after a named line (was P1 at 0, 0)", "P1, 100, 200\r\nP2 300 400\r\n", {"P1,     100.000,      200.000"}},
      {"first line of the run (was at 0, 0 without a name)", "P2 300 400\r\n", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Convert(c.input), c.output) << c.source;
    EXPECT_EQ(last.pointsFailed, 1) << c.source;
    ASSERT_EQ(last.reports.size(), 1u) << c.source;
    EXPECT_EQ(last.reports[0].reason, kNoCommas) << c.source;
  }
}

// Fault fixed: an arithmetic fault in a core routine (here the zone of the TO
// point does not fit 16 bits) left the TO system in the last point's zone and
// the point was written there as if converted. The point is now reported and
// counted as failed, and nothing is written for it.
TEST_F(FailingSteps, CoreFaultFailsThePoint) {
  Types(kTextFile, kXyzPointsFile);
  store.InputFieldMask = kLatLonField | kHeightField;
  Use(kLocalGrid, kUtmTinyZones);
  EXPECT_TRUE(Convert("-37.30, 0.30, 12\r\n").empty());
  EXPECT_EQ(last.pointsFailed, 1);
  ASSERT_EQ(last.reports.size(), 1u);
  EXPECT_EQ(last.reports[0].line, 1);
  EXPECT_EQ(last.reports[0].reason, kZoneFailed);
}

// Fault fixed: a number too large for a double read as 0 and the point was
// written at easting 0. It is now a failed point, reported with its line.
TEST_F(FailingSteps, NumberTooLargeFailsThePoint) {
  Types(kXyzPointsFile, kXyzPointsFile);
  EXPECT_TRUE(Convert("1e999 2000 10\r\n").empty());
  EXPECT_EQ(last.pointsFailed, 1);
  ASSERT_EQ(last.reports.size(), 1u);
  EXPECT_EQ(last.reports[0].reason, kUnreadableValue);
}

}  // namespace
}  // namespace zomerak::testing
