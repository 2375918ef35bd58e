// The GTX reader and lookup on made-up grids: values at nodes, mid-cell and
// edges, points outside, the wrap of a global grid across its seam, cells
// touching a node without a value, and every kind of damage refused with its
// reason.
#include "conversion/gtx_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "conversion/grid_file_error.h"
#include "core/angles.h"
#include "grid_fixtures.h"

namespace zomerak {
namespace {

using testing::GtxBytes;
using testing::PutWord;
using testing::TestHeight;

constexpr double kTolerance = 1e-9;  // metres; the test values are exact in float

struct ValueCase {
  const char* where;
  double latDeg, lonDeg;
  double i, j;  // expected fractional node position (column, row)
};

// 4 rows from 40 N by 0.5, 5 columns from 5 W by 0.25 (to 4 W); the node of
// row 3, column 4 (41.5 N, 4 W) has no value.
std::string Regional() { return GtxBytes(40, -5, 0.5, 0.25, 4, 5, {{3, 4}}); }

const ValueCase kRegional[] = {
    {"south-west corner node", 40, -5, 0, 0},
    {"node row 2 column 2", 41, -4.5, 2, 2},
    {"mid-cell", 40.25, -4.875, 0.5, 0.5},
    {"a quarter and three quarters in", 40.375, -4.9375, 0.25, 0.75},
    {"north edge, away from the empty node", 41.5, -4.875, 0.5, 3},
    {"east edge, away from the empty node", 40.25, -4, 4, 0.5},
    {"south edge just outside by 1e-7 degree", 40 - 1e-7, -4.5, 2, 0},
    {"longitude as 0..2pi", 40.25, 355.125, 0.5, 0.5},
};

TEST(GtxGrid, InterpolatesARegionalGrid) {
  const GtxGrid grid = ReadGtxBytes(Regional(), "small.gtx");
  EXPECT_FALSE(grid.global);
  for (const ValueCase& c : kRegional) {
    SCOPED_TRACE(c.where);
    const std::optional<double> v = GtxValue(grid, c.latDeg * RadPerDeg, c.lonDeg * RadPerDeg);
    ASSERT_TRUE(v.has_value());
    EXPECT_NEAR(*v, TestHeight(c.i, c.j), kTolerance);
  }
}

TEST(GtxGrid, GivesNothingOutsideOrBesideAnEmptyNode) {
  const GtxGrid grid = ReadGtxBytes(Regional(), "small.gtx");
  const struct {
    const char* where;
    double latDeg, lonDeg;
  } cases[] = {
      {"south by 1e-4 degree", 40 - 1e-4, -4.5},
      {"north", 41.6, -4.5},
      {"west by 1e-4 degree", 40.5, -5 - 1e-4},
      {"east", 40.5, -3.9},
      {"the cell south-west of the empty node", 41.25, -4.125},
      {"the empty node itself", 41.5, -4},
      {"on the edge shared with the empty node's cell", 41.5, -4.2},
      {"latitude not a number", std::numeric_limits<double>::quiet_NaN(), -4.5},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(GtxValue(grid, c.latDeg * RadPerDeg, c.lonDeg * RadPerDeg).has_value()) << c.where;
  }
  // The node west of the empty one, reached from the cell to its west, has its value.
  const std::optional<double> west = GtxValue(grid, 41.25 * RadPerDeg, -4.375 * RadPerDeg);
  ASSERT_TRUE(west.has_value());
  EXPECT_NEAR(*west, TestHeight(2.5, 2.5), kTolerance);
}

TEST(GtxGrid, AGlobalGridWrapsAcrossItsSeam) {
  // 3 rows from 90 S by 90, 4 columns from 180 W by 90: the last column
  // (90 E) meets the first (180 W) across the seam.
  const GtxGrid grid = ReadGtxBytes(GtxBytes(-90, -180, 90, 90, 3, 4), "globe.gtx");
  EXPECT_TRUE(grid.global);
  const ValueCase cases[] = {
      {"half way from 90 E to the seam", 0, 135, 3.5, 1},
      {"the seam as 180 E", 0, 180, 4, 1},  // column 4 is column 0 again
      {"the seam as 180 W", 45, -180, 0, 1.5},
      {"just east of 180 W", 0, -135, 0.5, 1},
      {"a quarter west of the seam, as 0..2pi", -45, 157.5 + 360, 3.75, 0.5},
      {"the north pole", 90, 10, (180 + 10) / 90.0, 2},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.where);
    const std::optional<double> v = GtxValue(grid, c.latDeg * RadPerDeg, c.lonDeg * RadPerDeg);
    ASSERT_TRUE(v.has_value());
    // Across the seam the next column is column 0: the values of column 4
    // there are those of column 0.
    if (c.i > 3) {
      const double f = c.i - 3;
      const double a = TestHeight(3, c.j), b = TestHeight(0, c.j);
      EXPECT_NEAR(*v, a + f * (b - a), kTolerance);
    } else {
      EXPECT_NEAR(*v, TestHeight(c.i, c.j), kTolerance);
    }
  }
}

struct DamageCase {
  const char* damage;
  std::function<void(std::string&)> spoil;
  const char* reason;
};

const DamageCase kDamage[] = {
    {"empty file", [](std::string& b) { b.clear(); }, "the file ends inside the header"},
    {"cut in the header", [](std::string& b) { b.resize(39); }, "the file ends inside the header"},
    {"cut in the last value", [](std::string& b) { b.resize(b.size() - 1); }, "4 x 5 nodes; the file ends after 19"},
    {"more rows than values", [](std::string& b) { PutWord<std::int32_t>(b, 32, 5, true); }, "the file ends after 20"},
    {"rows and columns whose product overflows 32 bits",
     [](std::string& b) {
       PutWord<std::int32_t>(b, 32, 2147483647, true);
       PutWord<std::int32_t>(b, 36, 2147483647, true);
     },
     "the file ends after 20"},
    {"negative rows", [](std::string& b) { PutWord<std::int32_t>(b, 32, -4, true); }, "at least 2 of each needed"},
    {"one column", [](std::string& b) { PutWord<std::int32_t>(b, 36, 1, true); }, "at least 2 of each needed"},
    {"zero latitude step", [](std::string& b) { PutWord<double>(b, 16, 0.0, true); }, "a step is not"},
    {"negative longitude step", [](std::string& b) { PutWord<double>(b, 24, -0.25, true); }, "a step is not"},
    {"longitude step not a number",
     [](std::string& b) { PutWord<double>(b, 24, std::numeric_limits<double>::quiet_NaN(), true); }, "a step is not"},
    {"south not a number",
     [](std::string& b) { PutWord<double>(b, 0, std::numeric_limits<double>::quiet_NaN(), true); },
     "the lower-left corner is not"},
    {"west infinite", [](std::string& b) { PutWord<double>(b, 8, std::numeric_limits<double>::infinity(), true); },
     "the lower-left corner is not"},
    {"rows running past the pole", [](std::string& b) { PutWord<double>(b, 16, 90.0, true); },
     "cover more than the globe"},
};

TEST(GtxGrid, RefusesEachKindOfDamageWithItsReason) {
  for (const DamageCase& c : kDamage) {
    SCOPED_TRACE(c.damage);
    std::string bytes = Regional();
    c.spoil(bytes);
    try {
      ReadGtxBytes(bytes, "damaged.gtx");
      ADD_FAILURE() << "read without a refusal";
    } catch (const GridFileError& e) {
      EXPECT_EQ(e.file(), "damaged.gtx");
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
    }
  }
}

}  // namespace
}  // namespace zomerak
