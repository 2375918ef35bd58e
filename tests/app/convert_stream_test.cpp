// zomerak-convert file in a pipeline: standard input and output, LF line
// ends, decimal-degree angle fields, a fixed TO zone and systems by name, run
// through /bin/sh as a user's pipeline runs it.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/config_file.h"
#include "support/core_fixtures.h"
#include "support/file_bytes.h"
#include "support/grid_points.h"
#include "support/process_run.h"

namespace zomerak {
namespace {

namespace fs = std::filesystem;
using testing::Definition;

constexpr int kUtm = 1;       // WGS-84 UTM south, automatic zones: "UTM south"
constexpr int kFixedTm = 2;   // WGS-84 TM at 147 E without zones: "Fixed TM"

Store StreamStore() {
  Store s;
  s.Spheroids = testing::TableWith(6378137, 298.257223563);
  const Definition utm{.projection = kTransverseMercator, .scaleFactor = 0.9996, .falseEasting = 500000,
                       .falseNorthing = 10000000, .autoZone = kTrue16, .zoneWidth = 6,
                       .zone0Longitude = -177};
  for (int i = 0; i < kTableSize; ++i) {
    s.MapSystems[i] = testing::Stored(utm);
    SetText(s.MapSystems[i].name, "System " + std::to_string(i + 1));
  }
  SetText(s.MapSystems[kUtm - 1].name, "UTM south");
  s.MapSystems[kFixedTm - 1] = testing::Stored(
      Definition{.projection = kTransverseMercator, .scaleFactor = 0.9996, .falseEasting = 500000,
                 .falseNorthing = 10000000, .originLongitude = 147});
  SetText(s.MapSystems[kFixedTm - 1].name, "Fixed TM");
  for (auto& entry : s.UkooaHeaderTable) SetText(entry, "H0900 FORMAT");
  return s;
}

using testing::ReadFile;
using testing::WriteFile;

// A text in single quotes for /bin/sh.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

using ShellRun = testing::ProcessRun;

class ConvertStream : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing::MakeScratchFolder("zomerak-stream-test");
    ASSERT_FALSE(folder.empty());
    testing::WriteBytes(folder / "test.cfg", EncodeConfig(StreamStore()));
  }
  void TearDown() override { fs::remove_all(folder); }

  // The tool with the test configuration and args, quoted for the shell.
  std::string Tool(const std::vector<std::string>& args) const {
    std::string command = Quoted(ZOMERAK_CONVERT);
    command += " --config ";
    command += Quoted((folder / "test.cfg").string());
    for (const std::string& a : args) {
      command += ' ';
      command += Quoted(a);
    }
    return command;
  }

  // Runs a shell command line in the test folder; its stdout and stderr
  // are caught in files.
  ShellRun Shell(const std::string& command) {
    return testing::RunProcess("/bin/sh", {"-c", "cd " + Quoted(folder.string()) + " && " + command}, folder);
  }

  fs::path folder;
};

// Packed angles: -37 deg 30' (-37.3) at 143 deg 54' (143.54) and 144 deg 06'
// (144.06), on both sides of the UTM zone edge at 144 E.
constexpr const char* kAcrossTheEdge = "A, -37.3, 143.54, 10, west of 144 E\r\nB, -37.3, 144.06, 20, east\r\n";

