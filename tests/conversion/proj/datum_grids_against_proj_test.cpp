// The whole datum step through Debian's proj-data grids against PROJ's own
// pipelines: an entry's datum through its NTv2 grid to the target datum and
// on to WGS-84, forward and back (PROJ's hgridshift, cart and helmert
// steps), and heights above EGM96 (vgridshift), to a millimetre on the
// ground over each grid's extent. A grid that is not installed is skipped.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/datum.h"
#include "conversion/datum_grid.h"
#include "conversion/gtx_grid.h"
#include "conversion/ntv2_grid.h"
#include "core/angles.h"
#include "support/core_fixtures.h"

namespace zomerak {
namespace {

constexpr double kMillimetre = 1e-3;
// Metres per radian for turning angle differences into ground distance. It exceeds the largest
// radius of curvature of the WGS-84 spheroid, about 6,399,594 m, so distances come out slightly
// long rather than short. One millimetre is about 1.6e-10 radian.
constexpr double kEarthRadius = 6.4e6;
// The trailing slash is needed, because file names are appended to this directly.
const std::string kProjData = "/usr/share/proj/";

struct ContextDeleter {
  void operator()(PJ_CONTEXT* c) const { proj_context_destroy(c); }
};
struct PjDeleter {
  void operator()(PJ* p) const { proj_destroy(p); }
};

// A PROJ pipeline on longitude, latitude (radians) and height.
class Pipeline {
 public:
  explicit Pipeline(const std::string& definition) : ctx_(proj_context_create()) {
    // With the network off, PROJ can use only grids on this machine and cannot fetch one that is
    // missing.
    proj_context_set_enable_network(ctx_.get(), 0);
    const char* paths[] = {kProjData.c_str()};
    proj_context_set_search_paths(ctx_.get(), 1, paths);
    // proj_create returns null for a definition it cannot set up, for example when a grid is not
    // found. Ready() reports that, and it must be checked before Run.
    pj_.reset(proj_create(ctx_.get(), definition.c_str()));
  }
  bool Ready() const { return pj_ != nullptr; }
  // Takes latitude first, but hands PROJ longitude first, as its pipelines expect. Angles are
  // radians both ways. A point PROJ cannot transform gives nullopt, not an infinite coordinate.
  std::optional<PJ_COORD> Run(PJ_DIRECTION direction, double lat, double lon, double h) {
    // The error number stays on the PJ between calls, so without this reset one failed point could
    // make later good ones look failed.
    proj_errno_reset(pj_.get());
    const PJ_COORD out = proj_trans(pj_.get(), direction, proj_coord(lon, lat, h, 0));
    if (proj_errno(pj_.get()) != 0 || !std::isfinite(out.v[0]) || out.v[0] == HUGE_VAL) return std::nullopt;
    return out;
  }

