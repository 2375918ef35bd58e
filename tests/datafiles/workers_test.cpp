// A run on several workers writes what the plain run writes: every file
// type in and out, with blocks of a line or a few so that they break inside
// every kind of file, UKOOA header blocks, end marks in mid-file, unsolved
// points under each policy, bad lines, side files and the user's stop. And
// an exception on the way ends the run as a failure that leaves no output.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/file_types.h"
#include "conversion/run_options.h"
#include "engine_fixture.h"

namespace zomerak::testing {
namespace {

// Every message, with the line the engine said it was on.
class LineMessages : public RecordingMessages {
 public:
  void Notice(std::string_view text, std::string_view title, MessageIcon icon) override {
    RecordingMessages::Notice(text, title, icon);
    said.push_back(std::to_string(line) + " notice " + std::string(text) + " | " + std::string(title));
  }
  Answer Question(std::string_view text, std::string_view title, MessageIcon icon) override {
    said.push_back(std::to_string(line) + " question " + std::string(text) + " | " + std::string(title));
    return RecordingMessages::Question(text, title, icon);
  }
  std::int64_t line = 0;
  std::vector<std::string> said;
};

class RecordingPoints : public PointSink {
 public:
  void Add(std::int64_t line, double east, double north, bool converted) override {
    char text[128];
    std::snprintf(text, sizeof text, "%lld %.6f %.6f %d", static_cast<long long>(line), east, north, converted);
    points.emplace_back(text);
    if (line == throwAt) throw std::runtime_error("the plot is full");
  }
  std::vector<std::string> points;
  std::int64_t throwAt = -1;
};

class RecordingRejects : public LineReportSink {
 public:
  void Report(std::int64_t line, std::string_view reason) override {
    lines.push_back(std::to_string(line) + " " + std::string(reason));
  }
  std::vector<std::string> lines;
};

// All that a user can see of one run.
struct Seen {
  std::string output, side;
  bool outputThere = false;
  std::vector<std::string> said, points, rejects, reports;
  std::vector<int> progress;
  std::vector<std::int64_t> counts;
  RunOutcome outcome = RunOutcome::Completed;
  bool restNotRead = false;
  std::string message;
};

// A field-file record in its columns.
std::string FieldRecord(const char* code, const char* name, const std::string& east, const std::string& north,
                        const std::string& height) {
  char record[256];
  std::snprintf(record, sizeof record, "%-2s %-20.20s%12s%13s%9s", code, name, east.c_str(), north.c_str(),
                height.c_str());
  return record;
}

// A UKOOA position record with easting and northing.
std::string UkooaRecord(int number, const std::string& east, const std::string& north, const std::string& height) {
  char text[128];
  std::snprintf(text, sizeof text, "S%-12s%3s%2s%1s%6d%-10s%-11s%9s%9s%6s%3s%6s%1s", "LINE7", "ABC", "22", " ", number,
                "", "", east.c_str(), north.c_str(), height.c_str(), "XYZ", "101112", "Q");
  return text;
}

std::string Number(double v, int decimals = 2) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// Line i of an input of type: points of zone 55 whose TO zones change, and
// in between the lines that carry something to later lines or that fail.
std::string InputLine(std::int16_t type, int i) {
  const double e = 150000 + (i * 7919) % 700000;
  const double n = 6000000 + (i * 104729) % 300000;
  const double h = i % 50;
  const std::string E = Number(e), N = Number(n), H = Number(h, 1);
  const char* name = i % 2 ? "Corner peg" : "Fence post";
  if (i % 17 == 3) return "; a note";
  if (i % 23 == 5) return "   ";
  if (i % 29 == 7) return "ab";
  const bool bad = i % 31 == 11;
  const bool unsolved = i % 37 == 13;
  const bool overflow = i % 41 == 17;
  switch (type) {
    case kPointsFile:
      if (bad) return "east,north";
      if (unsolved) return "1e300,1e300,0,X";
      if (overflow) return "1.8e309,6000000,1,X";
      return E + "," + N + "," + H + ",CODE" + std::to_string(i % 7);
    case kCoastFile:
      if (bad) return "Coastline of the southern part, sheet 2";
      if (unsolved) return "1e300 1e300 1";
      if (overflow) return "1.8e309 6000000 1";
      return E + " " + N + " " + std::to_string(i % 5 - 2);
    case kTextFile:
      if (bad) return "Name Easting Northing";
      if (unsolved) return "U, 1e300, 1e300, 0, rest";
      if (overflow) return "O, 1.8e309, 6000000, 1, rest";
      return std::string(name) + std::to_string(i) + ", " + E + ", " + N + ", " + H + ", kept text " +
             std::to_string(i);
    case kUkooaFile:
      if (bad) return i % 2 ? "H0100 A HEADER RECORD" : "X comment record";
      if (unsolved) return UkooaRecord(i, "9e99", "9e99", "0");
      if (overflow) return UkooaRecord(i, "abc", N, H);
      if (i % 13 == 6) return "H0200 ANOTHER HEADER";
      return UkooaRecord(i, Number(e, 1), Number(n, 1), H);
    case kFieldFile:
      if (bad) return FieldRecord(" 1", "A HEADER RECORD OF THE FILE", "1", "2", "3");
      if (unsolved) return FieldRecord(" 2", "U", "1e300", "1e300", "0");
      if (overflow) return FieldRecord(" 2", "O", "1.8e309", N, H);
      return FieldRecord(" 2", name, E, N, H);
    default:
      if (bad) return "1000\t2000\t10";
      if (unsolved) return "1e300 1e300 0";
      if (overflow) return "1.8e309 2000 10";
      return E + " " + N + " " + H;
  }
}

// lines lines, an end mark at endMark (0: none) and lines after it.
std::string Input(std::int16_t type, int lines, int endMark) {
  std::string input;
  for (int i = 1; i <= lines; ++i) {
    input += i == endMark ? std::string("EOF") : InputLine(type, i);
    input += "\r\n";
  }
  return input;
}

class Workers : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Use(kUtmGrs80, kUtmShifted);
    UseZone(55);
    // A UKOOA header block names the TO zone of the point that follows it.
    SetText(store.UkooaHeaderTable[27], "2H1500 PROJECTION ZONE");
    SetText(store.UkooaHeaderTable[32], "2H1700 CENTRAL MERIDIAN");
  }
  void TearDown() override {
    SetBlockLinesForTests(0);
    EngineTest::TearDown();
  }