TEST_F(ConvertStream, StandardStreamsGiveTheBytesOfAFileRun) {
  struct Case {
    const char* source;
    std::string input;
    std::vector<std::string> options;  // after "file"
  };
  const Case cases[] = {
      {"txt to txt", kAcrossTheEdge, {"--from", "1", "--to", "1", "--in-type", "txt", "--out-type", "txt"}},
      {"txt to xyz in feet", kAcrossTheEdge,
       {"--from", "1", "--to", "2", "--in-type", "txt", "--out-type", "xyz", "--out-unit", "feet"}},
      {"txt to cst, pen codes", kAcrossTheEdge,
       {"--from", "1", "--to", "2", "--in-type", "txt", "--out-type", "cst"}},
      {"txt to fld", kAcrossTheEdge, {"--from", "1", "--to", "2", "--in-type", "txt", "--out-type", "fld"}},
      {"pts to pts, no side file: a comment line, a point without a height",
       "; survey\r\n500000, 5800000, -9999, 7\r\n510000.5, 5810000.25, 12.5, 8\r\n",
       {"--from", "2", "--to", "1", "--in-type", "pts", "--out-type", "pts"}},
      {"uko to uko, header copied; a line without its line end last",
       "H0100 SURVEY AREA\r\nS           0   11      1373000.00S143 000.00E 500000.05800000.0  10.0   120000 \r\n"
       "EOF",
       {"--from", "2", "--to", "1", "--in-type", "uko", "--out-type", "uko"}},
      {"LF line ends in the input are read alike", "A, -37.3, 143.54, 10\nB, -37.3, 144.06\n",
       {"--from", "1", "--to", "1", "--in-type", "txt", "--out-type", "txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    WriteFile(folder / "in.dat", c.input);
    std::vector<std::string> fileRun = {"file"};
    fileRun.insert(fileRun.end(), c.options.begin(), c.options.end());
    std::vector<std::string> streamRun = fileRun;
    fileRun.insert(fileRun.end(), {"in.dat", "out.dat"});
    streamRun.insert(streamRun.end(), {"-", "-"});

    const ShellRun byFile = Shell(Tool(fileRun));
    ASSERT_EQ(byFile.exitCode, 0) << byFile.err;
    EXPECT_EQ(byFile.out, "");
    const std::string expected = ReadFile(folder / "out.dat");
    ASSERT_FALSE(expected.empty());

    const ShellRun piped = Shell("cat in.dat | " + Tool(streamRun));
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, expected) << "through a pipe";
    EXPECT_NE(piped.err.find("lines read"), std::string::npos) << "the summary on stderr";
    EXPECT_EQ(piped.err.find('\r'), std::string::npos) << "no progress bar: stderr is no terminal";

    const ShellRun redirected = Shell(Tool(streamRun) + " < in.dat > redirected.dat");
    EXPECT_EQ(redirected.exitCode, 0) << redirected.err;
    EXPECT_EQ(ReadFile(folder / "redirected.dat"), expected) << "standard streams on files";

    // One side a stream, the other a file.
    std::vector<std::string> mixed = fileRun;
    mixed[mixed.size() - 2] = "-";
    const ShellRun fromStdin = Shell("cat in.dat | " + Tool(mixed));
    EXPECT_EQ(fromStdin.exitCode, 0) << fromStdin.err;
    EXPECT_EQ(ReadFile(folder / "out.dat"), expected) << "standard input to a file";

    // --lf: the same lines with LF ends.
    std::vector<std::string> lf = streamRun;
    lf.insert(lf.end() - 2, "--lf");
    const ShellRun withLf = Shell("cat in.dat | " + Tool(lf));
    EXPECT_EQ(withLf.exitCode, 0) << withLf.err;
    std::string lfExpected;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (expected[i] == '\r' && i + 1 < expected.size() && expected[i + 1] == '\n') continue;
      lfExpected += expected[i];
    }
    EXPECT_EQ(withLf.out, lfExpected);
  }
}