 private:
  // Declared before pj_ so that it is destroyed after it: the PJ was created in this context and
  // must go first.
  std::unique_ptr<PJ_CONTEXT, ContextDeleter> ctx_;
  std::unique_ptr<PJ, PjDeleter> pj_;
};

// A system on the spheroid with semi-major axis a (metres) and inverse flattening invF. The
// projection only completes the definition, as the tests here compare latitude, longitude and
// height and no projected coordinates.
PreparedSystem SystemOn(double a, double invF) {
  return testing::Prepared(testing::Definition{.projection = kTransverseMercator, .scaleFactor = 1},
                           testing::TableWith(a, invF));
}

struct GridCase {
  const char* file;
  double a, invF;              // the entry's spheroid
  double targetA, targetInvF;  // the target datum's
  std::array<double, 3> translations;  // the target's to WGS-84
};

// With zero translations the cart steps still matter a little, since the target's inverse
// flattening of 298.257222101 differs from that of WGS-84. CHENYX06a keeps the same spheroid on
// both sides of the grid, and its translations then carry the position to WGS-84.
const GridCase kCases[] = {
    {"ntf_r93.gsb", 6378249.2, 293.466021293627, 6378137, 298.257222101, {0, 0, 0}},
    {"BETA2007.gsb", 6377397.155, 299.1528128, 6378137, 298.257222101, {0, 0, 0}},
    {"nzgd2kgrid0005.gsb", 6378388, 297, 6378137, 298.257222101, {0, 0, 0}},
    {"CHENYX06a.gsb", 6377397.155, 299.1528128, 6377397.155, 299.1528128, {674.374, 15.056, 405.346}},
};

// Ground distance between two positions (radians, metres of height apart
// counted separately).
double Horizontal(double lat1, double lon1, double lat2, double lon2) {
  // The remainder brings the difference into -pi to pi, so longitudes of 179.9999 and -179.9999
  // degrees count as 0.0002 degree apart and not almost a full turn.
  const double dLon = std::remainder(lon1 - lon2, TwoPi);
  return kEarthRadius * std::hypot(lat1 - lat2, dLon * std::cos(lat1));
}

// Nodes, cell edges, mid-cells and random points over each top-level
// sub-grid (radians), with where each comes from.
struct Sample {
  double lat, lon;
  std::string what;
};
std::vector<Sample> SamplesOf(const Ntv2Grid& grid) {
  std::vector<Sample> points;
  // A fixed seed repeats the same points on each run, so a failure can be reproduced.
  std::mt19937 random(20261218);
  std::uniform_real_distribution<double> fraction(0, 1);
  for (const Ntv2SubGrid& g : grid.subGrids) {
    const bool top = g.parentIndex < 0;
    // i counts columns westward from the east edge and j counts rows northward from the south
    // edge. The grid holds seconds with longitude positive west, hence the minus sign: east =
    // -36000, lonStep = 600 and i = 6 give -(-36000 + 3600) = 32400 seconds, which is 9 degrees
    // east.
    const auto at = [&](double i, double j, const std::string& what) {
      points.push_back({(g.south + j * g.latStep) * RadPerSec, -(g.east + i * g.lonStep) * RadPerSec,
                        g.name + " " + what});
    };
    // Whole i and j fall on a node. Adding 0.5 to one of them gives the middle of a cell's edge,
    // and adding it to both gives the cell's centre.
    at(g.columns / 2, g.rows / 2, "a node");
    at(g.columns / 3 + 0.5, g.rows / 3, "a cell's edge");
    at(g.columns / 4 + 0.5, g.rows / 4 + 0.5, "a mid-cell");
    // Nested sub-grids contribute just the three points above; the corner and random points are
    // for top-level ones.
    if (!top) continue;
    at(1, 1, "a node by the south-east corner");
    at(g.columns - 2, g.rows - 2, "a node by the north-west corner");
    for (int k = 0; k < 60; ++k) {
      // fraction lies between 0 and 1, so scaling by columns - 1 and rows - 1 keeps the point
      // between the first and last nodes.
      at(fraction(random) * (g.columns - 1), fraction(random) * (g.rows - 1), "random " + std::to_string(k));
    }
  }
  return points;
}

class DatumGridAgainstProj : public ::testing::TestWithParam<GridCase> {};

TEST_P(DatumGridAgainstProj, ForwardAndInverseWithinAMillimetre) {
  const GridCase& c = GetParam();
  const std::string path = kProjData + c.file;
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed (Debian package proj-data)";
  const auto grid = std::make_shared<const Ntv2Grid>(ReadNtv2(path));
  PreparedSystem entry = SystemOn(c.a, c.invF);
  GridAttachment attachment;
  attachment.gridFile = c.file;
  attachment.targetSemiMajorAxis = c.targetA;
  attachment.targetInverseFlattening = c.targetInvF;
  // Just the three translations are filled in, to match the helmert step below, which gives PROJ
  // x, y and z but no rotation or scale.
  for (int i = 0; i < 3; ++i) attachment.targetToWgs84[static_cast<std::size_t>(i)] = c.translations[static_cast<std::size_t>(i)];
  entry.datumGrid = MakeDatumGrid(attachment, grid);
  const PreparedSystem wgs84 = SystemOn(6378137, 298.257223563);

  std::ostringstream definition;
  // The default six digits would write 6378137 as 6.37814e+06, an axis 3 m too long, which would
  // swamp the millimetre tolerance.
  definition.precision(17);
  // The grid shift moves the position to the target datum, cart turns it into geocentric metres on
  // the target spheroid, helmert adds the translations, and the inverse cart returns longitude,
  // latitude and height on WGS-84.
  definition << "+proj=pipeline +step +proj=hgridshift +grids=" << path << " +step +proj=cart +a=" << c.targetA
             << " +rf=" << c.targetInvF << " +step +proj=helmert +x=" << c.translations[0]
             << " +y=" << c.translations[1] << " +z=" << c.translations[2]
             << " +step +inv +proj=cart +ellps=WGS84";
  Pipeline proj(definition.str());
  ASSERT_TRUE(proj.Ready()) << definition.str();

  int compared = 0;
  double worstForward = 0, worstInverse = 0;
  for (const Sample& s : SamplesOf(*grid)) {
    SCOPED_TRACE(s.what + " " + std::to_string(s.lat / RadPerDeg) + " " + std::to_string(s.lon / RadPerDeg));
    const std::optional<PJ_COORD> theirs = proj.Run(PJ_FWD, s.lat, s.lon, 100);
    ASSERT_TRUE(theirs.has_value());
    PointRecord source = BlankPoint();
    source.latitude = s.lat;
    source.longitude = s.lon;
    source.height = 100;
    PointRecord ours = BlankPoint();
    TransformDatum(source, entry, ours, wgs84, HeightMode::Spheroidal);
    const double forward = Horizontal(ours.latitude, ours.longitude, theirs->lpz.phi, theirs->lpz.lam);
    EXPECT_LT(forward, kMillimetre);
    EXPECT_NEAR(ours.height, theirs->lpz.z, kMillimetre);
    worstForward = std::max(worstForward, forward);

    // Back from PROJ's WGS-84 position: the inverse grid shift by iteration.
    const std::optional<PJ_COORD> theirsBack =
        proj.Run(PJ_INV, theirs->lpz.phi, theirs->lpz.lam, theirs->lpz.z);
    ASSERT_TRUE(theirsBack.has_value());
    // Our inverse starts from the same WGS-84 position as PROJ's, not from our own forward result,
    // so a forward error cannot add to or hide an inverse one.
    PointRecord start = BlankPoint();
    start.latitude = theirs->lpz.phi;
    start.longitude = theirs->lpz.lam;
    start.height = theirs->lpz.z;
    PointRecord back = BlankPoint();
    TransformDatum(start, wgs84, back, entry, HeightMode::Spheroidal);
    const double inverse = Horizontal(back.latitude, back.longitude, theirsBack->lpz.phi, theirsBack->lpz.lam);
    EXPECT_LT(inverse, kMillimetre);
    EXPECT_NEAR(back.height, theirsBack->lpz.z, kMillimetre);
    worstInverse = std::max(worstInverse, inverse);
    ++compared;
  }
  // One top-level sub-grid yields 3 + 2 + 60 = 65 samples, so a smaller count means the loop did
  // not cover even one.
  EXPECT_GE(compared, 65);
  // The worst differences go into the test report in millimetres, which shows the margin left even
  // when the test passes.
  RecordProperty("worst_forward_mm", std::to_string(worstForward * 1e3));
  RecordProperty("worst_inverse_mm", std::to_string(worstInverse * 1e3));
}

INSTANTIATE_TEST_SUITE_P(ProjData, DatumGridAgainstProj, ::testing::ValuesIn(kCases), [](const auto& row) {
  // GoogleTest allows only letters, digits and underscores in these names, so the extension is cut
  // at the dot: "ntf_r93.gsb" becomes "ntf_r93".
  std::string name = row.param.file;
  return name.substr(0, name.find('.'));
});

TEST(GeoidModelAgainstProj, Egm96HeightsThroughTheDatumStepSeamIncluded) {
  const std::string path = kProjData + "egm96_15.gtx";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed (Debian package proj-data)";
  // Both ends of the transformation below are the same WGS-84 system, so the geoid model is what
  // changes the height.
  HeightRule rule;
  rule.toModel = MakeGeoidModel("egm96_15", std::make_shared<const GtxGrid>(ReadGtx(path)));
  Pipeline proj("+proj=vgridshift +grids=egm96_15.gtx");
  ASSERT_TRUE(proj.Ready());
  const PreparedSystem wgs84 = SystemOn(6378137, 298.257223563);
  // Latitude and longitude in degrees. The first three points lie on both sides of the 180 degree
  // meridian and on it, where a lookup has to join the grid's last column to its first.
  std::vector<std::pair<double, double>> points = {{0.1, 179.95}, {0.1, -179.95}, {-12.3, 180},
                                                   {45.6, -0.2},  {-89.9, 10},    {27.99, 86.93}};
  std::mt19937 random(25);
  std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-180, 180);
  for (int k = 0; k < 40; ++k) points.emplace_back(lat(random), lon(random));
  for (const auto& [latDeg, lonDeg] : points) {
    SCOPED_TRACE(std::to_string(latDeg) + " " + std::to_string(lonDeg));
    PointRecord source = BlankPoint();
    source.latitude = latDeg * RadPerDeg;
    source.longitude = lonDeg * RadPerDeg;
    source.height = 50;
    PointRecord ours = BlankPoint();
    TransformDatum(source, wgs84, ours, wgs84, rule);
    const std::optional<PJ_COORD> theirs = proj.Run(PJ_FWD, source.latitude, source.longitude, 50);
    ASSERT_TRUE(theirs.has_value());
    EXPECT_NEAR(ours.height, theirs->lpz.z, kMillimetre);  // vgridshift gives h - N
  }
}

}  // namespace
}  // namespace zomerak
