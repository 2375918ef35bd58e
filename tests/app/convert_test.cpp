// zomerak-convert run as a process on small configuration files made here.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/config_file.h"
#include "support/core_fixtures.h"

extern char** environ;

namespace zomerak {
namespace {

namespace fs = std::filesystem;
using testing::Definition;

// Entries of the test configuration.
constexpr int kUtm = 1;            // WGS-84, UTM south with automatic zones
constexpr int kTmWorked = 2;       // the worked datum example's spheroid, TM at 147 E
constexpr int kMercatorEntry = 3;      // WGS-84 Mercator
constexpr int kLambertBad = 4;     // Lambert 1 parallel with its origin on the equator
constexpr int kBadSpheroid = 5;    // names spheroid 0

MapSystem Entry(const Definition& d, std::int16_t spheroid, const std::string& name) {
  MapSystem m = testing::Stored(d);
  m.spheroidIndex = spheroid;
  SetText(m.name, name);
  return m;
}

Store TestStore() {
  Store s;
  s.Spheroids = testing::TableWith(6378137, 298.257223563);
  for (int i = 0; i < kTableSize; ++i) SetText(s.Spheroids[i].name, "Spheroid " + std::to_string(i + 1));
  SetText(s.Spheroids[1].name, "Worked \xE9xample");  // e acute in ISO 8859-1
  s.Spheroids[1].semiMajorAxis = 6378160;
  s.Spheroids[1].inverseFlattening = 298.25;
  s.Spheroids[1].toWgs84 = {100, -50, 25, 1, -2, 3, 5};
  const Definition utm{.projection = kTransverseMercator, .scaleFactor = 0.9996, .falseEasting = 500000,
                       .falseNorthing = 10000000, .autoZone = kTrue16, .zoneWidth = 6,
                       .zone0Longitude = -177};
  for (int i = 0; i < kTableSize; ++i) s.MapSystems[i] = Entry(utm, 1, "System " + std::to_string(i + 1));
  s.MapSystems[kTmWorked - 1] =
      Entry(Definition{.projection = kTransverseMercator, .scaleFactor = 1, .falseEasting = 500000,
                       .falseNorthing = 10000000, .originLongitude = 147},
            2, "Worked TM");
  s.MapSystems[kMercatorEntry - 1] = Entry(Definition{.projection = kMercator}, 1, "Mercator");
  s.MapSystems[kLambertBad - 1] = Entry(Definition{.projection = kLambertConic1}, 1, "Bad Lambert");
  s.MapSystems[kBadSpheroid - 1] = Entry(Definition{.projection = kMercator}, 0, "No spheroid");
  s.FromSystemIndex = kTmWorked;
  s.ToSystemIndex = kUtm;
  return s;
}

struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ConvertTool : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zomerak-convert-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    config_ = folder_ / "test.cfg";
    WriteBytes(config_, EncodeConfig(TestStore()));
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs program with args, stdout and stderr caught in files.
  ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
    const std::string outPath = (folder_ / "stdout").string();
    const std::string errPath = (folder_ / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << program;
      return ToolRun{-1, "", ""};
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the tool ended by a signal: a crash";
    return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(outPath), ReadFile(errPath)};
  }

  // The tool with --config on the test configuration.
  ToolRun Tool(std::vector<std::string> args) {
    args.insert(args.begin(), {"--config", config_.string()});
    return RunProgram(ZOMERAK_CONVERT, args);
  }

  fs::path folder_;
  fs::path config_;
};

// name=value lines into a map, and their names in order.
struct Values {
  std::map<std::string, std::string> byName;
  std::vector<std::string> names;
};