TEST_F(ConvertStream, StreamsThatAreTheRunsOwnFilesAreRefused) {
  WriteFile(folder / "in.txt", kAcrossTheEdge);
  const std::vector<std::string> txt = {"file", "--from", "1", "--to", "1", "--in-type", "txt", "--out-type", "txt"};
  auto with = [&](std::vector<std::string> paths) {
    std::vector<std::string> args = txt;
    args.insert(args.end(), paths.begin(), paths.end());
    return Tool(args);
  };
  struct Case {
    const char* source;
    std::string command;
    int exitCode;
    const char* phrase;
  };
  const Case cases[] = {
      {"standard input redirected from the output file", with({"-", "in.txt"}) + " < in.txt", 4,
       "Output file cannot be input file"},
      {"standard output appended to the input file", with({"in.txt", "-"}) + " >> in.txt", 4,
       "Output file cannot be input file"},
      {"a pts output from another type has no side-file name on standard output",
       Tool({"file", "--from", "1", "--to", "1", "--in-type", "txt", "--out-type", "pts", "in.txt", "-"}), 2,
       "needs a .STR side file"},
      {"its side file would replace the file standard input is read from",
       "cp in.txt in.STR && " +
           Tool({"file", "--from", "1", "--to", "1", "--in-type", "txt", "--out-type", "pts", "-", "in.pts"}) +
           " < in.STR",
       4, "would replace the input file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const ShellRun r = Shell(c.command);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.phrase), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(folder / "in.txt"), kAcrossTheEdge) << "the input is untouched";
  }
  // A terminal or pipe on both sides is no clash.
  const ShellRun both = Shell("cat in.txt | " + with({"-", "-"}) + " | cat");
  EXPECT_EQ(both.exitCode, 0) << both.err;
}

using testing::GridPoints;

TEST_F(ConvertStream, FixedToZoneKeepsAFileInOneZone) {
  // GeographicLib 2.1.2 GeoConvert -u -p 3 (-z 55s): -37.5 143.9 is
  // 756359.804 5845707.234 in its own zone 54 and 225955.854 5845143.031 in
  // zone 55; -37.5 144.1 is 243640.196 5845707.234 in zone 55.
  struct Case {
    const char* source;
    std::vector<std::string> zoneOptions;
    std::vector<std::pair<double, double>> expected;
  };
  const Case cases[] = {
      {"each point in the zone of its longitude", {}, {{756359.804, 5845707.234}, {243640.196, 5845707.234}}},
      {"both kept in zone 55", {"--to-zone", "55"}, {{225955.854, 5845143.031}, {243640.196, 5845707.234}}},
  };
  WriteFile(folder / "in.txt", kAcrossTheEdge);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::vector<std::string> args = {"file", "--from", "UTM", "--to", "utm south", "--in-type", "txt",
                                     "--out-type", "xyz"};
    args.insert(args.end(), c.zoneOptions.begin(), c.zoneOptions.end());
    args.insert(args.end(), {"in.txt", "-"});
    const ShellRun r = Shell(Tool(args));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto points = GridPoints(r.out);
    ASSERT_EQ(points.size(), c.expected.size()) << r.out;
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].first, c.expected[i].first, 0.005) << "point " << i << ", 5 mm";
      EXPECT_NEAR(points[i].second, c.expected[i].second, 0.005) << "point " << i << ", 5 mm";
    }
  }
  struct Refusal {
    const char* source;
    std::vector<std::string> options;
    const char* phrase;
  };
  const Refusal refusals[] = {
      {"a TO system without zones", {"--to", "Fixed TM", "--to-zone", "55"}, "needs a TO map system with automatic"},
      {"zone 0", {"--to", "1", "--to-zone", "0"}, "--to-zone 0 is not a zone of map system 1"},
      {"a name part that several systems hold", {"--to", "system 1", "--to-zone", "55"}, "names 10 map systems"},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.source);
    std::vector<std::string> args = {"file", "--from", "1", "--in-type", "txt", "--out-type", "xyz"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"in.txt", "out.xyz"});
    const ShellRun r = Shell(Tool(args));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.phrase), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(folder / "out.xyz")) << "refused before any file is touched";
  }
}

TEST_F(ConvertStream, TextFileAnglesInDecimalDegrees) {
  // The same two points, packed and in decimal degrees: -37 deg 30' is
  // -37.5, 143 deg 54' is 143.9, 144 deg 06' is 144.1.
  WriteFile(folder / "packed.txt", "A, -37.3, 143.54, 10\r\nB, -37.3, 144.06, 20\r\n");
  WriteFile(folder / "degrees.txt", "A, -37.5, 143.9, 10\r\nB, -37.5, 144.1, 20\r\n");
  const std::vector<std::string> toGrid = {"file", "--from", "1", "--to", "1", "--in-type", "txt",
                                           "--out-type", "xyz"};
  auto run = [&](std::vector<std::string> args, const std::string& in, bool degrees) {
    if (degrees) args.insert(args.begin(), {"--angles", "degrees"});
    args.insert(args.end(), {in, "-"});
    return Shell(Tool(args));
  };
  const ShellRun packed = run(toGrid, "packed.txt", false);
  const ShellRun degrees = run(toGrid, "degrees.txt", true);
  ASSERT_EQ(packed.exitCode, 0) << packed.err;
  EXPECT_EQ(degrees.out, packed.out) << "decimal-degree fields read as the same points";

  // Written back as decimal degrees with 4 more decimals than the 5 of the
  // seconds: the input's values.
  const ShellRun back = run({"file", "--from", "1", "--to", "1", "--in-type", "txt", "--out-type", "txt",
                             "--out-mask", "3"},
                            "degrees.txt", true);
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_EQ(back.out, "A, -37.500000000, 143.900000000\r\nB, -37.500000000, 144.100000000\r\n");
}

