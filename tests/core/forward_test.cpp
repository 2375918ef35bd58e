// Forward projections of the nine projection codes against PROJ values and
// published worked examples, and the Transverse Mercator zone system.
#include <gtest/gtest.h>

#include <cmath>

#include "core/angles.h"
#include "core/fault.h"
#include "core/projection.h"
#include "core/kernels.h"
#include "support/core_fixtures.h"

namespace zomerak {
namespace {

using testing::Definition;
using testing::Prepared;
using testing::TableWith;

using testing::Deg;
using testing::Packed;

PointRecord At(double phi, double lambda) {
  PointRecord p = BlankPoint();
  p.latitude = phi;
  p.longitude = lambda;
  return p;
}

// GDA94 Transverse Mercator zone system (MGA): zone 55, lambda0 = 147 deg.
Definition Mga() {
  return {.projection = kTransverseMercator, .scaleFactor = 0.9996, .falseEasting = 500000,
          .falseNorthing = 10000000, .autoZone = kTrue16, .zoneWidth = 6, .zone0Longitude = -177};
}

struct ForwardCase {
  const char* source;
  Definition definition;
  double a, invF;
  double phi, lambda;  // radians
  double east, north;  // metres
  double tolerance;    // metres
};

// Where the expected numbers come from. Unless a row says otherwise they are
// PROJ 9.1.1 (Debian proj-bin) values, `echo LON LAT | proj -f %.4f ARGS`,
// rounded to the millimetre; ARGS are the row's parameters with
// +ellps=GRS80 (New Zealand Map Grid: +ellps=intl):
//   merc         +proj=merc +lon_0=100
//   lcc          +proj=lcc +lat_1=-36 +lat_2=-38 +lat_0=-37 +lon_0=145 +x_0=2500000 +y_0=2500000
//   lcc 1 par.   +proj=lcc +lat_1=-37 +lat_0=-37 +lon_0=145 +k_0=1
//   lcc 40/50    +proj=lcc +lat_1=40 +lat_2=50 +lat_0=45 +lon_0=10
//   cass         +proj=cass +lat_0=-37 +lon_0=145
//   sterea       +proj=sterea +lat_0=45 +lon_0=10
//   sterea polar +proj=sterea +lat_0=-90
//   nzmg         +proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150
// The Gnomic is taken on the Gauss conformal sphere, for which PROJ has no
// single operation: the double stereographic is carried back onto its own
// sphere (latitude of origin chi0 = 44.951813075985 deg, radius
// sqrt(rho nu) = 6378101.030201 m for GRS80 at 45 deg) and projected there:
//   echo 11 46 0 0 | cct -d 4 +proj=pipeline +step +proj=sterea +lat_0=45
//     +lon_0=10 +ellps=GRS80 +step +inv +proj=stere +lat_0=44.951813075985
//     +lon_0=10 +R=6378101.030201 +step +proj=gnom +lat_0=44.951813075985
//     +lon_0=10 +R=6378101.030201
//   gives 77476.9374 111639.2416.
// The Skew Orthomorphic is Hotine's projection on the same Gauss sphere,
// with the grid turned by the initial line's azimuth where it crosses the
// sphere's equator (53 18 56 for these Timbalai 1948 parameters, Everest
// 1830) and u counted from that crossing. On the sphere the azimuth at the
// centre is asin(sin 53 18 56 / cos chi0) = 53.50253698022826 deg (Clairaut),
// chi0 = 3.98680933336906 deg, radius 6356302.855918273 m, so that
//   echo LON LAT 0 0 | cct -d 6 +proj=pipeline +step +proj=sterea +lat_0=4
//     +lon_0=115 +a=6377298.556 +rf=300.8017 +step +inv +proj=stere
//     +lat_0=3.98680933336906 +lon_0=115 +R=6356302.855918273 +step
//     +proj=omerc +no_uoff +lat_0=3.98680933336906 +lonc=115
//     +alpha=53.50253698022826 +gamma=53.31555555555556 +k=0.99984
//     +R=6356302.855918273
// gives 594487.580095 442866.363564 for the centre (115 4) and
// 683253.121339 596573.469523 for 5 23 14.1129 N, 115 48 19.8196 E
// (115.80550544444444 5.38725358333333).
const ForwardCase kForward[] = {
    {"Mercator k0 = 1, lambda0 = 100: 10N 110E (PROJ merc)",
     {.projection = kMercator, .originLongitude = 100}, 6378137, 298.257222101, Deg(10), Deg(110),
     1113194.908, 1111475.103, 0.0005},
    {"Mercator: 10N 90E is west of the central meridian (PROJ merc)",
     {.projection = kMercator, .originLongitude = 100}, 6378137, 298.257222101, Deg(10), Deg(90),
     -1113194.908, 1111475.103, 0.0005},
    {"Lambert 2 parallels -36/-38: the false origin (by definition)",
     {.projection = kLambertConic2, .falseEasting = 2500000, .falseNorthing = 2500000, .originLatitude = -37,
      .originLongitude = 145, .lambertLatitude1 = -36, .lambertLatitude2 = -38},
     6378137, 298.257222101, Deg(-37), Deg(145), 2500000, 2500000, 1e-6},
    {"Lambert 2 parallels -36/-38: -37.5, 144 (PROJ lcc)",
     {.projection = kLambertConic2, .falseEasting = 2500000, .falseNorthing = 2500000, .originLatitude = -37,
      .originLongitude = 145, .lambertLatitude1 = -36, .lambertLatitude2 = -38},
     6378137, 298.257222101, Deg(-37.5), Deg(144), 2411586.262, 2444052.193, 0.0005},
    {"Lambert 1 parallel -37, k0 = 1 (PROJ lcc 1 par.)",
     {.projection = kLambertConic1, .originLatitude = -37, .originLongitude = 145}, 6378137, 298.257222101,
     Deg(-37.5), Deg(144), -88427.178, -55956.279, 0.0005},
    {"Cassini-Soldner origin -37, 145 (PROJ cass)",
     {.projection = kCassiniSoldner, .originLatitude = -37, .originLongitude = 145}, 6378137, 298.257222101,
     Deg(-37.5), Deg(144), -88423.780, -55960.956, 0.0005},
    {"Lambert 2 parallels 40/50: longitude 355 reduces to -5 (PROJ lcc 40/50 at -5)",
     {.projection = kLambertConic2, .originLatitude = 45, .originLongitude = 10, .lambertLatitude1 = 40,
      .lambertLatitude2 = 50},
     6378137, 298.257222101, Deg(45), Deg(355), -1171478.975, 108884.252, 0.0005},
    {"Lambert 2 parallels 40/50: the same point as -5 (PROJ lcc 40/50)",
     {.projection = kLambertConic2, .originLatitude = 45, .originLongitude = 10, .lambertLatitude1 = 40,
      .lambertLatitude2 = 50},
     6378137, 298.257222101, Deg(45), Deg(-5), -1171478.975, 108884.252, 0.0005},
    {"Stereographic origin 45N 10E: the origin (by definition)",
     {.projection = kStereographic, .originLatitude = 45, .originLongitude = 10},
     6378137, 298.257222101, Deg(45), Deg(10), 0, 0, 1e-6},
    {"Stereographic origin 45N 10E: 46N 11E (PROJ sterea)",
     {.projection = kStereographic, .originLatitude = 45, .originLongitude = 10},
     6378137, 298.257222101, Deg(46), Deg(11), 77468.147, 111626.575, 0.0005},
    {"Gnomic origin 45N 10E: 46N 11E (PROJ pipeline on the Gauss sphere)",
     {.projection = kGnomic, .originLatitude = 45, .originLongitude = 10},
     6378137, 298.257222101, Deg(46), Deg(11), 77476.937, 111639.242, 0.0005},
    // A polar origin is the pole itself (PROJ 9.1.1 +proj=sterea +lat_0=-90
    // +ellps=GRS80 gives 1119669.1519 for both points); one milli-arc-second
    // off the pole the northing of the first would be 3 cm short.
    {"south polar Stereographic: -80, 0 (PROJ sterea polar)",
     {.projection = kStereographic, .originLatitude = -90},
     6378137, 298.257222101, Deg(-80), 0, 0, 1119669.152, 0.0005},
    {"south polar Stereographic: -80, 90E (PROJ sterea polar)",
     {.projection = kStereographic, .originLatitude = -90},
     6378137, 298.257222101, Deg(-80), Deg(90), 1119669.152, 0, 0.0005},
    {"Skew Orthomorphic (Timbalai, Everest): the centre (PROJ pipeline omerc)",
     {.projection = kSkewOrthomorphic, .scaleFactor = 0.99984, .originLatitude = 4, .originLongitude = 115,
      .rotation = 53.1856},
     6377298.556, 300.8017, Deg(4), Deg(115), 594487.5801, 442866.3636, 0.0005},
    {"Skew Orthomorphic (Timbalai, Everest): 5 23 14.1129 N, 115 48 19.8196 E (PROJ pipeline omerc)",
     {.projection = kSkewOrthomorphic, .scaleFactor = 0.99984, .originLatitude = 4, .originLongitude = 115,
      .rotation = 53.1856},
     6377298.556, 300.8017, Packed(5.23141129), Packed(115.48198196), 683253.1213, 596573.4695, 0.0005},
    {"New Zealand Map Grid: the origin (by definition)",
     {.projection = kNewZealandMapGrid, .falseEasting = 2510000, .falseNorthing = 6023150, .originLatitude = -41,
      .originLongitude = 173},
     6378388, 297, Deg(-41), Deg(173), 2510000, 6023150, 1e-6},
    {"New Zealand Map Grid: -34.444066, 172.739194 (PROJ nzmg)",
     {.projection = kNewZealandMapGrid, .falseEasting = 2510000, .falseNorthing = 6023150, .originLatitude = -41,
      .originLongitude = 173},
     6378388, 297, Deg(-34.444066), Deg(172.739194), 2487100.66, 6751049.75, 0.005},
};

TEST(GeoToGrid, WorkedExamples) {
  for (const ForwardCase& c : kForward) {
    const PreparedSystem m = Prepared(c.definition, TableWith(c.a, c.invF));
    PointRecord p = At(c.phi, c.lambda);
    GeoToGrid(p, m);
    EXPECT_NEAR(p.east, c.east, c.tolerance) << c.source;
    EXPECT_NEAR(p.north, c.north, c.tolerance) << c.source;
  }
}

TEST(GeoToGrid, SkewOrthomorphicNaturalOrigin) {
  // Where the initial line crosses the sphere's equator: in the right
  // spherical triangle centre - crossing - foot of the centre's meridian,
  // tan dlambda' = sin chi0 tan(53.50253698 deg) (Napier), and the sphere's
  // longitudes are B = 1.00330320918 times the spheroid's: 115 deg less
  // 5.3505776 deg.
  const PreparedSystem m = Prepared({.projection = kSkewOrthomorphic, .scaleFactor = 0.99984, .originLatitude = 4,
                                .originLongitude = 115, .rotation = 53.1856},
                               TableWith(6377298.556, 300.8017));
  EXPECT_NEAR(m.As<SkewOrthomorphicConstants>().naturalOriginLongitude * DegPerRad, 109.6494224, 5e-8);
  EXPECT_NEAR(m.originLatitude, Deg(4), 1e-15);
}

TEST(GeoToGrid, FlindersPeakInZone55) {
  // The GDA94 Technical Manual's worked example: Flinders Peak on GRS80,
  // MGA zone 55, with its point scale and grid convergence.
  PreparedSystem m = Prepared(Mga());
  PointRecord p = At(-Packed(37.57037203), Packed(144.25295244));
  EXPECT_EQ(ZoneFromLongitude(m, p.longitude), std::optional<std::int16_t>(55));
  EXPECT_NEAR(m.originLongitude, Deg(147), 1e-15);
  GeoToGrid(p, m);
  EXPECT_NEAR(p.east, 273741.297, 0.0005);
  EXPECT_NEAR(p.north, 5796489.777, 0.0005);
  EXPECT_NEAR(TmPointScale(p.latitude, p.longitude, m), 1.00023056, 5e-9);
  EXPECT_NEAR(TmConvergence(p.latitude, p.longitude, m), -Packed(1.350365), 0.005 * RadPerSec);
}

TEST(GeoToGrid, TransverseMercatorAtThePoles) {
  PreparedSystem m = Prepared(Mga());
  CentralMeridianFromZone(m, 55);
  // PROJ 9.1.1: echo 150 +-90 | proj -f %.4f +proj=utm +zone=55 +south
  // +ellps=GRS80; the false northing plus or minus 0.9996 times GRS80's
  // quarter meridian, 10001965.7293 m.
  const struct {
    double phi, north;
  } poles[] = {{HalfPi, 19997964.9429}, {-HalfPi, 2035.0571}};
  for (const auto& pole : poles) {
    PointRecord p = At(pole.phi, Deg(150));
    GeoToGrid(p, m);
    EXPECT_EQ(p.east, 500000);
    EXPECT_NEAR(p.north, pole.north, 0.0005);
  }
}

TEST(GeoToGrid, LongitudeJustWestOfGreenwichIsFourDegreesWest) {
  const Definition d{.projection = kTransverseMercator, .scaleFactor = 0.9996, .falseEasting = 500000,
                     .originLongitude = 3};
  const PreparedSystem m = Prepared(d);
  PointRecord west = At(Deg(50), Deg(359));
  PointRecord same = At(Deg(50), Deg(-1));
  GeoToGrid(west, m);
  GeoToGrid(same, m);
  EXPECT_DOUBLE_EQ(west.east, same.east);
  EXPECT_LT(west.east, 500000 - 250000);
  EXPECT_DOUBLE_EQ(TmPointScale(Deg(50), Deg(359), m), TmPointScale(Deg(50), Deg(-1), m));
  EXPECT_DOUBLE_EQ(TmConvergence(Deg(50), Deg(359), m), TmConvergence(Deg(50), Deg(-1), m));
  EXPECT_GT(TmConvergence(Deg(50), Deg(359), m), 0);  // west of the meridian, north: positive
}

TEST(ZoneFromLongitude, ZoneNumbersFollowTheReducedLongitude) {
  struct Case {
    const char* source;
    double lambdaDeg;
    std::int16_t zone;
  } cases[] = {
      {"12E lies on a boundary and belongs to the zone to its east", 12, 33},
      {"Greenwich", 0, 31},
      {"10W held as 350E is zone 29, not 89", 350, 29},
      {"10W given negative", -10, 29},
      {"London, 0.18W: zone 30, not 90", -0.18, 30},
      {"81W (NAD27 / UTM): zone 17, not 77", -81, 17},
      {"180 belongs to zone 1, to its east", 180, 1},
      {"179.9W", -179.9, 1},
      {"179.9E", 179.9, 60},
      {"Flinders Peak", 144.42, 55},
  };
  for (const Case& c : cases) {
    PreparedSystem m = Prepared(Mga());
    EXPECT_EQ(ZoneFromLongitude(m, Deg(c.lambdaDeg)), std::optional<std::int16_t>(c.zone)) << c.source;
    EXPECT_NEAR(m.originLongitude, Deg((c.zone - 1) * 6 - 177), 1e-14) << c.source;
  }
}

TEST(ZoneFromLongitude, ZonesWrapOnlyWhenTheirWidthDividesTheCircle) {
  struct Case {
    const char* source;
    double width, zone1Longitude, lambdaDeg;
    std::int16_t zone;
  } cases[] = {
      {"3-degree zones, zone 1 at 3E: 9E", 3, 3, 9, 3},
      {"3-degree zones, zone 1 at 3E: 3W is zone 119 of 120", 3, 3, -3, 119},
      {"3-degree zones, zone 1 at 3E: Greenwich is zone 0 unwrapped, 120", 3, 3, 0, 120},
      {"7-degree zones do not divide 360: they count on through 0..360", 7, -177, -10, 76},
  };
  for (const Case& c : cases) {
    Definition d = Mga();
    d.zoneWidth = c.width;
    d.zone0Longitude = c.zone1Longitude;
    PreparedSystem m = Prepared(d);
    EXPECT_EQ(ZoneFromLongitude(m, Deg(c.lambdaDeg)), std::optional<std::int16_t>(c.zone)) << c.source;
    const double offset = kernel::LongitudeOffset(Deg(c.lambdaDeg), kernel::ReduceRadians(m.originLongitude));
    EXPECT_LE(std::fabs(offset), Deg(c.width / 2) + 1e-12) << c.source << ": the zone's own central meridian";
  }
}

TEST(ShownZone, TypedZonesBeyondTheCircleAreShownByTheirOwnNumber) {
  struct Case {
    const char* source;
    Definition definition;
    std::int16_t typed, shown;
  } cases[] = {
      {"UTM zone 90 is zone 30", Mga(), 90, 30},
      {"UTM zone 55 stays", Mga(), 55, 55},
      {"UTM zone 0 is zone 60", Mga(), 0, 60},
      {"7-degree zones do not wrap", {.projection = kTransverseMercator, .autoZone = kTrue16, .zoneWidth = 7,
                                      .zone0Longitude = -177}, 90, 90},
      {"a degenerate width shows the zone as typed", {.projection = kTransverseMercator, .autoZone = kTrue16,
                                                      .zoneWidth = 0}, 90, 90},
      {"fixed zones: as typed", {.projection = kTransverseMercator, .autoZone = kFalse16, .zoneWidth = 6}, 90, 90},
  };
  for (const Case& c : cases) {
    PreparedSystem m = Prepared(c.definition);
    EXPECT_EQ(ShownZone(m, c.typed), c.shown) << c.source;
    // The shown zone has the typed zone's central meridian.
    if (c.shown != c.typed) {
      PreparedSystem typed = m, shown = m;
      CentralMeridianFromZone(typed, c.typed);
      CentralMeridianFromZone(shown, c.shown);
      EXPECT_NEAR(kernel::LongitudeOffset(typed.originLongitude, kernel::ReduceRadians(shown.originLongitude)), 0,
                  1e-12) << c.source;
    }
  }
}

TEST(ZoneFromLongitude, OnlyZonedTransverseMercatorChanges) {
  const Definition fixed{.projection = kTransverseMercator, .originLongitude = 147, .autoZone = kFalse16};
  const Definition mercator{.projection = kMercator, .originLongitude = 147, .autoZone = kTrue16};
  for (const Definition& d : {fixed, mercator}) {
    PreparedSystem m = Prepared(d);
    const double before = m.originLongitude;
    EXPECT_EQ(ZoneFromLongitude(m, Deg(10)), std::nullopt);
    CentralMeridianFromZone(m, 3);
    EXPECT_EQ(m.originLongitude, before);
  }
}

TEST(ZoneFromLongitude, UnpreparedRecordGetsAPackedCentralMeridian) {
  MapSystem m = testing::Stored(Mga());
  EXPECT_EQ(ZoneFromLongitude(m, Packed(144.25295244)), std::optional<std::int16_t>(55));
  EXPECT_DOUBLE_EQ(m.originLongitude, 147);
  CentralMeridianFromZone(m, 54);
  EXPECT_DOUBLE_EQ(m.originLongitude, 141);
}

TEST(ZoneFromLongitude, DegenerateZoneWidthIsAFaultNotAWrappedZone) {
  for (double width : {0.0, 1e-300, 1e-3}) {
    Definition d = Mga();
    d.zoneWidth = width;
    PreparedSystem m = Prepared(d);
    const double before = m.originLongitude;
    EXPECT_THROW(ZoneFromLongitude(m, Deg(100)), ArithmeticFault) << width;
    EXPECT_EQ(m.originLongitude, before);
  }
}

TEST(GeoToGrid, SkewOrthomorphicAQuarterCircleFromTheInitialLineFaults) {
  // On a sphere, with the initial line along the equator's normal, a point
  // 90 degrees of longitude away has |w| = 1 and the logarithm divides by 0.
  const PreparedSystem m = Prepared({.projection = kSkewOrthomorphic, .rotation = 0}, TableWith(6378137, 1e300));
  PointRecord p = At(0, HalfPi);
  p.east = 123;
  p.north = 456;
  try {
    GeoToGrid(p, m);
    FAIL() << "no fault";
  } catch (const ArithmeticFault& f) {
    EXPECT_EQ(f.kind(), FaultKind::DivisionByZero);
  }
  EXPECT_EQ(p.east, 123);  // the point is left as it was
  EXPECT_EQ(p.north, 456);
}

TEST(GeoToGrid, UnknownProjectionCodeLeavesThePoint) {
  const PreparedSystem m = Prepared({.projection = 12});
  PointRecord p = At(0.5, 0.5);
  p.east = 1;
  p.north = 2;
  GeoToGrid(p, m);
  EXPECT_EQ(p.east, 1);
  EXPECT_EQ(p.north, 2);
}

}  // namespace
}  // namespace zomerak
