// zomerak-convert epsg and import --epsg, run as a process on a copy of the
// shipped ZOMERAK.CFG: the import writes exactly the two entries it names,
// and what it writes reads back as the records built from EPSG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/config_file.h"
#include "conversion/spheroid_match.h"
#include "epsg/epsg_catalogue.h"
#include "support/file_bytes.h"
#include "support/process_run.h"

namespace zomerak {
namespace {

namespace fs = std::filesystem;

using testing::ProcessRun;
using ToolRun = ProcessRun;

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  const std::string text = testing::ReadFile(path);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

constexpr std::size_t kSpheroidStart = 4, kSpheroidSize = 108, kMapStart = 3244, kMapSize = 314;

class ConvertEpsg : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zomerak-epsg-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    config_ = folder_ / "ZOMERAK.CFG";
    fs::copy_file(ZOMERAK_SHIPPED_CFG, config_);
    shipped_ = ReadBytes(config_);
    ASSERT_EQ(shipped_.size(), kCfgSize);
  }
  void TearDown() override { fs::remove_all(folder_); }

  ToolRun Tool(std::vector<std::string> args) { return ToolOn(config_, std::move(args)); }

  ToolRun ToolOn(const fs::path& config, std::vector<std::string> args) {
    args.insert(args.begin(), {"--config", config.string()});
    return testing::RunProcess(ZOMERAK_CONVERT, args, folder_);
  }

  fs::path folder_;
  fs::path config_;
  std::vector<std::uint8_t> shipped_;
};

// Imports into entries of the shipped file: every byte outside the two
// entries stays, and the entries read back as the records EPSG gives.
struct ImportCase {
  int code;
  int mapSystem, spheroid;
  const char* source;
};

const ImportCase kImports[] = {
    {27572, 30, 30, "EPSG:27572, grads and the Paris meridian, into the last entries"},
    {28992, 1, 1, "EPSG:28992, coordinate-frame shift, over the first entries (WGS 84, which others use)"},
    {2236, 17, 4, "EPSG:2236 in US survey feet, map system and spheroid at different indices"},
    {2056, 12, 12, "EPSG:2056 CH1903+ / LV95, Hotine with azimuth and grid angle 90 degrees"},
};

TEST_F(ConvertEpsg, ImportChangesOnlyTheTwoEntries) {
  epsg::Catalogue catalogue;
  Store shipped;
  ASSERT_EQ(DecodeConfig(shipped_, shipped), CfgDecode::Ok);
  for (const ImportCase& c : kImports) {
    SCOPED_TRACE(c.source);
    const epsg::Outcome o = catalogue.Build(c.code);
    ASSERT_TRUE(o.definition) << o.refusal;
    // An entry holding the datum already is used instead of the one named.
    const int same = EntryWithSameDatum(shipped.Spheroids, o.definition->spheroid);
    const int entry = same != 0 ? same : c.spheroid;
    // Other map systems of the shipped file on a replaced entry are named,
    // and the import goes ahead only when told to.
    const bool shared = same == 0 && !MapSystemsUsing(shipped.MapSystems, c.spheroid, c.mapSystem).empty();
    fs::copy_file(ZOMERAK_SHIPPED_CFG, config_, fs::copy_options::overwrite_existing);
    std::vector<std::string> args = {"import", "--epsg", "EPSG:" + std::to_string(c.code), "--map-system",
                                     std::to_string(c.mapSystem), "--spheroid", std::to_string(c.spheroid)};
    if (shared) args.push_back("--replace-used");
    const ToolRun run = Tool(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("check "), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("use spheroid entry " + std::to_string(c.spheroid) + " too") != std::string::npos ||
                  run.err.find("uses spheroid entry " + std::to_string(c.spheroid) + " too") != std::string::npos,
              shared)
        << run.err;
    const std::vector<std::uint8_t> after = ReadBytes(config_);
    ASSERT_EQ(after.size(), shipped_.size());
    const std::size_t s0 = kSpheroidStart + (entry - 1) * kSpheroidSize;
    const std::size_t m0 = kMapStart + (c.mapSystem - 1) * kMapSize;
    std::size_t changedElsewhere = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
      const bool inEntries = (i >= s0 && i < s0 + kSpheroidSize) || (i >= m0 && i < m0 + kMapSize);
      if (!inEntries && after[i] != shipped_[i]) ++changedElsewhere;
    }
    EXPECT_EQ(changedElsewhere, 0u);

    Store store;
    ASSERT_EQ(DecodeConfig(after, store), CfgDecode::Ok);
    const MapSystem& m = store.MapSystems[c.mapSystem - 1];
    const Spheroid& s = store.Spheroids[entry - 1];
    EXPECT_EQ(m.spheroidIndex, entry);
    EXPECT_EQ(m.projection, o.definition->map.projection);
    EXPECT_EQ(m.originLongitude, o.definition->map.originLongitude);
    EXPECT_EQ(m.falseEasting, o.definition->map.falseEasting);
    EXPECT_EQ(m.scaleFactor, o.definition->map.scaleFactor);
    EXPECT_EQ(TextOf(m.name), TextOf(o.definition->map.name));
    if (same != 0) {
      EXPECT_EQ(std::memcmp(&s, &shipped.Spheroids[entry - 1], sizeof(Spheroid)), 0) << "left as it was";
    } else {
      EXPECT_EQ(s.semiMajorAxis, o.definition->spheroid.semiMajorAxis);
      EXPECT_EQ(s.toWgs84, o.definition->spheroid.toWgs84);
    }
  }
}

