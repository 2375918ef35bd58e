// zomerak-convert run as a process on small configuration files made here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "conversion/config_file.h"
#include "conversion/manual_point.h"
#include "conversion/number_format.h"
#include "core/angles.h"
#include "core/inverse.h"
#include "core/map_system_setup.h"
#include "core/projections.h"
#include "support/core_fixtures.h"
#include "support/file_bytes.h"
#include "support/process_run.h"

namespace zomerak {
namespace {

namespace fs = std::filesystem;
using testing::Definition;

// Entries of the test configuration.
constexpr int kUtm = 1;            // WGS-84, UTM south with automatic zones
// These numbers count from 1, as the tool's command line and listing do, so every table access
// below subtracts 1: entry 2 is MapSystems[1].
constexpr int kTmWorked = 2;       // the worked datum example's spheroid, TM at 147 E
constexpr int kMercatorEntry = 3;      // WGS-84 Mercator
constexpr int kLambertBad = 4;     // Lambert 1 parallel with its origin on the equator
// Only used to provoke the error for a map system without a spheroid, since spheroids also count
// from 1.
constexpr int kBadSpheroid = 5;    // names spheroid 0
constexpr int kPackedOrigin = 6;   // UTM with a packed origin longitude of 147 deg 30'

// Starts from the stored form of the definition, then sets the spheroid number and the name. The
// number is not checked here, which lets TestStore make an entry that names spheroid 0.
MapSystem Entry(const Definition& d, std::int16_t spheroid, const std::string& name) {
  MapSystem m = testing::Stored(d);
  m.spheroidIndex = spheroid;
  SetText(m.name, name);
  return m;
}

// Builds the same content on each call, so ListJsonHoldsEveryField can call it again and compare
// the tool's output with a fresh copy. The order matters: all entries are filled with the UTM
// definition first, and the special ones are written over it afterwards.
Store TestStore() {
  Store s;
  s.Spheroids = testing::TableWith(6378137, 298.257223563);
  for (int i = 0; i < kTableSize; ++i) SetText(s.Spheroids[i].name, "Spheroid " + std::to_string(i + 1));
  // The hex escape ends at the x, which is no hex digit, so this is the single byte E9 followed by
  // "xample". The listing tests expect it as the two UTF-8 bytes C3 A9.
  SetText(s.Spheroids[1].name, "Worked \xE9xample");  // e acute in ISO 8859-1
  s.Spheroids[1].semiMajorAxis = 6378160;
  s.Spheroids[1].inverseFlattening = 298.25;
  // Seven different non-zero values, so that a dropped, swapped or sign-changed parameter shows in
  // the datum example and in both listings.
  s.Spheroids[1].toWgs84 = {100, -50, 25, 1, -2, 3, 5};
  // Zone 1 is centred at 177 W and each zone is 6 degrees wide, so zone 55 is centred at -177 + 54
  // * 6 = 147 E and spans 144 to 150 E. That is why the points at 145 E below come out in zone 55.
  const Definition utm{.projection = kTransverseMercator, .scaleFactor = 0.9996, .falseEasting = 500000,
                       .falseNorthing = 10000000, .autoZone = kTrue16, .zoneWidth = 6,
                       .zone0Longitude = -177};
  // The numbered names matter to the tests of name lookup. Because entry 2 is renamed below,
  // "system 2" is found in exactly ten names, System 20 to System 29.
  for (int i = 0; i < kTableSize; ++i) s.MapSystems[i] = Entry(utm, 1, "System " + std::to_string(i + 1));
  // No automatic zones here: the meridian is fixed at 147 E, so the tool prints zone 0 for this
  // entry and lists it as "fixed".
  s.MapSystems[kTmWorked - 1] =
      Entry(Definition{.projection = kTransverseMercator, .scaleFactor = 1, .falseEasting = 500000,
                       .falseNorthing = 10000000, .originLongitude = 147},
            2, "Worked TM");
  s.MapSystems[kMercatorEntry - 1] = Entry(Definition{.projection = kMercator}, 1, "Mercator");
  s.MapSystems[kLambertBad - 1] = Entry(Definition{.projection = kLambertConic1}, 1, "Bad Lambert");
  s.MapSystems[kBadSpheroid - 1] = Entry(Definition{.projection = kMercator}, 0, "No spheroid");
  s.MapSystems[kPackedOrigin - 1].originLongitude = 147.3;  // 147 deg 30', unused by its zones
  // These defaults apply to every case that leaves out --from or --to: from the shifted datum of
  // entry 2 to the UTM zones of entry 1.
  s.FromSystemIndex = kTmWorked;
  s.ToSystemIndex = kUtm;
  return s;
}

using ToolRun = testing::ProcessRun;
using testing::ReadFile;
using testing::WriteBytes;

// Gives each test its own scratch folder with a fresh test configuration, because GoogleTest
// builds a new fixture object per test. A test may therefore overwrite config_ or add files
// without touching its neighbours.
class ConvertTool : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::MakeScratchFolder("zomerak-convert-test");
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // folder and configuration.
    ASSERT_FALSE(folder_.empty());
    config_ = folder_ / "test.cfg";
    WriteBytes(config_, EncodeConfig(TestStore()));
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs program with args, stdout and stderr caught in files.
  ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
    // The captures are written into folder_, which is why TheConfigurationIsNeverWritten counts
    // them among the files there.
    return testing::RunProcess(program, args, folder_);
  }

  // The tool with --config on the test configuration.
  ToolRun Tool(std::vector<std::string> args) {
    // The option goes in front, so args can begin with another global option or with the command.
    // The vector is taken by value, and a caller's table entry stays as it was for a second run.
    args.insert(args.begin(), {"--config", config_.string()});
    return RunProgram(ZOMERAK_CONVERT, args);
  }

  fs::path folder_;
  // The file that Tool passes on. Tests that need another path or none call RunProgram instead, as
  // Tool would put this one in front.
  fs::path config_;
};

// name=value lines into a map, and their names in order.
struct Values {
  std::map<std::string, std::string> byName;
  // Keeps the printed order and any repeated name, both of which the sorted map loses.
  std::vector<std::string> names;
};

// Splits each line at its first equals sign, so "from.zone=55" gives the name from.zone and the
// value 55. Lines without the sign are passed over. If a name came twice, byName would hold the
// last value while names would hold both.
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

// A point command and some of the values it prints (name=value).
struct PrintedCase {
  const char* source;
  std::vector<std::string> args;
  // Need not name everything the command prints: only the names given here are looked up, and
  // other output is ignored.
  std::map<std::string, std::string> expected;
};

