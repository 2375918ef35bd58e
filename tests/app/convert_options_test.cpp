// zomerak-convert's command lines as users of GNU tools type them:
// --opt=value means --opt value for every command, wrong values keep their
// status and name the option; list says which configuration it read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/process_run.h"

namespace zomerak {
namespace {

namespace fs = std::filesystem;
using testing::ProcessRun;

// Starts the real converter as a child process with command lines a user could type and compares
// its exit status, stdout, stderr and output file. Each test gets a fresh scratch folder holding a
// two-point input file, which is removed again at the end. The tests go through one helper that
// fills in the scratch paths, adds the shipped configuration and stores the result in the fixture.
// Each call of that helper overwrites the stored result, so a test that compares two runs has to
// copy the first before it starts the second.
class ConvertOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fatal assertion below leaves SetUp on an empty path, before in.txt could be written
    // relative to the working directory.
    folder_ = testing::MakeScratchFolder("zomerak-options-test");
    ASSERT_FALSE(folder_.empty());
    // Two lines, one point each: the later checks for "2 points written" count on this.
    testing::WriteFile(folder_ / "in.txt", "P1, -37.301500000, 145.003000000, 12.5, fence\r\n"
                                           "P2, -37.302000000, 145.004000000, 13.0, gate\r\n");
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The tool on the shipped configuration; "IN" and "OUT" stand for the
  // scratch folder's input and an output named after tag.
  ProcessRun Tool(std::vector<std::string> args, const std::string& tag) {
    // args came in by value, so the replacements do not reach the caller's table and a case can be
    // run again under another tag.
    for (std::string& a : args) {
      if (a == "IN") a = (folder_ / "in.txt").string();
      if (a == "OUT") a = (folder_ / ("out-" + tag + ".txt")).string();
      // Handles the attached form only: with tag "5a", "--rejects=OUT" loses its last 3 characters
      // and becomes "--rejects=" plus the path of rejects-5a.txt. A separate "OUT" is taken by the
      // line above and means the output file, so the rejects file has to be given with '='.
      if (a.ends_with("=OUT")) a = a.substr(0, a.size() - 3) + (folder_ / ("rejects-" + tag + ".txt")).string();
    }
    // Goes in front of the command, where a global option may stand. A case that passes its own
    // --config therefore gives the option a second time.
    args.insert(args.begin(), {"--config", ZOMERAK_SHIPPED_CONFIG});
    // Kept in the fixture so that a check on Tool(...).exitCode can still print run_.err in its
    // failure message.
    run_ = testing::RunProcess(ZOMERAK_CONVERT, args, folder_);
    // A run that wrote no file gives "" here, not the text of the run before. The file is found by
    // tag alone, so a reused tag would show an older run's file.
    output_ = fs::exists(folder_ / ("out-" + tag + ".txt")) ? testing::ReadFile(folder_ / ("out-" + tag + ".txt"))
                                                            : "";
    return run_;
  }

