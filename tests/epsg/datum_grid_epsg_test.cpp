// EPSG systems whose datum an installed NTv2 grid serves: the grid chosen,
// its target and the target's tie to WGS 84; the whole conversion through
// it (our projection, the grid, the target's parameters) against PROJ's
// pipeline with the same file over points of our own; the systems that stay
// with a Helmert transformation; and the grid offered for the shipped
// table's entries.
#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "conversion/datum.h"
#include "conversion/datum_grid.h"
#include "conversion/definitions_text.h"
#include "conversion/grid_search.h"
#include "conversion/store.h"
#include "core/angles.h"
#include "core/inverse.h"
#include "core/projection.h"
#include "epsg/datum_shift.h"
#include "epsg/epsg_catalogue.h"
#include "epsg/grid_for_datum.h"
#include "epsg/our_records.h"
#include "epsg/proj_objects.h"
#include "support/recording_messages.h"

namespace zomerak::epsg {
namespace {

constexpr double kMm = 0.001;

Catalogue& Shared() {
  static Catalogue catalogue;
  return catalogue;
}

// The path of grid name in the folders a run searches; nothing when it is
// not installed.
std::optional<std::string> Installed(const std::string& name) { return FindGridFile(name, GridFolders("")); }

std::string Lowered(std::string s) { return Lower(s); }

// A record's name without the blanks that fill its field.
template <std::size_t N>
std::string NameOf(const FixedText<N>& field) {
  std::string s = TextOf(field);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A system EPSG transforms by a grid: what Build must take, and PROJ's
// pipeline (written out here from PROJ 9.1's projinfo for the EPSG
// operation) from the system's easting, northing (metres) through the grid
// ("{grid}", replaced by the file's full path) to longitude, latitude
// (radians) on WGS 84.
struct GridCase {
  int code;
  const char* source;
  const char* gridFile;  // as PROJ's proj-data ships it
  const char* targetDatum;
  int gridOperation;    // the EPSG grid transformation
  bool backwards;       // EPSG's transformation runs from the target
  double targetA, targetInverseF;
  double targetToWgs84[7];
  const char* pipeline;
  double south, north, west, east;  // degrees: where the held-out points lie
};

const GridCase kGridCases[] = {
    {27572, "EPSG:27572 NTF (Paris) / Lambert zone II: EPSG:15958 RGF93 v1 to NTF (2), used backwards",
     "ntf_r93.gsb", "RGF93 v1", 15958, true, 6378137, 298.257222101, {0, 0, 0, 0, 0, 0, 0},
     "+proj=pipeline +step +inv +proj=lcc +lat_1=46.8 +lat_0=46.8 +lon_0=0 +k_0=0.99987742 +x_0=600000 "
     "+y_0=2200000 +ellps=clrk80ign +pm=paris +step +proj=hgridshift +grids={grid} "
     "+step +proj=cart +ellps=GRS80 +step +inv +proj=cart +ellps=WGS84",
     42.6, 50.9, -4.3, 7.9},
    {31467, "EPSG:31467 DHDN / 3-degree Gauss-Kruger zone 3: EPSG:15948 DHDN to ETRS89 (8)", "BETA2007.gsb",
     "ETRS89", 15948, false, 6378137, 298.257222101, {0, 0, 0, 0, 0, 0, 0},
     "+proj=pipeline +step +inv +proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel "
     "+step +proj=hgridshift +grids={grid} +step +proj=cart +ellps=GRS80 +step +inv +proj=cart +ellps=WGS84",
     47.4, 54.9, 7.6, 10.4},
    {27200, "EPSG:27200 NZGD49 / New Zealand Map Grid: EPSG:1568 NZGD49 to NZGD2000 (3)", "nzgd2kgrid0005.gsb",
     "NZGD2000", 1568, false, 6378137, 298.257222101, {0, 0, 0, 0, 0, 0, 0},
     "+proj=pipeline +step +inv +proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl "
     "+step +proj=hgridshift +grids={grid} +step +proj=cart +ellps=GRS80 +step +inv +proj=cart +ellps=WGS84",
     -46.4, -34.6, 167.6, 178.3},
    {21781, "EPSG:21781 CH1903 / LV03: EPSG:15486 CH1903 to CH1903+ (1), then CH1903+ to WGS 84 (1) EPSG:1676",
     "CHENyx06a.gsb", "CH1903+", 15486, false, 6377397.155, 299.1528128,
     {674.374, 15.056, 405.346, 0, 0, 0, 0},
     "+proj=pipeline +step +inv +proj=somerc +lat_0=46.9524055555556 +lon_0=7.43958333333333 +k_0=1 "
     "+x_0=600000 +y_0=200000 +ellps=bessel +step +proj=hgridshift +grids={grid} +step +proj=cart "
     "+ellps=bessel +step +proj=helmert +x=674.374 +y=15.056 +z=405.346 +step +inv +proj=cart +ellps=WGS84",
     45.9, 47.7, 6.1, 10.3},
};

class GridSystemTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridSystemTest, TakesTheInstalledGridAndSaysSo) {
  const GridCase& c = GetParam();
  SCOPED_TRACE(c.source);
  const auto path = Installed(c.gridFile);
  if (!path) GTEST_SKIP() << c.gridFile << " is not installed";
  const Outcome o = Shared().Build(c.code);
  ASSERT_TRUE(o.definition) << o.refusal;
  const Definition& d = *o.definition;
  const DatumShift& s = d.shift;
  EXPECT_EQ(s.kind, ShiftKind::Grid) << s.description;
  ASSERT_TRUE(s.grid.has_value()) << s.description;
  const GridAttachment& g = *s.grid;
  // The file's name as it is on disk (the Swiss one ships as CHENYX06a.gsb).
  EXPECT_EQ(g.gridFile, path->substr(path->rfind('/') + 1));
  EXPECT_EQ(Lowered(g.gridFile), Lowered(c.gridFile));
  EXPECT_EQ(g.targetDatum, c.targetDatum);
  EXPECT_EQ(g.targetSemiMajorAxis, c.targetA);
  EXPECT_EQ(g.targetInverseFlattening, c.targetInverseF);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(g.targetToWgs84[i], c.targetToWgs84[i]) << "target parameter " << i;
  EXPECT_EQ(s.gridOperationCode, c.gridOperation);
  // Beside the grid, the datum's own Helmert transformation, as it is chosen
  // for the system when no grid is taken.
  {
    PJ_CONTEXT* ctx = proj_context_create();
    proj_log_level(ctx, PJ_LOG_NONE);
    PjPtr wgs84(proj_create_from_database(ctx, "EPSG", "4326", PJ_CATEGORY_CRS, 0, nullptr));
    PjPtr crs(proj_create_from_database(ctx, "EPSG", std::to_string(c.code).c_str(), PJ_CATEGORY_CRS, 0, nullptr));
    PjPtr base(proj_crs_get_geodetic_crs(ctx, crs.get()));
    DatumShift own;
    EXPECT_EQ(ChooseDatumShift(ctx, wgs84.get(), base.get(), d, BuildOptions{}, own), "");
    EXPECT_EQ(own.kind, ShiftKind::Helmert);
    EXPECT_EQ(s.operationCode, own.operationCode) << s.description;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s.toWgs84[i], SourceDecimal(own.toWgs84[i])) << "parameter " << i;
    EXPECT_NE(s.description.find("without the grid: " + own.description), std::string::npos) << s.description;
    base.reset();
    crs.reset();
    wgs84.reset();
    proj_context_destroy(ctx);
  }
  for (int i = 0; i < 7; ++i) EXPECT_EQ(d.spheroid.toWgs84[i], s.toWgs84[i]);
  // The description names the transformation, the file and its direction.
  EXPECT_NE(s.description.find("EPSG:" + std::to_string(c.gridOperation) + " "), std::string::npos)
      << s.description;
  EXPECT_NE(s.description.find("NTv2 grid " + g.gridFile), std::string::npos) << s.description;
  EXPECT_EQ(s.description.find("used backwards") != std::string::npos, c.backwards) << s.description;
  // The whole conversion was checked against PROJ within a millimetre.
  EXPECT_LE(d.worstDifference, kMm) << d.worstAt;
}

// Our whole conversion (the definition's records prepared with the grid,
// carried to WGS 84) against PROJ's pipeline through the same file, both
// ways, over a lattice of points of our own that lie at uneven places
// between the grid's nodes.
TEST_P(GridSystemTest, WholeConversionAgreesWithPROJsPipeline) {
  const GridCase& c = GetParam();
  SCOPED_TRACE(c.source);
  const auto path = Installed(c.gridFile);
  if (!path) GTEST_SKIP() << c.gridFile << " is not installed";
  const Outcome o = Shared().Build(c.code);
  ASSERT_TRUE(o.definition) << o.refusal;
  const Definition& d = *o.definition;
  ASSERT_TRUE(d.shift.grid.has_value());

  PreparedSystem ours = PreparedOn(d.map, d.spheroid);
  GridCache cache(GridFolders(""));
  ours.datumGrid = cache.Datum(*d.shift.grid);
  Spheroid wgs84 = BlankSpheroid();
  wgs84.semiMajorAxis = 6378137;
  wgs84.inverseFlattening = 298.257223563;
  const PreparedSystem onWgs84 = PreparedOn(d.map, wgs84);

  std::string pipeline = c.pipeline;
  pipeline.replace(pipeline.find("{grid}"), 6, *path);
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* op = proj_create(ctx, pipeline.c_str());
  ASSERT_NE(op, nullptr) << pipeline;

  const double fractions[] = {0.07, 0.29, 0.53, 0.71, 0.93};
  testing::RecordingMessages messages;
  int compared = 0;
  for (double fy : fractions) {
    for (double fx : fractions) {
      const double lat = c.south + (c.north - c.south) * fy;
      const double lon = c.west + (c.east - c.west) * fx;
      SCOPED_TRACE(std::to_string(lat) + " " + std::to_string(lon));
      PointRecord p = BlankPoint();
      p.latitude = lat * RadPerDeg;
      p.longitude = lon * RadPerDeg;
      GeoToGrid(p, ours);
      const PJ_COORD proj = proj_trans(op, PJ_FWD, proj_coord(p.east, p.north, 0, 0));
      if (!std::isfinite(proj.v[0]) || !std::isfinite(proj.v[1])) continue;  // off PROJ's grid
      ++compared;
      // Forward: grid position to WGS 84.
      PointRecord q = BlankPoint();
      q.east = p.east;
      q.north = p.north;
      ASSERT_TRUE(GridToGeo(q, ours, messages).solved);
      PointRecord r = BlankPoint();
      TransformDatum(q, ours, r, onWgs84, HeightMode::Spheroidal);
      double dl = r.longitude - proj.v[0];
      while (dl > Pi) dl -= TwoPi;
      while (dl < -Pi) dl += TwoPi;
      const double forward =
          std::hypot((r.latitude - proj.v[1]) * 6378137, dl * 6378137 * std::cos(proj.v[1]));
      EXPECT_LE(forward, kMm) << "forward";
      // Inverse: PROJ's WGS 84 position back to the grid position.
      PointRecord t = BlankPoint();
      t.latitude = proj.v[1];
      t.height = proj.v[2];  // the WGS 84 height the shift gave
      t.longitude = proj.v[0] < 0 ? proj.v[0] + TwoPi : proj.v[0];
      PointRecord u = BlankPoint();
      TransformDatum(t, onWgs84, u, ours, HeightMode::Spheroidal);
      GeoToGrid(u, ours);
      EXPECT_LE(std::hypot(u.east - p.east, u.north - p.north), kMm) << "inverse";
    }
  }
  proj_destroy(op);
  proj_context_destroy(ctx);
  EXPECT_GE(compared, 20);
}

INSTANTIATE_TEST_SUITE_P(Grids, GridSystemTest, ::testing::ValuesIn(kGridCases));

// NTF Lambert II to RGF93 Lambert-93 through the grid: what cs2cs
// EPSG:27572 EPSG:2154 gives with ntf_r93.gsb (PROJ 9.1, 649398.8717
// 6633524.1914 at 600000 2200000, 0.67 m from the seven-parameter answer),
// and what PROJ gives here at more points.
TEST(GridPoint, LambertIIToLambert93AsCs2cs) {
  if (!Installed("ntf_r93.gsb")) GTEST_SKIP() << "ntf_r93.gsb is not installed";
  const Outcome from = Shared().Build(27572);
  const Outcome to = Shared().Build(2154);
  ASSERT_TRUE(from.definition) << from.refusal;
  ASSERT_TRUE(to.definition) << to.refusal;
  ASSERT_TRUE(from.definition->shift.grid.has_value());
  EXPECT_FALSE(to.definition->shift.grid.has_value());
  PreparedSystem a = PreparedOn(from.definition->map, from.definition->spheroid);
  GridCache cache(GridFolders(""));
  a.datumGrid = cache.Datum(*from.definition->shift.grid);
  const PreparedSystem b = PreparedOn(to.definition->map, to.definition->spheroid);
  testing::RecordingMessages messages;
  auto convert = [&](double east, double north) {
    PointRecord p = BlankPoint();
    p.east = east;
    p.north = north;
    EXPECT_TRUE(GridToGeo(p, a, messages).solved);
    PointRecord q = BlankPoint();
    TransformDatum(p, a, q, b, HeightMode::Spheroidal);
    GeoToGrid(q, b);
    return q;
  };
  const PointRecord q = convert(600000, 2200000);
  EXPECT_NEAR(q.east, 649398.8717, kMm);
  EXPECT_NEAR(q.north, 6633524.1914, kMm);

  PJ_CONTEXT* ctx = proj_context_create();
  PJ* op = proj_create_crs_to_crs(ctx, "EPSG:27572", "EPSG:2154", nullptr);
  ASSERT_NE(op, nullptr);
  const struct {
    double east, north;
  } points[] = {{600000, 2200000}, {143512.77, 2412345.6}, {998765.4, 1793456.1}, {350123.9, 1811234.5},
                {901234.5, 2598765.4}, {1101234.5, 1712345.6}};
  for (const auto& pt : points) {
    SCOPED_TRACE(std::to_string(pt.east) + " " + std::to_string(pt.north));
    const PJ_COORD c = proj_trans(op, PJ_FWD, proj_coord(pt.east, pt.north, 0, 0));
    ASSERT_TRUE(std::isfinite(c.v[0]));
    const PointRecord r = convert(pt.east, pt.north);
    EXPECT_LE(std::hypot(r.east - c.v[0], r.north - c.v[1]), kMm) << "PROJ " << c.v[0] << " " << c.v[1];
  }
  proj_destroy(op);
  proj_context_destroy(ctx);
}

// Systems whose datum no installed grid serves, or whose datum EPSG holds
// equal to WGS 84 or ties to it by a Helmert transformation alone (a grid
// from such a datum would lead away from WGS 84), keep the Helmert choice.
TEST(GridSystems, OthersStayWithTheirHelmertTransformation) {
  const struct {
    int code;
    const char* source;
    ShiftKind kind;
    int operation;
  } cases[] = {
      {27700, "EPSG:27700 OSGB36: EPSG:1314, no NTv2 grid", ShiftKind::Helmert, 1314},
      {2154, "EPSG:2154 RGF93 v1: the target of France's grid, EPSG:1671", ShiftKind::Helmert, 1671},
      {2056, "EPSG:2056 CH1903+ / LV95: the target of CHENyx06a, EPSG:1676", ShiftKind::Helmert, 1676},
      {2193, "EPSG:2193 NZGD2000 / NZTM: the target of the New Zealand grid, EPSG:1565", ShiftKind::Helmert, 1565},
      {32631, "EPSG:32631 WGS 84 / UTM 31N", ShiftKind::Wgs84Itself, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const Outcome o = Shared().Build(c.code);
    ASSERT_TRUE(o.definition) << o.refusal;
    EXPECT_EQ(o.definition->shift.kind, c.kind) << o.definition->shift.description;
    EXPECT_FALSE(o.definition->shift.grid.has_value()) << o.definition->shift.description;
    EXPECT_EQ(o.definition->shift.operationCode, c.operation) << o.definition->shift.description;
    EXPECT_EQ(o.definition->shift.gridOperationCode, 0);
  }
}

// A datum that EPSG takes to WGS 84 by a grid alone (RD/83, by BETA2007)
// converts through it once it is installed, with no request for a zero
// shift; a configuration read without the grid has none.
TEST(GridSystems, AGridOnlyDatumConvertsThroughItsGrid) {
  const auto path = Installed("BETA2007.gsb");
  if (!path) GTEST_SKIP() << "BETA2007.gsb is not installed";
  const Outcome o = Shared().Build(3398);
  ASSERT_TRUE(o.definition) << o.refusal;
  const DatumShift& s = o.definition->shift;
  EXPECT_EQ(s.kind, ShiftKind::Grid) << s.description;
  ASSERT_TRUE(s.grid.has_value());
  EXPECT_EQ(s.grid->gridFile, "BETA2007.gsb");
  EXPECT_EQ(s.grid->targetDatum, "WGS 84");
  EXPECT_EQ(s.grid->targetSemiMajorAxis, 6378137);
  EXPECT_EQ(s.grid->targetInverseFlattening, 298.257223563);
  EXPECT_EQ(s.gridOperationCode, 15954);
  EXPECT_EQ(s.operationCode, 0);
  for (double v : s.toWgs84) EXPECT_EQ(v, 0);
  EXPECT_NE(s.description.find("the target is WGS 84; without the grid: no shift"), std::string::npos)
      << s.description;
  EXPECT_LE(o.definition->worstDifference, kMm) << o.definition->worstAt;
}

// The shipped table's entries: the NTF, DHDN and NZGD49 entries are
// recognised by their spheroid and seven parameters, and offered the grid
// Build takes for their systems; no other entry is offered one.
Store ShippedDefinitions() {
  std::ifstream in(ZOMERAK_DEFINITIONS, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Store store;
  ApplyDefinitions(ParseDefinitions(text), store);
  return store;
}

TEST(GridForDatum, TheShippedEntriesTheirGrids) {
  const struct {
    const char* entry;
    const char* gridFile;
    int system;  // an EPSG system on the datum, whose Build takes the same grid
    const char* text;
  } served[] = {
      {"Clarke 1880 IGN / NTF", "ntf_r93.gsb", 27572, "ntf_r93.gsb (NTF to RGF93 v1) is installed for this datum"},
      {"Bessel 1841 / DHDN", "BETA2007.gsb", 31467, "BETA2007.gsb (DHDN to ETRS89) is installed for this datum"},
      {"International 1924 / NZGD49", "nzgd2kgrid0005.gsb", 27200,
       "nzgd2kgrid0005.gsb (NZGD49 to NZGD2000) is installed for this datum"},
  };
  const Store store = ShippedDefinitions();
  DatumGridFinder finder;
  int found = 0;
  for (const Spheroid& s : store.Spheroids) {
    const std::string name = NameOf(s.name);
    if (name.empty()) continue;
    SCOPED_TRACE(name);
    const DatumGridOffer offer = finder.Find(s);
    const auto* row = std::find_if(std::begin(served), std::end(served),
                                   [&](const auto& r) { return name == r.entry; });
    if (row == std::end(served) || !Installed(row->gridFile)) {
      EXPECT_FALSE(offer.grid.has_value()) << offer.text;
      EXPECT_TRUE(offer.text.empty()) << offer.text;
      continue;
    }
    ++found;
    ASSERT_TRUE(offer.grid.has_value());
    EXPECT_EQ(offer.text, row->text);
    const Outcome o = Shared().Build(row->system);
    ASSERT_TRUE(o.definition) << o.refusal;
    ASSERT_TRUE(o.definition->shift.grid.has_value());
    EXPECT_EQ(*offer.grid, *o.definition->shift.grid);
    EXPECT_EQ(offer.operationCode, o.definition->shift.gridOperationCode);
  }
  // Every served row names an entry of the table.
  for (const auto& row : served) {
    const bool present = std::any_of(std::begin(store.Spheroids), std::end(store.Spheroids),
                                     [&](const Spheroid& s) { return NameOf(s.name) == row.entry; });
    EXPECT_TRUE(present) << row.entry;
  }
  if (found == 0) GTEST_SKIP() << "none of the grids is installed";
}

// The match takes the spheroid and all seven parameters: an NTF entry with
// any of them changed, or on another spheroid, is not NTF; the Swiss datum,
// which the shipped table lacks, is recognised by EPSG's CH1903 to WGS 84.
TEST(GridForDatum, TheSpheroidAndEveryParameterMustMatch) {
  if (!Installed("ntf_r93.gsb")) GTEST_SKIP() << "ntf_r93.gsb is not installed";
  Spheroid ntf = BlankSpheroid();
  ntf.semiMajorAxis = 6378249.2;
  ntf.inverseFlattening = 293.466021293627;
  ntf.toWgs84 = {-168, -60, 320, 0, 0, 0, 0};
  DatumGridFinder finder;
  ASSERT_TRUE(finder.Find(ntf).grid.has_value());
  EXPECT_EQ(finder.Find(ntf).grid->gridFile, "ntf_r93.gsb");
  EXPECT_EQ(finder.Find(ntf).datumCrs, 4275);
  for (int i = 0; i < 7; ++i) {
    Spheroid changed = ntf;
    changed.toWgs84[i] += 0.01;
    EXPECT_FALSE(finder.Find(changed).grid.has_value()) << "parameter " << i;
  }
  Spheroid clarke1880Rgs = ntf;
  clarke1880Rgs.inverseFlattening = 293.465;
  EXPECT_FALSE(finder.Find(clarke1880Rgs).grid.has_value());
  Spheroid otherA = ntf;
  otherA.semiMajorAxis = 6378249.145;
  EXPECT_FALSE(finder.Find(otherA).grid.has_value());
  Spheroid zero = ntf;
  zero.toWgs84 = {};
  EXPECT_FALSE(finder.Find(zero).grid.has_value());

  if (const auto swiss = Installed("CHENyx06a.gsb")) {
    // EPSG:1766 CH1903 to WGS 84 (2), geocentric translations.
    Spheroid ch1903 = BlankSpheroid();
    ch1903.semiMajorAxis = 6377397.155;
    ch1903.inverseFlattening = 299.1528128;
    ch1903.toWgs84 = {674.374, 15.056, 405.346, 0, 0, 0, 0};
    const DatumGridOffer offer = finder.Find(ch1903);
    ASSERT_TRUE(offer.grid.has_value()) << "EPSG:1766's parameters";
    EXPECT_EQ(offer.grid->gridFile, swiss->substr(swiss->rfind('/') + 1));
    EXPECT_EQ(offer.grid->targetDatum, "CH1903+");
  }
}

}  // namespace
}  // namespace zomerak::epsg
