// Map-system preparation: derived constants, Lambert validation, the
// conformal sphere, and what preparation leaves alone.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/angles.h"
#include "core/fault.h"
#include "core/kernels.h"
#include "core/map_system_setup.h"
#include "support/core_fixtures.h"

namespace zomerak {
namespace {

using testing::Definition;
using testing::Grs80Table;
using testing::Prepared;
using testing::RecordingMessages;
using testing::Stored;

TEST(PrepareMapSystem, Grs80MeridianArcConstants) {
  // e2 = f (2 - f) for GRS80. The series coefficients hold no published
  // figure of their own; the meridian distances they give are checked
  // against GeographicLib 1.51: echo 0 0 LAT 0 | GeodSolve -i
  // -e 6378137 1/298.257222101 -p 4 gives 4984944.3779 (45 deg) and
  // 4152002.1425 (37.5 deg).
  const PreparedSystem m = Prepared({.projection = kTransverseMercator});
  EXPECT_NEAR(m.eccentricitySquared, 0.006694380022900787, 1e-18);
  EXPECT_NEAR(m.meridianA0, 6367449.14577, 1e-5);
  EXPECT_NEAR(m.meridianA2, 16038.50874, 1e-5);
  EXPECT_NEAR(m.meridianA4, 16.83261, 1e-5);
  EXPECT_NEAR(m.meridianA6, 0.02198, 1e-5);
  EXPECT_NEAR(m.meridianA8, 0.0000311, 1e-7);
  EXPECT_NEAR(kernel::MeridianArc(45 * RadPerDeg, m), 4984944.378, 0.0005);
  EXPECT_NEAR(kernel::MeridianArc(-37.5 * RadPerDeg, m), -4152002.143, 0.0005);
}

TEST(PrepareMapSystem, PackedAnglesBecomeRadiansOnce) {
  const MapSystem stored = Stored({.projection = kTransverseMercator, .originLatitude = -37.3, .originLongitude = -10});
  RecordingMessages messages;
  const PreparedSystem m = PrepareMapSystem(stored, Grs80Table(), messages);
  EXPECT_NEAR(m.originLatitude, -0.65449846949787, 1e-14);
  EXPECT_NEAR(m.originLongitude, 350 * RadPerDeg, 1e-14);
  const PreparedSystem once = m;
  // The stored record keeps its packed angles: preparing it again converts them once again.
  const PreparedSystem again = PrepareMapSystem(stored, Grs80Table(), messages);
  EXPECT_EQ(again.originLatitude, once.originLatitude);
  EXPECT_EQ(again.originLongitude, once.originLongitude);
  EXPECT_EQ(m.prepared, kTrue16);
}

TEST(PrepareMapSystem, TableEntryIsUntouchedByPreparingACopy) {
  MapSystemTable table{};
  table[4] = Stored({.projection = kLambertConic2, .originLatitude = -37, .lambertLatitude1 = -36,
                     .lambertLatitude2 = -38});
  RecordingMessages messages;
  const PreparedSystem working = PrepareMapSystem(table[4], Grs80Table(), messages);
  EXPECT_EQ(working.prepared, kTrue16);
  EXPECT_EQ(table[4].prepared, kFalse16);
  EXPECT_EQ(table[4].originLatitude, -37);
  EXPECT_EQ(table[4].coneExponent, 0);
}

struct LambertCase {
  const char* source;
  Definition definition;
  double n, bigF, rho0, scale, offset;
};

// n and rho0 (held in rotation once prepared) are Snyder's, Map Projections:
// A Working Manual (1987), eqs. 15-8 to 15-10 and 14-15, worked in double
// precision apart from the program for GRS80: n = -0.6018461051,
// rho0 = -8472630.518 m (two parallels); n = sin(-37 deg) = -0.6018150232,
// rho0 = -8474353.283 m (one parallel). The cone radius is Snyder's rho at
// the first parallel, a m1 / n (-8583587.622 m; one parallel: rho0), and
// the offset the isometric latitude there, atanh(sin phi1) - e atanh(e sin
// phi1) = -0.6703375820, from the same evaluation. The scale column of the
// two-parallel cone has no published figure: it guards against a change only.
TEST(PrepareMapSystem, LambertConeConstants) {
  const LambertCase cases[] = {
      {"two parallels -36/-38, origin -37 (Snyder 15-8..15-10)",
       {.projection = kLambertConic2, .originLatitude = -37, .lambertLatitude1 = -36, .lambertLatitude2 = -38},
       -0.601846105, -8583587.62, -8472630.52, 0.990489833, -0.670337582},
      {"one parallel at -37, k0 = 1 (Snyder 15-8..15-10, n = sin phi1)",
       {.projection = kLambertConic1, .originLatitude = -37},
       -0.601815023, -8474353.28, -8474353.28, 1, NAN},
  };
  for (const LambertCase& c : cases) {
    const PreparedSystem m = Prepared(c.definition);
    const LambertConicConstants& cone = m.As<LambertConicConstants>();
    EXPECT_NEAR(cone.n, c.n, 1e-9) << c.source;
    EXPECT_NEAR(cone.bigF, c.bigF, 0.005) << c.source;
    EXPECT_NEAR(cone.rho0, c.rho0, 0.005) << c.source;
    EXPECT_NEAR(m.scaleFactor, c.scale, 1e-9) << c.source;
    if (!std::isnan(c.offset)) {
      EXPECT_NEAR(cone.q1, c.offset, 1e-9) << c.source;
    }
  }
}

TEST(PrepareMapSystem, ImpossibleLambertDefinitionsEndTheProgram) {
  struct Case {
    const char* source;
    Definition definition;
    const char* text;
  } cases[] = {
      {"one parallel on the equator", {.projection = kLambertConic1, .originLatitude = 0},
       "Origin Latitude for Lambert Conic\r1 Standard Parallel is 0 illegal"},
      {"two equal parallels",
       {.projection = kLambertConic2, .originLatitude = 40, .lambertLatitude1 = 45, .lambertLatitude2 = 45},
       "Origin Latitudes for Lambert Conic \r2 Standard Parallels are illegal"},
      // Fault fixed: parallels at 30 N and 30 S make the cone a cylinder
      // (n = 0) and preparation ended in a division by zero.
      {"parallels symmetric about the equator",
       {.projection = kLambertConic2, .originLatitude = 0, .lambertLatitude1 = 30, .lambertLatitude2 = -30},
       "Origin Latitudes for Lambert Conic \r2 Standard Parallels are illegal"},
      {"parallels symmetric about the equator, in minutes and seconds",
       {.projection = kLambertConic2, .originLatitude = 10, .lambertLatitude1 = -12.3015, .lambertLatitude2 = 12.3015},
       "Origin Latitudes for Lambert Conic \r2 Standard Parallels are illegal"},
  };
  for (const Case& c : cases) {
    MapSystem m = Stored(c.definition);
    RecordingMessages messages;
    EXPECT_THROW(PrepareMapSystem(m, Grs80Table(), messages), ProgramEnded) << c.source;
    ASSERT_EQ(messages.log.size(), 2u) << c.source;
    EXPECT_EQ(messages.log[0].text, c.text);
    EXPECT_EQ(messages.log[0].title, "Illegal Value");
    EXPECT_EQ(messages.log[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.log[1].kind, testing::RecordedMessage::End);
    EXPECT_EQ(m.prepared, kFalse16) << c.source;
  }
}

TEST(PrepareMapSystem, SpheroidIndexOutsideTheTableIsRefused) {
  for (std::int16_t index : {0, 31, -1}) {
    MapSystem m = Stored({.projection = kTransverseMercator});
    m.spheroidIndex = index;
    RecordingMessages messages;
    EXPECT_THROW(PrepareMapSystem(m, Grs80Table(), messages), BadDefinition) << index;
    EXPECT_EQ(m.prepared, kFalse16);
  }
}

TEST(PrepareMapSystem, PolarStereographicOriginSitsOneMasInsideThePole) {
  for (double lat : {90.0, -90.0}) {
    const PreparedSystem m = Prepared({.projection = kStereographic, .originLatitude = lat});
    EXPECT_NEAR(std::fabs(m.As<AzimuthalConstants>().sphere.chi0), HalfPi - RadPerMas, 1e-15) << lat;
    EXPECT_TRUE(std::isfinite(m.As<AzimuthalConstants>().sphere.constantC)) << lat;
  }
}

TEST(ConformalSphere, RoundTripToFullPrecisionPolesIncluded) {
  const PreparedSystem m = Prepared({.projection = kStereographic, .originLatitude = 52.0921, .originLongitude = 5.2311});
  const GaussSphere& sphere = m.As<AzimuthalConstants>().sphere;
  for (double latDeg = -90; latDeg <= 90; latDeg += 2.5) {
    const double phi = latDeg * RadPerDeg, lambda = 0.3;
    const SpherePoint s = kernel::ToConformalSphere(phi, lambda, m.originLongitude, m, sphere);
    const GeoPoint g = kernel::FromConformalSphere(s.chi, s.lambda, m.originLongitude, m, sphere);
    // 1e-14 rad is 0.06 um on the ground.
    EXPECT_NEAR(g.phi, phi, 1e-14) << latDeg;
    EXPECT_NEAR(kernel::LongitudeOffset(g.lambda, lambda), 0, 1e-14) << latDeg;
  }
  // A pole of the spheroid is the pole of the sphere (it was taken one
  // milli-arc-second inside, 31 mm from a polar grid's origin).
  EXPECT_EQ(kernel::ToConformalSphere(HalfPi, 0, m.originLongitude, m, sphere).chi, HalfPi);
  EXPECT_EQ(kernel::ToConformalSphere(-HalfPi, 0, m.originLongitude, m, sphere).chi, -HalfPi);
}

TEST(ConformalLatitude, SeriesAgreeWithTheLibraryFunctions) {
  // sinh and cosh of e atanh(e x) by the series against std::sinh,
  // std::cosh and std::atanh, for the flattest and the roundest spheroids of
  // the tables and one beyond; within 5 ulps (a 40-digit evaluation puts the
  // library within 1 ulp and the series within 3 at their worst), which moves
  // no point by a nanometre.
  for (double invF : {293.465, 298.257223563, 300.8017, 150.0}) {
    const double f = 1 / invF, e = std::sqrt(f * (2 - f));
    for (double x = -1; x <= 1; x += 1.0 / 64) {
      const double y = e * std::atanh(e * x);
      const SineCosine series = kernel::SinhCoshEAtanhE(x, e);
      EXPECT_NEAR(series.s, std::sinh(y), 1e-15 * std::fabs(std::sinh(y))) << invF << " " << x;
      EXPECT_NEAR(series.c, std::cosh(y), 5e-16) << invF << " " << x;
    }
  }
}

TEST(ConformalLatitude, TauFromTauPrimeInvertsTauPrime) {
  // Within 4 ulps (2 seen) for the flattest and roundest spheroids of the
  // tables, at every latitude (tan of 0 .. 90 degrees, the pole's included):
  // 9e-16 relative in tan phi is under 6 nm on the ground.
  for (double invF : {293.465, 298.257222101, 300.8017}) {
    const double f = 1 / invF, e = std::sqrt(f * (2 - f));
    for (double tau : {0.0, 1e-9, -0.3, 1.0, 5.7, -57.3, 1e4, 1.633123935319537e16}) {
      const double back = kernel::TauFromTauPrime(kernel::TauPrime(tau, e), e);
      EXPECT_NEAR(back, tau, 9e-16 * std::fmax(1.0, std::fabs(tau))) << invF << " " << tau;
    }
    for (double deg = 0.25; deg < 90; deg += 0.5) {
      const double tau = std::tan(deg * RadPerDeg);
      EXPECT_NEAR(kernel::TauFromTauPrime(kernel::TauPrime(tau, e), e), tau, 9e-16 * std::fmax(1.0, tau))
          << invF << " " << deg;
    }
  }
}

TEST(ConformalLatitude, LatitudeSeriesInvertsTauPrime) {
  // The latitude from its conformal latitude by the prepared series, against
  // the latitude itself through the exact TauPrime: within 3e-16 radians
  // (2 nm; the tangent and TauPrime on the way there round by a unit in the
  // last place each) at every latitude, the poles included, for the flattest
  // and roundest spheroids of the tables and a flatter one (1/150) beyond
  // them. A wrong series coefficient moves the middle latitudes by far more.
  for (double invF : {293.465, 298.257222101, 300.8017, 150.0}) {
    const PreparedSystem m = testing::Prepared({.projection = kTransverseMercator}, testing::TableWith(6378137, invF));
    for (double deg = -90; deg <= 90; deg += 0.25) {
      const double phi = deg * RadPerDeg;
      const double taup = kernel::TauPrime(std::tan(phi), m.eccentricity);
      const double c = 1 / std::sqrt(1 + taup * taup);
      EXPECT_NEAR(kernel::LatitudeFromConformal(std::atan(taup), taup * c, c, m), phi,
                  3e-16 * std::fmax(1.0, std::fabs(phi)))
          << invF << " " << deg;
    }
    // The same through the isometric latitude q = asinh(tau'), as the
    // Mercator, Lambert, New Zealand and Gauss-sphere inverses take it; to
    // the poles and past them (q beyond 745, where exp(-|q|) is 0); within
    // 6e-16 radians (4 nm), as asinh, exp and the quotient each round once more.
    for (double deg = -89.75; deg < 90; deg += 0.5) {
      const double phi = deg * RadPerDeg;
      const double q = std::asinh(kernel::TauPrime(std::tan(phi), m.eccentricity));
      EXPECT_NEAR(kernel::LatitudeFromIsometric(q, m), phi, 6e-16 * std::fmax(1.0, std::fabs(phi)))
          << invF << " " << deg;
    }
    EXPECT_EQ(kernel::LatitudeFromIsometric(800, m), HalfPi);
    EXPECT_EQ(kernel::LatitudeFromIsometric(-std::numeric_limits<double>::infinity(), m), -HalfPi);
    EXPECT_TRUE(std::isnan(kernel::LatitudeFromIsometric(std::nan(""), m)));
  }
}

TEST(LongitudeOffset, ReducedIntoMinusPiToPi) {
  EXPECT_NEAR(kernel::LongitudeOffset(359 * RadPerDeg, 3 * RadPerDeg), -4 * RadPerDeg, 1e-14);
  EXPECT_NEAR(kernel::LongitudeOffset(-1 * RadPerDeg, 3 * RadPerDeg), -4 * RadPerDeg, 1e-14);
  EXPECT_NEAR(kernel::LongitudeOffset(Pi + 0.1, 0.1), Pi, 1e-14);
}

}  // namespace
}  // namespace zomerak