  fs::path folder_;
  ProcessRun run_;
  std::string output_;  // the file OUT after the last run
};

// Each command with its options attached by '=' and given apart: the same
// stdout, stderr, status and written file.
TEST_F(ConvertOptions, EqualsSignAndSeparateValueAreTheSame) {
  // One argument with blanks in it: no shell is involved, so it needs no quotes. Being a
  // std::string, it can be joined to "--from=" with +.
  const std::string mga = "GDA2020 / MGA";
  // Both lists must ask for the same thing. Two runs that fail alike also compare equal, so
  // success is checked separately after the loop.
  struct Case {
    const char* source;
    std::vector<std::string> attached, apart;
  };
  // The "file" case is used again below as cases[5]. Put new cases after it, or change that index;
  // the conditional EPSG cases stand last and do not shift it.
  const std::vector<Case> cases = {
      {"global options before the command", {"--angles=degrees", "--length-decimals=2", "list"},
       {"--angles", "degrees", "--length-decimals", "2", "list"}},
      {"global options after the command", {"list", "--seconds-decimals=1", "--angles=degrees", "--json"},
       {"list", "--seconds-decimals", "1", "--angles", "degrees", "--json"}},
      {"point by index", {"point", "--from=1", "--to=8", "--geo=-37.3015", "145.003", "--zone=55"},
       {"point", "--from", "1", "--to", "8", "--geo", "-37.3015", "145.003", "--zone", "55"}},
      {"point by name, grid and zones",
       {"point", "--from=" + mga, "--to=2", "--grid=323956.958", "5847333.149", "--zone=55", "--to-zone=54",
        "--height=12.5", "--unit=feet", "--json"},
       {"point", "--from", mga, "--to", "2", "--grid", "323956.958", "5847333.149", "--zone", "55", "--to-zone",
        "54", "--height", "12.5", "--unit", "feet", "--json"}},
      {"point with heights", {"point", "--from=8", "--to=8", "--geo=-37.3", "145", "--from-heights=spheroidal"},
       {"point", "--from", "8", "--to", "8", "--geo", "-37.3", "145", "--from-heights", "spheroidal"}},
      {"file",
       {"file", "--from=" + mga, "--to=" + mga, "--in-type=txt", "--out-type=xyz", "--in-mask=51",
        "--out-unit=metres", "--zone=55", "--jobs=1", "--rejects=OUT", "IN", "OUT"},
       {"file", "--from", mga, "--to", mga, "--in-type", "txt", "--out-type", "xyz", "--in-mask", "51",
        "--out-unit", "metres", "--zone", "55", "--jobs", "1", "--rejects=OUT", "IN", "OUT"}},
      {"file with a type that is none", {"file", "--from=1", "--to=1", "--in-type=dxf", "--out-type=xyz", "IN", "OUT"},
       {"file", "--from", "1", "--to", "1", "--in-type", "dxf", "--out-type", "xyz", "IN", "OUT"}},
      {"a wrong value", {"point", "--geo=1", "2", "--unit=furlongs"},
       {"point", "--geo", "1", "2", "--unit", "furlongs"}},
#ifdef ZOMERAK_HAS_EPSG
      {"epsg", {"epsg", "--limit=2", "amersfoort"}, {"epsg", "--limit", "2", "amersfoort"}},
      {"EPSG systems for one run", {"point", "--from=EPSG:32631", "--to=epsg:2154", "--geo=48.51", "2.21"},
       {"point", "--from", "EPSG:32631", "--to", "epsg:2154", "--geo", "48.51", "2.21"}},
#endif
  };
  // Numbers the cases so that each run has files of its own: 0a and 0b, then 1a and 1b.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string tag = std::to_string(n++);
    const ProcessRun attached = Tool(c.attached, tag + "a");
    // A copy, because the next Tool call replaces output_.
    const std::string attachedOutput = output_;
    const ProcessRun apart = Tool(c.apart, tag + "b");
    EXPECT_EQ(attached.exitCode, apart.exitCode) << attached.err;
    EXPECT_EQ(attached.out, apart.out);
    // The summary's time and the file names differ; the rest is the same.
    auto withoutTimes = [&](std::string text, const std::string& t) {
      for (const std::string& name : {"out-" + t + ".txt", "rejects-" + t + ".txt"}) {
        // Searches from the start after each erase until the name is gone. The folder part of a
        // path stays, being the same for both runs.
        for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.erase(at, name.size());
      }
      const std::size_t seconds = text.find(" seconds");
      // Cuts from the last "; " before " seconds" up to that word, so a text like "2 points
      // written; 0.01 seconds" becomes "2 points written seconds".
      if (seconds != std::string::npos) text.erase(text.rfind("; ", seconds), seconds - text.rfind("; ", seconds));
      return text;
    };
    EXPECT_EQ(withoutTimes(attached.err, tag + "a"), withoutTimes(apart.err, tag + "b"));
    EXPECT_EQ(attachedOutput, output_);
  }
  // The cases that should work did work.
  EXPECT_EQ(Tool({"point", "--from=1", "--to=8", "--geo=-37.3015", "145.003"}, "x").exitCode, 0) << run_.err;
  // No zone was given: 145.003 E lies between 144 and 150 E, which is 6-degree zone 55, so the
  // tool has to derive it from the longitude.
  EXPECT_NE(run_.out.find("to.zone=55"), std::string::npos) << run_.out;
  EXPECT_EQ(Tool(cases[5].attached, "y").exitCode, 0) << run_.err;
  EXPECT_NE(run_.err.find("2 points written"), std::string::npos) << run_.err;
  EXPECT_FALSE(output_.empty());
}