// Adds a table-driven check to the fixture. It is a class of its own because GoogleTest wants all
// tests of one suite to use the same fixture class.
class PrintedValues : public ConvertTool {
 protected:
  // Runs each case, which must succeed and print its expected values.
  template <std::size_t N>
  void ExpectPrinted(const PrintedCase (&cases)[N]) {
    for (const PrintedCase& c : cases) {
      SCOPED_TRACE(c.source);
      const ToolRun r = Tool(c.args);
      // A fatal assertion returns from this helper, so the cases after a failed run are not tried.
      // The caller would carry on, however, as DecimalDegreesInAndOut does with its last check.
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const Values v = ParseValues(r.out);
      // at() throws when the tool did not print the name, which fails the test, where operator[]
      // would quietly add an empty value.
      for (const auto& [name, value] : c.expected) EXPECT_EQ(v.byName.at(name), value) << name;
    }
  }
};

TEST_F(ConvertTool, PointPrintsEveryOutputInOrder) {
  const ToolRun r = Tool({"point", "--geo", "-37.3", "145"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> expected;
  // Two sides of eleven names make the 22 lines that other tests count. Neither default system is
  // an Albers one, so no meridianScale appears.
  for (const char* side : {"from", "to"}) {
    for (const char* name : {"latitude", "longitude", "east", "north", "height", "x", "y", "z", "zone",
                             "scale", "convergence"}) {
      expected.push_back(std::string(side) + "." + name);
    }
  }
  EXPECT_EQ(ParseValues(r.out).names, expected);
}

// Albers is not conformal: its point scale is the scale along the parallel
// (k), and point gives the scale along the meridian (h = 1/k) beside it, as
// meridianScale, on an Albers side only. Snyder's ellipsoidal example
// (Clarke 1866, parallels 29 30 N and 45 30 N, origin 23 N 96 W) at 35 N 75 W.
TEST_F(ConvertTool, AlbersPointGivesTheMeridianScaleBesideTheParallelScale) {
  // Entry 7 is one of the plain UTM entries, and spheroid 3 is set just below. Both changes stay
  // in this test's own store and scratch configuration.
  constexpr int kAlbersEntry = 7;
  Store store = TestStore();
  store.Spheroids[2].semiMajorAxis = 6378206.4;
  store.Spheroids[2].inverseFlattening = 294.9786982;
  store.Spheroids[2].toWgs84 = {};
  // The parallels are packed as degrees.minutes: 29.30 stands for 29 deg 30' and 45.30 for 45 deg
  // 30'.
  const Definition albers{.projection = kAlbersEqualArea,
                          .originLatitude = 23, .originLongitude = -96, .lambertLatitude1 = 29.30,
                          .lambertLatitude2 = 45.30};
  store.MapSystems[kAlbersEntry - 1] = Entry(albers, 3, "Snyder Albers");
  // Replaces the configuration written by SetUp. It has to happen before the first Tool call,
  // since each run is a new process that reads the file.
  WriteBytes(config_, EncodeConfig(store));
  // k and h from the core, as the tool should print them.
  testing::RecordingMessages quiet;
  const PreparedSystem m = PrepareMapSystem(store.MapSystems[kAlbersEntry - 1], store.Spheroids, quiet);
  PointRecord p = BlankPoint();
  // The core works in radians, while the command line below takes the same point as 35 and -75
  // degrees.
  p.latitude = 35 * RadPerDeg;
  p.longitude = -75 * RadPerDeg;
  const double k = PointScale(p, m, ConversionMode::GeoKnown, quiet);
  // Guards the test itself: were k close to 1, a tool printing the same scale twice could pass.
  // With 1/k at 1.008, k is about 0.992 and the gap is 0.016.
  ASSERT_GT(std::fabs(1 / k - k), 0.01);  // the two differ visibly here

  const std::string entry = std::to_string(kAlbersEntry);
  // Snyder gives the grid point to 0.1 m.
  const ToolRun r = Tool({"--length-decimals", "1", "point", "--from", entry, "--to", entry, "--geo", "35", "-75"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Values v = ParseValues(r.out);
  EXPECT_EQ(v.byName.at("to.east"), "1885472.7");
  EXPECT_EQ(v.byName.at("to.north"), "1535925.0");
  EXPECT_EQ(v.byName.at("to.scale"), FormatNumber(k, kScalePattern));
  EXPECT_EQ(v.byName.at("to.meridianScale"), FormatNumber(1 / k, kScalePattern));
  EXPECT_EQ(v.byName.at("from.meridianScale"), FormatNumber(1 / k, kScalePattern));
  // The counterpart without Albers: 2 sides of 11 names, so an added meridianScale line would make
  // the count 23 or 24.
  const ToolRun tm = Tool({"point", "--from", "1", "--to", "1", "--geo", "35", "-75"});
  ASSERT_EQ(tm.exitCode, 0) << tm.err;
  EXPECT_EQ(ParseValues(tm.out).names.size(), 22u);  // Transverse Mercator sides: no meridianScale
  // The order is checked through names: the line after to.scale must be the meridian scale. Both
  // iterators are compared with the end before they are read.
  const auto scale = std::find(v.names.begin(), v.names.end(), "to.scale");
  ASSERT_NE(scale, v.names.end());
  ASSERT_NE(scale + 1, v.names.end());
  EXPECT_EQ(*(scale + 1), "to.meridianScale");

  const ToolRun json = Tool({"point", "--from", "1", "--to", entry, "--geo", "35", "-75", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  // With exceptions switched off, the parser returns a discarded value for malformed text, so the
  // next line can show the output in its message.
  const nlohmann::json doc = nlohmann::json::parse(json.out, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << json.out;
  // (TO on Clarke 1866 from a WGS-84 point: the point moves with the datum.)
  EXPECT_NEAR(doc["to"]["meridianScale"].get<double>() * doc["to"]["scale"].get<double>(), 1, 1e-6);
  // The product alone would also hold with the two scales exchanged. Only the larger one, along
  // the meridian, is above 1.008 here.
  EXPECT_GT(doc["to"]["meridianScale"].get<double>(), 1.008);
  EXPECT_FALSE(doc["from"].contains("meridianScale"));  // a Transverse Mercator side
}

TEST_F(PrintedValues, PointReproducesTheDatumWorkedExample) {
  using Case = PrintedCase;
  // Angles are packed as degrees.minutes and seconds: -37.3 is 37 deg 30' S. The 5 decimals of the
  // seconds used by default give 4 + 5 = 9 digits after the point, 0 gives 4 and 8 gives 12. In
  // the carry case 10.59596 is 10 deg 59' 59.6"; whole seconds make that 60", which carries
  // through the minutes to 11.0000. In the geocentric case -37.48854849... degrees is 37 deg 29'
  // 18.77459", printed as -37.291877459.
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
  ExpectPrinted(cases);
}

// Unlike the failures in the next test, this one still prints all 22 values. The exit status, the
// warning and the mark on the values tell a script not to use them.
TEST_F(ConvertTool, UnsolvableGridPointWarnsAndPrintsTheLastIterate) {
  // With the false easting of 500,000 m taken off, the point lies 49,500 km from the central
  // meridian, more than once round the Earth.
  const ToolRun r = Tool({"point", "--from", "1", "--grid", "50000000", "5000000", "--zone", "55"});
  EXPECT_EQ(r.exitCode, 1) << "a script learns that the point is not solved";
  EXPECT_EQ(ParseValues(r.out).names.size(), 22u);
  EXPECT_NE(r.err.find("warning: Cannot solve E,N to Lat,Lon..."), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Continue with Process?"), std::string::npos) << "no question to answer here";

  // Fault fixed: the last iterate was printed as plainly as a converted
  // point. Every value computed from it is marked; the typed ones are not.
  for (const auto& [name, value] : ParseValues(r.out).byName) {
    const bool typed = name == "from.east" || name == "from.north" || name == "from.height" || name == "from.zone";
    // The two sides must differ for each name: a typed value may not carry the mark, and a
    // computed one must. Everything on the TO side counts as computed.
    EXPECT_EQ(value.ends_with(" (unsolved)"), !typed) << name << "=" << value;
  }
  const ToolRun json = Tool({"point", "--from", "1", "--grid", "50000000", "5000000", "--zone", "55", "--json"});
  EXPECT_EQ(json.exitCode, 1);
  const nlohmann::json doc = nlohmann::json::parse(json.out, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << json.out;
  // JSON values stay plain numbers without the mark, so this member is what tells a reader that
  // they are not a solution.
  EXPECT_EQ(doc.at("solved"), false);
  EXPECT_TRUE(doc.at("to").at("latitude").is_number()) << "the last iterate, still a number";
}

// Every case must leave standard output empty, so a script never takes part of a result for a
// whole one. Status 2 stands for a command line the tool cannot accept, and 1 for a well-formed
// request whose conversion fails.
TEST_F(ConvertTool, FailuresSayWhyAndPrintNothing) {
  struct Case {
    const char* source;
    std::vector<std::string> args;
    int exitCode;
    // Looked for anywhere in the message, so the wording around it may change without breaking the
    // case.
    const char* phrase;  // expected in stderr
  };
  // Several cases hang on the notation. Packed -37.6 means 60 minutes and is refused, while -90.5
  // with --angles degrees is refused for its size. The literal "37\xC2\xB0" "60'" is split so that
  // the hex escape ends before the digits 60, which would otherwise be read as part of it. Zone
  // 40000 is a whole number and passes the command line, but exceeds 32767 and fails later, hence
  // status 1.
  const Case cases[] = {
      {"unknown global option", {"--frob", "list"}, 2, "unknown option \"--frob\""},
      {"unknown command", {"frob"}, 2, "unknown command \"frob\""},
      {"no command", {}, 2, "no command given"},
      {"list takes no argument", {"list", "extra"}, 2, "unexpected argument"},
      {"index above 30", {"point", "--from", "31", "--geo", "0", "0"}, 2, "--from: \"31\""},
      {"index 0", {"point", "--to", "0", "--geo", "0", "0"}, 2, "--to: \"0\""},
      {"index not a number and no name holds it", {"point", "--from", "x", "--geo", "0", "0"}, 2,
       "--from: no map system's name contains \"x\""},
      {"index with a sign", {"point", "--from", "-1", "--geo", "0", "0"}, 2, "--from: \"-1\""},
      {"missing value", {"point", "--geo", "1"}, 2, "--geo needs 2 values"},
      {"two forms of the point", {"point", "--geo", "1", "2", "--xyz", "1", "2", "3"}, 2,
       "exactly one of --geo, --grid, --xyz"},
      {"no point", {"point"}, 2, "exactly one of --geo, --grid, --xyz"},
      {"a value that is not a number", {"point", "--grid", "abc", "2"}, 2, "\"abc\" is not a number"},
      {"a number with trailing text", {"point", "--grid", "12,5", "2"}, 2, "\"12,5\" is not a number"},
      {"inf is no number", {"point", "--xyz", "1", "inf", "2"}, 2, "\"inf\" is not a number"},
      {"an angle that is not one", {"point", "--geo", "abc", "2"}, 2,
       "--geo: \"abc\" is not a latitude: unknown letter \"a\""},
      {"a comma in an angle", {"point", "--geo", "12,5", "2"}, 2, "\",\" is not part of an angle"},
      {"minutes of 60", {"point", "--geo", "37\xC2\xB0" "60'", "2"}, 2, "minutes must be below 60"},
      {"packed minutes of 60", {"point", "--geo", "-37.6", "2"}, 2, "minutes must be below 60"},
      {"seconds of 60", {"point", "--geo", "1", "2:0:60"}, 2, "is not a longitude: seconds must be below 60"},
      {"latitude beyond 90", {"point", "--geo", "91", "2"}, 2, "within -90..90"},
      {"latitude beyond 90 in decimal degrees", {"--angles", "degrees", "point", "--geo", "-90.5", "2"}, 2,
       "within -90..90"},
      {"longitude letter on a latitude", {"point", "--geo", "10E", "2"}, 2, "not a latitude letter"},
      {"unknown angle notation", {"--angles", "radians", "point", "--geo", "1", "2"}, 2,
       "--angles: \"radians\" is not one of packed, degrees"},
      {"a part of a name that several entries hold", {"point", "--to", "system 2", "--geo", "1", "2"}, 2,
       "\"system 2\" names 10 map systems"},
      {"--to-zone for a TO system without zones", {"point", "--to", "2", "--to-zone", "54", "--geo", "1", "2"},
       2, "--to-zone needs a TO map system with automatic Transverse Mercator zones"},
      {"--to-zone 0", {"point", "--to", "1", "--to-zone", "0", "--geo", "1", "2"}, 2,
       "--to-zone 0 is not a zone of map system 1"},
      {"--to-zone not a number", {"point", "--to-zone", "z", "--geo", "1", "2"}, 2, "--to-zone: \"z\""},
      {"unknown unit", {"point", "--geo", "1", "2", "--unit", "furlongs"}, 2, "--unit"},
      {"length decimals above 8", {"--length-decimals", "9", "point", "--geo", "1", "2"}, 2,
       "--length-decimals"},
      {"seconds decimals below 0", {"--seconds-decimals", "-1", "list"}, 2, "--seconds-decimals"},
      {"zone without grid", {"point", "--geo", "1", "2", "--zone", "5"}, 2, "--zone goes with --grid"},
      {"fault fixed: a zone with decimals was taken as the nearest zone",
       {"point", "--from", "1", "--grid", "500000", "5000000", "--zone", "55.5"}, 2,
       "--zone: \"55.5\" is not a whole number"},
      {"fault fixed: EPSG: without its code was said to need PROJ", {"point", "--from", "EPSG:", "--geo", "1", "2"},
       2, "--from: \"EPSG:\" has no code"},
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

// A configuration that cannot be used ends the run with status 3 for list and point alike, before
// anything is printed.
TEST_F(ConvertTool, ConfigurationProblemsEndTheRun) {
  const fs::path badMagic = folder_ / "bad-magic.cfg";
  std::vector<std::uint8_t> bytes = EncodeConfig(TestStore());
  // Flipping all eight bits makes the first byte differ whatever its value was.
  bytes[0] ^= 0xFF;
  WriteBytes(badMagic, bytes);
  const fs::path shortFile = folder_ / "short.cfg";
  bytes = EncodeConfig(TestStore());
  // The length has to cut the file inside the map-system table. If the file layout changes, check
  // that 12000 still falls there, or the case tests something else.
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
      // point gets a valid position, so nothing but the configuration can make it fail.
      if (std::string(command) == "point") args.insert(args.end(), {"--geo", "0", "0"});
      // Not through Tool, which would put the good configuration in front of the bad one.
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
  // Empty lines are kept as well, so the indexes below count every line of the output.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // A heading and 30 spheroids, one line between the tables, then a heading and 30 map systems: 63
  // lines. Spheroid n is therefore lines[n] and map system n is lines[32 + n].
  ASSERT_EQ(lines.size(), 1u + 30u + 1u + 1u + 30u) << r.out;
  // rfind from position 0 can match only at the start, so a result of 0 means that the line begins
  // with this text.
  EXPECT_EQ(lines[0].rfind("spheroid\tname\t", 0), 0u);
  EXPECT_EQ(lines[2], "2\tWorked \xC3\xA9xample\t6378160\t298.25\t100\t-50\t25\t1\t-2\t3\t5")
      << "names in UTF-8";
  EXPECT_EQ(lines[30], "30\tSpheroid 30\t6378137\t298.257223563\t0\t0\t0\t0\t0\t0\t0");
  EXPECT_EQ(lines[32].rfind("map system\tname\t", 0), 0u);
  EXPECT_EQ(lines[33],
            "1\tSystem 1\tTransverse Mercator\t1\t0.9996\t500000\t10000000\t0\t0\t0\t0\t0\t"
            "automatic, width 6, zone 1 at -177");
  // The last column tells the three kinds of zone handling apart: "automatic" with its width and
  // first meridian, "fixed" for a Transverse Mercator with one meridian, and "none" for another
  // projection.
  EXPECT_EQ(lines[34], "2\tWorked TM\tTransverse Mercator\t2\t1\t500000\t10000000\t0\t147\t0\t0\t0\tfixed");
  EXPECT_EQ(lines[35], "3\tMercator\tMercator\t1\t1\t0\t0\t0\t0\t0\t0\t0\tnone");
  EXPECT_EQ(lines[62].rfind("30\tSystem 30\t", 0), 0u);
}

TEST_F(ConvertTool, HelpForEveryCommand) {
  const std::vector<std::vector<std::string>> calls = {
      {"--help"}, {"list", "--help"}, {"point", "--help"}, {"--help", "point"}, {"point", "-h"}};
  // Help is asked for before and after the command and in its short form, and each call must give
  // the usage text with status 0.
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

// Whether text is well-formed UTF-8 (no stray, overlong or cut sequence).
bool WellFormedUtf8(const std::string& text) {
  // Walks from lead byte to lead byte, taking each sequence's length from its lead. For a degree
  // sign after "51" the steps are 1, 1 and 2 bytes. Empty text passes.
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The bytes 80 to BF only continue a sequence, C0 and C1 could begin nothing but overlong
    // pairs, and F5 and above lie beyond the last Unicode character. All of these get length 0 and
    // are refused.
    const std::size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    // The length check comes before the loop below, which could otherwise read past the end when
    // the last sequence is cut short.
    if (n == 0 || i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      // A continuation byte has the form 10xxxxxx, so its top two bits are compared after masking
      // with C0.
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// Fault fixed: point --help showed the degree sign encoded twice ("51\xC3\x82\xC2\xB0",
// read as 51A-circumflex-degree).
TEST_F(ConvertTool, HelpIsUtf8WithEachCharacterOnce) {
  for (const char* command : {"list", "point", "file"}) {
    SCOPED_TRACE(command);
    const ToolRun r = Tool({command, "--help"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(WellFormedUtf8(r.out));
    // Needed beside the check above, because text encoded twice is still well-formed: the degree
    // sign C2 B0 becomes C3 82 C2 B0, and C3 82 gives it away.
    EXPECT_EQ(r.out.find("\xC3\x82"), std::string::npos) << "A circumflex: UTF-8 read as ISO 8859-1";
  }
  // The literal is split after B0 so that the hex escape does not take in the digits 30.
  EXPECT_NE(Tool({"point", "--help"}).out.find("51\xC2\xB0" "30'15.2\"N"), std::string::npos);
}

// Fault fixed: help written to a full disk exited 0 as if it had been
// written. Whatever a command prints, a standard output that cannot take it
// ends the run with status 4 and says so.
TEST_F(ConvertTool, StandardOutputThatCannotBeWrittenIsStatus4) {
  // On Linux every write to this device fails as on a full disk. Systems without it skip the test.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::vector<std::vector<std::string>> calls = {
      {"--help"}, {"point", "--help"}, {"--version"}, {"list"}, {"list", "--json"},
      {"point", "--geo", "-37.3", "145"}, {"point", "--geo", "-37.3", "145", "--json"}};
  for (const auto& args : calls) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    // The process is started by hand here, because RunProgram catches standard output in a file
    // and this test needs it on the full device.
    std::vector<std::string> all = {ZOMERAK_CONVERT, "--config", config_.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of all, so that vector must stay unchanged until the
    // process has been started.
    for (std::string& a : all) argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const std::string errPath = (folder_ / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions take effect in the child only, so the test program's own output stays where it
    // was.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    // Truncated for every call, so the message found below belongs to the current command and not
    // to an earlier one.
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // posix_spawn returns the error number itself and 0 for success; it does not report through -1
    // and errno.
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit status means something only when the process ended by itself, so a child killed by
    // a signal fails here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
    EXPECT_NE(ReadFile(errPath).find("cannot write standard output"), std::string::npos) << ReadFile(errPath);
  }
}

// Covers a failed conversion as well as successful runs: the first call goes to the impossible
// Lambert entry and must end with status 1.
TEST_F(ConvertTool, TheConfigurationIsNeverWritten) {
  const std::string before = ReadFile(config_);
  // The time catches a rewrite with identical bytes, which the comparison of the contents cannot
  // see.
  const auto time = fs::last_write_time(config_);
  ASSERT_EQ(Tool({"point", "--from", "3", "--to", "4", "--geo", "10", "20"}).exitCode, 1);
  ASSERT_EQ(Tool({"--length-decimals", "8", "point", "--geo", "10", "20"}).exitCode, 0);
  ASSERT_EQ(Tool({"list"}).exitCode, 0);
  EXPECT_EQ(ReadFile(config_), before);
  EXPECT_EQ(fs::last_write_time(config_), time);
  // Each run reuses the same two capture files, so after three runs there are still three entries.
  // A leftover temporary or backup file would be a fourth.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 3)
      << "only the configuration and the two output captures";
}

TEST_F(ConvertTool, DefaultConfigurationLiesBesideTheExecutable) {
  const fs::path programFolder = folder_ / "program";
  fs::create_directory(programFolder);
  const fs::path program = programFolder / "zomerak-convert";
  // A copy in a folder of its own lets the test decide whether a configuration lies beside the
  // program, independent of what the build folder holds.
  fs::copy_file(ZOMERAK_CONVERT, program);

  // Run without --config, so the tool has to fall back on its default path. The message must give
  // that path in full.
  const ToolRun missing = RunProgram(program.string(), {"list"});
  EXPECT_EQ(missing.exitCode, 3);
  EXPECT_NE(missing.err.find((programFolder / "ZOMERAK.CFG").string() + " not found"),
            std::string::npos)
      << missing.err;

  // The same copy of the program now succeeds, so the file beside it is what makes the difference.
  fs::copy_file(config_, programFolder / "ZOMERAK.CFG");
  const ToolRun found = RunProgram(program.string(), {"list"});
  EXPECT_EQ(found.exitCode, 0) << found.err;
  EXPECT_NE(found.out.find("Worked TM"), std::string::npos);
}

TEST_F(ConvertTool, VersionNeedsNoConfiguration) {
  const ToolRun r = RunProgram(ZOMERAK_CONVERT, {"--config", (folder_ / "none.cfg").string(), "--version"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.out.rfind("zomerak-convert ", 0), 0u) << r.out;
  const std::string version = r.out.substr(std::string("zomerak-convert ").size());
  // The first character that is neither a digit nor a point must be the last one, and the next
  // line requires that to be the line end.
  EXPECT_EQ(version.find_first_not_of("0123456789."), version.size() - 1) << "digits and points, a line";
  EXPECT_EQ(version.back(), '\n');
}

TEST_F(ConvertTool, EveryHelpListsTheExitStatuses) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"}, {"list", "--help"}, {"point", "--help"}, {"file", "--help"}}) {
    SCOPED_TRACE(args[0]);
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.exitCode, 0);
    const std::size_t at = r.out.find("Exit status:");
    ASSERT_NE(at, std::string::npos) << r.out;
    // The search starts at the heading, so a digit earlier in the help does not count. The blanks
    // on both sides keep a code from matching inside other text.
    for (const char* code : {"  0  ", "  1  ", "  2  ", "  3  ", "  4  ", "  5  "}) {
      EXPECT_NE(r.out.find(code, at), std::string::npos) << code;
    }
  }
}

// One point written in every notation the command line takes: the printed
// lines are the same as for the packed number.
TEST_F(ConvertTool, AnglesAsPeopleWriteThem) {
  // The reference in packed form: 37 deg 30' 15" S and 145 deg 0' 30" E. The other notations must
  // lead to the same printed values, including 0.5' for the 30 seconds.
  const ToolRun packed = Tool({"point", "--geo", "-37.3015", "145.0030"});
  ASSERT_EQ(packed.exitCode, 0) << packed.err;
  struct Case {
    const char* source;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"degree sign, minutes, seconds, letters after", {"point", "--geo", "37\xC2\xB0" "30'15\"S", "145\xC2\xB0" "0'30\"E"}},
      {"letters before, blanks between the parts", {"point", "--geo", "S 37\xC2\xB0 30' 15\"", "E145\xC2\xB0 0.5'"}},
      {"d m s letters", {"point", "--geo", "37d30m15sS", "145d0m30s"}},
      {"colons with a sign", {"point", "--geo", "-37:30:15", "145:0:30"}},
      {"notations in decimal-degree mode too", {"--angles", "degrees", "point", "--geo", "-37:30:15", "145:0:30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const ToolRun r = Tool(c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Values v = ParseValues(r.out);
    const Values expected = ParseValues(packed.out);
    for (const char* name : {"from.latitude", "from.longitude", "to.east", "to.north"}) {
      // With --angles degrees the FROM angles are printed in another notation, so their text
      // cannot match the packed run. The grid coordinates do not depend on it and are still
      // compared.
      if (c.args[0] == "--angles" && std::string(name).starts_with("from.l")) continue;
      EXPECT_EQ(v.byName.at(name), expected.byName.at(name)) << name;
    }
  }
}

TEST_F(PrintedValues, DecimalDegreesInAndOut) {
  using Case = PrintedCase;
  // With 5 decimals of the seconds, a decimal-degree value gets 5 + 4 = 9 decimals; with 0 it gets
  // 4. In the first case -37.5 is a decimal angle, the same one the packed cases write as -37.3.
  const Case cases[] = {
      {"typed and printed as decimal degrees, 4 more decimals than the 5 of the seconds",
       {"--angles", "degrees", "point", "--from", "1", "--to", "1", "--geo", "-37.5", "145.25"},
       {{"from.latitude", "-37.500000000"}, {"from.longitude", "145.250000000"},
        {"to.latitude", "-37.500000000"}}},
      {"colon notation in, decimal degrees out: the option is global and may follow the command",
       {"point", "--from", "1", "--to", "1", "--geo", "-37:30", "145:15", "--angles", "degrees"},
       {{"from.latitude", "-37.500000000"}, {"from.longitude", "145.250000000"}}},
      {"seconds decimals 0: 4 decimals of a degree",
       {"--angles", "degrees", "--seconds-decimals", "0", "point", "--geo", "-37.5", "145.25"},
       {{"from.latitude", "-37.5000"}, {"from.longitude", "145.2500"}}},
  };
  ExpectPrinted(cases);

  // Flinders Peak in MGA zone 55 (GDA94 manual): convergence -1 deg 35'
  // 03.65", given to 0.01"; the last --angles counts.
  const ToolRun r = Tool({"--angles", "degrees", "--seconds-decimals", "2", "point", "--from", "1", "--to", "1",
                          "--geo", "-37:57:03.7203", "144:25:29.5244", "--angles", "packed", "--angles",
                          "degrees"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string convergence = ParseValues(r.out).byName.at("from.convergence");
  // 1 deg 35' 03.65" is 1.584347 degrees, and the tolerance of a hundredth of a second is about
  // 0.0000028 degrees. PointReproducesTheDatumWorkedExample expects this angle packed, as
  // -1.350365.
  EXPECT_NEAR(std::stod(convergence), -(1 + 35 / 60.0 + 3.65 / 3600), 0.01 / 3600) << "0.01\"";
  // Counts the characters after the point: the whole length less the position of the point and the
  // point itself.
  EXPECT_EQ(convergence.size() - convergence.find('.') - 1, 6u) << "2 + 4 decimals: " << convergence;
}

TEST_F(ConvertTool, LongitudesAreSignedWestNegative) {
  struct Case {
    const char* source;
    std::vector<std::string> geo;
    const char* longitude;  // from. and to. (same system)
  };
  // The typed angles are packed, so 359.3 is 359 deg 30'. Less 360 degrees that is -0 deg 30',
  // printed as -0.300000000: the sign has to survive although the degrees are zero.
  const Case cases[] = {
      {"200 E is 160 W", {"-37.3", "200"}, "-160.000000000"},
      {"a west longitude stays west", {"-37.3", "-3.3"}, "-3.300000000"},
      {"west by its letter", {"-37.3", "3.3W"}, "-3.300000000"},
      {"359 deg 30' E is 0 deg 30' W", {"-37.3", "359.3"}, "-0.300000000"},
      {"east stays east", {"-37.3", "145"}, "145.000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // FROM and TO are the same entry, so no datum shift changes the longitude and one expected
    // text serves both sides.
    const ToolRun r = Tool({"point", "--from", "1", "--to", "1", "--geo", c.geo[0], c.geo[1]});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Values v = ParseValues(r.out);
    EXPECT_EQ(v.byName.at("from.longitude"), c.longitude);
    EXPECT_EQ(v.byName.at("to.longitude"), c.longitude);
  }
  // A grid point west of Greenwich, from its geocentric coordinates.
  const ToolRun xyz = Tool({"point", "--from", "3", "--to", "3", "--xyz", "4000000", "-100000", "4950000"});
  ASSERT_EQ(xyz.exitCode, 0) << xyz.err;
  // The longitude is the arc tangent of -100000 / 4000000, about -1.43 degrees, so its packed text
  // begins with "-1.".
  EXPECT_EQ(ParseValues(xyz.out).byName.at("from.longitude").rfind("-1.", 0), 0u) << xyz.out;
}

TEST_F(ConvertTool, SystemsByName) {
  struct Case {
    const char* source;
    std::string from, to;
    // At 145 E the UTM entries print zone 55 and entries 2 and 3 print 0, so a lookup that fell on
    // a numbered system would show.
    const char* fromZone;  // shows which FROM entry was taken
    const char* toZone;
  };
  const Case cases[] = {
      {"indexes", "2", "3", "0", "0"},
      {"a part of a name, any case", "worked", "MERCATOR", "0", "0"},
      {"a whole name wins over names holding it (System 1 and System 10..19)", "Mercator", "System 1",
       "0", "55"},
      {"a part only one name holds", "tm", "system 30", "0", "55"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const ToolRun r = Tool({"point", "--from", c.from, "--to", c.to, "--geo", "-37.3", "145"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Values v = ParseValues(r.out);
    EXPECT_EQ(v.byName.at("from.zone"), c.fromZone);
    EXPECT_EQ(v.byName.at("to.zone"), c.toZone);
  }
  const ToolRun byName = Tool({"point", "--from", "worked", "--to", "MERCATOR", "--geo", "-37.3", "145"});
  const ToolRun byIndex = Tool({"point", "--from", "2", "--to", "3", "--geo", "-37.3", "145"});
  // Compares the whole output, which the zones above cannot do: entries 2 and 3 both print 0 and
  // would pass for each other.
  EXPECT_EQ(byName.out, byIndex.out);

  const ToolRun ambiguous = Tool({"point", "--to", "system 2", "--geo", "1", "2"});
  EXPECT_EQ(ambiguous.exitCode, 2);
  // An ambiguous name must be answered with all ten candidates, each on its own line with its
  // number, so the user can pick one.
  for (int i = 20; i <= 29; ++i) {
    const std::string entry = "\n  " + std::to_string(i) + "  System " + std::to_string(i);
    EXPECT_NE(ambiguous.err.find(entry), std::string::npos) << "lists entry " << i << ":\n" << ambiguous.err;
  }
}

TEST_F(ConvertTool, FixedToZone) {
  // GeographicLib 2.1.2 GeoConvert -u -p 3 -z 54s: -37.5 145 is 853635.248
  // 5842137.028 in zone 54.
  const ToolRun r = Tool({"point", "--from", "1", "--to", "1", "--to-zone", "54", "--geo", "-37.3", "145"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Values v = ParseValues(r.out);
  EXPECT_EQ(v.byName.at("from.zone"), "55");
  EXPECT_EQ(v.byName.at("to.zone"), "54");
  EXPECT_NEAR(std::stod(v.byName.at("to.east")), 853635.248, 0.005) << "5 mm";
  EXPECT_NEAR(std::stod(v.byName.at("to.north")), 5842137.028, 0.005) << "5 mm";
}

// A small JSON reader for the tests: objects, arrays, strings (with the
// escapes \" \\ \n \u00XX), numbers kept as their text, true, false, null.
struct Json {
  // Null is the starting kind, so the reader has nothing to set when it meets null.
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  // Kept as written and not converted, so that a test can tell 100.000 from 100.
  std::string text;  // a number's or string's text
  std::vector<Json> items;
  // A list of pairs, because the tests compare the order in which the tool writes the members; a
  // map would sort them.
  std::vector<std::pair<std::string, Json>> members;

  // Returns the first member of that name and throws when there is none, so a missing name fails
  // the test and does not read as an empty value.
  const Json& operator[](const std::string& name) const {
    for (const auto& [key, value] : members) {
      if (key == name) return value;
    }
    throw std::out_of_range("no member " + name);
  }
};

// Reads by recursive descent: Value looks at the next character, and for objects and arrays calls
// itself for what they hold. i_ is the next unread position and only moves forward, so one reader
// reads one document. Malformed text ends in an exception, which the tests turn into a failure.
class JsonReader {
 public:
  // Keeps a reference and no copy, so the text must outlive the reader. The tests pass the output
  // of a ToolRun that is still in scope.
  explicit JsonReader(const std::string& text) : t_(text) {}
  Json Document() {
    Json j = Value();
    Blanks();
    // Blanks after the value are allowed, which covers the line end of the tool's output; anything
    // else there is an error.
    if (i_ != t_.size()) throw std::runtime_error("text after the value at " + std::to_string(i_));
    return j;
  }

 private:
  void Blanks() {
    while (i_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[i_]))) ++i_;
  }
  // For characters that must come next, as it throws without them. Next is for those that may
  // come, and leaves the position after the blanks when they do not.
  void Expect(char c) {
    Blanks();
    if (i_ >= t_.size() || t_[i_] != c) throw std::runtime_error(std::string("expected ") + c + " at " + std::to_string(i_));
    ++i_;
  }
  bool Next(char c) {
    Blanks();
    if (i_ < t_.size() && t_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  std::string StringText() {
    Expect('"');
    std::string out;
    while (i_ < t_.size() && t_[i_] != '"') {
      char c = t_[i_++];
      // JSON wants control characters escaped. The check stands before the escapes are decoded, so
      // a line end written as \n passes and a raw one does not.
      if (static_cast<unsigned char>(c) < 0x20) throw std::runtime_error("control character in a string");
      if (c == '\\') {
        // at() throws if the text ends right after the backslash, where plain indexing would go on
        // with the terminating null.
        c = t_.at(i_++);
        if (c == 'u') {
          c = static_cast<char>(std::stoi(t_.substr(i_, 4), nullptr, 16));
          i_ += 4;
        } else if (c == 'n') {
          c = '\n';
        } else if (c != '"' && c != '\\') {
          throw std::runtime_error("unknown escape");
        }
      }
      out += c;
    }
    // The loop also stops at the end of the text, and this call throws there, so an unclosed
    // string is an error.
    Expect('"');
    return out;
  }
  Json Value() {
    Blanks();
    Json j;
    if (i_ >= t_.size()) throw std::runtime_error("no value");
    const char c = t_[i_];
    if (c == '{') {
      j.kind = Json::Object;
      ++i_;
      // The empty object is dealt with before the loop. After a comma the loop requires another
      // key, so {"a":1,} is refused.
      if (Next('}')) return j;
      do {
        std::string key = StringText();
        Expect(':');
        // The key is read into a variable first, since it has to be taken from the text before the
        // colon and the value.
        j.members.emplace_back(std::move(key), Value());
      } while (Next(','));
      Expect('}');
    } else if (c == '[') {
      j.kind = Json::Array;
      ++i_;
      // As with objects, an empty array ends here, and a comma before the closing bracket fails
      // because Value finds no value.
      if (Next(']')) return j;
      do j.items.push_back(Value());
      while (Next(','));
      Expect(']');
    } else if (c == '"') {
      j.kind = Json::String;
      j.text = StringText();
    } else if (t_.compare(i_, 4, "null") == 0) {
      i_ += 4;
    } else if (t_.compare(i_, 4, "true") == 0 || t_.compare(i_, 5, "false") == 0) {
      j.kind = Json::Bool;
      // The first letter settles which word was matched. It must be read before the position moves
      // on by the word's length, 4 or 5.
      j.text = t_[i_] == 't' ? "true" : "false";
      i_ += j.text.size();
    } else {
      // JSON's number grammar: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
      static const std::regex number(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?)");
      std::smatch m;
      const std::string rest = t_.substr(i_);
      // match_continuous ties the match to the start of the rest; without it a number further on
      // would be found and the text before it skipped. For 01 only the 0 matches, and the 1 left
      // over fails at the next expected character.
      if (!std::regex_search(rest, m, number, std::regex_constants::match_continuous)) {
        throw std::runtime_error("not a JSON value at " + std::to_string(i_));
      }
      j.kind = Json::Number;
      j.text = m.str();
      i_ += j.text.size();
    }
    return j;
  }

  const std::string& t_;
  std::size_t i_ = 0;
};

// The JSON object holds the printed lines under the same names, in the same
// order, then each angle in decimal degrees, whether the point solved and
// how its angles are written.
TEST_F(ConvertTool, PointJsonReadsBackAsTheLines) {
  struct Case {
    std::vector<std::string> args;
    const char* angles;
  };
  const Case cases[] = {
      {{"point", "--geo", "-37.3", "145", "--height", "100"}, "packed"},
      {{"--angles", "degrees", "point", "--from", "1", "--to", "3", "--geo", "-37.5", "-3.25"}, "degrees"},
      {{"--length-decimals", "0", "point", "--from", "1", "--grid", "273741", "5796490", "--zone", "55"}, "packed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ToolRun lines = Tool(c.args);
    // Copied from the same arguments, so the two runs differ only in --json and their values can
    // be compared as text.
    std::vector<std::string> withJson = c.args;
    withJson.push_back("--json");
    const ToolRun json = Tool(withJson);
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.back(), '\n');
    // A second, independent parser confirms that the text is valid JSON. The small reader is still
    // needed for the digits as written and the order of the members.
    EXPECT_FALSE(nlohmann::json::parse(json.out, nullptr, false).is_discarded()) << json.out;
    Json doc;
    ASSERT_NO_THROW(doc = JsonReader(json.out).Document()) << json.out;
    ASSERT_EQ(doc.kind, Json::Object);
    // The two sides, solved and angles: a further member would have to be added here.
    ASSERT_EQ(doc.members.size(), 4u);
    EXPECT_EQ(doc["solved"].text, "true");
    EXPECT_EQ(doc["angles"].text, c.angles);
    const Values v = ParseValues(lines.out);
    std::vector<std::string> names;
    for (const char* side : {"from", "to"}) {
      const Json& column = doc[side];
      ASSERT_EQ(column.kind, Json::Object) << side;
      for (const auto& [name, value] : column.members) {
        EXPECT_EQ(value.kind, Json::Number) << side << "." << name;
        // The decimal-degree values have no counterpart among the printed lines, so they are left
        // out of the comparison and of the collected names.
        if (name.ends_with("Degrees")) continue;
        EXPECT_EQ(value.text, v.byName.at(side + std::string(".") + name)) << "the shown precision";
        names.push_back(side + std::string(".") + name);
      }
      // Fault fixed: packed angles stood under "latitude" with nothing to say
      // so; now decimal degrees stand beside them. The packed convergence
      // has whole seconds and two decimals.
      for (const auto& [name, tolerance] : {std::pair{"latitude", 1e-8}, {"longitude", 1e-8}, {"convergence", 3e-6}}) {
        const std::string shown = column[name].text;
        const std::string degrees = column[name + std::string("Degrees")].text;
        if (std::string(c.angles) == "degrees") {
          EXPECT_EQ(degrees, shown) << side << "." << name;
        } else {
          // The shown angle is packed, so it is unpacked before comparing: 145.3 becomes 145.5.
          // Two decimals of a second round by up to 0.005", about 0.0000014 degrees, which the
          // tolerance for the convergence allows.
          EXPECT_NEAR(std::stod(degrees), DmsToDeg(std::stod(shown)), tolerance) << side << "." << name;
        }
      }
    }
    EXPECT_EQ(names, v.names) << "the same names in the same order";
  }
}

TEST_F(ConvertTool, ListJsonHoldsEveryField) {
  const ToolRun r = Tool({"list", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Json doc;
  ASSERT_NO_THROW(doc = JsonReader(r.out).Document()) << r.out;
  const Json& spheroids = doc["spheroids"];
  const Json& systems = doc["mapSystems"];
  ASSERT_EQ(spheroids.items.size(), 30u);
  ASSERT_EQ(systems.items.size(), 30u);

  EXPECT_FALSE(nlohmann::json::parse(r.out, nullptr, false).is_discarded()) << r.out;
  const Json& worked = spheroids.items[1];
  EXPECT_EQ(worked["index"].text, "2");
  EXPECT_EQ(worked["name"].text, "Worked \xC3\xA9xample") << "names in UTF-8";
  EXPECT_EQ(worked["semiMajorAxis"].text, "6378160");
  EXPECT_EQ(worked["inverseFlattening"].text, "298.25");
  std::vector<std::string> shift;
  for (const Json& p : worked["toWgs84"].items) shift.push_back(p.text);
  EXPECT_EQ(shift, (std::vector<std::string>{"100", "-50", "25", "1", "-2", "3", "5"}));

  // A fresh copy of what SetUp wrote to the file, so the loop compares every entry with its source
  // and not with typed numbers.
  const Store s = TestStore();
  for (int i = 0; i < kTableSize; ++i) {
    SCOPED_TRACE(i + 1);
    const Json& m = systems.items[static_cast<std::size_t>(i)];
    const MapSystem& e = s.MapSystems[static_cast<std::size_t>(i)];
    EXPECT_EQ(m["index"].text, std::to_string(i + 1));
    // Takes blanks off the end of the stored name before comparing. For a name of blanks alone,
    // find_last_not_of gives npos, and adding 1 wraps it to 0, an empty name.
    EXPECT_EQ(m["name"].text, TextOf(e.name).substr(0, TextOf(e.name).find_last_not_of(' ') + 1));
    EXPECT_EQ(std::stoi(m["projection"].text), e.projection);
    EXPECT_EQ(m["projectionName"].kind, Json::String);
    EXPECT_EQ(std::stoi(m["spheroid"].text), e.spheroidIndex);
    EXPECT_EQ(m["automaticZones"].text, e.autoZone != 0 ? "true" : "false");
    const std::pair<const char*, double> numbers[] = {
        {"scaleFactor", e.scaleFactor},           {"falseEasting", e.falseEasting},
        {"falseNorthing", e.falseNorthing},       {"originLatitude", e.originLatitude},
        {"originLongitude", e.originLongitude},   {"lambertLatitude1", e.lambertLatitude1},
        {"lambertLatitude2", e.lambertLatitude2}, {"rotation", e.rotation},
        {"zoneWidth", e.zoneWidth},               {"zone0Longitude", e.zone0Longitude},
    };
    // Compared for equality on purpose: the digits printed must read back as the very same double,
    // not merely a close one.
    for (const auto& [name, value] : numbers) EXPECT_EQ(std::stod(m[name].text), value) << name;
    EXPECT_EQ(m["code"].kind, Json::String);
  }
}

TEST_F(ConvertTool, ListShowsStoredAnglesInDecimalDegreesOnRequest) {
  struct Case {
    const char* source;
    std::vector<std::string> args;
    double originLongitude;  // of entry kPackedOrigin
    const char* angles;      // the JSON's label of its angles
  };
  // Entry 6 stores 147.3, packed for 147 deg 30'. It must be listed unchanged by default and as
  // 147.5 in decimal degrees.
  const Case cases[] = {
      {"packed as stored", {"list", "--json"}, 147.3, "packed"},
      {"147 deg 30' in decimal degrees", {"--angles", "degrees", "list", "--json"}, 147.5, "degrees"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const ToolRun r = Tool(c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json doc = JsonReader(r.out).Document();
    const Json& m = doc["mapSystems"].items[kPackedOrigin - 1];
    EXPECT_EQ(std::stod(m["originLongitude"].text), c.originLongitude);
    EXPECT_EQ(m["zone0Longitude"].text, "-177") << "zone meridians are decimal degrees already";
    EXPECT_EQ(doc["angles"].text, c.angles) << "fault fixed: packed angles were not labelled as such";
  }
  const ToolRun text = Tool({"--angles", "degrees", "list"});
  // The line break in front ties the match to the start of a line, so the 6 is the entry's number
  // and not the end of 16 or 26.
  EXPECT_NE(text.out.find("\n6\tSystem 6\tTransverse Mercator\t1\t0.9996\t500000\t10000000\t0\t147.5\t"),
            std::string::npos)
      << text.out;
}

}  // namespace
}  // namespace zomerak
