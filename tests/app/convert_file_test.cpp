// zomerak-convert file run as a process: the same bytes as ProcessFile, the
// answers to the engine's questions, and the refusals.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "conversion/config_file.h"
#include "conversion/file_types.h"
#include "conversion/settings.h"
#include "core/map_system_setup.h"
#include "core/projection.h"
#include "datafiles/process_file.h"
#include "support/core_fixtures.h"
#include "support/file_bytes.h"
#include "support/process_run.h"

namespace zomerak {
namespace {

namespace fs = std::filesystem;
using testing::Definition;

constexpr int kUtmGrs80 = 1;   // UTM south, automatic zones, GRS80 without shift
constexpr int kUtmShifted = 2; // UTM south, automatic zones, a spheroid with seven parameters
constexpr int kFixedZone = 3;  // UTM zone 55 south as a fixed system: no zone needed

Store FileStore() {
  Store s;
  s.Spheroids = testing::TableWith(6378137, 298.257222101);
  s.Spheroids[1].semiMajorAxis = 6378160;
  s.Spheroids[1].inverseFlattening = 298.25;
  s.Spheroids[1].toWgs84 = {-117.763, -51.51, 139.061, 0.292, 0.443, 0.277, -0.191};
  const Definition utm{.projection = kTransverseMercator, .scaleFactor = 0.9996, .falseEasting = 500000,
                       .falseNorthing = 10000000, .originLongitude = 147, .autoZone = kTrue16,
                       .zoneWidth = 6, .zone0Longitude = -177};
  for (auto& m : s.MapSystems) m = testing::Stored(utm);
  s.MapSystems[kUtmShifted - 1].spheroidIndex = 2;
  s.MapSystems[kFixedZone - 1].autoZone = kFalse16;
  for (auto& entry : s.UkooaHeaderTable) SetText(entry, "2H0900 FORMAT");
  return s;
}

using testing::ReadFile;
using testing::WriteFile;

using ToolRun = testing::ProcessRun;
using testing::WriteBytes;

class ConvertFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing::MakeScratchFolder("zomerak-file-test");
    ASSERT_FALSE(folder.empty());
    config = folder / "test.cfg";
    WriteBytes(config, EncodeConfig(FileStore()));
  }
  void TearDown() override { fs::remove_all(folder); }

  ToolRun Tool(std::vector<std::string> args) {
    args.insert(args.begin(), {"--config", config.string(), "file"});
    return testing::RunProcess(ZOMERAK_CONVERT, args, folder);
  }

  std::string In(const std::string& name) const { return (folder / name).string(); }

  fs::path folder, config;
};

class QuietMessages : public MessageService {
 public:
  void Notice(std::string_view, std::string_view, MessageIcon) override {}
  Answer Question(std::string_view, std::string_view, MessageIcon) override { return Answer::Yes; }
  void End() override {}
};

// The desktop's path: the Conversion Parameters dialog's preparation, then
// ProcessFile, on the same configuration.
std::string DesktopBytes(const fs::path& folder, const std::string& input) {
  Store s = FileStore();
  SetFootUnit(s);
  SetPrecisionFormats(s);
  QuietMessages quiet;
  s.FromSystem = PrepareMapSystem(s.MapSystems[kUtmGrs80 - 1], s.Spheroids, quiet);
  s.ToSystem = PrepareMapSystem(s.MapSystems[kUtmShifted - 1], s.Spheroids, quiet);
  CentralMeridianFromZone(s.FromSystem, 55);
  s.FromSystemIndex = kUtmGrs80;
  s.ToSystemIndex = kUtmShifted;
  s.InputFileType = 6;
  s.OutputFileType = 6;
  s.InputFolder = s.OutputFolder = folder.string();
  s.InputFileName = "desktop.in";
  s.OutputFileName = "desktop.out";
  WriteFile(folder / s.InputFileName, input);
  NoProgress progress;
  NoPendingEvents events;
  SystemClock clock;
  ProcessFile(s, RunOptionsFrom(s), EngineServices{quiet, progress, events, clock});
  return ReadFile(folder / s.OutputFileName);
}