// file --help shows an example line for each type: the txt example,
// converted with the shipped definitions (GDA2020 / MGA, zone 55, to
// itself) into each type, gives each type's example.
TEST_F(ConvertStream, TheHelpsExampleLinesAreWhatTheToolWrites) {
  const ShellRun help = Shell(Tool({"file", "--help"}));
  ASSERT_EQ(help.exitCode, 0);
  // "  T  ..." starts a type's block; its example is indented by 9 blanks.
  std::map<std::string, std::string> examples;
  std::string type;
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 5 && line.compare(0, 2, "  ") == 0 && line[2] != ' ' && line.compare(5, 2, "  ") == 0) {
      type = line.substr(2, 3);
    } else if (!type.empty() && line.rfind(std::string(9, ' '), 0) == 0) {
      examples[type] = line.substr(9);
      type.clear();
    }
  }
  ASSERT_EQ(examples.size(), 6u) << help.out;
  WriteFile(folder / "example.txt", examples.at("txt") + "\r\n");
  const std::string config = ZOMERAK_SHIPPED_CONFIG;
  for (const auto& [outType, example] : examples) {
    SCOPED_TRACE(outType);
    const std::string command = Quoted(ZOMERAK_CONVERT) + " --config " + Quoted(config) +
                                " file --from 'GDA2020 / MGA' --to 'GDA2020 / MGA' --zone 55 --in-type txt" +
                                " --out-type " + outType + " example.txt out." + outType;
    const ShellRun r = Shell(command);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string written;
    std::istringstream out(ReadFile(folder / ("out." + outType)));
    for (std::string line; std::getline(out, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("H", 0) != 0) {  // past the UKOOA header records
        written = line;
        break;
      }
    }
    if (outType == "uko") {
      // Columns 74-79 hold the time of the run.
      EXPECT_EQ(written.substr(0, 73), example.substr(0, 73));
    } else {
      EXPECT_EQ(written, example);
    }
  }
}

// Ctrl-C during a run: the tool used to die at once, leaving a cut line and
// no summary. Now the run ends after its line with whole lines written, the
// summary on stderr and status 5. The pipe's capacity makes the test
// deterministic: a write of far more than a pipe holds returns only once the
// tool is reading, so its handler is in place before the signal is sent.
TEST_F(ConvertStream, InterruptStopsTheRunAfterItsLineWithWholeLines) {
  const std::string outPath = (folder / "stopped.dat").string();
  const std::string errPath = (folder / "stopped.err").string();
  int toTool[2];
  ASSERT_EQ(pipe(toTool), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toTool[0], 0);
  posix_spawn_file_actions_addclose(&actions, toTool[1]);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string config = (folder / "test.cfg").string();
  std::vector<std::string> args = {ZOMERAK_CONVERT, "--config", config, "file", "--from", "1", "--to", "2",
                                   "--in-type", "txt", "--out-type", "txt", "-", outPath};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, ZOMERAK_CONVERT, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(toTool[0]);

  const std::string line = "P, -37.3, 144.06, 20\r\n";
  auto feed = [&](int lines) {
    std::string chunk;
    for (int i = 0; i < lines; ++i) chunk += line;
    std::size_t done = 0;
    while (done < chunk.size()) {
      const ssize_t n = write(toTool[1], chunk.data() + done, chunk.size() - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  };
  // The tool may stop reading and close the pipe while more is written.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  constexpr int kBefore = 20000;  // about 440 kB, several times what a pipe holds
  ASSERT_TRUE(feed(kBefore));
  ASSERT_EQ(kill(pid, SIGINT), 0);
  feed(20000);  // the tool may stop reading at any point of this
  close(toTool[1]);
  sigaction(SIGPIPE, &previous, nullptr);
  int status = 0;
  waitpid(pid, &status, 0);

  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of stopping";
  EXPECT_EQ(WEXITSTATUS(status), 5);
  const std::string out = ReadFile(outPath);
  const std::string err = ReadFile(errPath);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.substr(out.size() - 2), "\r\n") << "only whole lines";
  std::size_t lines = 0;
  for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2)) ++lines;
  EXPECT_LT(lines, 40000u) << "the run stopped before the end of its input";
  EXPECT_NE(err.find("(stopped)"), std::string::npos) << err;
}