  Seen RunOn(unsigned jobs, std::size_t blockLines, UnsolvedPoint policy, const std::deque<Answer>& answers,
             int stopAtCall = -1, std::int64_t throwAt = -1) {
    SetBlockLinesForTests(blockLines);
    LineMessages said;
    said.answers = answers;
    RecordingProgress shown;
    CountingEvents asked;
    asked.stopAtCall = stopAtCall;
    RecordingPoints points;
    points.throwAt = throwAt;
    RecordingRejects rejects;
    EngineServices services{said, shown, asked, clock};
    services.currentLine = &said.line;
    services.points = &points;
    services.rejects = &rejects;
    RunOptions options = RunOptionsFrom(store);
    options.unsolved = policy;
    options.jobs = jobs;
    std::filesystem::remove(Path(store.OutputFileName));
    std::filesystem::remove(Path("out.STR"));
    const ProcessResult r = ProcessFile(store, options, services);
    Seen seen;
    seen.outputThere = Exists(store.OutputFileName);
    if (seen.outputThere) seen.output = ReadFile(store.OutputFileName);
    if (Exists("out.STR")) seen.side = ReadFile("out.STR");
    seen.said = said.said;
    seen.points = points.points;
    seen.rejects = rejects.lines;
    for (const LineReport& report : r.reports) seen.reports.push_back(std::to_string(report.line) + " " + report.reason);
    seen.progress = shown.values;
    seen.counts = {r.linesRead,     r.pointsWritten, r.linesCopied,  r.linesSkipped,      r.linesNotPoints,
                   r.pointsFailed,  r.pointsUnsolved, r.linesNotRead, r.endMarkLine,       r.linesAfterEndMark,
                   r.reportsLeftOut};
    seen.outcome = r.outcome;
    seen.restNotRead = r.restNotRead;
    seen.message = r.message;
    return seen;
  }

