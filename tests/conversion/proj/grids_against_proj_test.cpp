// The grid readers against PROJ on Debian's proj-data grids: NTv2 shifts
// against +proj=hgridshift to 1e-9 degree, EGM96 geoid heights against
// +proj=vgridshift to 0.1 mm, at nodes, mid-cells and random points of each
// grid, the EGM96 seam, and BETA2007's western edge at 5.5 E where PROJ takes
// 5.4999999 E and refuses 5.49999 E. A grid that is not installed is skipped.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "conversion/gtx_grid.h"
#include "conversion/ntv2_grid.h"
#include "core/angles.h"
#include "../grid_fixtures.h"

namespace zomerak {
namespace {

// On the ground 1e-9 degree of latitude is about 0.1 mm, comparable to the height tolerance below.
constexpr double kShiftDegrees = 1e-9;
constexpr double kHeightMetres = 1e-4;
const std::string kProjData = "/usr/share/proj/";

struct ContextDeleter {
  void operator()(PJ_CONTEXT* c) const { proj_context_destroy(c); }
};
struct PjDeleter {
  void operator()(PJ* p) const { proj_destroy(p); }
};

class ProjOperation {
 public:
  // folder lets a test name a grid it has just written by its bare file name; the installed grids
  // need only the default. As with any PJ, creation can fail, so Ready() comes before Forward.
  explicit ProjOperation(const std::string& definition, const std::string& folder = kProjData)
      : ctx_(proj_context_create()) {
    // Keeps the comparison to local files: a grid missing here makes creation fail instead of
    // being downloaded.
    proj_context_set_enable_network(ctx_.get(), 0);
    // folder first, then proj-data's own (where PROJ keeps its proj.db).
    const char* paths[] = {folder.c_str(), kProjData.c_str()};
    proj_context_set_search_paths(ctx_.get(), 2, paths);
    pj_.reset(proj_create(ctx_.get(), definition.c_str()));
  }
  bool Ready() const { return pj_ != nullptr; }
  // PROJ's output for a point in degrees and metres; nothing where PROJ fails.
  std::optional<PJ_COORD> Forward(double latDeg, double lonDeg, double height) {
    // Clears what an earlier point may have left, since the check below reads the PJ's stored
    // error and would otherwise refuse a good point.
    proj_errno_reset(pj_.get());
    // PROJ wants longitude before latitude, in radians. The result is in radians too, so callers
    // convert it back with proj_todeg.
    const PJ_COORD out = proj_trans(pj_.get(), PJ_FWD, proj_coord(proj_torad(lonDeg), proj_torad(latDeg), height, 0));
    if (proj_errno(pj_.get()) != 0 || out.v[0] == HUGE_VAL || !std::isfinite(out.v[0])) return std::nullopt;
    return out;
  }