Values ParseValues(const std::string& text) {
  Values v;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    v.names.push_back(line.substr(0, eq));
    v.byName[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return v;
}

TEST_F(ConvertTool, PointPrintsEveryOutputInOrder) {
  const ToolRun r = Tool({"point", "--geo", "-37.3", "145"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> expected;
  for (const char* side : {"from", "to"}) {
    for (const char* name : {"latitude", "longitude", "east", "north", "height", "x", "y", "z", "zone",
                             "scale", "convergence"}) {
      expected.push_back(std::string(side) + "." + name);
    }
  }
  EXPECT_EQ(ParseValues(r.out).names, expected);
}

TEST_F(ConvertTool, PointReproducesTheDatumWorkedExample) {
  struct Case {
    const char* source;
    std::vector<std::string> args;
    std::map<std::string, std::string> expected;
  };
  const Case cases[] = {
      {"worked datum example, spheroidal, 4 decimals",
       {"--length-decimals", "4", "point", "--from", "2", "--to", "1", "--geo", "-37.3", "145",
        "--height", "100"},
       {{"from.x", "-4150235.8872"}, {"from.y", "2906026.4536"}, {"from.z", "-3861638.3869"},
        {"to.height", "51.7796"}, {"to.x", "-4150161.4614"}, {"to.y", "2905949.3425"},
        {"to.z", "-3861658.8482"}, {"from.height", "100.0000"}, {"from.zone", "0"}, {"to.zone", "55"}}},
      {"worked datum example, geoidal",
       {"point", "--geo", "-37.3", "145", "--height", "100", "--geoidal", "--length-decimals", "4"},
       {{"to.height", "100.0000"}, {"to.x", "-4150192.7985"}, {"to.y", "2905971.2848"},
        {"to.z", "-3861688.2034"}}},
      {"FROM and TO default to the configuration's 2 and 1: the same numbers",
       {"point", "--geo", "-37.3", "145", "--height", "100"},
       {{"to.height", "51.780"}, {"from.height", "100.000"}, {"from.latitude", "-37.300000000"},
        {"from.longitude", "145.000000000"}}},
      {"seconds decimals 0: packed angles with whole seconds",
       {"--seconds-decimals", "0", "point", "--geo", "-37.3", "145"},
       {{"from.latitude", "-37.3000"}, {"from.longitude", "145.0000"}}},
      {"fault fixed: whole seconds carry, 10 59 59.6 was printed 10.5960",
       {"--seconds-decimals", "0", "point", "--from", "1", "--to", "1", "--geo", "10.59596",
        "-145.59597"},
       {{"from.latitude", "11.0000"}, {"from.longitude", "-146.0000"}, {"to.latitude", "11.0000"},
        {"to.longitude", "-146.0000"}}},
      {"seconds decimals 8",
       {"point", "--seconds-decimals", "8", "--geo", "-37.3", "-0.3"},
       {{"from.latitude", "-37.300000000000"}, {"from.longitude", "-0.300000000000"}}},
      {"lengths typed and shown in International feet",
       {"point", "--from", "1", "--to", "1", "--geo", "-37.3", "145", "--height", "100", "--unit",
        "feet"},
       {{"from.height", "100.000"}, {"to.height", "100.000"}}},
      {"Flinders Peak (GDA94 manual) from its MGA zone 55 grid coordinates",
       {"--seconds-decimals", "4", "point", "--from", "1", "--to", "1", "--grid", "273741.297",
        "5796489.777", "--zone", "55"},
       {{"from.latitude", "-37.57037203"}, {"from.longitude", "144.25295244"},
        {"from.zone", "55"}, {"from.scale", "1.000231"}, {"from.convergence", "-1.350365"}}},
      {"geocentric input (CartConvert -r: -37.48854849733638 145.00304915389711 2409.133808797)",
       {"point", "--from", "1", "--to", "3", "--xyz", "-4152510.1234", "2907289.5678",
        "-3862021.9012"},
       {{"from.latitude", "-37.291877459"}, {"from.longitude", "145.001097695"},
        {"from.height", "2409.134"}, {"to.zone", "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const ToolRun r = Tool(c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Values v = ParseValues(r.out);
    for (const auto& [name, value] : c.expected) EXPECT_EQ(v.byName.at(name), value) << name;
  }
}

TEST_F(ConvertTool, UnsolvableGridPointWarnsAndPrintsTheLastIterate) {
  const ToolRun r = Tool({"point", "--from", "1", "--grid", "50000000", "5000000", "--zone", "55"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ParseValues(r.out).names.size(), 22u);
  EXPECT_NE(r.err.find("warning: Cannot solve E,N to Lat,Lon..."), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Continue with Process?"), std::string::npos) << "no question to answer here";
}

TEST_F(ConvertTool, FailuresSayWhyAndPrintNothing) {
  struct Case {
    const char* source;
    std::vector<std::string> args;
    int exitCode;
    const char* phrase;  // expected in stderr
  };
  const Case cases[] = {
      {"unknown global option", {"--frob", "list"}, 2, "unknown option \"--frob\""},
      {"unknown command", {"frob"}, 2, "unknown command \"frob\""},
      {"no command", {}, 2, "no command given"},
      {"list takes no argument", {"list", "extra"}, 2, "unexpected argument"},
      {"index above 30", {"point", "--from", "31", "--geo", "0", "0"}, 2, "--from: \"31\""},
      {"index 0", {"point", "--to", "0", "--geo", "0", "0"}, 2, "--to: \"0\""},
      {"index not a number", {"point", "--from", "x", "--geo", "0", "0"}, 2, "--from: \"x\""},
      {"missing value", {"point", "--geo", "1"}, 2, "--geo needs 2 values"},
      {"two forms of the point", {"point", "--geo", "1", "2", "--xyz", "1", "2", "3"}, 2,
       "exactly one of --geo, --grid, --xyz"},
      {"no point", {"point"}, 2, "exactly one of --geo, --grid, --xyz"},
      {"a value that is not a number", {"point", "--geo", "abc", "2"}, 2, "\"abc\" is not a number"},
      {"a number with trailing text", {"point", "--geo", "12,5", "2"}, 2, "\"12,5\" is not a number"},
      {"inf is no number", {"point", "--geo", "inf", "2"}, 2, "\"inf\" is not a number"},
      {"unknown unit", {"point", "--geo", "1", "2", "--unit", "furlongs"}, 2, "--unit"},
      {"length decimals above 8", {"--length-decimals", "9", "point", "--geo", "1", "2"}, 2,
       "--length-decimals"},
      {"seconds decimals below 0", {"--seconds-decimals", "-1", "list"}, 2, "--seconds-decimals"},
      {"zone without grid", {"point", "--geo", "1", "2", "--zone", "5"}, 2, "--zone goes with --grid"},
      {"grid point of a zoned system without its zone", {"point", "--from", "1", "--grid", "1", "2"},
       2, "give the zone"},
      {"zone beyond 16 bits", {"point", "--from", "1", "--grid", "500000", "5000000", "--zone", "40000"},
       1, "TM zone 40000 is not a zone number (-32768..32767)."},
      {"impossible Lambert definition", {"point", "--from", "4", "--geo", "0", "0"}, 1,
       "1 Standard Parallel is 0 illegal"},
      {"map system naming spheroid 0", {"point", "--from", "5", "--geo", "0", "0"}, 1,
       "names spheroid 0"},
      {"arithmetic fault in the datum shift", {"point", "--geo", "10", "20", "--height", "1e300"}, 1,
       "Datum shift: 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const ToolRun r = Tool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, "") << "nothing on stdout after a failure";
    EXPECT_NE(r.err.find(c.phrase), std::string::npos) << r.err;
  }
}

TEST_F(ConvertTool, ConfigurationProblemsEndTheRun) {
  const fs::path badMagic = folder_ / "bad-magic.cfg";
  std::vector<std::uint8_t> bytes = EncodeConfig(TestStore());
  bytes[0] ^= 0xFF;
  WriteBytes(badMagic, bytes);
  const fs::path shortFile = folder_ / "short.cfg";
  bytes = EncodeConfig(TestStore());
  bytes.resize(12000);
  WriteBytes(shortFile, bytes);
  struct Case {
    const char* source;
    std::string path;
    const char* phrase;
  };
  const Case cases[] = {
      {"missing file", (folder_ / "none.cfg").string(), "not found"},
      {"wrong magic number", badMagic.string(), "corrupted"},
      {"file ends inside the map-system table", shortFile.string(), "corrupted"},
      {"a folder instead of a file", folder_.string(), "cannot read configuration file"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"list", "point"}) {
      SCOPED_TRACE(std::string(c.source) + ", " + command);
      std::vector<std::string> args = {"--config", c.path, command};
      if (std::string(command) == "point") args.insert(args.end(), {"--geo", "0", "0"});
      const ToolRun r = RunProgram(ZOMERAK_CONVERT, args);
      EXPECT_EQ(r.exitCode, 3);
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find(c.phrase), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.path), std::string::npos) << "the message names the file";
    }
  }
}

TEST_F(ConvertTool, ListPrintsBothTablesWithIndexAndParameters) {
  const ToolRun r = Tool({"list"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u + 30u + 1u + 1u + 30u) << r.out;
  EXPECT_EQ(lines[0].rfind("spheroid\tname\t", 0), 0u);
  EXPECT_EQ(lines[2], "2\tWorked \xC3\xA9xample\t6378160\t298.25\t100\t-50\t25\t1\t-2\t3\t5")
      << "names in UTF-8";
  EXPECT_EQ(lines[30], "30\tSpheroid 30\t6378137\t298.257223563\t0\t0\t0\t0\t0\t0\t0");
  EXPECT_EQ(lines[32].rfind("map system\tname\t", 0), 0u);
  EXPECT_EQ(lines[33],
            "1\tSystem 1\tTransverse Mercator\t1\t0.9996\t500000\t10000000\t0\t0\t0\t0\t0\t"
            "automatic, width 6, zone 1 at -177");
  EXPECT_EQ(lines[34], "2\tWorked TM\tTransverse Mercator\t2\t1\t500000\t10000000\t0\t147\t0\t0\t0\tfixed");
  EXPECT_EQ(lines[35], "3\tMercator\tMercator\t1\t1\t0\t0\t0\t0\t0\t0\t0\tnone");
  EXPECT_EQ(lines[62].rfind("30\tSystem 30\t", 0), 0u);
}

TEST_F(ConvertTool, HelpForEveryCommand) {
  const std::vector<std::vector<std::string>> calls = {
      {"--help"}, {"list", "--help"}, {"point", "--help"}, {"--help", "point"}, {"point", "-h"}};
  for (const auto& args : calls) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    // Help needs no configuration: the path given does not exist.
    std::vector<std::string> withConfig = {"--config", (folder_ / "none.cfg").string()};
    withConfig.insert(withConfig.end(), args.begin(), args.end());
    const ToolRun r = RunProgram(ZOMERAK_CONVERT, withConfig);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("usage: zomerak-convert", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
  const ToolRun point = Tool({"point", "--help"});
  for (const char* name : {"--geo", "--grid", "--zone", "--xyz", "--height", "--unit", "--geoidal",
                           "from.convergence"}) {
    EXPECT_NE(point.out.find(name), std::string::npos) << name;
  }
}

TEST_F(ConvertTool, TheConfigurationIsNeverWritten) {
  const std::string before = ReadFile(config_);
  const auto time = fs::last_write_time(config_);
  ASSERT_EQ(Tool({"point", "--from", "3", "--to", "4", "--geo", "10", "20"}).exitCode, 1);
  ASSERT_EQ(Tool({"--length-decimals", "8", "point", "--geo", "10", "20"}).exitCode, 0);
  ASSERT_EQ(Tool({"list"}).exitCode, 0);
  EXPECT_EQ(ReadFile(config_), before);
  EXPECT_EQ(fs::last_write_time(config_), time);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 3)
      << "only the configuration and the two output captures";
}

TEST_F(ConvertTool, DefaultConfigurationLiesBesideTheExecutable) {
  const fs::path programFolder = folder_ / "program";
  fs::create_directory(programFolder);
  const fs::path program = programFolder / "zomerak-convert";
  fs::copy_file(ZOMERAK_CONVERT, program);

  const ToolRun missing = RunProgram(program.string(), {"list"});
  EXPECT_EQ(missing.exitCode, 3);
  EXPECT_NE(missing.err.find((programFolder / "ZOMERAK.CFG").string() + " not found"),
            std::string::npos)
      << missing.err;

  fs::copy_file(config_, programFolder / "ZOMERAK.CFG");
  const ToolRun found = RunProgram(program.string(), {"list"});
  EXPECT_EQ(found.exitCode, 0) << found.err;
  EXPECT_NE(found.out.find("Worked TM"), std::string::npos);
}

}  // namespace
}  // namespace zomerak
