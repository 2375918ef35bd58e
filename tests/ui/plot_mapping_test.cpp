// The arithmetic of the points plot: the equal-scale, north-up mapping
// between grid metres and screen pixels, zoom and pan, grid-line values and
// labels, the scale bar, the point under the mouse, the thinning of a
// large run, the points placed and the lines listed instead, and where the
// labels go. Expected values are worked by hand from the definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <tuple>

#include "datafiles/run_state.h"
#include "ui/plot_mapping.h"

namespace zomerak::testing {
namespace {

constexpr double kPixel = 1e-9;  // screen positions are exact up to rounding

// A survey block 1000 m east by 500 m north.
const GridBox kBlock{500000, 501000, 6000000, 6000500, false};

struct ScreenCase {
  const char* source;
  double east, north;
  double x, y;
};

// Fitted into 1000 x 600 pixels with 50 free on each side: 900 / 1000 m
// across and 500 / 500 m up, so 0.9 pixels a metre; the block's middle
// (500500, 6000250) at the drawing's middle (500, 300).
const ScreenCase kFitted[] = {
    {"middle of the block at the middle of the drawing", 500500, 6000250, 500, 300},
    {"north-west corner: left, and up the screen", 500000, 6000500, 50, 75},
    {"south-east corner: right, and down the screen", 501000, 6000000, 950, 525},
    {"100 m east is 90 pixels right", 500600, 6000250, 590, 300},
    {"100 m north is 90 pixels up: equal scale", 500500, 6000350, 500, 210},
};

TEST(PlotMapping, FitShowsTheBlockAtEqualScaleNorthUp) {
  const PlotMapping m = PlotMapping::Fit(kBlock, 1000, 600, 50);
  EXPECT_NEAR(m.pixelsPerMetre(), 0.9, 1e-12);
  for (const ScreenCase& c : kFitted) {
    SCOPED_TRACE(c.source);
    const ScreenPoint s = m.ToScreen(c.east, c.north);
    EXPECT_NEAR(s.x, c.x, kPixel);
    EXPECT_NEAR(s.y, c.y, kPixel);
    const GridPoint g = m.ToGrid(c.x, c.y);
    EXPECT_NEAR(g.east, c.east, 1e-6);  // a micrometre
    EXPECT_NEAR(g.north, c.north, 1e-6);
  }
}

struct FitCase {
  const char* source;
  GridBox box;
  double width, height, margin;
  double pixelsPerMetre;
};

const FitCase kFits[] = {
    {"tall block: the height decides", {0, 100, 0, 1000, false}, 800, 600, 50, 0.5},
    {"one point: 100 m across the smaller side", {10, 10, 20, 20, false}, 800, 600, 50, 5},
    {"points on an east-west line: its length decides", {0, 700, 5, 5, false}, 800, 600, 50, 1},
    {"points on a north-south line", {3, 3, 0, 250, false}, 800, 600, 50, 2},
    {"no points: one pixel a metre", {}, 800, 600, 50, 1},
};

TEST(PlotMapping, FitOfDegenerateRuns) {
  for (const FitCase& c : kFits) {
    SCOPED_TRACE(c.source);
    const PlotMapping m = PlotMapping::Fit(c.box, c.width, c.height, c.margin);
    EXPECT_NEAR(m.pixelsPerMetre(), c.pixelsPerMetre, 1e-12);
    if (!c.box.empty) {
      const ScreenPoint middle = m.ToScreen((c.box.minEast + c.box.maxEast) / 2, (c.box.minNorth + c.box.maxNorth) / 2);
      EXPECT_NEAR(middle.x, c.width / 2, kPixel);
      EXPECT_NEAR(middle.y, c.height / 2, kPixel);
    }
  }
}

struct ZoomCase {
  const char* source;
  double x, y, factor;
};

const ZoomCase kZooms[] = {
    {"in at the top-left corner", 0, 0, 2},
    {"out below the middle", 500, 450, 0.5},
    {"one wheel notch in at a point", 137.5, 42.25, 1.25},
    {"ten notches out", 900, 10, std::pow(1.25, -10)},
};

TEST(PlotMapping, ZoomKeepsTheGridPointUnderTheMouse) {
  for (const ZoomCase& c : kZooms) {
    SCOPED_TRACE(c.source);
    PlotMapping m = PlotMapping::Fit(kBlock, 1000, 600, 50);
    const GridPoint before = m.ToGrid(c.x, c.y);
    const double scale = m.pixelsPerMetre();
    m.ZoomAt(c.x, c.y, c.factor);
    EXPECT_NEAR(m.pixelsPerMetre(), scale * c.factor, 1e-12 * scale * c.factor);
    const ScreenPoint after = m.ToScreen(before.east, before.north);
    EXPECT_NEAR(after.x, c.x, 1e-6);
    EXPECT_NEAR(after.y, c.y, 1e-6);
  }
}

TEST(PlotMapping, ZoomStopsAtItsLimits) {
  PlotMapping m = PlotMapping::Fit(kBlock, 1000, 600, 50);
  m.ZoomAt(10, 10, 1e30);
  EXPECT_EQ(m.pixelsPerMetre(), 1e6);
  m.ZoomAt(10, 10, 1e-60);
  EXPECT_EQ(m.pixelsPerMetre(), 1e-9);
  m.ZoomAt(10, 10, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(m.pixelsPerMetre(), 1e-9);
}

TEST(PlotMapping, PanMovesTheGridWithTheMouse) {
  PlotMapping m = PlotMapping::Fit(kBlock, 1000, 600, 50);
  m.PanBy(90, -45);
  // The block's middle follows the mouse: 90 px right, 45 px up.
  const ScreenPoint s = m.ToScreen(500500, 6000250);
  EXPECT_NEAR(s.x, 590, kPixel);
  EXPECT_NEAR(s.y, 255, kPixel);
  const GridBox v = m.Visible();
  EXPECT_NEAR(v.maxEast - v.minEast, 1000 / 0.9, 1e-6);
  EXPECT_NEAR(v.maxNorth - v.minNorth, 600 / 0.9, 1e-6);
  EXPECT_NEAR(v.minEast, 500500 - 590 / 0.9, 1e-6);
}

struct StepCase {
  const char* source;
  double pixelsPerMetre, minPixels, step;
};

const StepCase kSteps[] = {
    {"100 m is exactly 90 px", 0.9, 90, 100},
    {"90 m wanted: 100", 1, 90, 100},
    {"180 m wanted: 200", 0.5, 90, 200},
    {"30 m wanted: 50", 3, 90, 50},
    {"90 km wanted: 100 km", 0.001, 90, 100000},
    {"9 cm wanted: 10 cm", 1000, 90, 0.1},
    {"250 m wanted: 500", 0.36, 90, 500},
};

TEST(PlotGrid, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
  for (const StepCase& c : kSteps) {
    SCOPED_TRACE(c.source);
    EXPECT_NEAR(NiceStep(c.pixelsPerMetre, c.minPixels), c.step, c.step * 1e-12);
  }
}

TEST(PlotGrid, LineValuesAreTheMultiplesOfTheStepInView) {
  EXPECT_EQ(GridLineValues(-250, 1000, 500), (std::vector<double>{0, 500, 1000}));
  EXPECT_EQ(GridLineValues(-250, -1, 100), (std::vector<double>{-200, -100}));
  EXPECT_EQ(GridLineValues(6000001, 6000099, 100), std::vector<double>{});
  EXPECT_EQ(GridLineValues(0, 10, 0), std::vector<double>{}) << "no step, no lines";
  EXPECT_EQ(GridLineValues(0, 1e12, 1).size(), 1000u) << "a runaway count is cut";
}

struct LabelCase {
  const char* source;
  double value, step;
  const char* text;
};

const LabelCase kLabels[] = {
    {"northing on a 100 m step", 6000500, 100, "6000500"},
    {"no exponent for large values", 1.2e7, 1e6, "12000000"},
    {"tenths on a 0.1 m step", 0.30000000000000004, 0.1, "0.3"},
    {"halves on a 0.5 m step", 1234.5, 0.5, "1234.5"},
    {"two decimals on a 0.05 m step", -0.15, 0.05, "-0.15"},
    {"a value that rounds to zero has no sign", -1e-9, 0.01, "0.00"},
    {"negative easting", -2000, 1000, "-2000"},
};

TEST(PlotGrid, LabelsShowAsManyDecimalsAsTheStepNeeds) {
  for (const LabelCase& c : kLabels) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(GridLabel(c.value, c.step), c.text);
  }
}

struct ScaleBarCase {
  const char* source;
  double pixelsPerMetre, maxPixels, metres;
  const char* text;
};

const ScaleBarCase kScaleBars[] = {
    {"177 m fit: 100 m", 0.9, 160, 100, "100 m"},
    {"320 m fit: 200 m", 0.5, 160, 200, "200 m"},
    {"16 km fit: 10 km", 0.01, 160, 10000, "10 km"},
    {"4 km fit: 2 km", 0.04, 160, 2000, "2 km"},
    {"1.6 m fit: 1 m", 100, 160, 1, "1 m"},
    {"8 cm fit: 5 cm", 2000, 160, 0.05, "0.05 m"},
    {"exactly 500 m fits", 0.32, 160, 500, "500 m"},
};

TEST(PlotScaleBar, LongestNiceLengthThatFits) {
  for (const ScaleBarCase& c : kScaleBars) {
    SCOPED_TRACE(c.source);
    const double metres = ScaleBarMetres(c.pixelsPerMetre, c.maxPixels);
    EXPECT_NEAR(metres, c.metres, c.metres * 1e-12);
    EXPECT_LE(metres * c.pixelsPerMetre, c.maxPixels * (1 + 1e-12));
    EXPECT_EQ(ScaleBarText(metres), c.text);
  }
}

// Three points 10 px apart on the screen at one pixel a metre, and one
// without coordinates.
std::vector<RunPoint> ThreePoints() {
  return {{1, 100, 100, true},
          {2, 110, 100, false},
          {3, 110, 100, true},  // on top of line 2
          {4, std::numeric_limits<double>::quiet_NaN(), 0, false}};
}

TEST(PlotHover, NearestPointWithinTheRadius) {
  const std::vector<RunPoint> points = ThreePoints();
  const PlotMapping m(1, GridPoint{100, 100}, 200, 200);  // (100, 100) at (100, 100)
  struct Case {
    const char* source;
    double x, y;
    std::optional<std::size_t> found;
  } cases[] = {
      {"on line 1", 100, 100, 0},
      {"3 px from line 1, 7 from lines 2 and 3", 103, 100, 0},
      {"two points on one spot: the one drawn on top", 109, 101, 2},
      {"beyond the radius of every point", 100, 110, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(NearestPoint(points, m, c.x, c.y, 6), c.found);
  }
  const std::vector<std::size_t> onlyFirst{0};
  EXPECT_EQ(NearestPoint(points, m, 109, 101, 6, &onlyFirst), std::nullopt) << "the narrowed set";
}

TEST(PlotHover, TheSearchByEastingFindsWhatTheFullPassFinds) {
  // A fixed pseudo-random cloud with repeated positions and a point without
  // coordinates; the mouse at many places, at two scales.
  std::mt19937 random(20261215);
  std::uniform_real_distribution<double> metres(0, 1000);
  std::vector<RunPoint> points;
  for (int i = 0; i < 3000; ++i) points.push_back({i + 1, 300000 + metres(random), 6000000 + metres(random), i % 7 != 0});
  for (int i = 0; i < 300; ++i) points.push_back(points[static_cast<std::size_t>(i * 5)]);  // same spot, drawn later
  points.push_back({9999, std::numeric_limits<double>::quiet_NaN(), 6000000, false});
  const std::vector<std::size_t> order = EastOrder(points);
  EXPECT_EQ(order.size(), points.size() - 1);
  std::uniform_real_distribution<double> pixels(0, 800);
  for (double scale : {0.8, 0.05}) {
    SCOPED_TRACE(scale);
    const PlotMapping m(scale, GridPoint{300500, 6000500}, 800, 800);
    for (int k = 0; k < 2000; ++k) {
      const double x = pixels(random), y = pixels(random);
      ASSERT_EQ(NearestPointByEast(points, order, m, x, y, 6), NearestPoint(points, m, x, y, 6)) << x << ", " << y;
    }
  }
}

// Cell of a point, for checking what the thinning keeps.
std::tuple<long long, long long, bool> CellOf(const RunPoint& p, const GridBox& box, double cell) {
  return {static_cast<long long>(std::floor((p.east - box.minEast) / cell)),
          static_cast<long long>(std::floor((p.north - box.minNorth) / cell)), p.converted};
}

TEST(PlotThinning, EveryCellKeepsAPointOfEachColourAndTheExtremesStay) {
  // A dense cluster of 40,000 points in 200 m square, one unconverted point
  // inside it, four outliers that make the cloud's extent, and a point
  // without coordinates.
  std::vector<RunPoint> points;
  std::int64_t line = 1;
  for (int i = 0; i < 200; ++i) {
    for (int j = 0; j < 200; ++j) points.push_back({line++, 1000 + i * 1.0, 2000 + j * 1.0, true});
  }
  points.push_back({line++, 1050.5, 2050.5, false});
  points.push_back({line++, -5000, 2100, true});   // west
  points.push_back({line++, 9000, 2100, true});    // east
  points.push_back({line++, 1100, -7000, false});  // south, unconverted
  points.push_back({line++, 1100, 8000, true});    // north
  points.push_back({line++, std::numeric_limits<double>::infinity(), 0, true});
  const std::size_t count = points.size();

  const double cell = 10;
  const std::vector<std::size_t> kept = Decimate(points, cell);
  ASSERT_FALSE(kept.empty());
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
  // The cluster covers 20 x 20 cells; the unconverted point and the
  // outliers add one each.
  EXPECT_EQ(kept.size(), 400u + 1 + 4);
  for (std::size_t k : {count - 6, count - 5, count - 4, count - 3, count - 2}) {
    EXPECT_NE(std::find(kept.begin(), kept.end(), k), kept.end()) << "line " << points[k].line;
  }
  EXPECT_EQ(std::find(kept.begin(), kept.end(), count - 1), kept.end()) << "no coordinates, not drawn";

  const GridBox box = BoundsOf(points);
  std::set<std::tuple<long long, long long, bool>> all, shown;
  for (std::size_t i = 0; i + 1 < count; ++i) all.insert(CellOf(points[i], box, cell));
  for (std::size_t i : kept) shown.insert(CellOf(points[i], box, cell));
  EXPECT_EQ(all, shown) << "every cell and colour still shows";
}

TEST(PlotThinning, BoundsLeaveOutPointsWithoutCoordinates) {
  const GridBox box = BoundsOf(ThreePoints());
  EXPECT_FALSE(box.empty);
  EXPECT_EQ(box.minEast, 100);
  EXPECT_EQ(box.maxEast, 110);
  EXPECT_EQ(box.minNorth, 100);
  EXPECT_EQ(box.maxNorth, 100);
  EXPECT_TRUE(BoundsOf({}).empty);
  EXPECT_TRUE(Decimate({}, 1).empty());
}


// A run whose point on line 3 was too wide for its field (its "position"
// some 5000 km off) and whose point on line 5 holds no coordinates.
std::vector<RunPoint> RunWithAFarFailure() {
  return {{1, 500000, 6000000, true},
          {2, 501000, 6000500, true},
          {3, 5500000, -2000000, false},
          {4, 500500, 6000250, true},
          {5, std::numeric_limits<double>::quiet_NaN(), 6000000, true}};
}

TEST(PlotPlacing, OnlyConvertedPointsArePlacedAndFitted) {
  const std::vector<RunPoint> placed = PlacedPoints(RunWithAFarFailure());
  std::vector<std::int64_t> lines;
  for (const RunPoint& p : placed) lines.push_back(p.line);
  EXPECT_EQ(lines, (std::vector<std::int64_t>{1, 2, 4})) << "in input order, converted and finite only";
  // The fit is that of the block alone: 0.9 pixels a metre, as kFitted.
  const PlotMapping fitted = PlotMapping::Fit(BoundsOf(placed), 1000, 600, 50);
  EXPECT_NEAR(fitted.pixelsPerMetre(), 0.9, 1e-12);
  EXPECT_NEAR(fitted.centre().east, 500500, 1e-6);
  EXPECT_NEAR(fitted.centre().north, 6000250, 1e-6);
  EXPECT_TRUE(PlacedPoints({{1, 0, 0, false}}).empty());
}

TEST(PlotPlacing, TheLinesNotPlacedAreListedWithTheirReasons) {
  const std::vector<LineReport> two{{3, std::string(kTooWide)}, {9, std::string(kUnsolvedReason)}};
  struct Case {
    const char* source;
    std::vector<LineReport> reports;
    std::int64_t leftOut;
    std::vector<std::string> list;
  } cases[] = {
      {"a clean run lists nothing", {}, 0, {}},
      {"each line with its number and reason, in order",
       two,
       0,
       {"Line 3: failed: a value is too wide for its field (written as *)",
        "Line 9: unsolved: E,N cannot be solved to latitude and longitude (not written)"}},
      {"one left out of the report", {{3, "failed: x"}}, 1, {"Line 3: failed: x", "and 1 more line"}},
      {"many left out", {{3, "failed: x"}}, 12, {"Line 3: failed: x", "and 12 more lines"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(NotPlacedList(c.reports, c.leftOut), c.list);
  }
}

TEST(PlotLabels, GridLabelsStayClearOfTheScaleBarAndNorthMark) {
  // A 400 x 300 drawing, a 100 px bar, text 15 px high: the bar's box runs
  // from x 10 to 122 and y 246 to 279; the north mark's from 363 to 381
  // across, 13 to 52 down.
  const ScaleBarPlace bar = PlaceScaleBar(300, 100, 15);
  const NorthMarkPlace north = PlaceNorthMark(400, 15);
  EXPECT_EQ(bar.box.left, 10);
  EXPECT_EQ(bar.box.right, 122);
  EXPECT_EQ(bar.box.top, 246);
  EXPECT_EQ(bar.box.bottom, 279);
  const std::vector<ScreenRect> marks{bar.box, north.box};
  struct Case {
    const char* source;
    ScreenRect label;
    bool fits;
  } cases[] = {
      {"a northing label at the left edge above the bar", {1, 200, 60, 215}, true},
      {"a northing label level with the bar", {1, 250, 60, 265}, false},
      {"a northing label touching the bar's top edge", {1, 231, 60, 246}, true},
      {"a northing label reaching one pixel into the bar", {1, 232, 60, 247}, false},
      {"an easting label below the bar", {130, 282, 190, 297}, true},
      {"a label under the north mark", {350, 20, 370, 35}, false},
      {"a label off the right edge", {380, 100, 401, 115}, false},
      {"a label above the top", {100, -1, 150, 14}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(LabelFits(c.label, 400, 300, marks), c.fits);
  }
}

TEST(PlotLabels, DigitsOfALineNumber) {
  const std::pair<std::int64_t, int> cases[] = {{0, 1}, {7, 1}, {10, 2}, {999, 3}, {1000000, 7}, {-12, 3}};
  for (const auto& [line, digits] : cases) EXPECT_EQ(DigitsOf(line), digits) << line;
}

// Points labelled in a 400 x 300 drawing at one pixel a metre, the grid's
// (0, 0) at the top-left corner: east is x, north is -y.
struct LabelRun {
  std::vector<RunPoint> points;
  PlotMapping mapping{1, GridPoint{200, -150}, 400, 300};
  std::vector<std::size_t> order;
  explicit LabelRun(std::vector<RunPoint> p) : points(std::move(p)), order(EastOrder(points)) {}
  std::vector<PointLabel> Place(const std::vector<ScreenRect>& keepClear, std::size_t most) const {
    return PlacePointLabels(points, order, mapping, 7, 11, 3, keepClear, most);
  }
};

TEST(PlotLabels, PointsAreNamedOnlyWhenFewAreInViewAndNoLabelHidesAnother) {
  // Line 1 in the open; line 2 at the right edge (its label goes left);
  // line 3 eight pixels right of line 1 (above it, either side, its label
  // would cover line 1's, so it goes below); line 40
  // just under the kept-clear box; line 5 out of view.
  const LabelRun run({{1, 100, -100, true},
                      {2, 398, -100, true},
                      {3, 108, -100, true},
                      {40, 200, -226, true},
                      {5, 1000, -100, true}});
  const std::vector<ScreenRect> keepClear{{150, 180, 300, 220}};
  const std::vector<PointLabel> labels = run.Place(keepClear, 4);
  std::vector<std::int64_t> named;
  for (const PointLabel& l : labels) named.push_back(run.points[l.index].line);
  EXPECT_EQ(named, (std::vector<std::int64_t>{1, 2, 3, 40}));
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const PointLabel& l = labels[i];
    SCOPED_TRACE("line " + std::to_string(run.points[l.index].line));
    EXPECT_TRUE(LabelFits(l.box, 400, 300, keepClear));
    EXPECT_EQ(l.box.right - l.box.left, DigitsOf(run.points[l.index].line) * 7 + 2);
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlaps(l.box, labels[j].box));
  }
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_GT(labels[0].x, 100) << "line 1: right of its dot";
  EXPECT_LT(labels[0].y, 100) << "line 1: above it";
  EXPECT_LT(labels[1].box.right, 398) << "line 2: left of its dot, at the edge";
  EXPECT_GT(labels[2].y, 100) << "line 3: below, the room above taken by line 1";
  EXPECT_GT(labels[3].y, 226) << "line 40: below, the room above kept clear";

  EXPECT_TRUE(run.Place(keepClear, 3).empty()) << "four points in view, three may be named";
}

}  // namespace
}  // namespace zomerak::testing