// A run of the tool whose standard input is a pipe the test writes to and
// keeps open, as a live feed (tail -f) is; standard output is another pipe
// the test reads, or a file, and stderr goes to a file.
class LiveRun {
 public:
  // args after the tool; toPipe: standard output is a pipe the test reads
  // (else it is the test's own).
  LiveRun(const std::vector<std::string>& args, bool toPipe, const std::string& errPath) {
    int in[2], fromTool[2] = {-1, -1};
    EXPECT_EQ(pipe(in), 0);
    if (toPipe) {
      EXPECT_EQ(pipe(fromTool), 0);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    if (toPipe) {
      posix_spawn_file_actions_adddup2(&actions, fromTool[1], 1);
      posix_spawn_file_actions_addclose(&actions, fromTool[0]);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all = {ZOMERAK_CONVERT};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid, ZOMERAK_CONVERT, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    feed = in[1];
    if (toPipe) {
      close(fromTool[1]);
      output = fromTool[0];
    }
  }
  ~LiveRun() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (feed >= 0) close(feed);
    if (output >= 0) close(output);
  }

  bool Write(const std::string& text) const {
    return write(feed, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

  // Reads standard output until it holds lines line ends; false when they
  // do not come within the bound.
  bool ReadLines(std::size_t lines, std::chrono::seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::count(out.begin(), out.end(), '\n') < static_cast<std::ptrdiff_t>(lines)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{output, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(output, buffer, sizeof buffer);
      if (n <= 0) return false;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  // The exit status once the tool ends within the bound; -1 when it ended by
  // a signal, nothing when it did not end (it is then killed).
  std::optional<int> Wait(std::chrono::seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      usleep(2000);
    }
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t pid = -1;
  int feed = -1;    // the tool's standard input
  int output = -1;  // the tool's standard output, when a pipe
  std::string out;  // what was read from it
};

// Waits, within the bound, until check() holds; false when it never did.
bool Eventually(const std::function<bool()>& check, std::chrono::seconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!check()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(1000);
  }
  return true;
}

constexpr std::chrono::seconds kBound{20};  // generous: the machine may be loaded
constexpr const char* kFeedLine = "P, -37.3, 144.06, 20\n";

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The temporary files beside a run's output: name.partial-PID.
std::vector<fs::path> PartialFiles(const fs::path& folder, const std::string& name) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(name + ".partial-", 0) == 0) found.push_back(entry.path());
  }
  return found;
}

// tail -f survey.txt | zomerak-convert file ... - -: the points came out
// only when a buffer of 256 kB filled, and SIGTERM was never taken (the tool
// counted the lines not read to the end of a stream that never ends). Now
// each line is written out as it arrives and a stop ends the run at once,
// with the summary and status 5, saying that the rest was not read.
TEST_F(ConvertStream, LiveFeedIsConvertedAsItArrivesAndStopsAtOnce) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    const std::string errPath = (folder / "live.err").string();
    LiveRun run({"--config", (folder / "test.cfg").string(), "file", "--from", "1", "--to", "2", "--in-type", "txt",
                 "--out-type", "xyz", "--lf", "-", "-"},
                true, errPath);
    for (std::size_t n = 1; n <= 3; ++n) {
      ASSERT_TRUE(run.Write(kFeedLine));
      ASSERT_TRUE(run.ReadLines(n, kBound)) << "point " << n << " did not come out: " << run.out;
    }
    ASSERT_EQ(kill(run.pid, signal), 0);
    const std::optional<int> status = run.Wait(kBound);
    ASSERT_TRUE(status.has_value()) << "the stop was not taken while the tool waited for input";
    EXPECT_EQ(*status, 5);
    const std::string err = ReadFile(errPath);
    EXPECT_NE(err.find("3 lines read: 3 points written"), std::string::npos) << err;
    EXPECT_NE(err.find("the rest of the input not read"), std::string::npos) << err;
    EXPECT_NE(err.find("(stopped)"), std::string::npos) << err;
    EXPECT_EQ(LineCount(run.out), 3u) << run.out;
  }
}

