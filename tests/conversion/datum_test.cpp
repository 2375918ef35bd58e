// Geocentric coordinates and the datum shift through WGS-84.
#include "conversion/datum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/angles.h"
#include "core/fault.h"
#include "support/core_fixtures.h"

namespace zomerak {
namespace {

using testing::Definition;

constexpr double kMicrometre = 1e-6;
constexpr double kTenthMm = 1e-4;

// A prepared Transverse Mercator system on a spheroid (a, 1/f) with the
// seven parameters dX, dY, dZ (m), rX, rY, rZ (arc-seconds), scale (ppm).
PreparedSystem SystemOn(double a, double invF, std::array<double, 7> toWgs84 = {}) {
  SpheroidTable table = testing::TableWith(a, invF);
  table[0].toWgs84 = toWgs84;
  return testing::Prepared(Definition{.projection = kTransverseMercator, .scaleFactor = 0.9996,
                                      .falseEasting = 500000, .falseNorthing = 10000000,
                                      .originLongitude = 147},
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

PointRecord XyzPoint(double x, double y, double z) {
  PointRecord p = BlankPoint();
  p.x = x;
  p.y = y;
  p.z = z;
  return p;
}

// The worked example of the datum shift: a = 6378160, 1/f = 298.25 with
// dX 100, dY -50, dZ 25 m, rX 1", rY -2", rZ 3", 5 ppm into WGS-84.
PreparedSystem WorkedSource() { return SystemOn(6378160, 298.25, {100, -50, 25, 1, -2, 3, 5}); }

TEST(TransformDatum, WorkedExampleToTheDigitsGiven) {
  const PreparedSystem source = WorkedSource();
  const PreparedSystem destination = Wgs84();
  struct Case {
    const char* source;
    Bool16 geoidal;
    double x, y, z, height;
  };
  const Case cases[] = {
      {"worked example, spheroidal heights", kFalse16, -4150161.4614, 2905949.3425, -3861658.8482,
       51.7796},
      {"worked example, geoidal heights", kTrue16, -4150192.7985, 2905971.2848, -3861688.2034, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    PointRecord from = GeoPoint(-37.5, 145, 100);
    PointRecord to = BlankPoint();
    TransformDatum(from, source, to, destination, HeightModeOf(c.geoidal));
    // The source point keeps its own geocentric coordinates.
    EXPECT_NEAR(from.x, -4150235.8872, 0.5e-4);
    EXPECT_NEAR(from.y, 2906026.4536, 0.5e-4);
    EXPECT_NEAR(from.z, -3861638.3869, 0.5e-4);
    EXPECT_NEAR(to.latitude * DegPerRad, -37.500718074, 0.5e-9);
    EXPECT_NEAR(to.longitude * DegPerRad, 145.000231571, 0.5e-9);
    EXPECT_NEAR(to.height, c.height, 0.5e-4);
    EXPECT_NEAR(to.x, c.x, 0.5e-4);
    EXPECT_NEAR(to.y, c.y, 0.5e-4);
    EXPECT_NEAR(to.z, c.z, 0.5e-4);
  }
}

TEST(ShiftToWgs84, WorkedExampleStep) {
  PointRecord p = XyzPoint(-4150235.8872, 2906026.4536, -3861638.3869);
  ShiftToWgs84(p, WorkedSource());
  // The input is itself rounded to 0.1 mm, so the result may be off by two
  // roundings.
  EXPECT_NEAR(p.x, -4150161.4614, 1e-4);
  EXPECT_NEAR(p.y, 2905949.3425, 1e-4);
  EXPECT_NEAR(p.z, -3861658.8482, 1e-4);
}

TEST(GeoToXyz, AgreesWithGeographicLib) {
  struct Case {
    const char* source;
    double lat, lon, h, x, y, z;
  };
  // References: GeographicLib 2.1.2 CartConvert on WGS-84.
  const Case cases[] = {
      {"CartConvert, -37.5 145 100", -37.5, 145, 100, -4150220.796685, 2906015.887074,
       -3861624.974953},
      {"CartConvert, west longitude and 10 km up", -10, -10, 10000, 6196135.529134, -1092545.869913,
       -1101985.029512},
      {"equator at longitude 0", 0, 0, 0, 6378137, 0, 0},
  };
  const PreparedSystem wgs = Wgs84();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    PointRecord p = GeoPoint(c.lat, c.lon, c.h);
    GeoToXyz(p, wgs);
    EXPECT_NEAR(p.x, c.x, kMicrometre);
    EXPECT_NEAR(p.y, c.y, kMicrometre);
    EXPECT_NEAR(p.z, c.z, kMicrometre);
  }
}

TEST(XyzToGeo, AgreesWithGeographicLib) {
  struct Case {
    const char* source;
    double x, y, z, lat, lon, h;
    double tolerance;  // metres: height, and the arc the latitude and longitude errors span
  };
  // References: GeographicLib 2.1.2 CartConvert -r -p 9 on WGS-84 (its
  // longitude moved into 0..360); the X, Y, Z of the rows above the earth are
  // CartConvert's of the round latitude, longitude and height named.
  // b = 6356752.314245179 m.
  const Case cases[] = {
      {"CartConvert, 2.4 km above Victoria", -4152510.1234, 2907289.5678, -3862021.9012,
       -37.48854849733638, 145.00304915389711, 2409.133808797, kMicrometre},
      {"CartConvert, just west of Greenwich", 3980581.0, -111.3, 4966824.5, 51.47780135433605,
       359.99839796746803, -0.148063626, kMicrometre},
      {"CartConvert, on the spheroid at the equator", 6378137, 0, 0, 0, 0, 0, kMicrometre},
      // Heights where one pass of Bowring's formula fell short.
      {"CartConvert of -37.5 145 at 100 km", -4215143.510038356, 2951475.260364592,
       -3922440.241710478, -37.5, 145, 100000.000000001, kTenthMm},
      {"fault fixed: CartConvert of -37.5 145 at 1000 km (one pass: 5 mm)", -4800032.819527115,
       3361019.163886893, -4470325.527818327, -37.5, 145, 1000000, kTenthMm},
      {"fault fixed: CartConvert of 52.25 5.5 at 20,200 km, GNSS (one pass: 5 cm)",
       16204842.861990979, 1560348.895371789, 20991810.978546254, 52.24999999999999, 5.5,
       20200000, kTenthMm},
      {"fault fixed: CartConvert of 45 -120 at 35,786 km, geostationary", -14911057.075195359,
       -25826708.448797747, 29791871.680407707, 45, 240, 35786000, kTenthMm},
      {"fault fixed: CartConvert, 35,484 km up near 10 N 75 E", 10723420, 39793390, 7338490,
       10.10652479881991, 74.91833583431678, 35483707.761637606, kTenthMm},
      {"CartConvert of -89.999999999 200 at 20,200 km, beside the axis", -0.000436254,
       -0.000158784, -26556752.314245179, -89.999999999, 200.00006139816225, 20199999.999999996,
       kTenthMm},
      {"CartConvert of 89.99999 30 at 500 m", 0.967373813, 0.558513531, 6357252.314245082,
       89.99999, 29.99999998478378, 500.000000001, kMicrometre},
      {"fault fixed: CartConvert of 60 10 at 6000 km below the spheroid", 194110.125356972, 34226.852329136,
       304324.711232007, 59.99999999999998, 9.99999999999985, -6000000.000000001, kTenthMm},
      // Near the polar axis.
      {"fault fixed: height by p / cos(phi) was 4 km out 1 um from the axis", 0.000001, 0,
       6356757.314245, 89.99999999999105, 0, 4.999999820, kMicrometre},
      {"fault fixed: 1 mm from the axis, south", 0.001, 0, -6356752.314245, -89.99999999104696, 0,
       -0.000000179, kMicrometre},
      {"CartConvert, 1 mm from the axis, north", 0.001, 0, 6356752, 89.99999999104696, 0,
       -0.314245180, kMicrometre},
      {"on the axis, north: pole with height Z - b", 0, 0, 6356752.314245, 90, 0, -0.000000179,
       kMicrometre},
      {"on the axis, south: pole with height |Z| - b", 0, 0, -6356762.314245, -90, 0, 9.999999821,
       kMicrometre},
      // Near the centre, where several normals pass through the point: the
      // nearest point of the spheroid.
      {"the centre: Z = 0 counts as north", 0, 0, 0, 90, 0, -6356752.314245179, kMicrometre},
      {"fault fixed: CartConvert, 1 m from the centre", 1, 0, 1, 89.99866263566334, 0,
       -6356751.314233510, kTenthMm},
      {"fault fixed: CartConvert, 1 km out, 10 m up", 1000, 0, 10, 88.66279278865103, 0,
       -6356730.645980543, kTenthMm},
      {"fault fixed: CartConvert, on the equator plane 141 m out: north", 100, 100, 0,
       89.81086335658649, 45, -6356752.080825617, kTenthMm},
      {"fault fixed: CartConvert, inside the evolute, south", 10000, 20000, -5000,
       -62.51277803210993, 63.43494882292201, -6346557.742909634, kTenthMm},
      {"fault fixed: CartConvert, 30 km out, 10 km up", 30000, 0, 10000, 56.77534821629594, 0,
       -6338376.987857862, kTenthMm},
      {"fault fixed: CartConvert, just outside the evolute's box", 42000, 0, 43000, 62.59417198820871, 0,
       -6303782.792452474, kTenthMm},
      {"fault fixed: CartConvert, 44 km out near the equator plane", 44000, 0, 100, 4.06024685508540, 0,
       -6334133.321694678, kTenthMm},
  };
  const PreparedSystem wgs = Wgs84();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    PointRecord p = XyzPoint(c.x, c.y, c.z);
    XyzToGeo(p, wgs);
    // Angles as the arc they span at the point (at least at the spheroid).
    const double radius = wgs.semiMajorAxis + std::max(c.h, 0.0);
    const double p2 = std::sqrt(c.x * c.x + c.y * c.y);
    EXPECT_NEAR(p.latitude * radius, c.lat * RadPerDeg * radius, c.tolerance);
    double dLon = std::remainder(p.longitude - c.lon * RadPerDeg, TwoPi);
    EXPECT_LE(std::fabs(dLon) * p2, c.tolerance);
    EXPECT_NEAR(p.height, c.h, c.tolerance);
  }
}

TEST(XyzToGeo, RoundTripsGeoToXyz) {
  struct Case {
    const char* source;
    double lat, lon, h;    // degrees, metres
    double expectedLonDeg;  // after the round trip, 0..360
  };
  const Case cases[] = {
      {"equator at longitude 0 gives X = a and back", 0, 0, 0, 0},
      {"a west longitude comes back east of Greenwich", 45, -10, 0, 350},
      {"latitude exactly 90 degrees keeps a tiny p and takes the pole branch", 90, 25, 0, 25},
      {"south pole", -90, 0, 0, 0},
      {"10 km up at 60 N (Bowring one pass)", 60, 200, 10000, 200},
      {"deep valley 400 m below the spheroid", -33, 151, -400, 151},
  };
  const PreparedSystem wgs = Wgs84();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    PointRecord p = GeoPoint(c.lat, c.lon, c.h);
    GeoToXyz(p, wgs);
    XyzToGeo(p, wgs);
    EXPECT_NEAR(p.latitude * DegPerRad, c.lat, 1e-11);
    EXPECT_GE(p.longitude, 0);
    EXPECT_LT(p.longitude, TwoPi);
    if (std::fabs(c.lat) < 90) {
      EXPECT_NEAR(p.longitude * DegPerRad, c.expectedLonDeg, 1e-11);
    }
    EXPECT_NEAR(p.height, c.h, kMicrometre);
  }
  PointRecord pole = GeoPoint(90, 25, 0);
  GeoToXyz(pole, wgs);
  XyzToGeo(pole, wgs);
  EXPECT_EQ(pole.latitude, HalfPi) << "latitude 90 is returned exactly";
}

TEST(XyzToGeo, RoundTripsAtAnyHeight) {
  // A sweep of latitudes at heights from 6250 km below the spheroid (100 km
  // from the centre, where the normal through a point is still unique) to
  // beyond the geostationary orbit; GeoToXyz is checked against
  // GeographicLib above. One pass of Bowring's formula left 5 cm at 20,200 km.
  const PreparedSystem wgs = Wgs84();
  for (const double h : {-6250e3, -3000e3, -10e3, 0.0, 8848.0, 100e3, 1000e3, 20200e3, 36000e3,
                         50000e3}) {
    for (int tenths = -900; tenths <= 900; tenths += 7) {
      const double lat = tenths / 10.0;
      PointRecord p = GeoPoint(lat, 33.3, h);
      GeoToXyz(p, wgs);
      XyzToGeo(p, wgs);
      const double radius = wgs.semiMajorAxis + std::max(h, 0.0);
      ASSERT_NEAR(p.latitude * radius, lat * RadPerDeg * radius, kTenthMm) << lat << " " << h;
      ASSERT_NEAR(p.height, h, kTenthMm) << lat << " " << h;
    }
  }
}

TEST(ShiftFromWgs84, UndoesTranslationsExactlyAndRotationsToSecondOrder) {
  struct Case {
    const char* source;
    std::array<double, 7> parameters;
    double tolerance;  // metres
  };
  const Case cases[] = {
      {"translations only undo to rounding", {-134, -48, 149, 0, 0, 0, 0}, 1e-8},
      {"translations and scale undo to rounding", {-134, -48, 149, 0, 0, 0, -3.2}, 1e-8},
      {"rotations of a few arc-seconds: second-order residual", {100, -50, 25, 1, -2, 3, 5}, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const PreparedSystem m = SystemOn(6378160, 298.25, c.parameters);
    PointRecord p = XyzPoint(-4150235.8872, 2906026.4536, -3861638.3869);
    ShiftToWgs84(p, m);
    ShiftFromWgs84(p, m);
    EXPECT_NEAR(p.x, -4150235.8872, c.tolerance);
    EXPECT_NEAR(p.y, 2906026.4536, c.tolerance);
    EXPECT_NEAR(p.z, -3861638.3869, c.tolerance);
  }
}

// Clarke 1866 with the JAD69 to WGS 84 parameters (EPSG 15927, rotations of
// up to 8.6"): going out through WGS-84 and back moved a point by the
// second-order residual of the transposed reverse rotation, millimetres.
constexpr double kClarke1866A = 6378206.4, kClarke1866InvF = 294.978698213898;
constexpr std::array<double, 7> kJad69 = {-33.722, 153.789, 94.959, -8.581, -4.478, 4.54, 8.95};

TEST(TransformDatum, SameDatumLeavesThePointExactlyWhereItIs) {
  struct Case {
    const char* source;
    double a, invF;
    std::array<double, 7> parameters;
    double lat, lon, h;  // degrees, metres
  };
  const Case cases[] = {
      {"all seven parameters zero", 6378160, 298.25, {}, -37.5, 145, 100},
      {"fault fixed: the worked example's datum into itself moved the point", 6378160, 298.25,
       {100, -50, 25, 1, -2, 3, 5}, -37.5, 145, 100},
      {"fault fixed: JAD69 into itself moved the point (Jamaica)", kClarke1866A, kClarke1866InvF,
       kJad69, 18, 283.2, 100},
      {"fault fixed: JAD69 into itself, 3 km up", kClarke1866A, kClarke1866InvF, kJad69, 18.45,
       282.1, 3000},
  };
  for (const Case& c : cases) {
    for (const Bool16 geoidal : {kFalse16, kTrue16}) {
      SCOPED_TRACE(std::string(c.source) + (geoidal != 0 ? ", geoidal" : ", spheroidal"));
      // One prepared system, and two preparations of entries typed alike.
      const PreparedSystem one = SystemOn(c.a, c.invF, c.parameters);
      const PreparedSystem alike = SystemOn(c.a, c.invF, c.parameters);
      for (const PreparedSystem* to : {&one, &alike}) {
        PointRecord from = GeoPoint(c.lat, c.lon, c.h);
        PointRecord out = BlankPoint();
        TransformDatum(from, one, out, *to, HeightModeOf(geoidal));
        EXPECT_EQ(out.latitude, from.latitude);
        EXPECT_EQ(out.longitude, from.longitude);
        EXPECT_EQ(out.height, from.height);
        EXPECT_EQ(out.x, from.x);
        EXPECT_EQ(out.y, from.y);
        EXPECT_EQ(out.z, from.z);
      }
    }
  }
}

TEST(TransformDatum, SameDatumGivesTheRangesOfTheShift) {
  // The shift gives latitudes in -90..90 and longitudes in 0..360 degrees; so
  // does the step that replaces it, for the same point.
  const PreparedSystem m = Wgs84();
  struct Case {
    const char* source;
    double lat, lon;                  // degrees
    double expectedLat, expectedLon;  // degrees
  } cases[] = {
      {"west longitude", -37.5, -10, -37.5, 350},
      {"a whole turn", -37.5, 360, -37.5, 0},
      {"the UKOOA reader's 37 30 S, read as 322.5 deg, comes out south", 322.5, 145,
       -37.5, 145},
      {"latitude beyond the north pole", 100, 10, 80, 190},
      {"latitude beyond the south pole", -100, 190, -80, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    PointRecord from = GeoPoint(c.lat, c.lon, 100);
    PointRecord out = BlankPoint();
    TransformDatum(from, m, out, m, HeightMode::Spheroidal);
    EXPECT_NEAR(out.latitude * DegPerRad, c.expectedLat, 1e-12);
    EXPECT_NEAR(out.longitude * DegPerRad, c.expectedLon, 1e-12);
    EXPECT_GE(out.longitude, 0);
    EXPECT_LT(out.longitude, TwoPi);
    EXPECT_EQ(out.height, 100);
  }
}

TEST(SameDatum, EveryParameterCounts) {
  // A datum that differs in any one parameter is another datum: the shift runs.
  const PreparedSystem base = SystemOn(kClarke1866A, kClarke1866InvF, kJad69);
  EXPECT_TRUE(SameDatum(base, SystemOn(kClarke1866A, kClarke1866InvF, kJad69)));
  EXPECT_FALSE(SameDatum(base, SystemOn(kClarke1866A + 0.001, kClarke1866InvF, kJad69)))
      << "semi-major axis";
  EXPECT_FALSE(SameDatum(base, SystemOn(kClarke1866A, 294.9786982, kJad69))) << "flattening";
  for (std::size_t i = 0; i < kJad69.size(); ++i) {
    std::array<double, 7> other = kJad69;
    other[i] += 0.001;
    const PreparedSystem changed = SystemOn(kClarke1866A, kClarke1866InvF, other);
    EXPECT_FALSE(SameDatum(base, changed)) << "parameter " << i;
    PointRecord from = GeoPoint(18, 283.2, 100);
    PointRecord out = BlankPoint();
    TransformDatum(from, base, out, changed, HeightMode::Spheroidal);
    EXPECT_NE(out.x, from.x) << "parameter " << i << " shifts the point";
  }
}

TEST(TransformDatum, CopiesLabelAndGridAndLeavesSourceAngles) {
  PointRecord from = GeoPoint(-37.5, 145, 100);
  SetText(from.label, "PT17");
  from.east = 321000.5;
  from.north = 5847000.25;
  PointRecord to = BlankPoint();
  TransformDatum(from, WorkedSource(), to, Wgs84(), HeightMode::Spheroidal);
  EXPECT_EQ(TrimmedText(to.label), "PT17");
  EXPECT_EQ(to.east, 321000.5);
  EXPECT_EQ(to.north, 5847000.25);
  EXPECT_EQ(from.latitude, -37.5 * RadPerDeg);
  EXPECT_EQ(from.height, 100);
}

TEST(TransformDatum, GeoidalHeightIsKeptExactlyAndXyzFollowIt) {
  PointRecord from = GeoPoint(-37.5, 145, 100);
  PointRecord spheroidal = BlankPoint();
  PointRecord geoidal = BlankPoint();
  TransformDatum(from, WorkedSource(), spheroidal, Wgs84(), HeightMode::Spheroidal);
  TransformDatum(from, WorkedSource(), geoidal, Wgs84(), HeightMode::Geoidal);
  EXPECT_EQ(geoidal.height, 100.0);
  EXPECT_EQ(geoidal.latitude, spheroidal.latitude);
  EXPECT_EQ(geoidal.longitude, spheroidal.longitude);
  // 48.2 m of height difference moves X, Y, Z by tens of metres.
  EXPECT_GT(std::fabs(geoidal.z - spheroidal.z), 10);
}

TEST(TransformDatum, SourceAndDestinationMayBeOneRecord) {
  // Geoidal heights read the source height after the destination is written:
  // with one record for both, the source height must have been kept aside.
  PointRecord p = GeoPoint(-37.5, 145, 100);
  TransformDatum(p, WorkedSource(), p, Wgs84(), HeightMode::Geoidal);
  EXPECT_EQ(p.height, 100.0);
  EXPECT_NEAR(p.latitude * DegPerRad, -37.500718074, 0.5e-9);
  EXPECT_NEAR(p.x, -4150192.7985, 0.5e-4);
}

TEST(DatumFaults, FaultLeavesEveryPointUnchanged) {
  // A scale of -1e6 ppm makes s = 0: the reverse shift divides by zero.
  const PreparedSystem zeroScale = SystemOn(6378137, 298.257223563, {0, 0, 0, 0, 0, 0, -1e6});
  {
    SCOPED_TRACE("ShiftFromWgs84 with s = 0");
    PointRecord p = XyzPoint(1, 2, 3);
    EXPECT_THROW(ShiftFromWgs84(p, zeroScale), ArithmeticFault);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    EXPECT_EQ(p.z, 3);
  }
  {
    SCOPED_TRACE("TransformDatum into a system with s = 0");
    PointRecord from = GeoPoint(-37.5, 145, 100);
    from.x = 7;
    PointRecord to = BlankPoint();
    to.height = 55;
    EXPECT_THROW(TransformDatum(from, Wgs84(), to, zeroScale, HeightMode::Spheroidal), ArithmeticFault);
    EXPECT_EQ(from.x, 7) << "the source keeps its old X on a fault";
    EXPECT_EQ(to.height, 55);
  }
  {
    SCOPED_TRACE("a NaN latitude from the caller");
    PointRecord p = GeoPoint(std::nan(""), 0, 0);
    EXPECT_THROW(GeoToXyz(p, Wgs84()), ArithmeticFault);
  }
  {
    SCOPED_TRACE("an overflowing X");
    PointRecord p = XyzPoint(1e300, 1e300, 0);
    EXPECT_THROW(XyzToGeo(p, Wgs84()), ArithmeticFault);
    EXPECT_EQ(p.latitude, 0);
  }
}

}  // namespace
}  // namespace zomerak