 private:
  // The order of these two members matters: members are destroyed in reverse, so the PJ goes
  // before the context it was created in.
  std::unique_ptr<PJ_CONTEXT, ContextDeleter> ctx_;
  std::unique_ptr<PJ, PjDeleter> pj_;
};

struct Point {
  double latDeg, lonDeg;  // east positive
  std::string what;
};

// Nodes, mid-cells and random points of the first sub-grid of grid.
std::vector<Point> PointsOf(const Ntv2SubGrid& g) {
  std::vector<Point> points;
  // Turns a column i, counted westward from the east edge, and a row j, counted northward from the
  // south edge, into degrees. Dividing by 3600 converts the grid's seconds, and the minus sign
  // turns its west-positive longitude into an east-positive one.
  const auto at = [&](double i, double j, const std::string& what) {
    points.push_back({(g.south + j * g.latStep) / 3600, -(g.east + i * g.lonStep) / 3600, what});
  };
  // Column 0, row 0 is the south-east corner, and the last node is the north-west one, so these
  // two points test the lookup exactly on the outer edges.
  at(0, 0, "first node");
  at(g.columns - 1, g.rows - 1, "last node");
  at(g.columns / 2, g.rows / 3, "a node inside");
  at(g.columns / 3 + 0.5, g.rows / 2 + 0.5, "a mid-cell");
  // Halfway between the last two columns and the first two rows. The last columns are the western
  // ones, which makes this the south-west corner.
  at(g.columns - 1.5, 0.5, "a mid-cell by the south-west corner");
  std::mt19937 random(20261218);
  std::uniform_real_distribution<double> fraction(0, 1);
  for (int k = 0; k < 20; ++k) {
    at(fraction(random) * (g.columns - 1), fraction(random) * (g.rows - 1), "random point " + std::to_string(k));
  }
  return points;
}

class Ntv2AgainstProj : public ::testing::TestWithParam<const char*> {};

TEST_P(Ntv2AgainstProj, ShiftsAgreeToANanodegree) {
  const std::string path = kProjData + GetParam();
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed (Debian package proj-data)";
  const Ntv2Grid grid = ReadNtv2(path);
  ProjOperation proj(std::string("+proj=hgridshift +grids=") + GetParam());
  ASSERT_TRUE(proj.Ready());
  int compared = 0;
  // Only the first sub-grid is sampled; the two-level fixture further down compares lookups where
  // a child sub-grid lies inside its parent.
  for (const Point& p : PointsOf(grid.subGrids[0])) {
    SCOPED_TRACE(p.what + " " + std::to_string(p.latDeg) + " " + std::to_string(p.lonDeg));
    const std::optional<Shift> ours = Ntv2Shift(grid, p.latDeg * RadPerDeg, p.lonDeg * RadPerDeg);
    const std::optional<PJ_COORD> theirs = proj.Forward(p.latDeg, p.lonDeg, 0);
    // Agreeing on coverage is part of the test: a point one side shifts and the other refuses is a
    // failure, while a point both refuse is skipped and not counted.
    ASSERT_EQ(ours.has_value(), theirs.has_value());
    if (!ours) continue;
    // Ours is the shift itself in radians, while PROJ returns the shifted position, so the input
    // is subtracted before comparing.
    EXPECT_NEAR(ours->latitude / RadPerDeg, proj_todeg(theirs->lp.phi) - p.latDeg, kShiftDegrees);
    double dLon = proj_todeg(theirs->lp.lam) - p.lonDeg;
    // Removes a whole turn when PROJ's longitude comes back on the other side of 180 degrees:
    // 359.999 rounds to one turn and becomes -0.001.
    dLon -= 360 * std::round(dLon / 360);
    EXPECT_NEAR(ours->longitude / RadPerDeg, dLon, kShiftDegrees);
    ++compared;
  }
  // PointsOf gives 5 + 20 = 25 points, so at most five may be skipped before this fails. Without
  // it, a grid where both sides refused everything would pass.
  EXPECT_GE(compared, 20);
}

INSTANTIATE_TEST_SUITE_P(ProjData, Ntv2AgainstProj,
                         ::testing::Values("ntf_r93.gsb", "BETA2007.gsb", "nzgd2kgrid0005.gsb", "CHENYX06a.gsb"),
                         [](const auto& row) {
                           std::string name = row.param;
                           return name.substr(0, name.find('.'));
                         });

TEST(Ntv2AgainstProjEdge, Beta2007WesternEdgeAsPROJTakesIt) {
  const std::string path = kProjData + "BETA2007.gsb";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed (Debian package proj-data)";
  const Ntv2Grid grid = ReadNtv2(path);
  ProjOperation proj("+proj=hgridshift +grids=BETA2007.gsb");
  ASSERT_TRUE(proj.Ready());
  // The points 5.4999999 and 5.49999 lie 1e-7 and 1e-5 degree west of the edge. The first must be
  // taken and the second refused, which pins the edge tolerance between those two distances.
  const struct {
    double lonDeg;
    bool inside;
  } cases[] = {{5.5, true}, {5.4999999, true}, {5.49999, false}, {5.5000001, true}};
  for (const double latDeg : {47.5, 50.05, 53.0}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(latDeg) + " " + std::to_string(c.lonDeg));
      const std::optional<Shift> ours = Ntv2Shift(grid, latDeg * RadPerDeg, c.lonDeg * RadPerDeg);
      const std::optional<PJ_COORD> theirs = proj.Forward(latDeg, c.lonDeg, 0);
      // PROJ is held to the table as well, so a PROJ that treats the edge differently shows up
      // here and is not mistaken for an error in our lookup.
      EXPECT_EQ(theirs.has_value(), c.inside);
      ASSERT_EQ(ours.has_value(), c.inside);
      if (!ours) continue;
      EXPECT_NEAR(ours->latitude / RadPerDeg, proj_todeg(theirs->lp.phi) - latDeg, kShiftDegrees);
      EXPECT_NEAR(ours->longitude / RadPerDeg, proj_todeg(theirs->lp.lam) - c.lonDeg, kShiftDegrees);
    }
  }
}

