// The inverse projection: worked examples, round trips over each
// projection's useful area, and the failure paths (no convergence, faults).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/angles.h"
#include "core/fault.h"
#include "core/forward_formulas.h"
#include "core/inverse.h"
#include "core/projection.h"
#include "core/kernels.h"
#include "support/core_fixtures.h"

namespace zomerak {
namespace {

using testing::Definition;
using testing::Prepared;
using testing::RecordedMessage;
using testing::RecordingMessages;
using testing::TableWith;

using testing::Deg;
using testing::Packed;

PointRecord Grid(double e, double n) {
  PointRecord p = BlankPoint();
  p.east = e;
  p.north = n;
  return p;
}

Definition Mga55() {
  return {.projection = kTransverseMercator, .scaleFactor = 0.9996, .falseEasting = 500000,
          .falseNorthing = 10000000, .originLongitude = 147};
}

Definition Lambert2South() {
  return {.projection = kLambertConic2, .falseEasting = 2500000, .falseNorthing = 2500000,
          .originLatitude = -37, .originLongitude = 145, .lambertLatitude1 = -36, .lambertLatitude2 = -38};
}

struct InverseCase {
  const char* source;
  Definition definition;
  double east, north;
  double phi, lambda;  // radians
  double tolerance;    // radians
  int maxPasses;       // the fixed-point iteration took this many; Newton takes fewer
};

TEST(GridToGeo, WorkedExamples) {
  const InverseCase cases[] = {
      {"Flinders Peak, MGA zone 55 (GDA94 Technical Manual worked example)",
       Mga55(), 273741.297, 5796489.777, -Packed(37.57037203),
       Packed(144.25295244), 0.00005 * RadPerSec, 7},
      {"Lambert 2 parallels -36/-38 (PROJ 9.1.1 lcc, as in the forward table)",
       Lambert2South(), 2411586.262, 2444052.193, Deg(-37.5), Deg(144),
       1e-8 * RadPerDeg, 6},
      {"Mercator lambda0 = 100 (PROJ 9.1.1 merc, as in the forward table)",
       {.projection = kMercator, .originLongitude = 100}, -1113194.908,
       1111475.103, Deg(10), Deg(90), 1e-8 * RadPerDeg, 6},
  };
  for (const InverseCase& c : cases) {
    const PreparedSystem m = Prepared(c.definition);
    PointRecord p = Grid(c.east, c.north);
    RecordingMessages messages;
    const InverseOutcome outcome = GridToGeo(p, m, messages);
    EXPECT_TRUE(outcome.solved) << c.source;
    EXPECT_LE(outcome.passes, c.maxPasses) << c.source;
    EXPECT_FALSE(outcome.stopRequested) << c.source;
    EXPECT_TRUE(messages.log.empty()) << c.source;
    EXPECT_NEAR(p.latitude, c.phi, c.tolerance) << c.source;
    EXPECT_NEAR(p.longitude, c.lambda, c.tolerance) << c.source;
  }
}

// A projection's useful area: latitude and longitude ranges (degrees) sampled
// at random, or a cap of given radius about a centre.
struct Area {
  const char* source;
  Definition definition;
  double a = 6378137, invF = 298.257223563;
  double latMin = 0, latMax = 0, lonMin = 0, lonMax = 0;  // box, degrees
  double capLat = 0, capLon = 0, capRadius = 0;          // cap, degrees
};

const Area kAreas[] = {
    {"Transverse Mercator within 15 deg of the central meridian", Mga55(), 6378137, 298.257222101, -80, 80,
     132, 162},
    {"World Mercator to 85 deg", {.projection = kMercator}, 6378137, 298.257223563, -85, 85, -179.9, 179.9},
    {"Lambert 1 parallel (Jamaica-like), 60 deg about the central meridian",
     {.projection = kLambertConic1, .falseEasting = 250000, .falseNorthing = 150000, .originLatitude = 18,
      .originLongitude = -77},
     6378206.4, 294.9786982, 5, 70, -137, -17},
    {"Lambert 2 parallels south, 60 deg about the central meridian", Lambert2South(), 6378137,
     298.257222101, -80, -5, 85, 205},
    {"Lambert 2 parallels with its false origin at the north pole (Belgian style)",
     {.projection = kLambertConic2, .falseEasting = 150000.013, .falseNorthing = 5400088.438,
      .originLatitude = 90, .originLongitude = 4.2202952, .lambertLatitude1 = 51.100000204,
      .lambertLatitude2 = 49.500000204},
     6378388, 297, 10, 85, -55, 64},
    {"north polar Stereographic within 30 deg of the pole",
     {.projection = kStereographic, .scaleFactor = 0.994, .falseEasting = 2000000, .falseNorthing = 2000000,
      .originLatitude = 90},
     6378137, 298.257223563, 0, 0, 0, 0, 90, 0, 30},
    {"south polar Stereographic within 30 deg of the pole",
     {.projection = kStereographic, .scaleFactor = 0.994, .falseEasting = 2000000, .falseNorthing = 2000000,
      .originLatitude = -90},
     6378137, 298.257223563, 0, 0, 0, 0, -90, 0, 30},
    {"oblique Stereographic within 60 deg of its origin (Amersfoort-like)",
     {.projection = kStereographic, .scaleFactor = 0.9999079, .falseEasting = 155000, .falseNorthing = 463000,
      .originLatitude = 52.0922178, .originLongitude = 5.2315462},
     6377397.155, 299.1528128, 0, 0, 0, 0, 52.156, 5.387, 60},
    {"Gnomic within 60 deg of its origin",
     {.projection = kGnomic, .originLatitude = 45, .originLongitude = 10}, 6378137, 298.257222101, 0, 0, 0, 0,
     45, 10, 60},
    {"Cassini-Soldner within 4 deg of its meridian",
     {.projection = kCassiniSoldner, .falseEasting = 100000, .falseNorthing = 200000, .originLatitude = 10.2630,
      .originLongitude = -61.2000},
     6378293.645, 294.26, -70, 70, -65.33, -57.33},
    {"Skew Orthomorphic over Borneo",
     {.projection = kSkewOrthomorphic, .scaleFactor = 0.99984, .originLatitude = 4, .originLongitude = 115,
      .rotation = 53.1856},
     6377298.556, 300.8017, 0, 8, 108, 120},
    {"Transverse Mercator within 35 deg of the central meridian", Mga55(), 6378137, 298.257222101, -85, 85,
     112, 182},
    {"RD New within a metre of its meridian (the arccos forms failed there)",
     {.projection = kStereographic, .scaleFactor = 0.9999079, .falseEasting = 155000, .falseNorthing = 463000,
      .originLatitude = 52.0922178, .originLongitude = 5.23155},
     6377397.155, 299.1528128, 45, 60, 5.387625, 5.387653},
    {"Gnomic within a metre of its meridian",
     {.projection = kGnomic, .originLatitude = 45, .originLongitude = 10}, 6378137, 298.257222101, 0, 80,
     9.99999, 10.00001},
    {"Stereographic with its origin three seconds from the pole, to the pole",
     {.projection = kStereographic, .originLatitude = 89.5957}, 6378137, 298.257222101, 0, 0, 0, 0, 90, 0, 20},
    {"New Zealand Map Grid over New Zealand",
     {.projection = kNewZealandMapGrid, .falseEasting = 2510000, .falseNorthing = 6023150, .originLatitude = -41,
      .originLongitude = 173},
     6378388, 297, -48, -34, 166, 179},
};

// A point of the area: in the box, or at a random distance and azimuth
// within the cap (spherical).
void Sample(const Area& area, std::mt19937_64& rng, double& phi, double& lambda) {
  std::uniform_real_distribution<double> u(0, 1);
  if (area.capRadius == 0) {
    phi = Deg(area.latMin + (area.latMax - area.latMin) * u(rng));
    lambda = Deg(area.lonMin + (area.lonMax - area.lonMin) * u(rng));
    return;
  }
  const double d = Deg(area.capRadius) * std::sqrt(u(rng));
  const double az = TwoPi * u(rng);
  const double p0 = Deg(area.capLat), l0 = Deg(area.capLon);
  const double sp = std::sin(p0) * std::cos(d) + std::cos(p0) * std::sin(d) * std::cos(az);
  phi = std::asin(std::clamp(sp, -1.0, 1.0));
  lambda = l0 + std::atan2(std::sin(az) * std::sin(d) * std::cos(p0), std::cos(d) - std::sin(p0) * sp);
}

// Forward then inverse returns the point to a micrometre on the ground.
constexpr double kRoundTrip = 1e-6;

TEST(GridToGeo, RoundTripOverEachUsefulArea) {
  std::mt19937_64 rng(20261215);
  for (const Area& area : kAreas) {
    const PreparedSystem m = Prepared(area.definition, TableWith(area.a, area.invF));
    int worst = 0, failures = 0;
    double passSum = 0;
    constexpr int kPoints = 2000;
    for (int i = 0; i < kPoints; ++i) {
      double phi, lambda;
      Sample(area, rng, phi, lambda);
      PointRecord p = BlankPoint();
      p.latitude = phi;
      p.longitude = lambda;
      GeoToGrid(p, m);
      PointRecord back = Grid(p.east, p.north);
      RecordingMessages messages;
      const InverseOutcome outcome = GridToGeo(back, m, messages);
      worst = std::max(worst, outcome.passes);
      passSum += outcome.passes;
      // On the ground, metres.
      const double dPhi = (back.latitude - phi) * area.a;
      const double dLambda = kernel::LongitudeOffset(back.longitude, lambda) * std::cos(phi) * area.a;
      if (!outcome.solved || std::fabs(dPhi) > kRoundTrip || std::fabs(dLambda) > kRoundTrip) {
        if (++failures <= 3) {
          ADD_FAILURE() << area.source << ": " << phi * DegPerRad << ", " << lambda * DegPerRad
                        << " came back as " << back.latitude * DegPerRad << ", " << back.longitude * DegPerRad
                        << " after " << outcome.passes << " passes";
        }
      }
    }
    EXPECT_EQ(failures, 0) << area.source;
    // The direct inverse verifies at every point: one forward pass, no
    // iteration.
    EXPECT_EQ(worst, 1) << area.source << ": mean passes " << passSum / kPoints;
  }
}

TEST(GridToGeo, TransverseMercatorCheckIsTheForwardProjectionOfTheAnswer) {
  // The inverse verifies itself with a forward projection run from its own
  // values: the forward series at its xi' and eta', and the conformal
  // latitude of its answer taken afresh. That check must be the plain
  // forward projection of the answer to 20 nm (a few units in the last place
  // of a 16,000 km easting), also far out where the series miss by
  // millimetres (70 and 80 degrees from the meridian) and next to a pole, or
  // a missed point would pass as solved.
  const PreparedSystem m = Prepared(Mga55());
  struct Place {
    double latDeg, offsetDeg;
  };
  for (const Place& place : std::initializer_list<Place>{{-37, 0}, {-37, 3}, {-37, -9}, {0, 30}, {60, -45},
                                                          {5, 70}, {0, 80}, {-89.99, 120}, {45, 1e-7}}) {
    kernel::GridXY grid{};
    ASSERT_TRUE(kernel::Forward(Deg(place.latDeg), Deg(147 + place.offsetDeg), m, grid));
    kernel::GridXY check{};
    const GeoPoint answer = kernel::TransverseMercatorInverse(grid.east, grid.north, m, check);
    kernel::GridXY plain{};
    ASSERT_TRUE(kernel::Forward(answer.phi, answer.lambda, m, plain));
    EXPECT_NEAR(check.east, plain.east, 2e-8) << place.latDeg << " " << place.offsetDeg;
    EXPECT_NEAR(check.north, plain.north, 2e-8) << place.latDeg << " " << place.offsetDeg;
  }
}

TEST(GridToGeo, InverseChecksAreTheForwardProjectionOfTheAnswer) {
  // The Skew Orthomorphic, Stereographic and Gnomic inverses check
  // themselves by the forward projection from their own point on the Gauss
  // sphere, the Lambert cones from their own radius and angle, the New
  // Zealand grid from its own zeta, the Mercator from its own isometric
  // latitude, each moved by what the latitude series missed. That check must be the
  // plain forward projection of the answer to 10 nm over each grid, and far
  // beyond it (across the skew grid's initial line, near both poles, on the
  // far side of the sphere, where the point scale reaches a hundred and the
  // grid coordinates tens of thousands of kilometres) to 1e-14 of the
  // coordinate: the two computations round differently, and a hundredfold
  // scale magnifies that too. Either is far inside the 1 um that the check
  // demands.
  struct Place {
    double latDeg, lonDeg;
  };
  struct System {
    const char* name;
    Definition definition;
    double a, invF;
    std::vector<Place> places;
  };
  const System systems[] = {
      {"Skew Orthomorphic over Borneo",
       {.projection = kSkewOrthomorphic, .scaleFactor = 0.99984, .originLatitude = 4, .originLongitude = 115,
        .rotation = 53.1856},
       6377298.556, 300.8017,
       {{4, 115}, {0.5, 109}, {7.5, 119.5}, {-30, 100}, {60, 150}, {89.9, 10}, {-89.99, 200}, {20, 250}}},
      {"oblique Stereographic (Amersfoort-like)",
       {.projection = kStereographic, .scaleFactor = 0.9999079, .falseEasting = 155000, .falseNorthing = 463000,
        .originLatitude = 52.0922178, .originLongitude = 5.2315462},
       6377397.155, 299.1528128,
       {{52.0922178, 5.2315462}, {52.5, 5.2315462}, {50.7, 3.3}, {0, 60}, {89.999, 0}, {-70, 180}, {-89.9, 20}}},
      {"north polar Stereographic",
       {.projection = kStereographic, .scaleFactor = 0.994, .falseEasting = 2000000, .falseNorthing = 2000000,
        .originLatitude = 90},
       6378137, 298.257223563, {{89.9999, 33}, {75, -120}, {60, 179.9}, {0, 45}, {-60, 10}}},
      {"Gnomic",
       {.projection = kGnomic, .originLatitude = 45, .originLongitude = 10}, 6378137, 298.257222101,
       {{45, 10}, {45, 10.0000001}, {80, -25}, {10, 45}, {-40, 10}, {89.99, 170}}},
      {"Lambert 2 parallels, southern", Lambert2South(), 6378137, 298.257222101,
       {{-37, 145}, {-10, 100}, {-80, 300}, {-89.999, 0}, {30, 145}, {-37, 144.9999999}}},
      {"Lambert 2 parallels with its false origin at the north pole (Belgian style)",
       {.projection = kLambertConic2, .falseEasting = 150000.013, .falseNorthing = 5400088.438,
        .originLatitude = 90, .originLongitude = 4.2202952, .lambertLatitude1 = 51.100000204,
        .lambertLatitude2 = 49.500000204},
       6378388, 297, {{50.8, 4.5}, {89.9999, 100}, {-60, -170}, {0, 184.2}}},
      {"New Zealand Map Grid",
       {.projection = kNewZealandMapGrid, .falseEasting = 2510000, .falseNorthing = 6023150, .originLatitude = -41,
        .originLongitude = 173},
       6378388, 297, {{-41, 173}, {-34.5, 166.5}, {-47.5, 178.9}, {-36.8, 174.7}}},
      // (Not nearer the pole: at 89.9999 degrees the point scale is 570,000,
      // and a unit in the last place of the answer's latitude moves its
      // northing by 0.4 mm.)
      {"Mercator", {.projection = kMercator, .originLongitude = 100}, 6378137, 298.257223563,
       {{0, 100}, {45, -79.9}, {-84.9, 280}, {85, 0}}},
  };
  for (const System& system : systems) {
    const PreparedSystem m = Prepared(system.definition, TableWith(system.a, system.invF));
    for (const Place& place : system.places) {
      kernel::GridXY grid{};
      ASSERT_TRUE(kernel::Forward(Deg(place.latDeg), Deg(place.lonDeg), m, grid));
      kernel::GridXY check{};
      GeoPoint answer{};
      ASSERT_TRUE(kernel::InverseWithCheck(grid.east, grid.north, m, answer, check));
      kernel::GridXY plain{};
      ASSERT_TRUE(kernel::Forward(answer.phi, answer.lambda, m, plain));
      const double size = std::max(std::fabs(plain.east), std::fabs(plain.north));
      const double tolerance = 1e-8 + 1e-14 * size;
      EXPECT_NEAR(check.east, plain.east, tolerance) << system.name << " " << place.latDeg << " " << place.lonDeg;
      EXPECT_NEAR(check.north, plain.north, tolerance) << system.name << " " << place.latDeg << " " << place.lonDeg;
    }
  }
}

TEST(GridToGeo, CassiniSoldnerSolvesInOnePassWithinSixDegrees) {
  // The series inverse and its one correction (by the series' own
  // derivatives) must close without Newton's iteration: its answer projects
  // back within 0.1 um 4 degrees from the meridian and 0.25 um at 6, up to 70
  // degrees of latitude. A wrong derivative leaves the correction
  // millimetres short, and every such point would need further passes.
  const PreparedSystem m = Prepared({.projection = kCassiniSoldner, .falseEasting = 100000, .falseNorthing = 200000,
                                .originLatitude = 10.2630, .originLongitude = -61.2000},
                               TableWith(6378293.645, 294.26));
  for (double lat = -70; lat <= 70; lat += 10) {
    for (const double offset : {-6.0, -4.0, -2.5, 1.0, 3.0, 4.0, 6.0}) {
      kernel::GridXY grid{};
      ASSERT_TRUE(kernel::Forward(Deg(lat), Deg(-61.2 + offset), m, grid));
      kernel::GridXY check{};
      const GeoPoint answer = kernel::CassiniSoldnerInverse(grid.east, grid.north, m, check);
      kernel::GridXY back{};
      ASSERT_TRUE(kernel::Forward(answer.phi, answer.lambda, m, back));
      const double limit = std::fabs(offset) <= 4 ? 1e-7 : 2.5e-7;
      EXPECT_LE(std::max(std::fabs(back.east - grid.east), std::fabs(back.north - grid.north)), limit)
          << lat << " " << offset;
      EXPECT_NEAR(check.east, back.east, 1e-8) << lat << " " << offset;
      EXPECT_NEAR(check.north, back.north, 1e-8) << lat << " " << offset;
      PointRecord p = Grid(grid.east, grid.north);
      RecordingMessages messages;
      EXPECT_EQ(GridToGeo(p, m, messages).passes, 1) << lat << " " << offset;
    }
  }
}

TEST(GridToGeo, MercatorEastingsBeyondHalfATurnAreNotSolved) {
  // The grid's eastings span one turn of longitude about the central
  // meridian; beyond, the longitude the inverse finds projects back half a
  // world away.
  const PreparedSystem m = Prepared({.projection = kMercator, .originLongitude = 100}, TableWith(6378137, 298.257223563));
  const double half = Pi * m.semiMajorAxis * m.scaleFactor;
  for (const double east : {1.001 * half, -1.5 * half, 3 * half}) {
    PointRecord p = Grid(east, 1000000);
    RecordingMessages messages;
    messages.answers.push_back(Answer::Yes);
    EXPECT_FALSE(GridToGeo(p, m, messages).solved) << east / half;
  }
}

TEST(GridToGeo, LambertGridPointsInTheConesGapAreNotSolved) {
  // The cone unrolled covers an angle of 360 |n| degrees about its apex; a
  // grid point in the gap beyond has a radius and angle, but no point of
  // the spheroid projects onto it.
  const PreparedSystem m = Prepared(Lambert2South(), TableWith(6378137, 298.257222101));
  const double n = std::fabs(m.As<LambertConicConstants>().n);
  for (const double angleDeg : {179.0 * n + 90 * (1 - n), 180.0 - 1e-6, -179.5}) {
    if (std::fabs(angleDeg) <= 180 * n) continue;
    // Southern cone: the apex lies south of the false origin, and angles
    // count from the apex's north through east.
    const double rho = 5e6, a = Deg(angleDeg);
    PointRecord p = Grid(m.falseEasting - rho * std::sin(a), m.falseNorthing + m.As<LambertConicConstants>().rho0 + rho * std::cos(a));
    RecordingMessages messages;
    messages.answers.push_back(Answer::Yes);
    const InverseOutcome outcome = GridToGeo(p, m, messages);
    EXPECT_FALSE(outcome.solved) << angleDeg;
  }
}

TEST(GridToGeo, SkewOrthomorphicBeyondHalfATurnAlongItsLineIsNotSolved) {
  // Along the initial line the grid reaches half the sphere's circumference
  // each way from the natural origin; a grid point beyond has the sines of
  // one on the near side, and its answer projects back elsewhere. Between a
  // quarter and half a turn the points are the far side's own (cos l < 0)
  // and come back.
  const PreparedSystem m = Prepared({.projection = kSkewOrthomorphic, .scaleFactor = 0.99984, .originLatitude = 4,
                                .originLongitude = 115, .rotation = 53.1856},
                               TableWith(6377298.556, 300.8017));
  const double quarter = HalfPi * m.As<SkewOrthomorphicConstants>().sphere.meanRadius * m.scaleFactor;
  const struct {
    double along;  // quarters of the sphere's circumference
    bool solved;
  } cases[] = {{1.2, true}, {-1.9, true}, {2.2, false}, {2.5, false}, {-3.3, false}, {4.2, false}};
  for (const auto& c : cases) {
    // Along the line: u = along, v = 0 (east = u sin a, north = u cos a).
    const double u = c.along * quarter;
    PointRecord p = Grid(u * m.As<SkewOrthomorphicConstants>().sinRotation + m.falseEasting,
                         u * m.As<SkewOrthomorphicConstants>().cosRotation + m.falseNorthing);
    RecordingMessages messages;
    messages.answers.push_back(Answer::Yes);
    const InverseOutcome outcome = GridToGeo(p, m, messages);
    EXPECT_EQ(outcome.solved, c.solved) << c.along;
    if (!c.solved) continue;
    PointRecord back = p;
    GeoToGrid(back, m);
    EXPECT_NEAR(back.east, p.east, 1e-6) << c.along;
    EXPECT_NEAR(back.north, p.north, 1e-6) << c.along;
  }
}

TEST(GridToGeo, BelgianLambertNorthingsMatchAnIndependentComputation) {
  // Reference: PROJ 9.1.1 cs2cs +proj=lcc +lat_0=90 +lon_0=4.367486666666666
  // +lat_1=51.16666723333333 +lat_2=49.8333339 +x_0=150000.013
  // +y_0=5400088.438 +ellps=intl. The false origin at the pole is the cone's
  // apex: taking it one milli-arc-second inside the pole put every northing
  // 2.6 m out.
  const PreparedSystem m = Prepared({.projection = kLambertConic2, .falseEasting = 150000.013,
                                .falseNorthing = 5400088.438, .originLatitude = 90,
                                .originLongitude = 4.2202952, .lambertLatitude1 = 51.100000204,
                                .lambertLatitude2 = 49.500000204},
                               TableWith(6378388, 297));
  struct Case {
    double lon, lat, east, north;
  } cases[] = {
      {4.5, 50.8, 159342.01332, 165452.24205},
      {3.0, 51.3, 54623.95255, 221947.82487},
      {5.9, 49.6, 260787.14173, 33107.69281},
  };
  for (const Case& c : cases) {
    PointRecord p = BlankPoint();
    p.latitude = Deg(c.lat);
    p.longitude = Deg(c.lon);
    GeoToGrid(p, m);
    EXPECT_NEAR(p.east, c.east, 0.001) << c.lon << " " << c.lat;
    EXPECT_NEAR(p.north, c.north, 0.001) << c.lon << " " << c.lat;
  }
  PointRecord apex = BlankPoint();
  apex.latitude = HalfPi;
  apex.longitude = Deg(30);
  GeoToGrid(apex, m);
  EXPECT_NEAR(apex.north, 5400088.438, 1e-6);
  EXPECT_NEAR(apex.east, 150000.013, 1e-6);
}

TEST(GridToGeo, UnreachableEastingAsksWhetherToContinue) {
  const PreparedSystem m = Prepared(Mga55());
  for (Answer answer : {Answer::No, Answer::Yes}) {
    PointRecord p = Grid(50000000, 5796489.777);
    RecordingMessages messages;
    messages.answers.push_back(answer);
    const InverseOutcome outcome = GridToGeo(p, m, messages);
    EXPECT_FALSE(outcome.solved);
    ASSERT_EQ(messages.Count(RecordedMessage::Question), 1);
    const RecordedMessage& q = messages.log.back();
    EXPECT_EQ(q.text, "Cannot solve E,N to Lat,Lon...\rIllegal East/North values.\r\rContinue with Process?");
    EXPECT_EQ(q.icon, MessageIcon::Information);
    EXPECT_EQ(q.title, "");
    EXPECT_EQ(outcome.stopRequested, answer == Answer::No);
    EXPECT_TRUE(std::isfinite(p.latitude) && std::isfinite(p.longitude));
    EXPECT_GE(p.longitude, 0);
    EXPECT_LE(p.longitude, TwoPi);
  }
}

TEST(GridToGeo, GridPointsATurnAroundTheEarthOutAreNotSolved) {
  // A Transverse Mercator northing a whole meridian's length (or one and a
  // half) beyond a real point has the same sines as that point: the inverse
  // finds the real point, and only its forward projection, which lies a
  // turn away from the grid point, shows that it is no answer. Each such
  // point must be reported unsolved; had one been solved, its answer would
  // have to project back onto the grid point.
  const PreparedSystem m = Prepared(Mga55());
  const double turn = 2 * Pi * m.As<TransverseMercatorConstants>().rectifyingRadius * m.scaleFactor;
  for (const double north : {5796489.777 + turn, 5796489.777 - turn, 5796489.777 + 1.5 * turn,
                             5796489.777 + 2 * turn}) {
    PointRecord p = Grid(273741.297, north);
    RecordingMessages messages;
    messages.answers.push_back(Answer::Yes);
    const InverseOutcome outcome = GridToGeo(p, m, messages);
    kernel::GridXY back{};
    ASSERT_TRUE(kernel::Forward(p.latitude, p.longitude, m, back));
    EXPECT_FALSE(outcome.solved) << north << ": answered " << p.latitude / RadPerDeg << " " << back.north;
    EXPECT_EQ(messages.Count(RecordedMessage::Question), 1) << north;
  }
}

TEST(GridToGeo, FaultInAPassEndsTheIterationWithTwoNotices) {
  // Skew Orthomorphic on a sphere: every trial point on the initial line's
  // normal great circle makes the forward projection divide by zero. A grid
  // point 6.5 pi sphere radii across the initial line lies where tanh rounds
  // to 1: the direct inverse's answer cannot be projected back, and the
  // iteration's plate carree start value (longitude 6.5 pi, that is 90
  // degrees) lands on that circle.
  const PreparedSystem m = Prepared({.projection = kSkewOrthomorphic, .rotation = 0}, TableWith(6378137, 1e300));
  PointRecord p = Grid(6.5 * Pi * 6378137, 0);
  RecordingMessages messages;
  messages.answers.push_back(Answer::No);
  const InverseOutcome outcome = GridToGeo(p, m, messages);
  EXPECT_FALSE(outcome.solved);
  ASSERT_EQ(messages.log.size(), 3u);
  EXPECT_EQ(messages.log[0].text, "102: MSG: Division by zero1");
  EXPECT_EQ(messages.log[0].icon, MessageIcon::None);
  EXPECT_EQ(messages.log[1].text, "102Division by zero");
  EXPECT_EQ(messages.log[2].kind, RecordedMessage::Question);
  EXPECT_TRUE(outcome.stopRequested);
  EXPECT_TRUE(std::isfinite(p.latitude) && std::isfinite(p.longitude));
}

TEST(PointScaleAndConvergence, FlindersPeakClosedFormulas) {
  // Point scale 1.00023056 and grid convergence -1 35 03.65: the GDA94
  // Technical Manual's worked example for Flinders Peak.
  PreparedSystem m = Prepared(Mga55());
  PointRecord p = BlankPoint();
  p.latitude = -Packed(37.57037203);
  p.longitude = Packed(144.25295244);
  RecordingMessages messages;
  EXPECT_NEAR(PointScale(p, m, ConversionMode::BothKnown, messages), 1.00023056, 5e-9);
  EXPECT_NEAR(GridConvergence(p, m, ConversionMode::BothKnown, messages), -Packed(1.350365), 0.005 * RadPerSec);
  // Mode 1 computes latitude and longitude from the grid first.
  PointRecord g = Grid(273741.297, 5796489.777);
  EXPECT_NEAR(PointScale(g, m, ConversionMode::GridKnown, messages), 1.00023056, 5e-9);
  EXPECT_NEAR(g.latitude, p.latitude, 1e-9);
}

TEST(PointScaleAndConvergence, NumericalRuleOnLambert) {
  // PROJ 9.1.1: echo 144 -37.5 | proj -V +proj=lcc +lat_1=-36 +lat_2=-38
  // +lat_0=-37 +lon_0=145 +x_0=2500000 +y_0=2500000 +ellps=GRS80 gives the
  // scale 0.99988600 and the convergence 0.60184611 deg, whose sign PROJ
  // takes the other way round.
  const PreparedSystem m = Prepared(Lambert2South());
  PointRecord p = BlankPoint();
  p.latitude = Deg(-37.5);
  p.longitude = Deg(144);
  RecordingMessages messages;
  EXPECT_NEAR(PointScale(p, m, ConversionMode::GeoKnown, messages), 0.9998860, 5e-8);
  EXPECT_NEAR(p.east, 2411586.262, 0.0005);  // mode 2 projected the point first
  EXPECT_NEAR(GridConvergence(p, m, ConversionMode::BothKnown, messages) * DegPerRad, -0.601846, 5e-7);
}

TEST(PointScaleAndConvergence, SkewOrthomorphicClosedFormulaBothWays) {
  // At the centre the grid bearing of true north is the initial line's
  // azimuth there less the grid's turn: the Gauss sphere keeps meridians and
  // angles, and on it asin(sin 53 18 56 / cos chi0) - 53 18 56 =
  // 53.502537 - 53.315556 = 0.186981 deg (chi0 = 3.986809 deg, Clairaut).
  const PreparedSystem m = Prepared({.projection = kSkewOrthomorphic, .scaleFactor = 0.99984, .originLatitude = 4,
                                .originLongitude = 115, .rotation = 53.1856},
                               TableWith(6377298.556, 300.8017));
  PointRecord p = BlankPoint();
  p.latitude = Deg(4);
  p.longitude = Deg(115);
  GeoToGrid(p, m);
  RecordingMessages messages;
  const double fromGeo = GridConvergence(p, m, ConversionMode::BothKnown, messages);
  const double fromGrid = GridConvergence(p, m, ConversionMode::GridKnown, messages);
  EXPECT_NEAR(fromGeo * DegPerRad, 0.186981, 5e-7);
  EXPECT_NEAR(fromGrid, fromGeo, 1e-9);
  // The numerical rule gives the grid bearing of true north: the opposite sign.
  PreparedSystem asOther = m;
  asOther.projection = kSkewOrthomorphic;
  PointRecord q = p;
  const double a = PointScale(q, asOther, ConversionMode::BothKnown, messages);
  EXPECT_GT(a, 0.99);
}

}  // namespace
}  // namespace zomerak