// A wrong value, an unknown option, a missing value or a value given to a
// flag: status 2, nothing on stdout, and the message names the option.
TEST_F(ConvertOptions, WrongOptionsAreStatus2AndNamed) {
  struct Case {
    const char* source;
    std::vector<std::string> args;
    const char* phrase;
  };
  // Some command lines are incomplete in other ways too: {"file", "--in-type=dxf"} names no files,
  // yet the message must be about the option. Phrases are matched as substrings, and some stop
  // early to leave the rest of the wording open.
  const std::vector<Case> cases = {
      {"unknown global option with a value", {"--frob=1", "list"}, "unknown option \"--frob=1\""},
      {"unknown option of a command", {"point", "--frob", "--geo", "1", "2"},
       "point: unknown option \"--frob\" (see point --help)"},
      {"unknown option attached", {"file", "--frob=2"}, "file: unknown option \"--frob=2\""},
      {"an argument list takes none of", {"list", "--json", "extra"}, "list: unexpected argument \"extra\""},
      {"a flag given a value", {"list", "--json=yes"}, "--json takes no value"},
      {"a global flag given a value", {"--version=2"}, "--version takes no value"},
      {"an empty configuration name", {"--config=", "list"}, "--config needs a file name"},
      {"a global option without its value", {"list", "--angles"}, "--angles needs a value"},
      {"a global choice attached", {"--angles=grads", "list"}, "--angles: \"grads\" is not one of packed, degrees"},
      {"a decimals range attached", {"list", "--length-decimals=9"}, "--length-decimals: \"9\""},
      {"a unit attached", {"point", "--geo", "1", "2", "--unit=furlongs"},
       "--unit: \"furlongs\" is not one of metres, feet, yards, chains"},
      {"a number attached", {"point", "--grid=1,5", "2"}, "--grid: \"1,5\" is not a number"},
      {"a missing second value", {"point", "--grid=1"}, "--grid needs 2 values"},
      {"a zone attached", {"point", "--from", "1", "--grid", "1", "2", "--zone=55.5"},
       "--zone: \"55.5\" is not a whole number"},
      {"a model attached", {"point", "--geo", "1", "2", "--to-heights=a/b"}, "--to-heights: \"a/b\" is neither"},
      {"jobs above the range", {"file", "--jobs=257", "--from", "1", "--to", "1", "--in-type", "txt", "--out-type",
                                "txt", "IN", "OUT"},
       "--jobs: \"257\" is not a whole number from 0 to 256"},
      {"jobs not a number", {"file", "--jobs", "many"}, "--jobs: \"many\""},
      {"jobs without its value", {"file", "--from", "1", "--jobs"}, "--jobs needs a value"},
      {"a file type attached", {"file", "--in-type=dxf"}, "--in-type: \"dxf\" is not one of"},
      {"a mask attached", {"file", "--out-mask=64"}, "--out-mask: \"64\""},
      {"a flag of file given a value", {"file", "--lf=no"}, "--lf takes no value"},
      {"reset-config takes no argument", {"reset-config", "now"}, "reset-config: unexpected argument \"now\""},
#ifdef ZOMERAK_HAS_EPSG
      {"a limit attached", {"epsg", "--limit=0", "x"}, "--limit: \"0\""},
      {"an entry index attached", {"import", "--epsg=27700", "--map-system=31", "--spheroid=1"},
       "--map-system: \"31\""},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const ProcessRun r = Tool(c.args, "w");
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.phrase), std::string::npos) << r.err;
  }
  // One check after the loop is enough because all cases share the tag "w". The --jobs=257 case is
  // the one that names OUT, on an otherwise complete command line.
  EXPECT_FALSE(fs::exists(folder_ / "out-w.txt"));
}

