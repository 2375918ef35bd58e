// Albers equal-area conic: Snyder's worked example, round trips over the
// areas of use of the continental grids that use it, scale and convergence
// against the forward projection's own differences, and the refused
// definitions. (Agreement with PROJ's aea: tests/core/proj/.)
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/angles.h"
#include "core/fault.h"
#include "core/inverse.h"
#include "core/kernels.h"
#include "core/map_system_setup.h"
#include "core/projection.h"
#include "core/projections.h"
#include "support/core_fixtures.h"

namespace zomerak {
namespace {

using testing::Deg;
using testing::Definition;
using testing::Packed;
using testing::Prepared;
using testing::RecordingMessages;
using testing::TableWith;

constexpr double kMm = 0.001;
constexpr std::int16_t kAlbers = kAlbersEqualArea;

struct AlbersGrid {
  const char* source;
  Definition definition;  // angles packed DDD.MMSS
  double a, invF;
  double latMin, latMax, lonMin, lonMax;  // area of use, degrees
};

const AlbersGrid kGrids[] = {
    {"Snyder's ellipsoidal example (Clarke 1866, 29 30 N and 45 30 N, origin 23 N 96 W)",
     {.projection = kAlbers, .originLatitude = 23, .originLongitude = -96, .lambertLatitude1 = 29.30,
      .lambertLatitude2 = 45.30},
     6378206.4, 294.9786982, 24, 50, -125, -66},
    {"EPSG 3577 GDA94 Australian Albers (GRS80, -18 and -36, origin 0 132 E)",
     {.projection = kAlbers, .originLatitude = 0, .originLongitude = 132, .lambertLatitude1 = -18,
      .lambertLatitude2 = -36},
     6378137, 298.257222101, -47.2, -8.9, 108.2, 168.2},
    {"EPSG 5070 NAD83 Conus Albers (GRS80, 29 30 N and 45 30 N, origin 23 N 96 W)",
     {.projection = kAlbers, .originLatitude = 23, .originLongitude = -96, .lambertLatitude1 = 29.30,
      .lambertLatitude2 = 45.30},
     6378137, 298.257222101, 24.4, 49.4, -124.8, -66.9},
    {"EPSG 3005 NAD83 BC Albers (GRS80, 50 N and 58 30 N, origin 45 N 126 W, FE 1000000)",
     {.projection = kAlbers, .falseEasting = 1000000, .originLatitude = 45, .originLongitude = -126,
      .lambertLatitude1 = 50, .lambertLatitude2 = 58.30},
     6378137, 298.257222101, 48.2, 60.1, -139.1, -114.0},
};

PreparedSystem Make(const AlbersGrid& g) { return Prepared(g.definition, TableWith(g.a, g.invF)); }

PointRecord At(double phi, double lambda) {
  PointRecord p = BlankPoint();
  p.latitude = phi;
  p.longitude = lambda;
  return p;
}

TEST(Albers, SnydersEllipsoidalExample) {
  // Snyder, Map Projections: A Working Manual (1987), p. 292: 35 N 75 W.
  const PreparedSystem m = Make(kGrids[0]);
  PointRecord p = At(Deg(35), Deg(-75));
  GeoToGrid(p, m);
  EXPECT_NEAR(p.east, 1885472.7, 0.1);
  EXPECT_NEAR(p.north, 1535925.0, 0.1);
  PointRecord back = BlankPoint();
  back.east = 1885472.7;
  back.north = 1535925.0;
  RecordingMessages messages;
  const InverseOutcome outcome = GridToGeo(back, m, messages);
  EXPECT_TRUE(outcome.solved);
  EXPECT_NEAR(back.latitude * DegPerRad, 35, 1e-6);  // 0.1 m is 1e-6 degrees
  EXPECT_NEAR(kernel::LongitudeOffset(back.longitude, Deg(-75)) * DegPerRad, 0, 1.2e-6);
}

TEST(Albers, RoundTripsOverTheAreasOfUseInOnePass) {
  // The direct inverse closes on its own (one pass) and returns the point
  // to 1e-9 degrees (0.1 mm) everywhere on the four grids.
  for (const AlbersGrid& g : kGrids) {
    SCOPED_TRACE(g.source);
    const PreparedSystem m = Make(g);
    for (int i = 0; i <= 8; ++i) {
      for (int j = 0; j <= 8; ++j) {
        const double lat = g.latMin + (g.latMax - g.latMin) * i / 8;
        const double lon = g.lonMin + (g.lonMax - g.lonMin) * j / 8;
        PointRecord p = At(Deg(lat), Deg(lon));
        GeoToGrid(p, m);
        PointRecord q = BlankPoint();
        q.east = p.east;
        q.north = p.north;
        RecordingMessages messages;
        const InverseOutcome outcome = GridToGeo(q, m, messages);
        EXPECT_TRUE(outcome.solved) << lat << " " << lon;
        EXPECT_EQ(outcome.passes, 1) << lat << " " << lon;
        EXPECT_NEAR(q.latitude * DegPerRad, lat, 1e-9) << lon;
        EXPECT_NEAR(kernel::LongitudeOffset(q.longitude, Deg(lon)) * DegPerRad, 0, 1e-9) << lat;
      }
    }
  }
}

TEST(Albers, ThePolesAreArcsAboutTheApex) {
  // Unlike the Lambert conic's, an Albers pole is no point: both poles are
  // arcs of circles about the cone's apex (FE, FN + rho0), the north pole's
  // nearer to it on a northern cone. A point a hundredth of a degree from
  // the south pole comes back to 1e-9 degrees.
  const PreparedSystem m = Make(kGrids[2]);
  const auto fromApex = [&m](double phi, double lambdaDeg) {
    PointRecord p = At(phi, Deg(lambdaDeg));
    GeoToGrid(p, m);
    PointRecord origin = At(m.originLatitude, m.originLongitude);
    GeoToGrid(origin, m);
    return std::hypot(p.east - origin.east, p.north - (origin.north + m.As<AlbersConstants>().rho0));
  };
  EXPECT_NEAR(fromApex(HalfPi, -30), fromApex(HalfPi, -150), kMm);
  EXPECT_NEAR(fromApex(-HalfPi, -30), fromApex(-HalfPi, -150), kMm);
  EXPECT_LT(fromApex(HalfPi, -96), fromApex(m.originLatitude, -96));
  EXPECT_GT(fromApex(-HalfPi, -96), fromApex(m.originLatitude, -96));
  PointRecord south = At(Deg(-89.99), Deg(-50));
  GeoToGrid(south, m);
  PointRecord back = BlankPoint();
  back.east = south.east;
  back.north = south.north;
  RecordingMessages messages;
  EXPECT_TRUE(GridToGeo(back, m, messages).solved);
  EXPECT_NEAR(back.latitude * DegPerRad, -89.99, 1e-9);
  EXPECT_NEAR(kernel::LongitudeOffset(back.longitude, Deg(-50)) * DegPerRad, 0, 1e-7);
}

TEST(Albers, ScaleAlongTheParallelAndConvergenceAgreeWithTheGrid) {
  // k is the grid length of 1 m along the parallel, h = 1 / k that along
  // the meridian (areas kept): both from central differences of the
  // forward projection over 1 m. The convergence is the grid bearing of
  // true north, the meridian's direction on the grid. The standard
  // parallels keep their length.
  for (const AlbersGrid& g : kGrids) {
    SCOPED_TRACE(g.source);
    const PreparedSystem m = Make(g);
    for (const double latFraction : {0.1, 0.5, 0.9}) {
      for (const double lonFraction : {0.0, 0.3, 1.0}) {
        const double phi = Deg(g.latMin + (g.latMax - g.latMin) * latFraction);
        const double lambda = Deg(g.lonMin + (g.lonMax - g.lonMin) * lonFraction);
        const double s = std::sin(phi), e2 = m.eccentricitySquared, w = 1 - e2 * s * s;
        const double nu = m.semiMajorAxis / std::sqrt(w), rho = nu * (1 - e2) / w;
        const double dPhi = 0.5 / rho, dLambda = 0.5 / (nu * std::cos(phi));
        PointRecord n1 = At(phi + dPhi, lambda), n0 = At(phi - dPhi, lambda);
        PointRecord e1 = At(phi, lambda + dLambda), e0 = At(phi, lambda - dLambda);
        for (PointRecord* p : {&n1, &n0, &e1, &e0}) GeoToGrid(*p, m);
        const double h = std::hypot(n1.east - n0.east, n1.north - n0.north);
        const double k = std::hypot(e1.east - e0.east, e1.north - e0.north);
        PointRecord p = At(phi, lambda);
        RecordingMessages messages;
        const double scale = PointScale(p, m, ConversionMode::GeoKnown, messages);
        const double gamma = GridConvergence(p, m, ConversionMode::GeoKnown, messages);
        EXPECT_NEAR(scale, k, 1e-8);
        EXPECT_NEAR(1 / scale, h, 1e-8);
        EXPECT_NEAR(gamma, std::atan2(n1.east - n0.east, n1.north - n0.north), 1e-8);
      }
    }
    for (const double parallel : {g.definition.lambertLatitude1, g.definition.lambertLatitude2}) {
      PointRecord p = At(Packed(parallel), Deg(g.lonMin));
      RecordingMessages messages;
      EXPECT_NEAR(PointScale(p, m, ConversionMode::BothKnown, messages), 1, 1e-12) << parallel;
    }
  }
}

TEST(Albers, ImpossibleParallelsEndTheProgramAsForLambert) {
  const struct {
    const char* source;
    double phi1, phi2;
  } cases[] = {
      {"equal parallels", 40, 40},
      {"parallels symmetric about the equator (a cylinder)", 30.15, -30.15},
  };
  for (const auto& c : cases) {
    MapSystem m = testing::Stored({.projection = kAlbers, .originLatitude = 10, .lambertLatitude1 = c.phi1,
                                   .lambertLatitude2 = c.phi2});
    RecordingMessages messages;
    EXPECT_THROW(PrepareMapSystem(m, testing::Grs80Table(), messages), ProgramEnded) << c.source;
    ASSERT_EQ(messages.log.size(), 2u) << c.source;
    EXPECT_EQ(messages.log[0].text, "Origin Latitudes for Lambert Conic \r2 Standard Parallels are illegal");
    EXPECT_EQ(messages.log[0].title, "Illegal Value");
    EXPECT_EQ(messages.log[1].kind, testing::RecordedMessage::End);
  }
}

}  // namespace
}  // namespace zomerak