// A live feed into a file: killed, the output was left empty though lines
// had been converted. Now the lines go to OUTPUT.partial-PID as they come
// and OUTPUT is replaced when the run ends: a stop puts them in place, a
// crash (SIGKILL) leaves the previous OUTPUT and the recognisable partial
// file.
TEST_F(ConvertStream, LiveFeedIntoAFileKeepsTheConvertedLines) {
  struct Case {
    const char* source;
    int signal;
    int status;  // -1: ended by the signal
  };
  const Case cases[] = {{"stopped by SIGTERM", SIGTERM, 5}, {"killed", SIGKILL, -1}};
  constexpr std::size_t kLines = 10;
  const std::string previous = "an earlier run's output\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    WriteFile(folder / "out.xyz", previous);
    const std::string errPath = (folder / "live.err").string();
    LiveRun run({"--config", (folder / "test.cfg").string(), "file", "--from", "1", "--to", "2", "--in-type", "txt",
                 "--out-type", "xyz", "--lf", "-", (folder / "out.xyz").string()},
                false, errPath);
    std::string lines;
    for (std::size_t i = 0; i < kLines; ++i) lines += kFeedLine;
    ASSERT_TRUE(run.Write(lines));
    const fs::path partial = folder / ("out.xyz.partial-" + std::to_string(run.pid));
    ASSERT_TRUE(Eventually([&] { return fs::exists(partial) && LineCount(ReadFile(partial)) == kLines; }, kBound))
        << "the converted lines were not written out while the tool waited for more";
    EXPECT_EQ(ReadFile(folder / "out.xyz"), previous) << "replaced only when the run ends";
    const std::string converted = ReadFile(partial);

    ASSERT_EQ(kill(run.pid, c.signal), 0);
    const std::optional<int> status = run.Wait(kBound);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, c.status);
    if (c.signal == SIGKILL) {
      EXPECT_EQ(ReadFile(folder / "out.xyz"), previous) << "a crash leaves the previous output";
      EXPECT_EQ(ReadFile(partial), converted) << "and the converted lines in the partial file";
      fs::remove(partial);
    } else {
      EXPECT_EQ(ReadFile(folder / "out.xyz"), converted);
      EXPECT_TRUE(PartialFiles(folder, "out.xyz").empty());
    }
  }
}

// kill -9 during a long run on a regular file left a plausible half output
// (whole lines identical to the start of a full run) in place of the
// previous one. SIGTERM during such a run stops it with the lines not read
// counted: a file ends.
TEST_F(ConvertStream, SignalDuringALongFileRun) {
  constexpr std::size_t kInputLines = 400000;
  std::string input;
  input.reserve(kInputLines * 24);
  for (std::size_t i = 0; i < kInputLines; ++i) input += "P, -37.3, 144.06, 20\r\n";
  WriteFile(folder / "big.txt", input);
  input.clear();
  const std::string previous = "an earlier run's output\r\n";
  struct Case {
    const char* source;
    int signal;
  };
  for (const Case& c : {Case{"killed", SIGKILL}, Case{"stopped by SIGTERM", SIGTERM}}) {
    SCOPED_TRACE(c.source);
    WriteFile(folder / "out.xyz", previous);
    const std::string errPath = (folder / "long.err").string();
    LiveRun run({"--config", (folder / "test.cfg").string(), "file", "--from", "1", "--to", "2", "--in-type", "txt",
                 "--out-type", "xyz", (folder / "big.txt").string(), (folder / "out.xyz").string()},
                false, errPath);
    const fs::path partial = folder / ("out.xyz.partial-" + std::to_string(run.pid));
    std::error_code e;
    ASSERT_TRUE(Eventually([&] { return fs::file_size(partial, e) > 0 && !e; }, kBound))
        << "no partial file while the run wrote";
    ASSERT_EQ(kill(run.pid, c.signal), 0);
    const std::optional<int> status = run.Wait(kBound);
    ASSERT_TRUE(status.has_value());
    if (c.signal == SIGKILL) {
      EXPECT_EQ(*status, -1);
      EXPECT_EQ(ReadFile(folder / "out.xyz"), previous) << "the previous output is untouched";
      EXPECT_TRUE(fs::exists(partial)) << "the cut run's lines are in a file that says what it is";
      fs::remove(partial);
      continue;
    }
    const std::string err = ReadFile(errPath);
    if (*status == 0) continue;  // the run ended before the signal came: nothing was stopped
    EXPECT_EQ(*status, 5) << err;
    const std::string out = ReadFile(folder / "out.xyz");
    const std::size_t written = LineCount(out);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, kInputLines);
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n") << "whole lines";
    EXPECT_NE(err.find(std::to_string(written) + " lines read"), std::string::npos) << err;
    EXPECT_NE(err.find(std::to_string(kInputLines - written) + " lines not read"), std::string::npos) << err;
    EXPECT_TRUE(PartialFiles(folder, "out.xyz").empty());
  }
}