TEST_F(ConvertFile, SameBytesAsTheDesktop) {
  const std::string input = "541246.384 5322344.947 10\r\n; comment\r\n323210.469 5847779.854 -3.5\r\n";
  WriteFile(folder / "in.PTS", input);
  const ToolRun r = Tool({"--from", "1", "--to", "2", "--in-type", "xyz", "--out-type", "xyz", "--zone", "55",
                          In("in.PTS"), In("out.PTS")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("3 lines read: 2 points written, 0 lines copied, "
                       "1 line skipped as not a point, 0 points failed (0 unsolved)"),
            std::string::npos)
      << r.err;
  const std::string bytes = ReadFile(folder / "out.PTS");
  EXPECT_EQ(bytes.size(), 2u * 37);
  EXPECT_EQ(bytes, DesktopBytes(folder, input));
}

// Fault fixed: a map-system entry marked prepared in a damaged file was
// taken as prepared, packed angles and empty spheroid constants included:
// every grid point came out unsolved and written as nonsense.
TEST_F(ConvertFile, EntryMarkedPreparedInTheFileConvertsAsAnyOther) {
  Store marked = FileStore();
  for (auto& m : marked.MapSystems) m.prepared = kTrue16;
  WriteBytes(config, EncodeConfig(marked));
  const std::string input = "541246.384 5322344.947 10\r\n323210.469 5847779.854 -3.5\r\n";
  WriteFile(folder / "in.PTS", input);
  const ToolRun r = Tool({"--from", "1", "--to", "2", "--in-type", "xyz", "--out-type", "xyz", "--zone", "55",
                          In("in.PTS"), In("out.PTS")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("2 points written, 0 lines copied, 0 lines skipped as not points, 0 points failed (0 unsolved)"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile(folder / "out.PTS"), DesktopBytes(folder, input));
}

// Fault fixed: the unsolved point, and the line a stop happened on, were
// written with the last iterate, unmarked.
TEST_F(ConvertFile, UnsolvablePointIsReportedWithItsLineAndNotWritten) {
  WriteFile(folder / "in.xyz", "541246.384 5322344.947 10\n1e300 1e300 0\n541246.384 5322344.947 10\n");
  struct Case {
    const char* source;
    std::vector<std::string> extra;
    int exitCode;
    std::size_t lines;
  };
  const Case cases[] = {
      {"default: the run goes on without the point, the status tells of it", {}, 1, 2},
      {"--stop-on-unsolved: the run stops, the line is not written", {"--stop-on-unsolved"}, 5, 1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--from", "3", "--to", "3", "--in-type", "xyz", "--out-type", "xyz",
                                  In("in.xyz"), In("out.xyz")};
    args.insert(args.begin(), c.extra.begin(), c.extra.end());
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.source << r.err;
    EXPECT_NE(r.err.find("line 2: Cannot solve E,N to Lat,Lon"), std::string::npos) << c.source << r.err;
    EXPECT_NE(r.err.find("1 point failed (1 unsolved)"), std::string::npos) << c.source << r.err;
    EXPECT_NE(r.err.find("line 2: unsolved"), std::string::npos) << c.source << r.err;
    const std::string out = ReadFile(folder / "out.xyz");
    EXPECT_EQ(static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')), c.lines) << c.source;
  }
}

TEST_F(ConvertFile, NewHeaderAnswersTheUkooaQuestion) {
  const std::string record =
      "S0           ABC22     12373000.00S1450000.00E                        XYZ101112Q";
  WriteFile(folder / "in.uko", "H0100 SURVEY AREA\r\n" + record + "\r\n");
  for (bool newHeader : {false, true}) {
    std::vector<std::string> args{"--from", "1", "--to", "1", "--in-type", "uko", "--out-type", "uko",
                                  "--zone", "55", In("in.uko"), In("out.uko")};
    if (newHeader) args.insert(args.begin(), "--new-header");
    const ToolRun r = Tool(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string out = ReadFile(folder / "out.uko");
    if (newHeader) {
      EXPECT_EQ(out.rfind("H0900 FORMAT                    N/A", 0), 0u) << out;
      EXPECT_NE(out.find("H0900 FORMAT                    UKOOA P1/90"), std::string::npos) << out;  // slot 9
      EXPECT_EQ(out.find("SURVEY AREA"), std::string::npos) << out;
    } else {
      EXPECT_EQ(out.rfind("H0100 SURVEY AREA\r\nS0", 0), 0u) << out;
    }
  }
}

TEST_F(ConvertFile, Refusals) {
  WriteFile(folder / "in.xyz", "541246.384 5322344.947 10\n");
  struct Case {
    const char* source;
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  const std::vector<std::string> types{"--from", "3", "--to", "3", "--in-type", "xyz", "--out-type", "xyz"};
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> a = types;
    a.insert(a.end(), tail.begin(), tail.end());
    return a;
  };
  const Case cases[] = {
      {"output is the input", with({In("in.xyz"), In("in.xyz")}), 4, "Output file cannot be input file"},
      {"output is the input by another path", with({In("in.xyz"), (folder / "." / "in.xyz").string()}), 4,
       "Output file cannot be input file"},
      {"output is the input through \"..\"", with({In("in.xyz"), (folder / "no" / ".." / "in.xyz").string()}), 4,
       "Output file cannot be input file"},
      {"input missing", with({In("none.xyz"), In("out.xyz")}), 4, "Accessing INPUT file"},
      {"output folder missing", with({In("in.xyz"), In("no/out.xyz")}), 4, "Cannot create OUTPUT file"},
      {"unknown type", {"--from", "1", "--to", "1", "--in-type", "dxf", "--out-type", "xyz", In("in.xyz"), In("o")}, 2,
       "is not one of pts, cst, txt, uko, fld, xyz"},
      {"mask out of range", with({"--in-mask", "64", In("in.xyz"), In("o")}), 2, "--in-mask"},
      {"one path only", with({In("in.xyz")}), 2, "exactly one INPUT and one OUTPUT"},
  };
  for (const auto& c : cases) {
    const ToolRun r = Tool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.source << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.source << ": " << r.err;
  }
  EXPECT_EQ(ReadFile(folder / "in.xyz"), "541246.384 5322344.947 10\n");
}

// A run whose string side file would be one of its own files is refused
// before anything is opened: survey.STR converted to survey.pts once emptied
// its input and reported success; out.STR as the output was overwritten by
// its own side file.
TEST_F(ConvertFile, SideFileThatWouldReplaceAFileIsRefused) {
  const std::string text = "P1, 541246.384, 5322344.947, 10\r\n";
  WriteFile(folder / "survey.STR", text);
  fs::create_directory(folder / "sub");
  fs::create_symlink(folder / "survey.STR", folder / "sub" / "link.STR");
  struct Case {
    const char* source;
    std::string input, output;
    const char* message;
  };
  const Case cases[] = {
      {"fault fixed: the side file is the input", In("survey.STR"), In("survey.pts"),
       "survey.STR would replace the input file"},
      {"side file reaches the input through a link", (folder / "sub" / "link.STR").string(),
       (folder / "sub" / "link.pts").string(), "would replace the input file"},
      {"side file reaches the input through \"..\"", In("survey.STR"), (folder / "sub" / ".." / "survey.pts").string(),
       "would replace the input file"},
      {"fault fixed: the side file is the output", In("survey.STR"), In("out.STR"),
       "out.STR would replace the output file"},
  };
  for (const auto& c : cases) {
    const ToolRun r = Tool({"--from", "3", "--to", "3", "--in-type", "txt", "--in-mask", "21", "--out-type", "pts",
                            c.input, c.output});
    EXPECT_EQ(r.exitCode, 4) << c.source << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.source << ": " << r.err;
    EXPECT_EQ(ReadFile(folder / "survey.STR"), text) << c.source;
  }
  EXPECT_FALSE(fs::exists(folder / "out.STR"));
  EXPECT_FALSE(fs::exists(folder / "survey.pts"));
}

// IN.XYZ and in.xyz are two files on a file system that tells letter case
// apart: converting one into the other was refused as "Output file cannot
// be input file", and SURVEY.PTS made from survey.STR as if its side file
// SURVEY.STR were the input.
TEST_F(ConvertFile, LetterCaseMakesAnotherFileWhereTheFileSystemSaysSo) {
  if (FolderFoldsCase(folder.string())) GTEST_SKIP() << folder << " folds letter case";
  const std::string points = "541246.384 5322344.947 10\n";
  const std::string named = "P1, 541246.384, 5322344.947, 10\r\n";
  WriteFile(folder / "IN.XYZ", points);
  WriteFile(folder / "survey.STR", named);
  struct Case {
    const char* source;
    std::vector<std::string> args;
    const char* input;
  };
  const Case cases[] = {
      {"IN.XYZ to in.xyz", {"--in-type", "xyz", "--out-type", "xyz", In("IN.XYZ"), In("in.xyz")}, "IN.XYZ"},
      {"survey.STR to SURVEY.PTS",
       {"--in-type", "txt", "--in-mask", "21", "--out-type", "pts", In("survey.STR"), In("SURVEY.PTS")},
       "survey.STR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::vector<std::string> args = {"--from", "3", "--to", "3"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("1 point written"), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadFile(folder / "IN.XYZ"), points);
  EXPECT_EQ(ReadFile(folder / "survey.STR"), named);
  EXPECT_TRUE(fs::exists(folder / "SURVEY.STR"));
}

// site.north.pts and site.south.pts both write site.STR. A run whose side
// file is there while its output is not would replace another output's side
// file: refused, naming it, before anything is touched. When both are there
// they are one run's, replaced together.
TEST_F(ConvertFile, SideFileOfAnotherOutputIsNotReplaced) {
  WriteFile(folder / "in.txt", "P1, 541246.384, 5322344.947, 10\r\n");
  const std::vector<std::string> toPts = {"--from", "3", "--to", "3", "--in-type", "txt", "--in-mask", "21",
                                          "--out-type", "pts", In("in.txt")};
  auto run = [&](const std::string& output) {
    std::vector<std::string> args = toPts;
    args.push_back(In(output));
    return Tool(args);
  };
  const ToolRun north = run("site.north.pts");
  ASSERT_EQ(north.exitCode, 0) << north.err;
  const std::string northSide = ReadFile(folder / "site.STR");
  ASSERT_FALSE(northSide.empty());

  WriteFile(folder / "in.txt", "Q1, 541246.384, 5322344.947, 10\r\nQ2, 541247.384, 5322344.947, 10\r\n");
  const ToolRun south = run("site.south.pts");
  EXPECT_EQ(south.exitCode, 4) << south.err;
  EXPECT_NE(south.err.find("site.STR exists, but its output file site.south.pts does not"), std::string::npos)
      << south.err;
  EXPECT_EQ(ReadFile(folder / "site.STR"), northSide) << "the other output's side file is kept";
  EXPECT_FALSE(fs::exists(folder / "site.south.pts"));

  // The output and its side file both there: a run again, replaced together.
  const ToolRun again = run("site.north.pts");
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(ReadFile(folder / "site.STR").find("\"Q2\""), std::string::npos);
}

// Grid points of a system with automatic zones need their zone: without
// --zone the tool once took the zone of the system's origin and put every
// point in the wrong zone without a word.
TEST_F(ConvertFile, ZoneAndMaskRefusals) {
  WriteFile(folder / "in.xyz", "541246.384 5322344.947 10\n");
  WriteFile(folder / "in.txt", "-37.5, 144.3, 10\n");
  struct Case {
    const char* source;
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {"fault fixed: grid input of a zoned system without --zone",
       {"--from", "1", "--to", "3", "--in-type", "xyz", "--out-type", "xyz", In("in.xyz"), In("o.xyz")}, 2,
       "has automatic zones: give the zone"},
      {"UKOOA records may hold grid positions alone",
       {"--from", "1", "--to", "3", "--in-type", "uko", "--out-type", "uko", In("in.xyz"), In("o.uko")}, 2,
       "has automatic zones: give the zone"},
      {"text data with eastings and northings",
       {"--from", "1", "--to", "3", "--in-type", "txt", "--in-mask", "20", "--out-type", "txt", In("in.txt"),
        In("o.txt")},
       2, "has automatic zones: give the zone"},
      {"fault fixed: a zone with decimals was taken as the nearest zone",
       {"--from", "1", "--to", "3", "--zone", "55.5", "--in-type", "xyz", "--out-type", "xyz", In("in.xyz"),
        In("o.xyz")},
       2, "--zone: \"55.5\" is not a whole number"},
      {"fault fixed: an input mask without a position",
       {"--from", "3", "--to", "3", "--in-type", "txt", "--in-mask", "17", "--out-type", "txt", In("in.txt"),
        In("o.txt")},
       2, "--in-mask: 17 holds no position"},
  };
  for (const auto& c : cases) {
    const ToolRun r = Tool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.source << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.source << ": " << r.err;
  }
  // Latitudes and longitudes need no zone.
  const ToolRun geo = Tool({"--from", "1", "--to", "3", "--in-type", "txt", "--in-mask", "18", "--out-type", "txt",
                            In("in.txt"), In("o.txt")});
  EXPECT_EQ(geo.exitCode, 0) << geo.err;
}

// The exit status tells a script whether every point was converted, and
// stderr names the lines that were not, with counts that add up.
TEST_F(ConvertFile, ExitStatusAndLineReport) {
  // Line 2 has a height too wide for the 9-character field, line 3 an
  // easting no double holds, line 4 is a comment.
  WriteFile(folder / "good.xyz", "541246.384 5322344.947 10\n");
  WriteFile(folder / "bad.xyz",
            "541246.384 5322344.947 10\n541246.384 5322344.947 1e9\n1e400 5322344.947 10\n; note\n");
  std::string many;
  for (int i = 0; i < 25; ++i) many += "1e400 5322344.947 10\n";
  WriteFile(folder / "many.xyz", many);
  struct Case {
    const char* source;
    const char* input;
    int exitCode;
    std::vector<const char*> stderrHas;
  };
  const Case cases[] = {
      {"every point converted", "good.xyz", 0, {"1 line read: 1 point written, 0 lines copied"}},
      {"failed points: status 1, lines named, counts add up",
       "bad.xyz",
       1,
       {"4 lines read: 1 point written, 0 lines copied, 1 line skipped as not a point, 2 points failed (0 unsolved)",
        "line 2: failed: a value is too wide", "line 3: failed: a coordinate or height is too large"}},
      {"the list is capped, the rest counted",
       "many.xyz",
       1,
       {"line 20: failed", "... and 5 more lines not converted (--rejects FILE lists them all)"}},
  };
  for (const auto& c : cases) {
    const ToolRun r = Tool({"--from", "3", "--to", "3", "--geoidal", "--in-type", "xyz", "--out-type", "xyz",
                            In(c.input), In("out.xyz")});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.source << ": " << r.err;
    for (const char* text : c.stderrHas) EXPECT_NE(r.err.find(text), std::string::npos) << c.source << ": " << r.err;
  }
  EXPECT_EQ(Tool({"--from", "3", "--to", "3", "--in-type", "xyz", "--out-type", "xyz", In("many.xyz"), In("o.xyz")})
                .err.find("line 21:"),
            std::string::npos);
}

// --rejects FILE has every line not converted, one a line: its number, a
// tab and the reason; a FILE that is a file of the run is refused before
// anything is written.
TEST_F(ConvertFile, RejectsFileHoldsEveryLineNotConverted) {
  std::string input = "Easting Northing Height\n541246.384 5322344.947 10\n";
  for (int i = 0; i < 25; ++i) input += "1e400 5322344.947 10\n";
  input += "541246.384\t5322344.947\t10\n";
  WriteFile(folder / "in.xyz", input);
  const std::vector<std::string> common{"--from", "3", "--to", "3", "--in-type", "xyz", "--out-type", "xyz"};
  std::vector<std::string> args = common;
  args.insert(args.end(), {"--rejects", In("rejects.txt"), In("in.xyz"), In("out.xyz")});
  const ToolRun r = Tool(args);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err.find("(--rejects FILE lists them all)"), std::string::npos) << r.err;
  std::string expected = "1\tskipped: no number (a column header?)\n";
  for (int i = 3; i < 28; ++i) expected += std::to_string(i) + "\tfailed: a coordinate or height is too large to read\n";
  expected += "28\t" + std::string(kTabsNotBlanks) + "\n";
  EXPECT_EQ(ReadFile(folder / "rejects.txt"), expected);

  for (const char* clash : {"in.xyz", "out.xyz"}) {
    const std::string before = ReadFile(folder / clash);
    args = common;
    args.insert(args.end(), {"--rejects", In(clash), In("in.xyz"), In("out.xyz")});
    const ToolRun refused = Tool(args);
    EXPECT_EQ(refused.exitCode, 4) << clash << refused.err;
    EXPECT_NE(refused.err.find("is a file of the run"), std::string::npos) << clash << refused.err;
    EXPECT_EQ(ReadFile(folder / clash), before) << clash;
  }
  args = common;
  args.insert(args.end(), {"--rejects", In("no/such/folder/r.txt"), In("in.xyz"), In("out2.xyz")});
  EXPECT_EQ(Tool(args).exitCode, 4);
  EXPECT_FALSE(fs::exists(folder / "out2.xyz"));
}

// A run that converts no point from data lines exits 1 and says the type or
// the layout may be wrong; lines after an end mark are counted on stderr.
TEST_F(ConvertFile, NothingConvertedAndLinesAfterTheEndMark) {
  struct Case {
    const char* source;
    std::string input;
    int exitCode;
    std::vector<const char*> stderrHas;
    const char* stderrHasNot;
    const char* sameOutputAs = nullptr;  // an input that must give the same output bytes
  };
  const Case cases[] = {
      {"fault fixed: a tab-separated file read as xyz exited 0 with no line named",
       "541246.384\t5322344.947\t10\n541246.384\t5322344.947\t11\n",
       1,
       {"line 1: failed: tabs separate the items", "line 2: failed: tabs separate",
        "the file type or the layout of the lines may be wrong"},
       nullptr},
      {"a column header alone is no data: nothing to convert, status 0",
       "Easting Northing Height\n",
       0,
       {"line 1: skipped: no number (a column header?)"},
       "may be wrong"},
      {"fault fixed: the lines after an EOF line were left out without a word",
       "541246.384 5322344.947 10\nEOF\n541246.384 5322344.947 11\n541246.384 5322344.947 12\n",
       0,
       {"2 lines after the end-of-file mark on line 2 not read"},
       "may be wrong"},
      {"fault fixed: a UTF-8 byte-order mark before the first point made its easting 0",
       "\xEF\xBB\xBF" "541246.384 5322344.947 10\n",
       0,
       {"1 line read: 1 point written"},
       "line 1:",
       "541246.384 5322344.947 10\n"},
  };
  for (const Case& c : cases) {
    WriteFile(folder / "in.xyz", c.input);
    const ToolRun r = Tool({"--from", "3", "--to", "3", "--in-type", "xyz", "--out-type", "xyz", In("in.xyz"),
                            In("out.xyz")});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.source << ": " << r.err;
    for (const char* text : c.stderrHas) EXPECT_NE(r.err.find(text), std::string::npos) << c.source << ": " << r.err;
    if (c.stderrHasNot != nullptr) {
      EXPECT_EQ(r.err.find(c.stderrHasNot), std::string::npos) << c.source << ": " << r.err;
    }
    if (c.sameOutputAs != nullptr) {
      const std::string output = ReadFile(folder / "out.xyz");
      WriteFile(folder / "in.xyz", c.sameOutputAs);
      Tool({"--from", "3", "--to", "3", "--in-type", "xyz", "--out-type", "xyz", In("in.xyz"), In("out.xyz")});
      EXPECT_EQ(output, ReadFile(folder / "out.xyz")) << c.source;
    }
  }

  // From a pipe, which may never end, the lines after the mark are not
  // waited for: the report says the rest was not read.
  WriteFile(folder / "in.xyz", "541246.384 5322344.947 10\nEOF\n541246.384 5322344.947 11\n");
  const ToolRun piped = testing::RunProcess(
      "/bin/sh",
      {"-c", "cd '" + folder.string() + "' && cat in.xyz | '" + std::string(ZOMERAK_CONVERT) + "' --config '" + config.string() +
                 "' file --from 3 --to 3 --in-type xyz --out-type xyz - out.xyz"},
      folder);
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_NE(piped.err.find("the input after the end-of-file mark on line 2 was not read"), std::string::npos)
      << piped.err;
}

// The tool takes its type names from the table of file types: each row's
// name converts into and out of its type, the help names and describes every
// row, and a name that is none lists them all in the table's order.
TEST_F(ConvertFile, EveryFileTypeByItsName) {
  WriteFile(folder / "in.PTS", "323956.958 5847333.149 12.5\r\n");
  std::string names;
  for (const FileTypeText& type : FileTypeRows()) {
    SCOPED_TRACE(type.name);
    const std::string name(type.name);
    names += (names.empty() ? "" : ", ") + name;
    const ToolRun out = Tool({"--from", "3", "--to", "3", "--in-type", "xyz", "--out-type", name, In("in.PTS"),
                              In("typed.out")});
    ASSERT_EQ(out.exitCode, 0) << out.err;
    EXPECT_NE(out.err.find("1 point written"), std::string::npos) << out.err;
    const ToolRun back = Tool({"--from", "3", "--to", "3", "--in-type", name, "--out-type", "xyz", In("typed.out"),
                               In("back.PTS")});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_NE(back.err.find("1 point written"), std::string::npos) << back.err;
  }
  const ToolRun help = Tool({"--help"});
  ASSERT_EQ(help.exitCode, 0);
  // The option's text is broken into lines: its words, one blank apart.
  std::string words;
  for (const char c : help.out) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || (!words.empty() && words.back() != ' ')) words += blank ? ' ' : c;
  }
  for (const FileTypeText& type : FileTypeRows()) {
    EXPECT_NE(words.find(std::string(type.name) + " (" + std::string(type.kind) + ")"), std::string::npos)
        << type.name;
    EXPECT_NE(help.out.find(type.linesHelp), std::string::npos) << type.name;
  }
  const ToolRun unknown = Tool({"--from", "3", "--to", "3", "--in-type", "dxf", "--out-type", "xyz", In("in.PTS"),
                                In("back.PTS")});
  EXPECT_NE(unknown.exitCode, 0);
  EXPECT_NE(unknown.err.find("\"dxf\" is not one of " + names), std::string::npos) << unknown.err;
}

}  // namespace
}  // namespace zomerak
