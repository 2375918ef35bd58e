// Data-file runs through a datum grid and above a geoid model: a point the
// grid does not cover is reported with the grid's name and written as
// nothing, the others convert; the UKOOA header names the grid and the
// model; a model that cannot be found refuses the run before it starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../conversion/grid_fixtures.h"
#include "conversion/datum_grid.h"
#include "conversion/file_types.h"
#include "conversion/grid_search.h"
#include "conversion/run_grids.h"
#include "core/projection.h"
#include "datafiles/engine_fixture.h"
#include "datafiles/line_files.h"
#include "datafiles/run_state.h"
#include "datafiles/ukooa_header.h"

namespace zomerak::testing {
namespace {

class GridRuns : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    store.AppFolder = folder;
    std::filesystem::create_directory(Path("grids"));
    WriteFile("grids/Fixture.GSB", Ntv2Bytes(TwoLevelGrid(), false));
    WriteFile("grids/fixture.gtx", GtxBytes(49, 7, 0.5, 0.5, 7, 9));
    // The TO system on a spheroid entry of its own, whose grid takes it to
    // GRS80 with no parameters: a grid found without regard to case.
    store.MapSystems[kUtmGrs80 - 1].spheroidIndex = 3;
    GridAttachment a;
    a.gridFile = "fixture.gsb";
    a.targetDatum = "TESTTO";
    a.targetSemiMajorAxis = 6378137;
    a.targetInverseFlattening = 298.257222101;
    store.Grids[2] = a;
    Use(kLocalGrid, kUtmGrs80);
    AttachDatumGrid(store.ToSystem, store);
    Types(kXyzPointsFile, kXyzPointsFile);
    store.InputFieldMask = store.OutputFieldMask = 20;
  }

  // "E N H" of latitude, longitude (degrees) on the FROM system.
  std::string FromLine(double latDeg, double lonDeg, double height) {
    PointRecord p = BlankPoint();
    p.latitude = latDeg * RadPerDeg;
    p.longitude = lonDeg * RadPerDeg;
    GeoToGrid(p, store.FromSystem);
    char text[96];
    std::snprintf(text, sizeof text, "%.4f %.4f %.3f\r\n", p.east, p.north, height);
    return text;
  }
};

TEST_F(GridRuns, APointOutsideTheGridIsNamedWithItAndTheRestConvert) {
  ASSERT_NE(store.ToSystem.datumGrid, nullptr);
  const std::string input = FromLine(50.6, 9.2, 10) + FromLine(48.0, 9.2, 10) + FromLine(50.2, 8.3, 10);
  const std::vector<std::string> out = Convert(input);
  EXPECT_EQ(out.size(), 2u);
  EXPECT_EQ(last.pointsWritten, 2);
  EXPECT_EQ(last.pointsFailed, 1);
  ASSERT_EQ(last.reports.size(), 1u);
  EXPECT_EQ(last.reports[0].line, 2);
  EXPECT_EQ(last.reports[0].reason, "failed: outside the datum grid fixture.gsb");

  // The first point went through the grid: its TO position is the FROM
  // position moved by the inverse of the grid's shift.
  PointRecord expected = BlankPoint();
  expected.latitude = 50.6 * RadPerDeg;
  expected.longitude = 9.2 * RadPerDeg;
  const std::optional<Shift> back = Ntv2InverseShift(*store.ToSystem.datumGrid->grid, expected.latitude,
                                                     expected.longitude);
  ASSERT_TRUE(back.has_value());
  expected.latitude += back->latitude;
  expected.longitude += back->longitude;
  PreparedSystem to = store.ToSystem;
  ZoneFromLongitude(to, expected.longitude);
  GeoToGrid(expected, to);
  char text[96];
  std::snprintf(text, sizeof text, "%12.3f %12.3f", expected.east, expected.north);
  EXPECT_EQ(out[0].substr(0, 25), std::string(text));
}

TEST_F(GridRuns, HeightsAboveAModelAndAModelNotFound) {
  store.ToHeightModel = "fixture";
  const std::vector<std::string> out = Convert(FromLine(50.5, 9.0, 100));
  ASSERT_EQ(out.size(), 1u);
  // N of the fixture at 50.5 N 9 E (node 3, 4) is 10 + 1.5 + 1 + 1.5; the
  // grid's shift moves the point a few seconds, the model's slope there
  // keeps the difference within a centimetre.
  const double height = std::stod(out[0].substr(26));
  EXPECT_NEAR(height, 100 - 14.0, 0.01);

  store.ToHeightModel = "missing_model";
  try {
    Convert(FromLine(50.5, 9.0, 100));
    ADD_FAILURE() << "a missing model was not refused";
  } catch (const GridNotFound& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("missing_model.gtx"), std::string::npos) << what;
    EXPECT_NE(what.find(Path("grids")), std::string::npos) << what;
    EXPECT_NE(what.find("/usr/share/proj"), std::string::npos) << what;
  }
  store.ToHeightModel = "fixture";
  store.GeoidalHeights = kTrue16;
  EXPECT_THROW(RunOptionsFrom(store), HeightsRefused);
}

TEST_F(GridRuns, UkooaHeaderNamesTheGridAndTheModel) {
  store.FromHeightModel = "fixture";
  store.ToHeightModel = "fixture";
  RunState run = StartRun(RunOptionsFrom(store));
  StringLines sink;
  LineContext line{store, run, messages, clock, sink, nullptr, {}, {}, true, {}, {}, false, false, {}, {}};
  EXPECT_EQ(UkooaHeaderValue(23, line), "NTV2 GRID fixture.gsb TO TESTTO");
  EXPECT_EQ(UkooaHeaderValue(21, line), "    .0    .0    .0  .000  .000  .000  .0000000");
  EXPECT_EQ(UkooaHeaderValue(25, line), "VIA WGS84: NTV2 GRID fixture.gsb");
  EXPECT_EQ(UkooaHeaderValue(26, line), "HEIGHTS ABOVE GEOID fixture");
}

}  // namespace
}  // namespace zomerak::testing