// What a run shows on a terminal (a pseudo-terminal here): command runs
// through /bin/sh with stderr on the terminal, and stdout too when asked.
std::string OnTerminal(const std::string& command, bool stdoutToo, const fs::path& folder) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return "";
  }
  const std::string terminal = ptsname(master);
  const std::string outPath = (folder / "terminal.out").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutToo) {
    posix_spawn_file_actions_addopen(&actions, 1, terminal.c_str(), O_RDWR | O_NOCTTY, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, 2, terminal.c_str(), O_RDWR | O_NOCTTY, 0);
  std::string shell = "/bin/sh", dashC = "-c", line = "cd " + Quoted(folder.string()) + " && " + command;
  char* argv[] = {shell.data(), dashC.data(), line.data(), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  std::string shown;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) > 0 && (p.revents & POLLIN) != 0) {
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) {
        shown.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
    }
    if (ended) break;  // ended, and nothing more to read
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    }
  }
  EXPECT_TRUE(ended) << "the run did not end";
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(master);
  return shown;
}

// Reading a pipe, the bar stayed at 0% (a pipe has no length): the lines
// read are shown instead. With the points written to the same terminal, the
// bar was drawn over them: none is drawn then.
TEST_F(ConvertStream, ProgressOnATerminal) {
  std::string input;
  for (int i = 0; i < 50; ++i) input += "P, -37.3, 144.06, 20\r\n";
  WriteFile(folder / "in.txt", input);
  const std::vector<std::string> txtToXyz = {"file", "--from", "1", "--to", "2", "--in-type", "txt",
                                             "--out-type", "xyz"};
  auto with = [&](const std::string& in, const std::string& out) {
    std::vector<std::string> args = txtToXyz;
    args.insert(args.end(), {in, out});
    return Tool(args);
  };
  struct Case {
    const char* source;
    std::string command;
    bool stdoutOnTerminal;
    bool bar;           // the percentage bar is drawn
    bool linesShown;    // the lines read are shown
  };
  const Case cases[] = {
      {"a file into a file: the bar", with("in.txt", "out.xyz"), false, true, false},
      {"a pipe into a file: the lines read", "cat in.txt | " + with("-", "out.xyz"), false, false, true},
      {"points written to the same terminal: nothing drawn", with("in.txt", "-"), true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string shown = OnTerminal(c.command, c.stdoutOnTerminal, folder);
    EXPECT_EQ(shown.find("%") != std::string::npos, c.bar) << shown;
    EXPECT_EQ(shown.find("\r0 lines read") != std::string::npos, c.linesShown) << shown;
    EXPECT_NE(shown.find("50 lines read: 50 points written"), std::string::npos) << shown;
    if (c.stdoutOnTerminal) {
      EXPECT_EQ(LineCount(shown), 51u) << "the points and the summary: " << shown;
    }
  }
}

}  // namespace
}  // namespace zomerak