// Every spheroid entry holds a datum: OSGB36 (rZ 0.842, which PROJ gives as
// 0.8419999999999999) goes to the shipped OSGB36 entry, not over AGD84; an
// entry other map systems use is replaced only with --replace-used, and the
// refusal names them.
TEST_F(ConvertEpsg, ImportKeepsEveryDatumUnlessTold) {
  Store shipped;
  ASSERT_EQ(DecodeConfig(shipped_, shipped), CfgDecode::Ok);
  ASSERT_EQ(TrimmedText(shipped.Spheroids[8].name), "ANS / AGD84");
  ASSERT_EQ(TrimmedText(shipped.Spheroids[9].name), "Airy 1830 / OSGB36");
  {
    const ToolRun run = Tool({"import", "--epsg", "27700", "--map-system", "30", "--spheroid", "9"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("spheroid 10\tholds this datum already and is left as it is; entry 9 is unchanged"),
              std::string::npos)
        << run.out;
    Store store;
    ASSERT_EQ(DecodeConfig(ReadBytes(config_), store), CfgDecode::Ok);
    EXPECT_EQ(store.MapSystems[29].spheroidIndex, 10);
    EXPECT_EQ(std::memcmp(store.Spheroids.data(), shipped.Spheroids.data(), sizeof(SpheroidTable)), 0);
  }
  fs::copy_file(ZOMERAK_SHIPPED_CFG, config_, fs::copy_options::overwrite_existing);
  const std::vector<int> users = MapSystemsUsing(shipped.MapSystems, 1, 30);
  ASSERT_GT(users.size(), 1u);
  {
    const ToolRun run = Tool({"import", "--epsg", "28992", "--map-system", "30", "--spheroid", "1"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("spheroid entry 1, WGS 84, holds another datum, and map systems " +
                           MapSystemListText(shipped.MapSystems, users) + " use it; give --replace-used"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(config_), shipped_);
  }
  {
    const ToolRun run =
        Tool({"import", "--epsg", "28992", "--map-system", "30", "--spheroid", "1", "--replace-used"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("spheroid 1\treplaces WGS 84"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("map systems " + MapSystemListText(shipped.MapSystems, users) +
                           " use spheroid entry 1 too and now have its new datum"),
              std::string::npos)
        << run.err;
  }
}

TEST_F(ConvertEpsg, RefusedImportLeavesTheFileAlone) {
  struct Refused {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  const Refused cases[] = {
      {{"import", "--epsg", "3857", "--map-system", "3", "--spheroid", "3"}, 1, "Pseudo Mercator not supported"},
      {{"import", "--epsg", "3375", "--map-system", "3", "--spheroid", "3"}, 1, "only on request"},
      {{"import", "--epsg", "27572", "--map-system", "31", "--spheroid", "3"}, 2, "--map-system"},
      {{"import", "--epsg", "27572", "--map-system", "3"}, 2, "--spheroid M"},
      {{"import", "--epsg", "Lambert", "--map-system", "3", "--spheroid", "3"}, 2, "not an EPSG code"},
  };
  for (const Refused& r : cases) {
    SCOPED_TRACE(r.says);
    const ToolRun run = Tool(r.args);
    EXPECT_EQ(run.exitCode, r.exitCode) << run.err;
    EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(ReadBytes(config_), shipped_);
  }
}

// Fault fixed: a code that names no projected system of the dataset ended
// with status 1, as a system we cannot take does; it is a wrong value.
TEST_F(ConvertEpsg, CodesOfNoProjectedSystemAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {{"point", "--from", "EPSG:99999", "--geo", "1", "2"}, 2, "EPSG:99999 is not a system in PROJ's EPSG dataset"},
      {{"point", "--to", "epsg:4326", "--geo", "1", "2"}, 2, "EPSG:4326 (WGS 84) is not a projected system"},
      {{"import", "--epsg", "99999", "--map-system", "3", "--spheroid", "3"}, 2, "is not a system in PROJ's"},
      {{"point", "--from", "EPSG:", "--geo", "1", "2"}, 2, "--from: \"EPSG:\" has no code"},
      {{"point", "--from", "EPSG:3857", "--geo", "1", "2"}, 1, "Pseudo Mercator not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(ReadBytes(config_), shipped_);
  }
}

TEST_F(ConvertEpsg, NoShiftOnRequestIsImportedAndSaidSo) {
  const ToolRun run =
      Tool({"import", "--epsg", "3375", "--map-system", "3", "--spheroid", "3", "--allow-no-shift"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("no datum shift, taken on request"), std::string::npos) << run.out;
}

TEST_F(ConvertEpsg, ImportWritesOnlyAFileNamedLikeTheConfiguration) {
  const fs::path other = folder_ / "copy.cfg";
  fs::copy_file(config_, other);
  const ToolRun run = ToolOn(other, {"import", "--epsg", "27572", "--map-system", "3", "--spheroid", "3"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(ReadBytes(other), shipped_);
}

TEST_F(ConvertEpsg, ListsByWordsAndByCode) {
  const ToolRun words = Tool({"epsg", "amersfoort", "rd", "new"});
  ASSERT_EQ(words.exitCode, 0) << words.err;
  EXPECT_NE(words.out.find("28992\tAmersfoort / RD New\tOblique Stereographic\tok, check "), std::string::npos)
      << words.out;
  const ToolRun code = Tool({"epsg", "EPSG:5514"});
  ASSERT_EQ(code.exitCode, 0) << code.err;
  EXPECT_NE(code.out.find("5514\tS-JTSK / Krovak East North\tKrovak (North Orientated)\tmethod Krovak (North "
                          "Orientated) not supported"),
            std::string::npos)
      << code.out;
  const ToolRun none = Tool({"epsg", "no", "such", "system", "anywhere"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_TRUE(none.out.empty());
}

// --from and --to EPSG:CODE for one run: the point comes out as PROJ puts it
// (both datums on WGS 84 here, so no shift enters), the figure is said on
// stderr, and the configuration is not written.
TEST_F(ConvertEpsg, PointFromAndToEpsgForOneRun) {
  // PROJ 9.1: echo "48.85 2.35" | cs2cs -d 4 EPSG:4326 EPSG:32631, and EPSG:2154.
  const ToolRun run = Tool({"point", "--from", "EPSG:32631", "--to", "epsg:2154", "--geo", "48.51", "2.21"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto value = [&](const std::string& name) {
    const auto at = run.out.find(name + "=");
    EXPECT_NE(at, std::string::npos) << name << " in " << run.out;
    return at == std::string::npos ? 0.0 : std::stod(run.out.substr(at + name.size() + 1));
  };
  EXPECT_NEAR(value("from.east"), 452314.8912, 0.001);
  EXPECT_NEAR(value("from.north"), 5410984.8876, 0.001);
  EXPECT_NEAR(value("to.east"), 652301.5648, 0.001);
  EXPECT_NEAR(value("to.north"), 6861302.7259, 0.001);
  EXPECT_NE(run.err.find("EPSG:32631 WGS 84 / UTM zone 31N for this run, check "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("EPSG:2154 RGF93 v1 / Lambert-93 for this run, check "), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(config_), shipped_);
}

// The Swiss grids, old and new, for one run. Where Switzerland's grid
// CHENYX06a.gsb is installed, LV03 goes through it to CH1903+, and the LV03
// centre lands where PROJ's pipeline with that file puts it (cct: inverse
// somerc on Bessel, hgridshift CHENYX06a.gsb, somerc at 2 600 000 /
// 1 200 000, PROJ 9.1), 8 cm from the plain offset; without the grid both
// systems share one datum shift and the centre is the centre.
TEST_F(ConvertEpsg, SwissGridsForOneRun) {
  const ToolRun run = Tool({"point", "--from", "EPSG:21781", "--to", "EPSG:2056", "--grid", "600000", "200000"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto value = [&](const std::string& name) {
    const auto at = run.out.find(name + "=");
    EXPECT_NE(at, std::string::npos) << name << " in " << run.out;
    return at == std::string::npos ? 0.0 : std::stod(run.out.substr(at + name.size() + 1));
  };
  const bool grid = fs::exists("/usr/share/proj/CHENYX06a.gsb");
  EXPECT_NEAR(value("to.east"), grid ? 2600000.0831 : 2600000, 0.001);
  EXPECT_NEAR(value("to.north"), grid ? 1200000.0661 : 1200000, 0.001);
}

// The entry an EPSG system borrows for the run is never one the other side
// names: shipped entry 30 (the first borrowed otherwise), named by a part of
// its name, gives the same TO point as with the stored WGS 84 UTM entry on
// the FROM side.
TEST_F(ConvertEpsg, TheOtherSidesEntryIsNotBorrowed) {
  const std::vector<std::string> point = {"--geo", "36", "139.3"};
  std::vector<std::string> epsgRun = {"point", "--from", "EPSG:32654", "--to", "Japan Plane Rectangular IX"};
  std::vector<std::string> storedRun = {"point", "--from", "WGS 84 / UTM north", "--to", "30"};
  epsgRun.insert(epsgRun.end(), point.begin(), point.end());
  storedRun.insert(storedRun.end(), point.begin(), point.end());
  const ToolRun a = Tool(epsgRun);
  const ToolRun b = Tool(storedRun);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  auto toLines = [](const std::string& out) {
    std::string lines;
    std::size_t at = 0;
    while ((at = out.find("\nto.", at)) != std::string::npos) {
      const std::size_t end = out.find('\n', at + 1);
      lines += out.substr(at, end - at);
      at = end;
    }
    return lines;
  };
  EXPECT_FALSE(toLines(a.out).empty()) << a.out;
  EXPECT_EQ(toLines(a.out), toLines(b.out));
}

TEST_F(ConvertEpsg, PointRefusesASystemThatCannotBeTaken) {
  const ToolRun run = Tool({"point", "--from", "EPSG:3857", "--to", "1", "--geo", "48.51", "2.21"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("from: EPSG:3857: method Popular Visualisation Pseudo Mercator not supported"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(run.out.empty());
}

}  // namespace
// NTF Lambert II through France's grid, imported and then converted: the
// grid is kept beside the configuration for its spheroid entry, and the
// point lands where PROJ puts it with the grid (cs2cs EPSG:27572 EPSG:2154,
// PROJ 9.1: 649398.8717 6633524.1914), not 0.67 m off as with the datum's
// seven parameters.
TEST_F(ConvertEpsg, ImportTakesFrancesGridAndConvertsThroughIt) {
  if (!fs::exists("/usr/share/proj/ntf_r93.gsb")) GTEST_SKIP() << "ntf_r93.gsb is not installed (proj-data)";
  const ToolRun import = Tool({"import", "--epsg", "27572", "--map-system", "30", "--spheroid", "30"});
  ASSERT_EQ(import.exitCode, 0) << import.err;
  EXPECT_NE(import.out.find("ntf_r93.gsb"), std::string::npos) << import.out;
  const std::string companion = testing::ReadFile(folder_ / "ZOMERAK.GRIDS");
  // On the shipped NTF entry, which holds the datum already.
  EXPECT_NE(companion.find("\tClarke 1880 IGN / NTF\tntf_r93.gsb\t"), std::string::npos) << companion;

  const ToolRun run = Tool({"point", "--from", "30", "--to", "EPSG:2154", "--grid", "600000", "2200000"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto value = [&](const std::string& name) {
    const auto at = run.out.find(name + "=");
    EXPECT_NE(at, std::string::npos) << name << " in " << run.out;
    return at == std::string::npos ? 0.0 : std::stod(run.out.substr(at + name.size() + 1));
  };
  EXPECT_NEAR(value("to.east"), 649398.8717, 0.001);
  EXPECT_NEAR(value("to.north"), 6633524.1914, 0.001);

  // list shows the entry's grid.
  const ToolRun list = Tool({"list"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("\tntf_r93.gsb\t"), std::string::npos) << list.out;
}

}  // namespace zomerak
