// Matching an imported datum against the spheroid table: the floors of each
// field, and which entry an import is proposed.
#include "conversion/spheroid_match.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zomerak {
namespace {

// The shipped OSGB36 entry (EPSG:1314, position vector).
Spheroid Osgb36() {
  Spheroid s = BlankSpheroid();
  SetText(s.name, "Airy 1830 / OSGB36");
  s.semiMajorAxis = 6377563.396;
  s.inverseFlattening = 299.3249646;
  s.toWgs84 = {446.448, -125.157, 542.06, 0.15, 0.247, 0.842, -20.489};
  return s;
}

// The shipped AGD84 entry, a datum no map system uses.
Spheroid Agd84() {
  Spheroid s = BlankSpheroid();
  SetText(s.name, "ANS / AGD84");
  s.semiMajorAxis = 6378160;
  s.inverseFlattening = 298.25;
  s.toWgs84 = {-117.763, -51.51, 139.061, 0.292, 0.443, 0.277, -0.191};
  return s;
}

// Field 0 semi-major axis, 1 inverse flattening, 2..8 toWgs84[0..6].
double& Field(Spheroid& s, int field) {
  if (field == 0) return s.semiMajorAxis;
  if (field == 1) return s.inverseFlattening;
  return s.toWgs84[static_cast<std::size_t>(field - 2)];
}

struct MatchCase {
  const char* what;
  int field;
  double change;  // added to the field of the second spheroid
  bool same;
};

TEST(SameDatum, EachFieldWithinItsFloor) {
  const double invF = 299.3249646;
  const MatchCase cases[] = {
      {"identical", 0, 0, true},
      {"rZ as PROJ returns it (0.8419999999999999)", 7, std::nextafter(0.842, 0.0) - 0.842, true},
      {"a within 0.1 mm", 0, 0.9e-4, true},
      {"a off by 0.2 mm", 0, 2e-4, false},
      {"a off by 1 m", 0, -1, false},
      {"1/f within 1e-9 relative", 1, 0.9e-9 * invF, true},
      {"1/f off by 2e-9 relative", 1, -2e-9 * invF, false},
      {"dX within 0.1 mm", 2, -0.9e-4, true},
      {"dY off by 0.2 mm", 3, 2e-4, false},
      {"dZ off by 1 mm", 4, -1e-3, false},
      {"rX within 1e-6 arc-second", 5, 0.9e-6, true},
      {"rY off by 2e-6 arc-second", 6, -2e-6, false},
      {"rZ off by 0.001 arc-second", 7, 1e-3, false},
      {"scale within 1e-6 ppm", 8, -0.9e-6, true},
      {"scale off by 2e-6 ppm", 8, 2e-6, false},
      {"not a number", 5, std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Spheroid stored = Osgb36();
    Spheroid imported = Osgb36();
    SetText(imported.name, "OSGB36");  // names are not compared
    Field(imported, c.field) += c.change;
    EXPECT_EQ(SameDatum(stored, imported), c.same);
    EXPECT_EQ(SameDatum(imported, stored), c.same);
  }
  EXPECT_FALSE(SameDatum(Osgb36(), Agd84()));
}

// The shipped case: AGD84 at 9 and OSGB36 at 10, OSGB36 imported with its
// last bits off. The identical entry is proposed, not the unused AGD84.
TEST(ProposedSpheroidEntry, SameDatumThenUnusedThenCurrent) {
  SpheroidTable table{};
  for (Spheroid& s : table) {
    s = Agd84();
    s.semiMajorAxis = 6378000;  // 30 distinct datums
  }
  for (int i = 0; i < kTableSize; ++i) table[static_cast<std::size_t>(i)].toWgs84[0] = i;
  table[8] = Agd84();
  table[9] = Osgb36();
  MapSystemTable systems{};
  for (int i = 0; i < kTableSize; ++i) {
    // Map system i uses entry i, but map system 9 uses entry 1: no map
    // system uses entry 9.
    systems[static_cast<std::size_t>(i)].spheroidIndex = static_cast<std::int16_t>(i == 8 ? 1 : i + 1);
  }
  Spheroid imported = Osgb36();
  imported.toWgs84[5] = 0.8419999999999999;
  EXPECT_EQ(EntryWithSameDatum(table, imported), 10);
  EXPECT_EQ(ProposedSpheroidEntry(table, systems, imported, 3), 10);

  Spheroid other = Osgb36();
  other.toWgs84[0] += 1;
  EXPECT_EQ(EntryWithSameDatum(table, other), 0);
  EXPECT_EQ(ProposedSpheroidEntry(table, systems, other, 3), 9);  // no map system uses AGD84

  // Every entry in use (entry 30 by map system 1 alone): the entry only the
  // redefined map system uses is free; with none such, the current entry.
  systems[8].spheroidIndex = 9;
  systems[29].spheroidIndex = 1;
  systems[0].spheroidIndex = 30;
  EXPECT_EQ(ProposedSpheroidEntry(table, systems, other, 3, 1), 30);
  EXPECT_EQ(ProposedSpheroidEntry(table, systems, other, 3), 3);
  EXPECT_EQ(ProposedSpheroidEntry(table, systems, other, 0), 1);
}

TEST(MapSystemsUsing, ListsTheOthersByNumberAndName) {
  MapSystemTable systems{};
  for (MapSystem& m : systems) {
    m = BlankMapSystem();
    m.spheroidIndex = 1;
  }
  systems[4].spheroidIndex = 10;
  SetText(systems[4].name, "OSGB36 / British National Grid");
  systems[11].spheroidIndex = 10;
  SetText(systems[11].name, "");
  systems[29].spheroidIndex = 10;
  EXPECT_EQ(MapSystemsUsing(systems, 10), (std::vector<int>{5, 12, 30}));
  EXPECT_EQ(MapSystemsUsing(systems, 10, 30), (std::vector<int>{5, 12}));
  EXPECT_TRUE(MapSystemsUsing(systems, 9).empty());
  EXPECT_EQ(MapSystemListText(systems, {5, 12}), "5 OSGB36 / British National Grid, 12");
  EXPECT_EQ(MapSystemListText(systems, {}), "");
}

}  // namespace
}  // namespace zomerak