  static void ExpectSame(const Seen& one, const Seen& many) {
    EXPECT_EQ(many.outputThere, one.outputThere);
    EXPECT_EQ(many.output, one.output);
    EXPECT_EQ(many.side, one.side);
    EXPECT_EQ(many.said, one.said);
    EXPECT_EQ(many.points, one.points);
    EXPECT_EQ(many.rejects, one.rejects);
    EXPECT_EQ(many.reports, one.reports);
    EXPECT_EQ(many.progress, one.progress);
    EXPECT_EQ(many.counts, one.counts);
    EXPECT_EQ(many.outcome, one.outcome);
    EXPECT_EQ(many.restNotRead, one.restNotRead);
    EXPECT_EQ(many.message, one.message);
  }
};

TEST_F(Workers, WriteWhatOneWorkerWrites) {
  struct Case {
    const char* source;
    std::int16_t in, out;
    UnsolvedPoint policy;
    std::deque<Answer> answers;  // to the run's questions, in order
    int lines, endMark;
    int stopAtCall;  // the events' answer Stop at this call; -1: never
  };
  std::vector<Case> cases;
  const std::int16_t types[] = {kPointsFile, kCoastFile, kTextFile, kUkooaFile, kFieldFile, kXyzPointsFile};
  for (const std::int16_t in : types) {
    for (const std::int16_t out : types) {
      cases.push_back({"every type into every type, going on after unsolved points", in, out, UnsolvedPoint::GoOn,
                       {}, 160, 150, -1});
    }
  }
  cases.push_back({"UKOOA: new header records, and Yes to every unsolved point", kUkooaFile, kUkooaFile,
                   UnsolvedPoint::Ask, {Answer::Yes}, 160, 0, -1});
  cases.push_back({"UKOOA: header records copied", kUkooaFile, kUkooaFile, UnsolvedPoint::Ask, {Answer::No}, 160, 0, -1});
  cases.push_back({"No to the second unsolved point", kXyzPointsFile, kPointsFile, UnsolvedPoint::Ask,
                   {Answer::Yes, Answer::Yes, Answer::No}, 160, 0, -1});
  cases.push_back({"No to the first unsolved point, into UKOOA", kTextFile, kUkooaFile, UnsolvedPoint::Ask,
                   {Answer::No}, 160, 0, -1});
  cases.push_back({"stop at the first unsolved point", kCoastFile, kCoastFile, UnsolvedPoint::Stop, {}, 160, 0, -1});
  cases.push_back({"stop at the first unsolved point, side file", kFieldFile, kPointsFile, UnsolvedPoint::Stop, {},
                   160, 0, -1});
  cases.push_back({"the user stops mid-file", kXyzPointsFile, kXyzPointsFile, UnsolvedPoint::GoOn, {}, 400, 390, 3});
  cases.push_back({"the user stops after the end mark was read ahead", kTextFile, kPointsFile, UnsolvedPoint::GoOn,
                   {}, 400, 250, 2});

  int unsolved = 0, copied = 0, questions = 0, stopped = 0, sideFiles = 0;
  for (const Case& c : cases) {
    Types(c.in, c.out);
    store.InputFieldMask = c.in == kTextFile ? kNameField | kEastNorthField | kHeightField | kRestField
                                             : kDefaultFieldMask;
    store.OutputFieldMask = kNameField | kLatLonField | kEastNorthField | kHeightField | kRestField;
    store.OutputFileName = c.out == kPointsFile ? "out.PTS" : "out.dat";
    WriteInput(Input(c.in, c.lines, c.endMark));
    const Seen one = RunOn(1, 0, c.policy, c.answers, c.stopAtCall);
    unsolved += one.counts[6] > 0;
    copied += one.counts[2] > 0;
    questions += !one.said.empty();
    stopped += one.outcome == RunOutcome::Stopped;
    sideFiles += !one.side.empty();
    for (const unsigned jobs : {2u, 7u}) {
      for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{0}}) {
        SCOPED_TRACE(std::string(c.source) + ": types " + std::to_string(c.in) + " to " + std::to_string(c.out) +
                     ", " + std::to_string(jobs) + " workers, blocks of " + std::to_string(block) + " lines");
        ExpectSame(one, RunOn(jobs, block, c.policy, c.answers, c.stopAtCall));
      }
    }
  }
  // The table reaches what it is for.
  EXPECT_GT(unsolved, 20);
  EXPECT_GT(copied, 5);
  EXPECT_GT(questions, 20);
  EXPECT_GE(stopped, 5);
  EXPECT_GE(sideFiles, 5);
}

