// The NTv2 reader and lookup on a made-up two-level file in both byte
// orders: values at nodes, mid-cell, edges and the child's boundary, points
// outside, and every kind of damage refused with its reason.
#include "conversion/ntv2_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

#include "conversion/grid_file_error.h"
#include "core/angles.h"
#include "grid_fixtures.h"

namespace zomerak {
namespace {

using testing::PutText;
using testing::PutWord;
using testing::TestLatShift;
using testing::TestLonShift;
using testing::TwoLevelGrid;

// 1e-9 seconds of arc: the test values are exact in float.
constexpr double kTolerance = 1e-9 * RadPerSec;

// The expected position counts in cells of the sub-grid that answers, not of the parent. A child
// row therefore measures from 9.5 E and 50.5 N: for the child node, longitude 9.5 - 1/6 is one 10'
// step west, i = 1, and latitude 50.5 + 2/12 is two 5' steps north, j = 2. The offset goes to
// TestLatShift and TestLonShift with i and j and tells the two grids' values apart.
struct LookupCase {
  const char* where;
  double latDeg, lonDeg;  // east positive
  double i, j;            // expected fractional node position (column from the east, row)
  double offset;          // 0 the parent, 10 the child
};

// Parent: 50..51 N by 15', 10 E (column 0) .. 8 E by 30'. Child: 50.5..50.75 N
// by 5', 9.5 E (column 0) .. 9 E by 10'.
const LookupCase kLookups[] = {
    {"parent node, row 1 column 2", 50.25, 9.0, 2, 1, 0},
    {"parent mid-cell", 50.125, 9.75, 0.5, 0.5, 0},
    {"parent cell, a quarter and three quarters in", 50.0 + 0.75 * 0.25, 10 - 0.25 * 0.5, 0.25, 0.75, 0},
    {"south-east corner node", 50.0, 10.0, 0, 0, 0},
    {"north-west corner on both edges", 51.0, 8.0, 4, 4, 0},
    {"north edge mid-cell", 51.0, 8.25, 3.5, 4, 0},
    {"west edge just outside by 1e-7 degree takes the edge", 50.6, 8.0 - 1e-7, 4, 2.4, 0},
    {"child node", 50.5 + 2.0 / 12, 9.5 - 1.0 / 6, 1, 2, 10},
    {"child mid-cell", 50.5 + 1.5 / 12, 9.5 - 2.5 / 6, 2.5, 1.5, 10},
    {"child south boundary: the child wins", 50.5, 9.25, 1.5, 0, 10},
    {"child west boundary corner", 50.75, 9.0, 3, 3, 10},
    {"just outside the child: the parent", 50.75 + 1e-4, 9.2, (10 - 9.2) / 0.5, (0.75 + 1e-4) * 4, 0},
};

struct OutsideCase {
  const char* where;
  double latDeg, lonDeg;
};

// The rows 1e-4 degree out (0.36 seconds of arc) limit the edge tolerance from above: kLookups
// takes a point 1e-7 degree past the west edge, so a lookup must accept the one and refuse the
// other. A NaN latitude compares false with both bounds, so a check that asks whether the point is
// below or above them would let it in.
const OutsideCase kOutside[] = {
    {"south of the grid by 1e-4 degree", 50.0 - 1e-4, 9.0},
    {"north of the grid", 51.01, 9.0},
    {"west of the grid by 1e-4 degree", 50.5, 8.0 - 1e-4},
    {"east of the grid", 50.5, 10.2},
    {"far away", -33.0, 151.0},
    {"not a number", std::numeric_limits<double>::quiet_NaN(), 9.0},
};

// The parameter is the byte order handed to Ntv2Bytes, true for big-endian. The reader is given
// only the bytes and a name, so it has to find the order itself, and the expectations are the same
// for both.
class Ntv2ByteOrder : public ::testing::TestWithParam<bool> {};

TEST_P(Ntv2ByteOrder, ReadsTheHeadersOfBothSubGrids) {
  const Ntv2Grid grid = ReadNtv2Bytes(testing::Ntv2Bytes(TwoLevelGrid(), GetParam()), "two.gsb");
  // Fatal, because the lines below index both elements.
  ASSERT_EQ(grid.subGrids.size(), 2u);
  EXPECT_EQ(grid.subGrids[0].name, "PARENT");
  // -1 stands for a sub-grid without a parent; otherwise parentIndex is a position in subGrids, as
  // the child's 0 shows.
  EXPECT_EQ(grid.subGrids[0].parentIndex, -1);
  // Both edges carry nodes: one degree by 15' is four steps and five rows, two degrees by 30' four
  // steps and five columns.
  EXPECT_EQ(grid.subGrids[0].rows, 5);
  EXPECT_EQ(grid.subGrids[0].columns, 5);
  EXPECT_EQ(grid.subGrids[1].name, "CHILD");
  EXPECT_EQ(grid.subGrids[1].parent, "PARENT");
  EXPECT_EQ(grid.subGrids[1].parentIndex, 0);
  // 15' by 5' and 30' by 10' are three steps each, so four nodes each way.
  EXPECT_EQ(grid.subGrids[1].rows, 4);
  EXPECT_EQ(grid.subGrids[1].columns, 4);
}

TEST_P(Ntv2ByteOrder, InterpolatesInTheMostDetailedSubGrid) {
  const Ntv2Grid grid = ReadNtv2Bytes(testing::Ntv2Bytes(TwoLevelGrid(), GetParam()), "two.gsb");
  for (const LookupCase& c : kLookups) {
    SCOPED_TRACE(c.where);
    // A longitude a whole turn off names the same place, so the lookup has to bring it into the
    // grid's range before it compares bounds.
    for (const double turn : {0.0, TwoPi, -TwoPi}) {
      const std::optional<Shift> s = Ntv2Shift(grid, c.latDeg * RadPerDeg, c.lonDeg * RadPerDeg + turn);
      ASSERT_TRUE(s.has_value());
      // The fixture's formula works in seconds of arc and takes fractional positions, so one
      // expression gives the expected shift at nodes and between them.
      EXPECT_NEAR(s->latitude, TestLatShift(c.i, c.j, c.offset) * RadPerSec, kTolerance);
      // Stored positive west, given positive east.
      EXPECT_NEAR(s->longitude, -TestLonShift(c.i, c.j, c.offset) * RadPerSec, kTolerance);
    }
  }
}

TEST_P(Ntv2ByteOrder, GivesNothingOutsideEverySubGrid) {
  const Ntv2Grid grid = ReadNtv2Bytes(testing::Ntv2Bytes(TwoLevelGrid(), GetParam()), "two.gsb");
  for (const OutsideCase& c : kOutside) {
    EXPECT_FALSE(Ntv2Shift(grid, c.latDeg * RadPerDeg, c.lonDeg * RadPerDeg).has_value()) << c.where;
  }
}

// The generator names the runs, so a failure reports BigEndian or LittleEndian instead of a bare
// index.
INSTANTIATE_TEST_SUITE_P(BothOrders, Ntv2ByteOrder, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "BigEndian" : "LittleEndian"; });

// The grid's longitudes run past 180 degrees, from 180.5 E down to 179 E, so no comparison of
// plain -180..180 longitudes can find a point in it. The span is 5400 seconds by 1800, three steps
// and four columns.
TEST(Ntv2Grid, ASubGridAcrossTheAntimeridianHoldsBothSides) {
  // 179.5 W (E_LONG -649800, positive west) to 179 E (W_LONG -644400) by 30'.
  const std::vector<testing::TestSubGrid> grids = {{"SEAM", "NONE", 0, 3600, -649800, -644400, 1800, 1800, 0}};
  const Ntv2Grid grid = ReadNtv2Bytes(testing::Ntv2Bytes(grids, false), "seam.gsb");
  // i counts 30' steps west from 180.5 E: 179.75 gives (180.5 - 179.75) / 0.5 = 1.5, and -179.75,
  // which is 180.25, gives 0.5. The rows 180.25 and 179.75 - 360 repeat those two places a turn
  // away; the last two are the edges.
  struct {
    double lonDeg, i;
  } const points[] = {{179.75, 1.5}, {-179.75, 0.5}, {180.25, 0.5}, {179.75 - 360, 1.5}, {-179.5, 0}, {179.0, 3}};
  for (const auto& p : points) {
    SCOPED_TRACE(p.lonDeg);
    const std::optional<Shift> s = Ntv2Shift(grid, 0.5 * RadPerDeg, p.lonDeg * RadPerDeg);
    ASSERT_TRUE(s.has_value());
    // Latitude 0.5 degree is 1800 seconds, one step above the equator, hence row 1 for each point.
    EXPECT_NEAR(s->latitude, TestLatShift(p.i, 1, 0) * RadPerSec, kTolerance);
    EXPECT_NEAR(s->longitude, -TestLonShift(p.i, 1, 0) * RadPerSec, kTolerance);
  }
  // Both points lie 0.1 degree beyond an edge, one on each side, so bringing the longitude into
  // range must not pull in neighbours of the seam.
  EXPECT_FALSE(Ntv2Shift(grid, 0.5 * RadPerDeg, -179.4 * RadPerDeg).has_value());
  EXPECT_FALSE(Ntv2Shift(grid, 0.5 * RadPerDeg, 178.9 * RadPerDeg).has_value());
}

// Offsets in the one-sub-grid little-endian file of OneGrid.
constexpr std::size_t kSub = 176;
// Byte position of a header record's value: records are 16 bytes, an 8-byte label and then the
// value. GS_COUNT is record 10, so its value is at 176 + 160 + 8 = 344.
std::size_t SubValue(int record) { return kSub + 16 * static_cast<std::size_t>(record) + 8; }

// The parent alone, 5 by 5, so the file holds 25 nodes and nothing follows them.
std::vector<testing::TestSubGrid> OneGrid() { return {TwoLevelGrid()[0]}; }

struct DamageCase {
  const char* damage;
  // Changes the bytes in place, by overwriting a value or by shortening the file.
  std::function<void(std::string&)> spoil;
  const char* reason;  // a part of the refusal's reason
};

// Each row damages one thing in an otherwise good file, so the reason must come from the check
// meant for it. N_LAT 183700 leaves 3700 seconds over S_LAT 180000, not a multiple of 900. Node
// records are 16 bytes and follow a 176-byte sub-grid header; node 8 in the message is the record
// at index 7, as the message counts from 1.
const DamageCase kDamage[] = {
    {"empty file", [](std::string& b) { b.clear(); }, "the file ends inside the overview header"},
    {"cut inside the overview", [](std::string& b) { b.resize(100); }, "the file ends inside the overview header"},
    {"not NTv2", [](std::string& b) { PutText(b, 0, "HEADER"); }, "not an NTv2 file"},
    {"NUM_OREC 12", [](std::string& b) { PutWord<std::int32_t>(b, 8, 12, false); }, "NUM_OREC is not 11"},
    {"NUM_SREC 10", [](std::string& b) { PutWord<std::int32_t>(b, 24, 10, false); }, "NUM_SREC is not 11"},
    {"NUM_FILE 0", [](std::string& b) { PutWord<std::int32_t>(b, 40, 0, false); }, "NUM_FILE is 0"},
    {"NUM_FILE negative", [](std::string& b) { PutWord<std::int32_t>(b, 40, -5, false); }, "NUM_FILE is -5"},
    {"NUM_FILE beyond the file", [](std::string& b) { PutWord<std::int32_t>(b, 40, 1000000000, false); },
     "more sub-grids than the file has room for"},
    {"NUM_FILE one more than there are", [](std::string& b) { PutWord<std::int32_t>(b, 40, 2, false); },
     "the file ends inside a sub-grid header"},
    {"GS_TYPE MINUTES", [](std::string& b) { PutText(b, 56, "MINUTES"); }, "only SECONDS is read"},
    {"a sub-grid label overwritten", [](std::string& b) { PutText(b, kSub + 16 * 6, "EAST"); },
     "where E_LONG belongs"},
    {"GS_COUNT one short", [](std::string& b) { PutWord<std::int32_t>(b, SubValue(10), 24, false); },
     "GS_COUNT is 24 where its bounds and increments give 25 nodes"},
    {"GS_COUNT negative", [](std::string& b) { PutWord<std::int32_t>(b, SubValue(10), -25, false); }, "GS_COUNT is -25"},
    {"N_LAT off the increments", [](std::string& b) { PutWord<double>(b, SubValue(5), 183700.0, false); },
     "latitude span is not a whole number of increments"},
    {"N_LAT south of S_LAT", [](std::string& b) { PutWord<double>(b, SubValue(5), 170000.0, false); },
     "latitude steps"},
    {"W_LONG equal to E_LONG", [](std::string& b) { PutWord<double>(b, SubValue(7), -36000.0, false); },
     "longitude steps"},
    {"LAT_INC zero", [](std::string& b) { PutWord<double>(b, SubValue(8), 0.0, false); },
     "an increment is not a positive number"},
    {"LONG_INC negative", [](std::string& b) { PutWord<double>(b, SubValue(9), -1800.0, false); },
     "an increment is not a positive number"},
    {"LONG_INC not a number",
     [](std::string& b) { PutWord<double>(b, SubValue(9), std::numeric_limits<double>::quiet_NaN(), false); },
     "an increment is not a positive number"},
    {"S_LAT not a number",
     [](std::string& b) { PutWord<double>(b, SubValue(4), std::numeric_limits<double>::quiet_NaN(), false); },
     "a bound is not"},
    {"E_LONG infinite",
     [](std::string& b) { PutWord<double>(b, SubValue(6), -std::numeric_limits<double>::infinity(), false); },
     "a bound is not"},
    {"increments so fine the node count would overflow",
     [](std::string& b) {
       // 3600 / 0.0009 and 7200 / 0.0018 are four million steps each, so the bounds still fit the
       // increments, but the product, about 1.6e13 nodes, is beyond 32 bits. The reader must
       // compare it with GS_COUNT 25 without wrapping.
       PutWord<double>(b, SubValue(8), 0.0009, false);
       PutWord<double>(b, SubValue(9), 0.0018, false);
     },
     "GS_COUNT is 25 where"},
    {"cut in the last node", [](std::string& b) { b.resize(kSub + 176 + 16 * 25 - 1); },
     "the file ends inside the shifts of a sub-grid"},
    {"cut after the sub-grid header", [](std::string& b) { b.resize(kSub + 176); },
     "the file ends inside the shifts of a sub-grid"},
    {"a shift not a number",
     [](std::string& b) { PutWord<float>(b, kSub + 176 + 16 * 7 + 4, std::numeric_limits<float>::quiet_NaN(), false); },
     "the shift of node 8 is not a number"},
    {"a parent no sub-grid is", [](std::string& b) { PutText(b, kSub + 24, "ELSEWHER"); },
     "names parent ELSEWHER, which no sub-grid before it is"},
};

TEST(Ntv2Grid, RefusesAChildReachingOutsideItsParent) {
  std::vector<testing::TestSubGrid> grids = TwoLevelGrid();
  // The new edge is 300 seconds past the parent's 183600. The child's span becomes 183900 - 181800
  // = 2100 seconds, seven whole steps, so the check on increments passes and the one against the
  // parent decides.
  grids[1].north = 183900;  // 15' north of the parent's 51 N
  try {
    ReadNtv2Bytes(testing::Ntv2Bytes(grids, false), "child.gsb");
    // Reached only when nothing was thrown. Another exception type is not caught here and fails
    // the test too.
    ADD_FAILURE() << "read without a refusal";
  } catch (const GridFileError& e) {
    EXPECT_EQ(e.reason(), "sub-grid CHILD reaches outside its parent PARENT");
  }
}

TEST(Ntv2Grid, RefusesEachKindOfDamageWithItsReason) {
  for (const DamageCase& c : kDamage) {
    SCOPED_TRACE(c.damage);
    // Built anew for each row, since spoil changes it.
    std::string bytes = testing::Ntv2Bytes(OneGrid(), false);
    c.spoil(bytes);
    try {
      ReadNtv2Bytes(bytes, "damaged.gsb");
      ADD_FAILURE() << "read without a refusal";
    } catch (const GridFileError& e) {
      EXPECT_EQ(e.file(), "damaged.gsb");
      // A part is enough here, so a reason may carry more detail than the table quotes.
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
      EXPECT_EQ(std::string(e.what()), "damaged.gsb: " + e.reason());
    }
  }
}

TEST(Ntv2Grid, ReadsAFileAndNamesAMissingOne) {
  const std::string path = ::testing::TempDir() + "zomerak_two.gsb";
  const std::string bytes = testing::Ntv2Bytes(TwoLevelGrid(), true);
  // Binary mode, as a text stream may translate line-feed bytes on some platforms and shift the
  // records.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  // Closing flushes the buffered bytes; the reader opens the file by its path and would otherwise
  // find it short.
  std::fclose(f);
  const Ntv2Grid grid = ReadNtv2(path);
  EXPECT_EQ(grid.name, path);
  EXPECT_EQ(grid.subGrids.size(), 2u);
  // Cleans up and also sets the stage for the second half, where the same path must be refused as
  // missing.
  std::remove(path.c_str());
  try {
    ReadNtv2(path);
    ADD_FAILURE() << "a missing file read";
  } catch (const GridFileError& e) {
    EXPECT_EQ(e.file(), path);
    EXPECT_EQ(e.reason(), "the file cannot be opened");
  }
}

}  // namespace
}  // namespace zomerak