// "--" ends the options: a file whose name starts with '-' is a file.
TEST_F(ConvertOptions, DoubleDashEndsTheOptions) {
  fs::copy_file(folder_ / "in.txt", folder_ / "-in.txt");
  // Run from the scratch folder, where "-in.txt" is.
  const fs::path before = fs::current_path();
  // The working directory belongs to the whole test process. Nothing before it is restored may
  // return early, or later tests would start in a folder that TearDown has removed, hence the
  // expectations come afterwards.
  fs::current_path(folder_);
  // The bare name matters: a full path would begin with '/' and could not be mistaken for an
  // option. Tool still replaces OUT after the "--".
  const ProcessRun r = Tool({"file", "--from", "8", "--to", "8", "--zone", "55", "--in-type", "txt", "--out-type",
                             "txt", "--", "-in.txt", "OUT"},
                            "d");
  fs::current_path(before);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("2 points written"), std::string::npos) << r.err;
}

// Each command's help comes from its declarations: --help and -h give the
// same text, which names every option the usage line shows.
TEST_F(ConvertOptions, HelpAndShortHelpAreTheSame) {
  for (const char* command : {"list", "point", "file", "reset-config"}) {
    SCOPED_TRACE(command);
    const ProcessRun longForm = Tool({command, "--help"}, "h");
    const ProcessRun shortForm = Tool({command, "-h"}, "h");
    EXPECT_EQ(longForm.exitCode, 0);
    EXPECT_EQ(longForm.out, shortForm.out);
    EXPECT_NE(longForm.out.find(std::string("usage: zomerak-convert ")), std::string::npos);
    EXPECT_NE(longForm.out.find(std::string(" ") + command), std::string::npos);
  }
  EXPECT_NE(Tool({"file", "--help"}, "h").out.find("--jobs N"), std::string::npos);
  EXPECT_NE(Tool({"--help"}, "h").out.find("reset-config"), std::string::npos);
}

// list says on stderr which configuration it read when none was named, and
// --json carries its full path either way; stdout keeps its lines.
TEST_F(ConvertOptions, ListSaysWhichConfigurationIsInUse) {
  const fs::path bin = folder_ / "bin";
  fs::create_directories(bin);
  // Run directly instead of through Tool, which would add --config. The copy is expected to find
  // the ZOMERAK.CFG lying beside it.
  fs::copy_file(ZOMERAK_CONVERT, bin / "zomerak-convert");
  fs::copy_file(ZOMERAK_SHIPPED_CONFIG, bin / "ZOMERAK.CFG");
  const ProcessRun located = testing::RunProcess((bin / "zomerak-convert").string(), {"list"}, folder_);
  ASSERT_EQ(located.exitCode, 0) << located.err;
  // Compares the first line including its line end. Without any '\n', npos + 1 wraps to 0, the
  // substring is empty and the check fails.
  EXPECT_EQ(located.err.substr(0, located.err.find('\n') + 1),
            "zomerak-convert: configuration: " + (bin / "ZOMERAK.CFG").string() + "\n");
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(located.out.rfind("spheroid\tname\t", 0), 0u) << "stdout starts with the tables as before";

  const ProcessRun named = Tool({"list"}, "l");
  EXPECT_EQ(named.err.find("configuration:"), std::string::npos) << "--config names it already";
  const ProcessRun json = Tool({"list", "--json"}, "l");
  // The path is expected in normal form, "a/../b" as "b", which is worked out from the text alone.
  // The closing brace in the phrase requires it to be the last member of its object.
  EXPECT_NE(json.out.find("\"configuration\": \"" + fs::path(ZOMERAK_SHIPPED_CONFIG).lexically_normal().string() +
                          "\"}"),
            std::string::npos)
      << json.out.substr(json.out.size() - 200);

  const ProcessRun names = Tool({"list", "--names"}, "l");
  EXPECT_EQ(names.exitCode, 0);
  EXPECT_EQ(std::count(names.out.begin(), names.out.end(), '\n'), 30);
  // The '\n' in the phrase requires the name to end its line, with no further column after it.
  EXPECT_NE(names.out.find("GDA2020 / MGA\n"), std::string::npos) << names.out;
}

}  // namespace
}  // namespace zomerak