// The user's stop ends the run at the same line whatever runs ahead: every
// line before it written, none after, the rest counted.
TEST_F(Workers, StopMidRun) {
  Types(kXyzPointsFile, kXyzPointsFile);
  Use(kUtmGrs80, kUtmGrs80);
  UseZone(55);
  std::string input;
  for (int i = 0; i < 5000; ++i) input += std::to_string(400000 + i) + " 6100000 " + std::to_string(i % 9) + "\r\n";
  WriteInput(input);
  for (const unsigned jobs : {1u, 2u, 7u}) {
    SCOPED_TRACE(std::to_string(jobs) + " workers");
    const Seen seen = RunOn(jobs, 2, UnsolvedPoint::GoOn, {}, 3);
    EXPECT_EQ(seen.outcome, RunOutcome::Stopped);
    EXPECT_EQ(seen.counts[0], 303);               // lines read: the events are asked every 101 lines
    EXPECT_EQ(seen.counts[1], 303);               // points written
    EXPECT_EQ(seen.counts[7], 5000 - 303);        // lines not read
    EXPECT_EQ(std::count(seen.output.begin(), seen.output.end(), '\n'), 303);
    EXPECT_EQ(seen.output.substr(0, 10), "  400000.0");
  }
}

// An exception thrown where the run calls out (here the plot's sink) ends it
// as a failure with its reason: no output put in place, no hang.
TEST_F(Workers, ExceptionEndsTheRunAsFailed) {
  Types(kXyzPointsFile, kXyzPointsFile);
  Use(kUtmGrs80, kUtmGrs80);
  UseZone(55);
  std::string input;
  for (int i = 0; i < 300; ++i) input += std::to_string(400000 + i) + " 6100000 1\r\n";
  WriteInput(input);
  for (const unsigned jobs : {1u, 2u, 7u}) {
    SCOPED_TRACE(std::to_string(jobs) + " workers");
    const Seen seen = RunOn(jobs, 3, UnsolvedPoint::GoOn, {}, -1, 150);
    EXPECT_EQ(seen.outcome, RunOutcome::Failed);
    EXPECT_FALSE(seen.outputThere);
    EXPECT_NE(seen.message.find("the plot is full"), std::string::npos) << seen.message;
    EXPECT_NE(seen.message.find("The conversion stopped after 150 input lines."), std::string::npos) << seen.message;
    ASSERT_FALSE(seen.said.empty());
    EXPECT_NE(seen.said.back().find("the plot is full"), std::string::npos);
    EXPECT_EQ(store.CancelFlag, kTrue16);
  }
}

}  // namespace
}  // namespace zomerak::testing
