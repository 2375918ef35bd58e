// zomerak-convert with datum grids and geoid models: the heights options,
// grid files that cannot be had (status 4, saying where they were looked
// for), the grids list shows, the companion's warnings, import over an entry
// with a grid, and the help on where grids are found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../conversion/grid_fixtures.h"
#include "conversion/config_file.h"
#include "conversion/grid_companion.h"
#include "conversion/run_grids.h"
#include "core/projections.h"
#include "support/core_fixtures.h"
#include "support/file_bytes.h"
#include "support/process_run.h"

namespace zomerak {
namespace {

namespace fs = std::filesystem;
using testing::Definition;
using ToolRun = testing::ProcessRun;

constexpr int kGridSystem = 1;   // Transverse Mercator at 9 E on spheroid 1, which may have a grid
constexpr int kWgsSystem = 2;    // the same on spheroid 2 (WGS 84)
constexpr int kWgsMercator = 3;  // Mercator on spheroid 2

Store GridStore() {
  Store s;
  s.Spheroids = testing::TableWith(6378137, 298.257223563);
  for (int i = 0; i < kTableSize; ++i) SetText(s.Spheroids[i].name, "Spheroid " + std::to_string(i + 1));
  SetText(s.Spheroids[0].name, "Bessel 1841");
  s.Spheroids[0].semiMajorAxis = 6377397.155;
  s.Spheroids[0].inverseFlattening = 299.1528128;
  s.Spheroids[0].toWgs84 = {598.1, 73.7, 418.2, 0.202, 0.045, -2.455, 6.7};
  SetText(s.Spheroids[1].name, "WGS 84");
  const Definition tm{.projection = kTransverseMercator, .scaleFactor = 1, .falseEasting = 500000,
                      .originLongitude = 9};
  for (int i = 0; i < kTableSize; ++i) {
    s.MapSystems[i] = testing::Stored(tm);
    s.MapSystems[i].spheroidIndex = 2;
    SetText(s.MapSystems[i].name, "System " + std::to_string(i + 1));
  }
  s.MapSystems[kGridSystem - 1].spheroidIndex = 1;
  SetText(s.MapSystems[kGridSystem - 1].name, "Grid TM");
  SetText(s.MapSystems[kWgsSystem - 1].name, "WGS TM");
  s.MapSystems[kWgsMercator - 1] = testing::Stored(Definition{.projection = kMercator});
  s.MapSystems[kWgsMercator - 1].spheroidIndex = 2;
  SetText(s.MapSystems[kWgsMercator - 1].name, "WGS Mercator");
  s.FromSystemIndex = kGridSystem;
  s.ToSystemIndex = kWgsSystem;
  return s;
}

GridAttachment Attachment(const std::string& file) {
  return {file, "Test target", 6378137, 298.257222101, {0, 0, 0, 0, 0, 0, 0}};
}

// An environment variable set (or unset) for the scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class GridTool : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::MakeScratchFolder("zomerak-grid-tool");
    ASSERT_FALSE(folder_.empty());
    config_ = folder_ / "test.cfg";
    store_ = GridStore();
    testing::WriteBytes(config_, EncodeConfig(store_));
    // The user's and PROJ's folders are the test's own, so that the grids
    // looked for are found only where the test puts them (and in
    // /usr/share/proj, which is always searched).
    fs::create_directories(folder_ / "xdg");
    fs::create_directories(folder_ / "projdata");
    xdg_.emplace("XDG_DATA_HOME", (folder_ / "xdg").string());
    projData_.emplace("PROJ_DATA", (folder_ / "projdata").string());
    projLib_.emplace("PROJ_LIB", std::nullopt);
  }
  void TearDown() override {
    xdg_.reset();
    projData_.reset();
    projLib_.reset();
    fs::remove_all(folder_);
  }

  ToolRun Tool(std::vector<std::string> args) {
    args.insert(args.begin(), {"--config", config_.string()});
    return testing::RunProcess(ZOMERAK_CONVERT, args, folder_);
  }
  // The companion beside the test configuration with these grids.
  void WriteGrids(const SpheroidGrids& grids) {
    testing::WriteFile(folder_ / "test.GRIDS", GridCompanionText(grids, store_.Spheroids));
  }
  // The folders, as the not-found message lists them.
  std::string LookedIn() const {
    return "  " + (folder_ / "grids").string() + "\n  " + (folder_ / "xdg" / "Zomerak" / "grids").string() +
           "\n  " + (folder_ / "projdata").string() + "\n  /usr/share/proj\n";
  }