TEST(GtxAgainstProj, Egm96HeightsAgreeToATenthOfAMillimetre) {
  const std::string path = kProjData + "egm96_15.gtx";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed (Debian package proj-data)";
  const GtxGrid grid = ReadGtx(path);
  // Points in the seam's cell need a grid that closes on itself around the globe, so this is
  // checked before any lookup.
  EXPECT_TRUE(grid.global);
  ProjOperation proj("+proj=vgridshift +grids=egm96_15.gtx");
  ASSERT_TRUE(proj.Ready());
  // 180 and -180 are the same meridian, and both spellings must be accepted. The poles are the
  // grid's extreme rows, where there is no further row to interpolate towards.
  std::vector<Point> points = {
      {0, 0, "a node"},           {51.125, -0.375, "a mid-cell"},  {-33.9, 151.2, "Sydney"},
      {0.1, 179.9, "by the seam, east"}, {0.1, -179.9, "by the seam, west"}, {10.05, 180, "on the seam as 180 E"},
      {10.05, -180, "on the seam as 180 W"}, {-12.3, 179.95, "in the seam's cell"}, {89.9, 45, "by the north pole"},
      {-90, 0, "the south pole"},
  };
  std::mt19937 random(15);
  std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180);
  for (int k = 0; k < 30; ++k) points.push_back({lat(random), lon(random), "random point " + std::to_string(k)});
  for (const Point& p : points) {
    SCOPED_TRACE(p.what + " " + std::to_string(p.latDeg) + " " + std::to_string(p.lonDeg));
    const std::optional<double> ours = GtxValue(grid, p.latDeg * RadPerDeg, p.lonDeg * RadPerDeg);
    // The starting height of 100 cancels out below: with a geoid height of 45 PROJ returns 55, and
    // 100 - 55 gives 45 again.
    const std::optional<PJ_COORD> theirs = proj.Forward(p.latDeg, p.lonDeg, 100);
    // A global grid covers each of these points, so a refusal by either side is a failure here and
    // not a reason to skip.
    ASSERT_TRUE(ours.has_value());
    ASSERT_TRUE(theirs.has_value());
    // vgridshift gives h - N.
    EXPECT_NEAR(*ours, 100 - theirs->lpz.z, kHeightMetres);
  }
}

// The made-up files of the reader tests, read by PROJ too: the fixtures'
// layout is the formats' own, and our lookup agrees with PROJ's on a lattice
// over the parent sub-grid (its edges and the child's boundary included).
void WriteFile(const std::string& path, const std::string& bytes) {
  // Binary mode, so that bytes which happen to look like line ends are written unchanged on every
  // platform.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // A failed ASSERT returns from this function alone, and GoogleTest allows it only in functions
  // returning void.
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  // Closing flushes the buffered bytes, which has to happen before PROJ opens the file by name.
  std::fclose(f);
}

