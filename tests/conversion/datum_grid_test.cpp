// The datum step through a spheroid entry's NTv2 grid and heights above a
// geoid model, on the made-up grids of grid_fixtures.h, whose node values
// come from formulas that bilinear interpolation reproduces: the expected
// shift and geoid height of any point is the formula at its node position.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "conversion/datum.h"
#include "conversion/datum_grid.h"
#include "conversion/gtx_grid.h"
#include "conversion/ntv2_grid.h"
#include "core/angles.h"
#include "core/fault.h"
#include "grid_fixtures.h"
#include "support/core_fixtures.h"

namespace zomerak {
namespace {

using testing::Definition;

constexpr double kBesselA = 6377397.155;
constexpr double kBesselInvF = 299.1528128;
constexpr double kSettledRadians = 1e-11;  // 0.06 mm on the ground

PreparedSystem SystemOn(double a, double invF, std::array<double, 7> toWgs84 = {}) {
  SpheroidTable table = testing::TableWith(a, invF);
  table[0].toWgs84 = toWgs84;
  return testing::Prepared(Definition{.projection = kTransverseMercator, .scaleFactor = 0.9996,
                                      .falseEasting = 500000, .originLongitude = 9},
                           table);
}

PreparedSystem Wgs84() { return SystemOn(6378137, 298.257223563); }

PointRecord GeoPoint(double latDeg, double lonDeg, double h) {
  PointRecord p = BlankPoint();
  p.latitude = latDeg * RadPerDeg;
  p.longitude = lonDeg * RadPerDeg;
  p.height = h;
  return p;
}

std::shared_ptr<const Ntv2Grid> FixtureGrid() {
  return std::make_shared<const Ntv2Grid>(
      ReadNtv2Bytes(testing::Ntv2Bytes(testing::TwoLevelGrid(), false), "fixture.gsb"));
}

// A Bessel entry (with a seven-parameter fit the grid must override) whose
// grid takes it to a GRS80 datum with the given parameters.
PreparedSystem BesselWithGrid(std::shared_ptr<const Ntv2Grid> grid, std::array<double, 7> target = {}) {
  PreparedSystem s = SystemOn(kBesselA, kBesselInvF, {582, 105, 414, -1.04, -0.35, 3.08, 8.3});
  GridAttachment a;
  a.gridFile = "fixture.gsb";
  a.targetDatum = "TESTTO";
  a.targetSemiMajorAxis = 6378137;
  a.targetInverseFlattening = 298.257222101;
  a.targetToWgs84 = target;
  s.datumGrid = MakeDatumGrid(a, std::move(grid));
  return s;
}

// The fixture's shift (radians, longitude east) at a point of its child
// sub-grid (50.5..50.75 N, 9..9.5 E; 5' x 10' steps; values offset by 10).
Shift ChildShift(double latDeg, double lonDeg) {
  const double i = (-lonDeg * 3600 - -34200) / 600;
  const double j = (latDeg * 3600 - 181800) / 300;
  return Shift{testing::TestLatShift(i, j, 10) * RadPerSec, -testing::TestLonShift(i, j, 10) * RadPerSec};
}

TEST(DatumGrid, ForwardShiftsOnTheEntrysSpheroidThenUsesTheTarget) {
  const PreparedSystem from = BesselWithGrid(FixtureGrid());
  // A GRS80 system with no parameters: the target datum itself, reached
  // through WGS-84 and back, exact to rounding.
  const PreparedSystem to = SystemOn(6378137, 298.257222101);
  for (const auto& [lat, lon] : {std::pair{50.6, 9.2}, {50.5, 9.0}, {50.74, 9.49}}) {
    SCOPED_TRACE(std::to_string(lat) + " " + std::to_string(lon));
    PointRecord source = GeoPoint(lat, lon, 250);
    PointRecord destination = BlankPoint();
    TransformDatum(source, from, destination, to, HeightMode::Spheroidal);
    const Shift expected = ChildShift(lat, lon);
    EXPECT_NEAR(destination.latitude, lat * RadPerDeg + expected.latitude, kSettledRadians);
    EXPECT_NEAR(destination.longitude, lon * RadPerDeg + expected.longitude, kSettledRadians);
    EXPECT_NEAR(destination.height, 250, 1e-6);  // the grid leaves the height alone
    // The source keeps its own X, Y, Z on the Bessel spheroid.
    PointRecord own = source;
    GeoToXyz(own, from);
    EXPECT_EQ(source.x, own.x);
    EXPECT_EQ(source.z, own.z);
  }
}

TEST(DatumGrid, TargetParametersApplyAfterTheGrid) {
  const std::array<double, 7> translations{674.374, 15.056, 405.346, 0, 0, 0, 0};
  const PreparedSystem from = BesselWithGrid(FixtureGrid(), translations);
  PointRecord source = GeoPoint(50.6, 9.2, 0);
  PointRecord viaGrid = BlankPoint();
  TransformDatum(source, from, viaGrid, Wgs84(), HeightMode::Spheroidal);
  // The same: the grid's shift by hand, then a GRS80 entry with those
  // parameters and no grid.
  const Shift s = ChildShift(50.6, 9.2);
  PointRecord shifted = GeoPoint(50.6, 9.2, 0);
  shifted.latitude += s.latitude;
  shifted.longitude += s.longitude;
  PointRecord byHand = BlankPoint();
  TransformDatum(shifted, SystemOn(6378137, 298.257222101, translations), byHand, Wgs84(), HeightMode::Spheroidal);
  EXPECT_NEAR(viaGrid.latitude, byHand.latitude, 1e-15);
  EXPECT_NEAR(viaGrid.longitude, byHand.longitude, 1e-15);
  EXPECT_NEAR(viaGrid.height, byHand.height, 1e-8);
}

TEST(DatumGrid, InverseByIterationUndoesTheForward) {
  const auto grid = FixtureGrid();
  const PreparedSystem bessel = BesselWithGrid(grid);
  const PreparedSystem wgs = Wgs84();
  // In the child and in the parent only. (The fixture's child is offset
  // from its parent by 10", a step no real grid has, so a point by the
  // child's boundary has two preimages.)
  for (const auto& [lat, lon] : {std::pair{50.6, 9.2}, {50.2, 8.3}, {50.7, 9.45}, {50.9, 9.9}}) {
    SCOPED_TRACE(std::to_string(lat) + " " + std::to_string(lon));
    PointRecord source = GeoPoint(lat, lon, 100);
    PointRecord out = BlankPoint();
    TransformDatum(source, bessel, out, wgs, HeightMode::Spheroidal);
    PointRecord back = BlankPoint();
    TransformDatum(out, wgs, back, bessel, HeightMode::Spheroidal);
    EXPECT_NEAR(back.latitude, lat * RadPerDeg, kSettledRadians);
    EXPECT_NEAR(back.longitude, lon * RadPerDeg, kSettledRadians);
    EXPECT_NEAR(back.height, 100, 1e-6);
  }
  // The inverse shift alone: its result shifted forward lands on the point.
  const Ntv2Grid& g = *grid;
  const double lat = 50.6 * RadPerDeg, lon = 9.3 * RadPerDeg;
  const std::optional<Shift> inverse = Ntv2InverseShift(g, lat, lon);
  ASSERT_TRUE(inverse.has_value());
  const std::optional<Shift> forward = Ntv2Shift(g, lat + inverse->latitude, lon + inverse->longitude);
  ASSERT_TRUE(forward.has_value());
  EXPECT_NEAR(lat + inverse->latitude + forward->latitude, lat, 1e-12);
  EXPECT_NEAR(lon + inverse->longitude + forward->longitude, lon, 1e-12);
}

TEST(DatumGrid, APointOutsideFailsWithTheGridsNameAndNothingChanges) {
  const PreparedSystem bessel = BesselWithGrid(FixtureGrid());
  const PreparedSystem wgs = Wgs84();
  struct Case {
    bool fromGrid;
    double lat, lon;
  } cases[] = {{true, 49.9, 9.0}, {true, 50.5, 10.2}, {false, 52.0, 9.0}};
  for (const Case& c : cases) {
    PointRecord source = GeoPoint(c.lat, c.lon, 7);
    PointRecord destination = GeoPoint(1, 2, 3);
    const PointRecord sourceBefore = source, destinationBefore = destination;
    try {
      if (c.fromGrid) {
        TransformDatum(source, bessel, destination, wgs, HeightMode::Spheroidal);
      } else {
        TransformDatum(source, wgs, destination, bessel, HeightMode::Spheroidal);
      }
      ADD_FAILURE() << "converted " << c.lat << " " << c.lon;
    } catch (const OutsideGrid& outside) {
      EXPECT_EQ(outside.reason, "failed: outside the datum grid fixture.gsb");
    }
    EXPECT_EQ(std::memcmp(&source, &sourceBefore, sizeof source), 0);
    EXPECT_EQ(std::memcmp(&destination, &destinationBefore, sizeof destination), 0);
  }
}

TEST(DatumGrid, SameDatumNeedsTheSameGrid) {
  const auto grid = FixtureGrid();
  const PreparedSystem one = BesselWithGrid(grid);
  const PreparedSystem again = BesselWithGrid(grid);  // another preparation of the same entry
  EXPECT_TRUE(SameDatum(one, again));
  EXPECT_FALSE(SameDatum(one, SystemOn(kBesselA, kBesselInvF, {582, 105, 414, -1.04, -0.35, 3.08, 8.3})));
  EXPECT_FALSE(SameDatum(one, BesselWithGrid(FixtureGrid())));  // another file read
  EXPECT_FALSE(SameDatum(one, BesselWithGrid(grid, {1, 0, 0, 0, 0, 0, 0})));
  // Between two preparations of one entry nothing moves.
  PointRecord source = GeoPoint(50.6, 9.2, 12);
  PointRecord out = BlankPoint();
  TransformDatum(source, one, out, again, HeightMode::Spheroidal);
  EXPECT_EQ(out.latitude, source.latitude);
  EXPECT_EQ(out.longitude, source.longitude);
  EXPECT_EQ(out.height, 12);
}

TEST(DatumGrid, ATargetThatIsNoSpheroidIsRefused) {
  GridAttachment a;
  a.gridFile = "x.gsb";
  a.targetSemiMajorAxis = 6378137;
  a.targetInverseFlattening = 0;
  EXPECT_THROW(MakeDatumGrid(a, FixtureGrid()), std::invalid_argument);
  a.targetInverseFlattening = 298.257222101;
  a.targetToWgs84[6] = -1e6;
  EXPECT_THROW(MakeDatumGrid(a, FixtureGrid()), std::invalid_argument);
}

// A geoid model over 49..52 N, 7..11 E at 0.5 degree.
std::shared_ptr<const GeoidModel> FixtureModel() {
  return MakeGeoidModel("fixture", std::make_shared<const GtxGrid>(ReadGtxBytes(
                                       testing::GtxBytes(49, 7, 0.5, 0.5, 7, 9), "fixture.gtx")));
}

double FixtureN(double latDeg, double lonDeg) { return testing::TestHeight((lonDeg - 7) / 0.5, (latDeg - 49) / 0.5); }

TEST(GeoidHeights, ToModelGivesHeightAboveTheModelWithXyzOfTheSpheroid) {
  HeightRule rule;
  rule.toModel = FixtureModel();
  const PreparedSystem wgs = Wgs84();
  PointRecord source = GeoPoint(50.3, 8.6, 300);
  PointRecord out = BlankPoint();
  TransformDatum(source, wgs, out, wgs, rule);
  EXPECT_NEAR(out.height, 300 - FixtureN(50.3, 8.6), 1e-9);
  EXPECT_EQ(out.latitude, source.latitude);
  // X, Y, Z stay those of the spheroidal height.
  EXPECT_EQ(out.x, source.x);
  EXPECT_EQ(out.z, source.z);
}

TEST(GeoidHeights, FromModelTakesTheHeightBackToTheSpheroid) {
  HeightRule rule;
  rule.fromModel = FixtureModel();
  const PreparedSystem wgs = Wgs84();
  PointRecord source = GeoPoint(50.3, 8.6, 250);
  PointRecord out = BlankPoint();
  TransformDatum(source, wgs, out, wgs, rule);
  EXPECT_NEAR(out.height, 250 + FixtureN(50.3, 8.6), 1e-9);
  // The source's X, Y, Z are those of its spheroidal height.
  PointRecord spheroidal = GeoPoint(50.3, 8.6, out.height);
  GeoToXyz(spheroidal, wgs);
  EXPECT_NEAR(source.x, spheroidal.x, 1e-8);
  EXPECT_NEAR(source.z, spheroidal.z, 1e-8);
}

TEST(GeoidHeights, ModelHeightsSurviveADatumChangeThereAndBack) {
  // Heights above the model on a shifted Bessel datum and on a grid datum:
  // through WGS-84 and back the height above the model comes back, though
  // the spheroidal heights on the way differ by metres.
  HeightRule both;
  both.fromModel = both.toModel = FixtureModel();
  // Translations only: rotations would add the reverse rotation's own
  // second-order residual to the round trip.
  const PreparedSystem shifted = SystemOn(kBesselA, kBesselInvF, {582, 105, 414, 0, 0, 0, 8.3});
  const PreparedSystem gridded = BesselWithGrid(FixtureGrid());
  PointRecord source = GeoPoint(50.6, 9.2, 123.456);
  PointRecord there = BlankPoint(), back = BlankPoint();
  TransformDatum(source, shifted, there, gridded, both);
  EXPECT_NEAR(there.height, 123.456, 2e-3);  // the same geoid: only the model's slope between the positions
  TransformDatum(there, gridded, back, shifted, both);
  EXPECT_NEAR(back.height, 123.456, 1e-8);
  EXPECT_NEAR(back.latitude, source.latitude, kSettledRadians);
  // HeightAboveModel agrees with the spheroidal height the source gained.
  PointRecord spheroidal = source;
  XyzToGeo(spheroidal, shifted);
  EXPECT_NEAR(HeightAboveModel(spheroidal.latitude, spheroidal.longitude, spheroidal.height, shifted, *both.fromModel),
              123.456, 1e-8);
}

TEST(GeoidHeights, KeptHeightsIgnoreModelsAndOutsideTheModelFails) {
  HeightRule kept(HeightMode::Geoidal);
  kept.toModel = FixtureModel();
  const PreparedSystem wgs = Wgs84();
  const PreparedSystem bessel = SystemOn(kBesselA, kBesselInvF, {582, 105, 414, 0, 0, 0, 0});
  PointRecord source = GeoPoint(50.3, 8.6, 42);
  PointRecord out = BlankPoint();
  TransformDatum(source, bessel, out, wgs, kept);
  EXPECT_EQ(out.height, 42);

  HeightRule rule;
  rule.toModel = FixtureModel();
  PointRecord far = GeoPoint(-20, 8.6, 42);
  EXPECT_THROW(TransformDatum(far, bessel, out, wgs, rule), OutsideGrid);
}

}  // namespace
}  // namespace zomerak