  fs::path folder_;
  fs::path config_;
  Store store_;
  std::optional<ScopedEnvironment> xdg_, projData_, projLib_;
};

const std::vector<std::string> kPointAt = {"point", "--geo", "50.3", "9.1"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST_F(GridTool, HeightsOptionsAreCheckedAndKeptHeightsRefuseAModel) {
  testing::WriteFile(folder_ / "in.txt", "P1 50.3 9.1 10\r\n");
  const std::vector<std::string> file = {"file", "--from", "2", "--to", "3", "--in-type", "txt",
                                         "--out-type", "txt", (folder_ / "in.txt").string(),
                                         (folder_ / "out.txt").string()};
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"no name", With(kPointAt, {"--from-heights", ""}), "--from-heights: \"\" is neither spheroidal"},
      {"a folder", With(kPointAt, {"--to-heights", "x/egm96_15"}), "--to-heights: \"x/egm96_15\" is neither"},
      {"no value", With(kPointAt, {"--to-heights"}), "--to-heights needs 1 value"},
      {"the next option for a name", {"point", "--from-heights", "--geo", "50.3", "9.1"},
       "--from-heights: \"--geo\" is neither spheroidal"},
      {"kept heights and a TO model", With(kPointAt, {"--geoidal", "--to-heights", "egm96_15"}),
       std::string("point: ") + kHeightsRefused},
      {"a FROM model and kept heights", With(kPointAt, {"--from-heights", "egm96_15", "--geoidal"}),
       std::string("point: ") + kHeightsRefused},
      {"file: kept heights and a model", With(file, {"--geoidal", "--from-heights", "egm96_15"}),
       std::string("file: ") + kHeightsRefused},
      {"file: no value", With(file, {"--from-heights"}), "--from-heights needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolRun r = Tool(c.args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(folder_ / "out.txt"));

  // Spheroidal on both sides is the default, spelled out.
  const ToolRun plain = Tool({"point", "--from", "2", "--to", "3", "--geo", "50.3", "9.1", "--height", "12"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  const ToolRun spelled = Tool({"point", "--from", "2", "--to", "3", "--geo", "50.3", "9.1", "--height", "12",
                                "--from-heights", "spheroidal", "--to-heights", "spheroidal"});
  EXPECT_EQ(spelled.exitCode, 0) << spelled.err;
  EXPECT_EQ(spelled.out, plain.out);
}

TEST_F(GridTool, AGeoidModelNotFoundRefusesTheRunSayingWhereItWasLookedFor) {
  testing::WriteFile(folder_ / "in.txt", "P1 50.3 9.1 10\r\n");
  const std::string expected = "Grid file no_such_model.gtx not found. Looked in:\n" + LookedIn();
  const std::vector<std::vector<std::string>> runs = {
      {"point", "--from", "2", "--to", "3", "--geo", "50.3", "9.1", "--to-heights", "no_such_model"},
      {"file", "--from", "2", "--to", "3", "--in-type", "txt", "--out-type", "txt", "--from-heights",
       "no_such_model", "--rejects", (folder_ / "rejects.txt").string(), (folder_ / "in.txt").string(),
       (folder_ / "out.txt").string()},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args[0]);
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("zomerak-convert: " + expected), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Debian package"), std::string::npos) << "no package ships a model of this name";
  }
  EXPECT_FALSE(fs::exists(folder_ / "out.txt")) << "refused before any file is made";
  EXPECT_FALSE(fs::exists(folder_ / "rejects.txt"));
}

TEST_F(GridTool, AnEntrysDatumGridNotFoundRefusesTheRunsThatUseIt) {
  SpheroidGrids grids{};
  grids[0] = Attachment("no_such_grid.gsb");
  WriteGrids(grids);
  testing::WriteFile(folder_ / "in.txt", "P1 50.3 9.1 10\r\n");
  const std::string expected = "Grid file no_such_grid.gsb not found. Looked in:\n" + LookedIn();
  const std::vector<std::vector<std::string>> runs = {
      {"point", "--from", "1", "--to", "2", "--geo", "50.3", "9.1"},
      {"point", "--from", "2", "--to", "1", "--geo", "50.3", "9.1"},
      {"file", "--from", "1", "--to", "3", "--in-type", "txt", "--out-type", "txt", (folder_ / "in.txt").string(),
       (folder_ / "out.txt").string()},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args[0] + " " + args[2] + " to " + args[4]);
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(folder_ / "out.txt"));

  // Systems on other entries do not need the grid.
  const ToolRun other = Tool({"point", "--from", "2", "--to", "3", "--geo", "50.3", "9.1"});
  EXPECT_EQ(other.exitCode, 0) << other.err;
}

TEST_F(GridTool, ADamagedGridFileIsRefusedWithItsPathAndReason) {
  fs::create_directories(folder_ / "grids");
  const std::string whole = testing::Ntv2Bytes(testing::TwoLevelGrid(), false);
  testing::WriteFile(folder_ / "grids" / "cut.gsb", whole.substr(0, whole.size() / 2));
  testing::WriteFile(folder_ / "grids" / "cut.gtx", testing::GtxBytes(50, 8, 0.25, 0.5, 5, 5).substr(0, 60));
  SpheroidGrids grids{};
  grids[0] = Attachment("cut.gsb");
  WriteGrids(grids);
  testing::WriteFile(folder_ / "in.txt", "P1 50.3 9.1 10\r\n");
  const struct {
    std::vector<std::string> args;
    fs::path file;
  } cases[] = {
      {{"point", "--from", "1", "--to", "2", "--geo", "50.3", "9.1"}, folder_ / "grids" / "cut.gsb"},
      {{"file", "--from", "1", "--to", "3", "--in-type", "txt", "--out-type", "txt", (folder_ / "in.txt").string(),
        (folder_ / "out.txt").string()},
       folder_ / "grids" / "cut.gsb"},
      {{"point", "--from", "2", "--to", "3", "--geo", "50.3", "9.1", "--from-heights", "cut"},
       folder_ / "grids" / "cut.gtx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    const ToolRun r = Tool(c.args);
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("zomerak-convert: grid file " + c.file.string() + ": "), std::string::npos) << r.err;
  }
}

// name=value lines of point into a map.
std::map<std::string, std::string> Printed(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

// The made-up two-level NTv2 grid (50..51 N, 8..10 E, a finer child over
// 50.5..50.75 N, 9..9.5 E) as the grid of spheroid 1, its target datum
// WGS 84 itself, so that the TO point on spheroid 2 is the grid's shift
// alone.
TEST_F(GridTool, APointThroughADatumGridTakesTheGridsShift) {
  fs::create_directories(folder_ / "grids");
  testing::WriteFile(folder_ / "grids" / "made_up.gsb", testing::Ntv2Bytes(testing::TwoLevelGrid(), false));
  SpheroidGrids grids{};
  grids[0] = GridAttachment{"MADE_UP.GSB", "WGS 84", 6378137, 298.257223563, {0, 0, 0, 0, 0, 0, 0}};
  WriteGrids(grids);

  // 50 36' N, 9 06' E lies in the child at column 2.4 from its east edge
  // and row 1.2: the shift there is 11.56" north and 12.9" west.
  const ToolRun r = Tool({"point", "--from", "1", "--to", "2", "--geo", "50.36", "9.06", "--height", "7"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::map<std::string, std::string> v = Printed(r.out);
  EXPECT_EQ(v["to.latitude"], "50.361156000");
  EXPECT_EQ(v["to.longitude"], "9.054710000");
  EXPECT_EQ(v["to.height"], "7.000") << "the grid leaves the height as it is";

  // And back, the inverse shift found by iteration.
  const ToolRun back = Tool({"point", "--from", "2", "--to", "1", "--geo", "50.361156", "9.05471"});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  v = Printed(back.out);
  EXPECT_EQ(v["to.latitude"], "50.360000000");
  EXPECT_EQ(v["to.longitude"], "9.060000000");

  // Outside the grid: refused with the reason, nothing printed.
  const ToolRun outside = Tool({"point", "--from", "1", "--to", "2", "--geo", "40", "9"});
  EXPECT_EQ(outside.exitCode, 1) << outside.err;
  EXPECT_EQ(outside.out, "");
  EXPECT_NE(outside.err.find("outside the datum grid MADE_UP.GSB"), std::string::npos) << outside.err;
}

// A made-up GTX model over 50..51 N, 8..10 E: at 50 36' N, 9 06' E (row 2.4,
// column 2.2) N is 12.41 m.
TEST_F(GridTool, HeightsAboveAGeoidModelOnEitherSide) {
  fs::create_directories(folder_ / "xdg" / "Zomerak" / "grids");
  testing::WriteFile(folder_ / "xdg" / "Zomerak" / "grids" / "made_up.gtx",
                     testing::GtxBytes(50, 8, 0.25, 0.5, 5, 5));
  const struct {
    std::vector<std::string> heights;
    const char* from;
    const char* to;
  } cases[] = {
      {{"--to-heights", "made_up"}, "100", "87.590"},
      {{"--from-heights", "made_up"}, "87.59", "100.000"},
      {{"--from-heights", "made_up", "--to-heights", "made_up"}, "100", "100.000"},
      {{"--from-heights", "spheroidal", "--to-heights", "spheroidal"}, "100", "100.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heights[0] + " " + c.heights[1]);
    std::vector<std::string> args = {"point", "--from", "2", "--to", "3", "--geo", "50.36", "9.06", "--height", c.from};
    args.insert(args.end(), c.heights.begin(), c.heights.end());
    const ToolRun r = Tool(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Printed(r.out)["to.height"], c.to);
  }
  // A point the model does not cover.
  const ToolRun outside = Tool({"point", "--from", "2", "--to", "3", "--geo", "40", "9", "--to-heights", "made_up"});
  EXPECT_EQ(outside.exitCode, 1) << outside.err;
  EXPECT_NE(outside.err.find("outside the geoid model made_up"), std::string::npos) << outside.err;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(GridTool, ListShowsEachEntrysGridAndLeavesTheOthersAsTheyWere) {
  const ToolRun without = Tool({"list"});
  ASSERT_EQ(without.exitCode, 0) << without.err;
  const std::vector<std::string> before = Lines(without.out);
  ASSERT_EQ(before[0], "spheroid\tname\tsemi-major axis\tinverse flattening\tdX\tdY\tdZ\trX\trY\trZ\tscale ppm");

  SpheroidGrids grids{};
  grids[0] = Attachment("BETA2007.gsb");
  grids[0]->targetDatum = "ETRS89";
  grids[29] = Attachment("ntf_r93.gsb");
  grids[29]->targetDatum = "RGF93 v1";
  WriteGrids(grids);
  const ToolRun with = Tool({"list"});
  ASSERT_EQ(with.exitCode, 0) << with.err;
  EXPECT_EQ(with.err, "");
  const std::vector<std::string> after = Lines(with.out);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0], before[0] + "\tgrid\ttarget datum");
  EXPECT_EQ(after[1], before[1] + "\tBETA2007.gsb\tETRS89");
  EXPECT_EQ(after[30], before[30] + "\tntf_r93.gsb\tRGF93 v1");
  for (std::size_t i = 2; i < after.size(); ++i) {
    if (i != 30) {
      EXPECT_EQ(after[i], before[i]) << "line " << i;
    }
  }

  const ToolRun json = Tool({"list", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const nlohmann::json doc = nlohmann::json::parse(json.out, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << json.out;
  const nlohmann::json& first = doc["spheroids"][0]["grid"];
  ASSERT_TRUE(first.is_object()) << json.out;
  EXPECT_EQ(first["file"], "BETA2007.gsb");
  EXPECT_EQ(first["targetDatum"], "ETRS89");
  EXPECT_EQ(first["targetSemiMajorAxis"], 6378137.0);
  EXPECT_EQ(first["targetInverseFlattening"], 298.257222101);
  EXPECT_EQ(first["targetToWgs84"], nlohmann::json::array({0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(doc["spheroids"][29]["grid"]["file"], "ntf_r93.gsb");
  for (int i = 1; i < 29; ++i) EXPECT_TRUE(doc["spheroids"][i]["grid"].is_null()) << i + 1;
  // Without a companion every entry's grid is null, the rest unchanged.
  fs::remove(folder_ / "test.GRIDS");
  const nlohmann::json none = nlohmann::json::parse(Tool({"list", "--json"}).out, nullptr, false);
  ASSERT_FALSE(none.is_discarded());
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(none["spheroids"][i]["grid"].is_null()) << i + 1;
  EXPECT_EQ(none["spheroids"][0]["name"], doc["spheroids"][0]["name"]);
}

TEST_F(GridTool, ACompanionLineThatNoLongerMatchesIsNamedAndNotUsed) {
  SpheroidGrids grids{};
  grids[0] = Attachment("BETA2007.gsb");
  grids[1] = Attachment("ntf_r93.gsb");
  Store old = store_;
  SetText(old.Spheroids[1].name, "WGS 84 as it was");
  testing::WriteFile(folder_ / "test.GRIDS", GridCompanionText(grids, old.Spheroids));
  const ToolRun r = Tool({"list"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("zomerak-convert: warning: grid file list " + (folder_ / "test.GRIDS").string() +
                       ", line 4 is not used: it is for \"WGS 84 as it was\""),
            std::string::npos)
      << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  EXPECT_NE(lines[1].find("\tBETA2007.gsb\t"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2].find("ntf_r93.gsb"), std::string::npos) << lines[2];
}

TEST_F(GridTool, EveryHelpSaysWhereGridsAreFoundAndHowToAddOne) {
  std::vector<std::vector<std::string>> calls = {{"--help"}, {"list", "--help"}, {"point", "--help"},
                                                 {"file", "--help"}};
#ifdef ZOMERAK_HAS_EPSG
  calls.push_back({"import", "--help"});
  calls.push_back({"epsg", "--help"});
#endif
  for (const auto& args : calls) {
    SCOPED_TRACE(args[0]);
    const ToolRun r = Tool(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::size_t grids = r.out.find("Grid files:");
    ASSERT_NE(grids, std::string::npos);
    EXPECT_LT(grids, r.out.find("Exit status:"));
    for (const char* part : {"the grids folder beside the configuration", "$XDG_DATA_HOME/Zomerak/grids",
                             "~/.local/share/Zomerak/grids", "$PROJ_DATA", "$PROJ_LIB", "/usr/share/proj",
                             "ZOMERAK.GRIDS", "copy its .gsb or .gtx file"}) {
      EXPECT_NE(r.out.find(part, grids), std::string::npos) << part;
    }
  }
  const ToolRun point = Tool({"point", "--help"});
  EXPECT_NE(point.out.find("--from-heights spheroidal|MODEL"), std::string::npos);
  EXPECT_NE(Tool({"file", "--help"}).out.find("--to-heights spheroidal|MODEL"), std::string::npos);
}

#ifdef ZOMERAK_HAS_EPSG
TEST_F(GridTool, FaultFixedAnEpsgSystemForOneRunNeverTakesTheGridOfTheEntryItBorrows) {
  // The entries an EPSG:CODE system is put into for the run had grids that
  // do not exist; WGS 84 / UTM zone 32N has none, so the run needs none.
  SpheroidGrids grids{};
  for (std::size_t i = 2; i < grids.size(); ++i) grids[i] = Attachment("no_such.gsb");
  WriteGrids(grids);
  projData_.reset();  // PROJ reads its dataset from its own folders
  const ToolRun r = Tool({"point", "--from", "EPSG:32632", "--to", "2", "--grid", "500000", "5540000", "--zone", "32"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("no_such.gsb"), std::string::npos) << r.err;
}

TEST_F(GridTool, ImportWithoutAGridRemovesTheEntrysGridLine) {
  // Every entry has a grid line; the import's entry loses its own, the
  // others keep theirs.
  const fs::path cfg = folder_ / kCfgFileName;
  fs::copy_file(ZOMERAK_SHIPPED_CONFIG, cfg);
  Store shipped;
  ASSERT_EQ(LoadConfig(cfg.string(), shipped).status, CfgLoadStatus::Ok);
  SpheroidGrids grids{};
  for (std::size_t i = 0; i < grids.size(); ++i) grids[i] = Attachment("grid" + std::to_string(i + 1) + ".gsb");
  testing::WriteFile(folder_ / "ZOMERAK.GRIDS", GridCompanionText(grids, shipped.Spheroids));

  // NZGD2000 is tied to WGS 84 without a grid. PROJ reads its dataset from
  // its own folders again.
  projData_.reset();
  const ToolRun r = testing::RunProcess(
      ZOMERAK_CONVERT, {"--config", cfg.string(), "import", "--epsg", "2193", "--map-system", "30", "--spheroid", "30"},
      folder_);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Store after;
  const CfgLoad load = LoadConfig(cfg.string(), after);
  ASSERT_EQ(load.status, CfgLoadStatus::Ok);
  EXPECT_TRUE(load.gridWarnings.empty()) << load.gridWarnings.front();
  const int entry = after.MapSystems[29].spheroidIndex;
  ASSERT_GE(entry, 1);
  ASSERT_LE(entry, 30);
  for (int i = 1; i <= 30; ++i) {
    const auto& grid = after.Grids[static_cast<std::size_t>(i - 1)];
    if (i == entry) {
      EXPECT_FALSE(grid.has_value()) << "the import's entry " << i;
    } else {
      ASSERT_TRUE(grid.has_value()) << "entry " << i;
      EXPECT_EQ(grid->gridFile, "grid" + std::to_string(i) + ".gsb");
    }
  }
  EXPECT_NE(r.out.find("datum grid grid" + std::to_string(entry) + ".gsb removed from the entry"), std::string::npos)
      << r.out;
}
#endif

}  // namespace
}  // namespace zomerak