TEST(FixturesAgainstProj, TwoLevelNtv2InBothByteOrders) {
  const std::string folder = ::testing::TempDir();
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    const std::string name = bigEndian ? "zomerak_fixture_be.gsb" : "zomerak_fixture_le.gsb";
    const std::string bytes = testing::Ntv2Bytes(testing::TwoLevelGrid(), bigEndian);
    WriteFile(folder + name, bytes);
    // Our reader takes the bytes from memory while PROJ reads the same bytes from disk, so both
    // interpret identical content.
    const Ntv2Grid grid = ReadNtv2Bytes(bytes, name);
    ProjOperation proj("+proj=hgridshift +grids=" + name, folder);
    ASSERT_TRUE(proj.Ready());
    // These points sit on or just beside boundaries, where the choice between child, parent and no
    // grid changes. The one at 51.0 + 1e-4 is outside the parent, and both sides have to refuse
    // it.
    std::vector<Point> points = {{50.5, 9.25, "the child's south boundary"}, {50.75, 9.0, "the child's corner"},
                                 {50.75 + 1e-4, 9.2, "just north of the child"}, {51.0 + 1e-4, 9.0, "north of the grid"},
                                 {50.5, 8.0 - 1e-7, "on the west edge within the rounding"}};
    // The lattice runs from 50 to 51 north in steps of 1/14 degree and from 8 to 10 east in steps
    // of 1/7, both ends included. k = 7 gives exactly 50.5, the child's south boundary, and k = 14
    // the parent's north edge.
    for (int k = 0; k <= 14; ++k) {
      for (int m = 0; m <= 14; ++m) {
        points.push_back({50 + k / 14.0, 8 + m / 7.0, "lattice " + std::to_string(k) + " " + std::to_string(m)});
      }
    }
    for (const Point& p : points) {
      SCOPED_TRACE(p.what);
      const std::optional<Shift> ours = Ntv2Shift(grid, p.latDeg * RadPerDeg, p.lonDeg * RadPerDeg);
      const std::optional<PJ_COORD> theirs = proj.Forward(p.latDeg, p.lonDeg, 0);
      ASSERT_EQ(ours.has_value(), theirs.has_value());
      if (!ours) continue;
      EXPECT_NEAR(ours->latitude / RadPerDeg, proj_todeg(theirs->lp.phi) - p.latDeg, kShiftDegrees);
      EXPECT_NEAR(ours->longitude / RadPerDeg, proj_todeg(theirs->lp.lam) - p.lonDeg, kShiftDegrees);
    }
    std::remove((folder + name).c_str());
  }
}

TEST(FixturesAgainstProj, RegionalGtx) {
  const std::string folder = ::testing::TempDir();
  const std::string name = "zomerak_fixture.gtx";
  // As the reader tests' regional grid, without its empty node.
  const std::string bytes = testing::GtxBytes(40, -5, 0.5, 0.25, 4, 5);
  WriteFile(folder + name, bytes);
  const GtxGrid grid = ReadGtxBytes(bytes, name);
  ProjOperation proj("+proj=vgridshift +grids=" + name, folder);
  ASSERT_TRUE(proj.Ready());
  for (int k = 0; k <= 12; ++k) {
    for (int m = 0; m <= 8; ++m) {
      // Steps of 0.125 degree both ways that end exactly on the far edges, 41.5 and -4. Each
      // fourth k and each second m falls on a node line, and the rest test interpolation. No point
      // leaves the grid, so both sides must return a value.
      const double lat = 40 + k * 1.5 / 12, lon = -5 + m / 8.0;
      SCOPED_TRACE(std::to_string(lat) + " " + std::to_string(lon));
      const std::optional<double> ours = GtxValue(grid, lat * RadPerDeg, lon * RadPerDeg);
      const std::optional<PJ_COORD> theirs = proj.Forward(lat, lon, 100);
      ASSERT_TRUE(ours.has_value());
      ASSERT_TRUE(theirs.has_value());
      EXPECT_NEAR(*ours, 100 - theirs->lpz.z, kHeightMetres);
    }
  }
  std::remove((folder + name).c_str());
}

}  // namespace
}  // namespace zomerak
