// The projections at the edges of their domains and against independent
// references: Transverse Mercator far from its meridian against GeographicLib's
// exact projection, the Stereographic within a metre of its meridian and with
// an origin at or beside a pole, and closed point scales and convergences
// against PROJ. Every expected number names the command that produced it
// (PROJ 9.1.1, GeographicLib 2.1 from Debian).
#include <gtest/gtest.h>

#include <cmath>

#include "core/angles.h"
#include "core/fault.h"
#include "core/inverse.h"
#include "core/projection.h"
#include "core/kernels.h"
#include "support/core_fixtures.h"

namespace zomerak {
namespace {

using testing::Definition;
using testing::Prepared;
using testing::RecordingMessages;
using testing::TableWith;

using testing::Deg;

constexpr double kMicrometre = 1e-6;
constexpr double kTenthMm = 1e-4;
constexpr double kArcSecond = RadPerSec;

struct System {
  Definition definition;
  double a, invF;
};

// MGA zone 55 on GRS80: lon0 147, k0 0.9996, FE 500000, FN 10000000.
const System kMga55{{.projection = kTransverseMercator, .scaleFactor = 0.9996, .falseEasting = 500000,
                     .falseNorthing = 10000000, .originLongitude = 147},
                    6378137, 298.257222101};
// SWEREF 99 TM on GRS80: lon0 15, k0 0.9996, FE 500000; it reaches 9 degrees
// from its meridian.
const System kSweref{{.projection = kTransverseMercator, .scaleFactor = 0.9996, .falseEasting = 500000,
                      .originLongitude = 15},
                     6378137, 298.257222101};
// RD New (Amersfoort, Bessel 1841): origin 52 09 22.178 N, 5 23 15.5 E.
const System kRdNew{{.projection = kStereographic, .scaleFactor = 0.9999079, .falseEasting = 155000,
                     .falseNorthing = 463000, .originLatitude = 52.0922178, .originLongitude = 5.23155},
                    6377397.155, 299.1528128};
// A stereographic origin three seconds from the north pole, GRS80.
const System kNearPole{{.projection = kStereographic, .originLatitude = 89.5957}, 6378137, 298.257222101};
// Universal Polar Stereographic, north and south (WGS84).
const System kUpsNorth{{.projection = kStereographic, .scaleFactor = 0.994, .falseEasting = 2000000,
                        .falseNorthing = 2000000, .originLatitude = 90},
                       6378137, 298.257223563};
const System kUpsSouth{{.projection = kStereographic, .scaleFactor = 0.994, .falseEasting = 2000000,
                        .falseNorthing = 2000000, .originLatitude = -90},
                       6378137, 298.257223563};
// Stereographic and Gnomic about 45 N 10 E, GRS80, k0 = 1.
const System kStereo45{{.projection = kStereographic, .originLatitude = 45, .originLongitude = 10}, 6378137,
                       298.257222101};
const System kGnomic45{{.projection = kGnomic, .originLatitude = 45, .originLongitude = 10}, 6378137,
                       298.257222101};
const System kWorldMercator{{.projection = kMercator}, 6378137, 298.257223563};
const System kLambertSouth{{.projection = kLambertConic2, .falseEasting = 2500000, .falseNorthing = 2500000,
                            .originLatitude = -37, .originLongitude = 145, .lambertLatitude1 = -36,
                            .lambertLatitude2 = -38},
                           6378137, 298.257222101};
const System kNzmg{{.projection = kNewZealandMapGrid, .falseEasting = 2510000, .falseNorthing = 6023150,
                    .originLatitude = -41, .originLongitude = 173},
                   6378388, 297};

PreparedSystem Make(const System& s) { return Prepared(s.definition, TableWith(s.a, s.invF)); }

// Commands behind the expected values (the input is "lat lon" for
// GeographicLib, "lon lat" for PROJ):
//   TM:    TransverseMercatorProj -l 147 -k 0.9996 -e 6378137 1/298.257222101 -p 9
//          (SWEREF: -l 15); N = y + FN; gamma there is grid north from true
//          north, ours the grid bearing of true north: the opposite sign.
//   RD:    proj -f %.6f +proj=sterea +lat_0=52.156160555555555
//          +lon_0=5.387638888888889 +k=0.9999079 +x_0=155000 +y_0=463000
//          +ellps=bessel, and invproj -f %.12f with the same
//   pole:  proj -f %.6f +proj=sterea +lat_0=89.99916666666667 +lon_0=0 +k=1
//          +ellps=GRS80 (see the rows for where PROJ itself falls short)
//   UPS:   proj -f %.6f +proj=stere +lat_0=90 (or -90) +k=0.994 +x_0=2000000
//          +y_0=2000000 +ellps=WGS84
struct ForwardCase {
  const char* source;
  const System* system;
  double latDeg, lonDeg;
  double east, north;
  double tolerance;  // metres
};

const ForwardCase kForward[] = {
    // Redfearn's series was 0.24 mm out at 6 degrees, 8 mm at 6-10 and
    // metres at 30; Krueger's n^6 series is within nanometres of the exact
    // projection there.
    {"GeographicLib exact TM, 6 deg east", &kMga55, -37.5, 153, 530592.777027407 + 500000, 10000000 - 4167289.094881107,
     kMicrometre},
    {"GeographicLib exact TM, 8 deg east", &kMga55, -37.5, 155, 707716.613964244 + 500000, 10000000 - 4180530.736997443,
     kMicrometre},
    {"GeographicLib exact TM, 10 deg east", &kMga55, -20, 157, 1050165.306850816 + 500000, 10000000 - 2243050.581960331,
     kMicrometre},
    {"GeographicLib exact TM, 30 deg east, south", &kMga55, -45, 177, 2359847.360053004 + 500000,
     10000000 - 5440824.092064648, kMicrometre},
    {"GeographicLib exact TM, 30 deg east, north", &kMga55, 60, 177, 1632525.464411611 + 500000,
     10000000 + 7034625.010873681, kMicrometre},
    {"GeographicLib exact TM, on the equator 3 deg east", &kMga55, 0, 150, 333978.556919466 + 500000,
     10000000, kMicrometre},
    {"GeographicLib exact TM, SWEREF 99 TM 9 deg east", &kSweref, 60, 24, 500961.404526800 + 500000,
     6685590.893409118, kMicrometre},
    {"GeographicLib exact TM, SWEREF 99 TM 9 deg west", &kSweref, 67.5, 6, -383227.259170130 + 500000,
     7515002.093517095, kMicrometre},
    // Within a metre of the stereographic meridian the arccos forms lost
    // up to 9 cm (RD New: 92 mm).
    {"PROJ sterea RD New: the origin", &kRdNew, 52.156160555555555, 5.387638888888889, 155000, 463000,
     kTenthMm},
    {"PROJ sterea RD New: 0.75 m east of the meridian", &kRdNew, 52.5, 5.38765, 155000.754403, 501252.446320,
     kTenthMm},
    {"PROJ sterea RD New: 0.7 mm east of the meridian", &kRdNew, 53.2, 5.3876389, 155000.000742, 579137.811864,
     kTenthMm},
    {"PROJ sterea RD New: on the meridian, south", &kRdNew, 51.0, 5.387638888888889, 155000, 334388.571764,
     kTenthMm},
    {"PROJ sterea RD New: half a metre from the origin", &kRdNew, 52.156165, 5.38763, 154999.391786,
     463000.494433, kTenthMm},
    {"PROJ sterea RD New: 75 km from the meridian", &kRdNew, 53.0, 6.5, 229666.769698, 557458.942514,
     kTenthMm},
    // The same near the meridian and the origin of a Gnomic and a
    // Stereographic about 45 N 10 E (no PROJ counterpart for the Gnomic on
    // the conformal sphere): tests/core/reference/stereographic_40_digits.py.
    {"40-digit Gnomic: 0.77 m east of the meridian", &kGnomic45, 46, 10.00001, 0.774750604464816,
     111152.798803425, kMicrometre},
    {"40-digit Gnomic: 6 cm east of the meridian, 1700 km north", &kGnomic45, 60, 10.000001, 0.057764287509087,
     1708286.54196774, kMicrometre},
    {"40-digit Gnomic: 14 cm from the origin", &kGnomic45, 45.000001, 10.000001, 0.0788468337231108,
     0.111131777909559, kMicrometre},
    {"40-digit Stereographic: 0.77 m east of the meridian", &kStereo45, 46, 10.00001, 0.774691788665024,
     111144.360551525, kMicrometre},
    {"40-digit Stereographic: 6 cm east of the meridian, 1700 km north", &kStereo45, 60, 10.000001,
     0.0567639101677006, 1678701.97989881, kMicrometre},
    {"40-digit Stereographic: 14 cm from the origin", &kStereo45, 45.000001, 10.000001, 0.0788468337231108,
     0.111131777909559, kMicrometre},
    // Just inside the Gnomic's rim, 89.25 degrees from its origin on the
    // sphere (cos d = 0.0127 and 0.0133), half a million kilometres out.
    {"40-digit Gnomic rim: 44.6 S on the meridian", &kGnomic45, -44.6, 10, 0, -503502813.808057, kTenthMm},
    {"40-digit Gnomic rim: 1 N 100 E", &kGnomic45, 1, 100, 479166152.772949, 7285939.58679407, kTenthMm},
    // chi0 from arcsin of sin(phi0) / B three seconds from the pole put
    // points metres out. PROJ's sterea takes chi0 the same way and is itself
    // 4 cm out here (-111603.620690, 791724.978626 -791632.612605,
    // 558903.537553), so these rows come from tests/core/reference/
    // stereographic_40_digits.py, which agrees with PROJ to 0.01 um for RD New.
    {"40-digit Gauss stereographic, origin 3 seconds from the pole: 89 N on the meridian", &kNearPole, 89, 0,
     0, -111603.614924024, kTenthMm},
    {"40-digit Gauss stereographic, origin 3 seconds from the pole: 80 N 45 E", &kNearPole, 80, 45,
     791724.937724406, -791632.571707815, kTenthMm},
    {"40-digit Gauss stereographic, origin 3 seconds from the pole: across the pole", &kNearPole, 85, 180, 0,
     558903.508679174, kTenthMm},
    {"PROJ sterea, origin 3 seconds from the pole: the origin", &kNearPole, 89.99916666666667, 0, 0, 0,
     kTenthMm},
    // The pole itself was 31 mm from the grid pole.
    {"PROJ stere UPS north: 85 N 30 E", &kUpsNorth, 85, 30, 2277728.695691, 1518959.788343, kTenthMm},
    {"PROJ stere UPS north: 60 N 120 W", &kUpsNorth, 60, -120, -949579.223503, 3702940.358686, kTenthMm},
    {"PROJ stere UPS north: the pole", &kUpsNorth, 90, 77, 2000000, 2000000, kMicrometre},
    {"PROJ stere UPS south: 85 S 30 E", &kUpsSouth, -85, 30, 2277728.695691, 2481040.211657, kTenthMm},
    {"PROJ stere UPS south: 60 S 120 W", &kUpsSouth, -60, -120, -949579.223503, 297059.641314, kTenthMm},
    {"PROJ stere UPS south: the pole", &kUpsSouth, -90, -13, 2000000, 2000000, kMicrometre},
};

TEST(Edges, ForwardAgainstIndependentReferences) {
  for (const ForwardCase& c : kForward) {
    const PreparedSystem m = Make(*c.system);
    PointRecord p = BlankPoint();
    p.latitude = Deg(c.latDeg);
    p.longitude = Deg(c.lonDeg);
    GeoToGrid(p, m);
    EXPECT_NEAR(p.east, c.east, c.tolerance) << c.source;
    EXPECT_NEAR(p.north, c.north, c.tolerance) << c.source;
  }
}

// Grid to geographic: the inverse of each forward row, and grid points on
// the RD New meridian, which the iteration could not solve.
struct InverseCase {
  const char* source;
  const System* system;
  double east, north;
  double latDeg, lonDeg;
  double tolerance;  // metres on the ground
};

const InverseCase kInverse[] = {
    {"invproj sterea RD New: on the meridian, 37 km north", &kRdNew, 155000, 500000, 52.488742528002,
     5.387638888889, kTenthMm},
    {"invproj sterea RD New: on the meridian, 163 km south", &kRdNew, 155000, 300000, 50.690853046786,
     5.387638888889, kTenthMm},
    {"invproj sterea RD New: on the meridian, half a metre north of the origin", &kRdNew, 155000, 463000.5,
     52.156165050046, 5.387638888889, kTenthMm},
    {"invproj sterea RD New: 0.4 m east of the meridian", &kRdNew, 155000.4, 650000, 53.836740914303,
     5.387644964954, kTenthMm},
    {"the UPS north grid pole is the pole", &kUpsNorth, 2000000, 2000000, 90, 0, kMicrometre},
    {"the UPS south grid pole is the pole", &kUpsSouth, 2000000, 2000000, -90, 0, kMicrometre},
};

TEST(Edges, InverseAgainstIndependentReferences) {
  for (const ForwardCase& c : kForward) {
    const PreparedSystem m = Make(*c.system);
    PointRecord p = BlankPoint();
    p.east = c.east;
    p.north = c.north;
    RecordingMessages messages;
    const InverseOutcome outcome = GridToGeo(p, m, messages);
    EXPECT_TRUE(outcome.solved) << c.source;
    EXPECT_NEAR((p.latitude - Deg(c.latDeg)) * m.semiMajorAxis, 0, c.tolerance) << c.source;
    if (std::fabs(c.latDeg) < 90) {
      EXPECT_NEAR(kernel::LongitudeOffset(p.longitude, Deg(c.lonDeg)) * std::cos(Deg(c.latDeg)) * m.semiMajorAxis, 0,
                  c.tolerance)
          << c.source;
    }
  }
  for (const InverseCase& c : kInverse) {
    const PreparedSystem m = Make(*c.system);
    PointRecord p = BlankPoint();
    p.east = c.east;
    p.north = c.north;
    RecordingMessages messages;
    const InverseOutcome outcome = GridToGeo(p, m, messages);
    EXPECT_TRUE(outcome.solved) << c.source;
    EXPECT_TRUE(messages.log.empty()) << c.source;
    EXPECT_NEAR((p.latitude - Deg(c.latDeg)) * m.semiMajorAxis, 0, c.tolerance) << c.source;
    if (std::fabs(c.latDeg) < 90) {
      EXPECT_NEAR(kernel::LongitudeOffset(p.longitude, Deg(c.lonDeg)) * std::cos(Deg(c.latDeg)) * m.semiMajorAxis, 0,
                  c.tolerance)
          << c.source;
    }
  }
}

// Point scale and convergence. Commands as above, and for the scales
// proj -V -f %.9f with +proj=merc +ellps=WGS84, +proj=nzmg +ellps=intl,
// +proj=lcc +lat_1=-36 +lat_2=-38 +lat_0=-37 +lon_0=145 +x_0=2500000
// +y_0=2500000 +ellps=GRS80, and the RD New and UPS definitions. PROJ prints
// the scale to 8 decimals and the convergence in decimal degrees to 8; its
// convergence, like GeographicLib's, is the angle from true to grid north,
// so the expected values below carry the opposite sign.
struct ScaleCase {
  const char* source;
  const System* system;
  double latDeg, lonDeg;
  double k;
  double gammaDeg;      // grid bearing of true north
  double kTolerance;
  double gammaTolerance;  // radians
};

const ScaleCase kScale[] = {
    {"GeographicLib exact TM: Flinders Peak", &kMga55, -37.95103342, 144.42486789, 1.000230558575653,
     -1.584346455479083, 1e-12, 1e-5 * kArcSecond},
    {"GeographicLib exact TM: 6 deg east", &kMga55, -37.5, 153, 1.003069593039851, 3.661096146901270, 1e-12,
     1e-5 * kArcSecond},
    {"GeographicLib exact TM: 10 deg east", &kMga55, -20, 157, 1.013261534275360, 3.451741204695707, 1e-12,
     1e-5 * kArcSecond},
    {"GeographicLib exact TM: 30 deg east", &kMga55, -45, 177, 1.068800689085764, 22.217320685547850, 1e-11,
     1e-4 * kArcSecond},
    {"GeographicLib exact TM: 30 deg east, north", &kMga55, 60, 177, 1.032417171213936, -26.567626338829857,
     1e-11, 1e-4 * kArcSecond},
    {"GeographicLib exact TM: SWEREF 99 TM 9 deg east", &kSweref, 60, 24, 1.002676853308997, -7.810314940923145,
     1e-12, 1e-5 * kArcSecond},
    // The 30 m chord put the Mercator scale at 80 degrees out in the 5th
    // decimal.
    {"proj -V merc: 80 N", &kWorldMercator, 80, 0, 5.74004558, 0, 5e-9, 1e-12},
    {"proj -V merc: 60 S", &kWorldMercator, -60, 20, 1.99497290, 0, 5e-9, 1e-12},
    {"proj -V lcc -36/-38: -37.5, 144", &kLambertSouth, -37.5, 144, 0.99988600, -0.60184611, 5e-9,
     Deg(5e-9)},
    {"proj -V lcc -36/-38: -20, 125, far out", &kLambertSouth, -20, 125, 1.04223409, -12.03692210, 5e-9,
     Deg(5e-9)},
    // The chord put NZMG and wide stereographic convergences 0.16-0.18"
    // out. PROJ's grid takes dpsi from the published series, centimetres
    // from the exact difference used here; that moves the convergence by up
    // to 0.00002", far below the 0.01" PROJ prints in its DMS form.
    {"proj -V nzmg: -34.444066, 172.739194", &kNzmg, -34.444066, 172.739194, 1.00000655, 0.03423320, 5e-9,
     1e-4 * kArcSecond},
    {"proj -V nzmg: -39, 175", &kNzmg, -39, 175, 0.99979541, 1.30593901, 5e-9, 1e-4 * kArcSecond},
    {"proj -V nzmg: -46.5, 168", &kNzmg, -46.5, 168, 0.99993026, -3.49492308, 5e-9, 1e-4 * kArcSecond},
    {"proj -V sterea RD New: 53 N 6.5 E", &kRdNew, 53, 6.5, 0.99999687, -0.88345198, 5e-9, Deg(5e-9)},
    {"proj -V sterea RD New: 40 N 20 E, wide", &kRdNew, 40, 20, 1.01906008, -10.61295236, 5e-9, Deg(5e-9)},
    {"proj -V sterea RD New: 70 N 10 W, wide", &kRdNew, 70, -10, 1.02845932, 13.65313905, 5e-9, Deg(5e-9)},
    // The pole itself had scale 0.
    {"proj -V stere UPS north: the pole", &kUpsNorth, 90, 77, 0.994, -77, 5e-9, Deg(5e-9)},
    {"proj -V stere UPS north: 60 N 120 W", &kUpsNorth, 60, -120, 1.06530163, 120, 5e-9, Deg(5e-9)},
};

TEST(Edges, PointScaleAndConvergenceAgainstIndependentReferences) {
  for (const ScaleCase& c : kScale) {
    const PreparedSystem m = Make(*c.system);
    PointRecord p = BlankPoint();
    p.latitude = Deg(c.latDeg);
    p.longitude = Deg(c.lonDeg);
    RecordingMessages messages;
    EXPECT_NEAR(PointScale(p, m, ConversionMode::GeoKnown, messages), c.k, c.kTolerance) << c.source;
    EXPECT_NEAR(GridConvergence(p, m, ConversionMode::BothKnown, messages), Deg(c.gammaDeg), c.gammaTolerance) << c.source;
  }
}

}  // namespace
}  // namespace zomerak

namespace zomerak {
namespace {

// Far from the meridian, where Krueger's series lose accuracy, the inverse
// must still give back the forward's point: a direct answer that misses by
// more than a micrometre becomes the start of Newton's iteration. (From the
// plate carree start the iteration did not converge at 70 degrees on the
// equator.)
TEST(Edges, TransverseMercatorFarFromTheMeridianRoundTrips) {
  const PreparedSystem m = Make(kMga55);
  const struct {
    const char* source;
    double latDeg, lonDeg;
  } cases[] = {
      {"70 deg out on the equator (series 5 mm from exact)", 0, 217},
      {"80 deg out on the equator (series 137 m from exact)", 0, 227},
      {"80 deg out at 20 S", -20, 227},
      {"85 deg out at 20 N", 20, 232},
      {"85 deg out at 45 S", -45, 62},
  };
  for (const auto& c : cases) {
    PointRecord p = BlankPoint();
    p.latitude = Deg(c.latDeg);
    p.longitude = Deg(c.lonDeg);
    GeoToGrid(p, m);
    PointRecord q = BlankPoint();
    q.east = p.east;
    q.north = p.north;
    RecordingMessages messages;
    EXPECT_TRUE(GridToGeo(q, m, messages).solved) << c.source;
    EXPECT_NEAR((q.latitude - p.latitude) * m.semiMajorAxis, 0, kMicrometre) << c.source;
    EXPECT_NEAR(kernel::LongitudeOffset(q.longitude, p.longitude) * std::cos(p.latitude) * m.semiMajorAxis, 0, kMicrometre)
        << c.source;
  }
}

}  // namespace
}  // namespace zomerak

namespace zomerak {
namespace {

// The closed point scale and convergence of every projection against the
// forward projection's own motion along the meridian, differenced here over
// a metre (an error of order 1e-12): a wrong closed formula shows at once,
// and projections PROJ does not have (the Gnomic on the conformal sphere,
// this Skew Orthomorphic) are held to their forward formulas.
TEST(Edges, ClosedScaleAndConvergenceFollowTheForwardProjection) {
  const System skew{{.projection = kSkewOrthomorphic, .scaleFactor = 0.99984, .originLatitude = 4,
                     .originLongitude = 115, .rotation = 53.1856},
                    6377298.556, 300.8017};
  const System gnomic{{.projection = kGnomic, .scaleFactor = 0.9999, .falseEasting = 1000, .originLatitude = 45,
                       .originLongitude = 10},
                      6378137, 298.257222101};
  const System lambert1{{.projection = kLambertConic1, .scaleFactor = 0.9999, .originLatitude = 18,
                         .originLongitude = -77},
                        6378206.4, 294.9786982};
  const System cassini{{.projection = kCassiniSoldner, .falseEasting = 100000, .originLatitude = 10.2630,
                        .originLongitude = -61.2},
                       6378293.645, 294.26};
  const struct {
    const char* source;
    const System* system;
    double latDeg, lonDeg;
  } cases[] = {
      {"Skew Orthomorphic over Borneo, north-east", &skew, 7.5, 118.9},
      {"Skew Orthomorphic over Borneo, south-west", &skew, 0.5, 109.2},
      {"Gnomic 20 deg from its origin", &gnomic, 60, 25},
      {"Gnomic on its meridian", &gnomic, 20, 10},
      {"Gnomic 70 deg from its origin", &gnomic, -20, 40},
      {"Stereographic RD New far out", &kRdNew, 30, -20},
      {"Stereographic three seconds from the pole", &kNearPole, 60, 135},
      {"UPS north", &kUpsNorth, 70, -45},
      {"Lambert 1 parallel", &lambert1, 45, -100},
      {"Lambert 2 parallels", &kLambertSouth, -70, 200},
      {"Mercator", &kWorldMercator, 72, 10},
      {"New Zealand Map Grid", &kNzmg, -44, 169},
      {"Transverse Mercator 20 deg out", &kMga55, 50, 167},
      {"Cassini-Soldner 3 deg out", &cassini, 40, -58.2},
  };
  for (const auto& c : cases) {
    const PreparedSystem m = Make(*c.system);
    const double phi = Deg(c.latDeg), lambda = Deg(c.lonDeg);
    const double rho = kernel::Curvature(std::sin(phi), m).rho;
    const double h = 0.5 / rho;  // half a metre of meridian each way
    PointRecord north = BlankPoint(), south = BlankPoint();
    north.latitude = phi + h;
    south.latitude = phi - h;
    north.longitude = south.longitude = lambda;
    GeoToGrid(north, m);
    GeoToGrid(south, m);
    const double dE = north.east - south.east, dN = north.north - south.north;
    PointRecord p = BlankPoint();
    p.latitude = phi;
    p.longitude = lambda;
    RecordingMessages messages;
    EXPECT_NEAR(PointScale(p, m, ConversionMode::GeoKnown, messages), std::hypot(dE, dN), 1e-8) << c.source;
    double gamma = GridConvergence(p, m, ConversionMode::BothKnown, messages);
    if (m.projection == kSkewOrthomorphic) gamma = -gamma;  // its own sign
    EXPECT_NEAR(gamma, std::atan2(dE, dN), 0.001 * kArcSecond) << c.source;
  }
}

}  // namespace
}  // namespace zomerak

namespace zomerak {
namespace {

// The meridian difference of the Cassini-Soldner steps away from a pole
// within its reach instead of across it (where the series mean nothing). At
// the pole itself every meridian leaves the grid pole in the direction of
// its longitude difference and with the central meridian's scale k0 (the
// limit of the projection on the sphere: E = R asin(cos phi sin w), N = R
// atan2(tan phi, cos w)).
TEST(Edges, CassiniScaleAndConvergenceAtThePole) {
  const PreparedSystem m = Make({{.projection = kCassiniSoldner, .scaleFactor = 0.9999, .originLatitude = 60,
                             .originLongitude = 20},
                            6378137, 298.257222101});
  for (double pole : {90.0, -90.0}) {
    for (double omega : {2.0, -1.0}) {
      PointRecord p = BlankPoint();
      p.latitude = Deg(pole);
      p.longitude = Deg(20 + omega);
      RecordingMessages messages;
      const double k = PointScale(p, m, ConversionMode::GeoKnown, messages);
      const double gamma = GridConvergence(p, m, ConversionMode::BothKnown, messages);
      EXPECT_NEAR(k, 0.9999, 1e-6) << pole << " " << omega;
      // North of the pole's own meridian the grid bearing is -w; at the
      // south pole true north runs the other way along the meridian.
      EXPECT_NEAR(gamma, Deg(pole > 0 ? -omega : omega), 1 * kArcSecond) << pole << " " << omega;
    }
  }
}

}  // namespace
}  // namespace zomerak

namespace zomerak {
namespace {

// The Skew Orthomorphic over the whole sphere and with an azimuth of 90
// degrees, against PROJ 9.1.1:
//   Borneo: the Timbalai 1948 / RSO Borneo parameters on Everest 1830 with no
//     false origin (u from the natural origin, where the initial line of
//     azimuth 53 18 56 crosses the sphere's equator; 53.50253698022825 is
//     its azimuth at the centre, by Clairaut):
//     proj -f %.6f +proj=omerc +a=6377298.556 +rf=300.8017 +lat_0=4 +lonc=115
//     +alpha=53.50253698022825 +gamma=53.315555555555555 +k=0.99984 +no_uoff
//   Swiss: CH1903+ / LV95, our false origin moved to the centre as the EPSG
//     reader does for Hotine variant B:
//     proj -f %.6f +proj=somerc +lat_0=46.9524055555556 +lon_0=7.43958333333333
//     +k_0=1 +x_0=2600000 +y_0=1200000 +ellps=bessel
//   30 S and 30 N: azimuths 90 and -90 on GRS80, k0 0.9999, false origin at
//     the centre 0, 0 (running west, u counts the other way and the grid is
//     the same): proj -f %.6f +proj=somerc +lat_0=-30 (or 30) +lon_0=20
//     +k_0=0.9999 +ellps=GRS80.
//   (PROJ's omerc with alpha = gamma = 90 gives these grids too, but puts
//   its natural origin by an arcsine of a number within rounding of 1 and
//   is up to 0.2 m off.)
// Scale and convergence: proj -V with the same arguments, "Meridian scale"
// and "Convergence", the angle from true north to grid north, which is this
// projection's own sign (PROJ takes it from numerical derivatives, good to
// about 1e-8 degrees).
struct SkewSystem {
  System system;
  bool originAtCentre;  // the false origin (centreEast, centreNorth) is the given origin's
  double centreEast, centreNorth;
};

const SkewSystem kBorneo{{{.projection = kSkewOrthomorphic, .scaleFactor = 0.99984, .originLatitude = 4,
                           .originLongitude = 115, .rotation = 53.1856},
                          6377298.556, 300.8017},
                         false, 0, 0};
const SkewSystem kSwiss{{{.projection = kSkewOrthomorphic, .originLatitude = 46.570866,
                          .originLongitude = 7.26225, .rotation = 90},
                         6377397.155, 299.1528128},
                        true, 2600000, 1200000};
const SkewSystem kEast30S{{{.projection = kSkewOrthomorphic, .scaleFactor = 0.9999, .originLatitude = -30,
                            .originLongitude = 20, .rotation = 90},
                           6378137, 298.257222101},
                          true, 0, 0};
const SkewSystem kWest30N{{{.projection = kSkewOrthomorphic, .scaleFactor = 0.9999, .originLatitude = 30,
                            .originLongitude = 20, .rotation = -90},
                           6378137, 298.257222101},
                          true, 0, 0};

PreparedSystem MakeSkew(const SkewSystem& s) {
  PreparedSystem m = Make(s.system);
  if (s.originAtCentre) {
    PointRecord centre = BlankPoint();
    centre.latitude = m.As<SkewOrthomorphicConstants>().givenOriginLatitude;
    centre.longitude = m.As<SkewOrthomorphicConstants>().givenOriginLongitude;
    GeoToGrid(centre, m);
    m.falseEasting = s.centreEast - centre.east;
    m.falseNorthing = s.centreNorth - centre.north;
  }
  return m;
}

struct SkewCase {
  const char* source;
  const SkewSystem* system;
  double latDeg, lonDeg;
  double east, north;
  double k;
  double gammaDeg;  // true north to grid north
};

const SkewCase kSkew[] = {
    {"omerc Borneo: the centre", &kBorneo, 4, 115, 594487.580095, 442866.363564, 0.99984000, 0.18698143},
    // u took the wrong branch of its arctangent more than 90 degrees of
    // sphere longitude from the natural origin (-12057830.147 -216831.813
    // here), and the convergence was 180 degrees off beyond about 60 degrees
    // from the centre (+116.72).
    {"omerc Borneo: 89 N 65 W", &kBorneo, 89, -65, 3953436.232540, 11710837.586778, 1.65589794, 130.12940881},
    {"omerc Borneo: 75.4 N 79.4 E", &kBorneo, 75.4365086, 79.3970582, 1030114.267635, 10781835.231807,
     1.90361388, -63.28347208},
    {"omerc Borneo: 60 S 100 W", &kBorneo, -60, -100, -8143918.414412, -15741914.407007, 1.83990186, 110.69109803},
    {"omerc Borneo: 30 N 120 W", &kBorneo, 30, -120, 11042235.878562, 8289393.673826, 0.99979797, 59.65276117},
    {"omerc Borneo: 10 S 170 E", &kBorneo, -10, 170, 7430212.276779, -625012.946849, 1.31742419, 13.91516828},
    {"omerc Borneo: 70 S 150 W", &kBorneo, -70, -150, -1962613.742793, -16353670.928074, 3.34146466,
     -165.09139397},
    // An azimuth of 90 degrees had no natural origin (the arcsine of
    // infinity) and the inverse did not solve even the centre.
    {"somerc LV95: the centre", &kSwiss, 46.9524055555556, 7.43958333333333, 2600000, 1200000, 1, 0},
    {"somerc LV95: Zurich", &kSwiss, 47.3769, 8.5417, 2683220.754829, 1247772.848571, 1.00002804, 0.80541182},
    {"somerc LV95: Geneva", &kSwiss, 46.2044, 6.1432, 2499956.536284, 1117683.860689, 1.00008327, -0.94742109},
    {"somerc LV95: Lugano", &kSwiss, 46.0037, 8.9511, 2717073.704211, 1095676.924923, 1.00013375, 1.10468446},
    {"somerc LV95: 45.818 N 5.9559 E", &kSwiss, 45.818, 5.9559, 2484691.211159, 1074997.917250, 1.00019203,
     -1.08440795},
    {"somerc LV95: 46.6103 N 10.4922 E", &kSwiss, 46.6103, 10.4922, 2833768.894874, 1166524.363827, 1.00001377,
     2.23034952},
    {"somerc 30 S, azimuth 90: 29 S 25 E", &kEast30S, -29, 25, 487060.618818, 100214.562864, 1.00002388,
     -2.49791661},
    {"somerc 30 S, azimuth 90: 31.5 S 15 E", &kEast30S, -31.5, 15, -474982.292720, -176663.114187, 1.00028492,
     2.49856918},
    {"somerc 30 S, azimuth 90: 45 S 35 E", &kEast30S, -45, 35, 1221807.400616, -1766691.558212, 1.03860308,
     -7.72496132},
    {"somerc 30 N, azimuth -90: 31 N 25 E", &kWest30N, 31, 25, 477399.198854, 121269.125004, 1.00008137,
     2.49806037},
    {"somerc 30 N, azimuth -90: 28.5 N 15 E", &kWest30N, 28.5, 15, -489476.259336, -155583.535425, 1.00019860,
     -2.49835326},
    {"somerc 30 N, azimuth -90: 45 N 35 E", &kWest30N, 45, 35, 1221807.400616, 1766691.558212, 1.03860308,
     7.72496132},
};

TEST(Edges, SkewOrthomorphicOverTheSphereAndAtAnAzimuthOfNinety) {
  for (const SkewCase& c : kSkew) {
    SCOPED_TRACE(c.source);
    const PreparedSystem m = MakeSkew(*c.system);
    PointRecord p = BlankPoint();
    p.latitude = Deg(c.latDeg);
    p.longitude = Deg(c.lonDeg);
    GeoToGrid(p, m);
    EXPECT_NEAR(p.east, c.east, kTenthMm);
    EXPECT_NEAR(p.north, c.north, kTenthMm);
    RecordingMessages messages;
    EXPECT_NEAR(PointScale(p, m, ConversionMode::BothKnown, messages), c.k, 5e-9);
    EXPECT_NEAR(GridConvergence(p, m, ConversionMode::BothKnown, messages), Deg(c.gammaDeg), Deg(2e-8));
    EXPECT_NEAR(GridConvergence(p, m, ConversionMode::GridKnown, messages), Deg(c.gammaDeg), Deg(2e-8));

    PointRecord back = BlankPoint();
    back.east = c.east;
    back.north = c.north;
    const InverseOutcome outcome = GridToGeo(back, m, messages);
    EXPECT_TRUE(outcome.solved);
    EXPECT_TRUE(messages.log.empty());
    EXPECT_NEAR((back.latitude - Deg(c.latDeg)) * m.semiMajorAxis, 0, kTenthMm);
    EXPECT_NEAR(kernel::LongitudeOffset(back.longitude, Deg(c.lonDeg)) * std::cos(Deg(c.latDeg)) * m.semiMajorAxis,
                0, kTenthMm);
  }
}

// The grid point that the wrong branch gave 89 N 65 W is another point's,
// and the inverse finds that one (invproj -f %.10f with the Borneo
// arguments above: 20.9735025822 16.7624832380).
TEST(Edges, SkewOrthomorphicWrongBranchGridPointIsAnotherPoints) {
  const PreparedSystem m = MakeSkew(kBorneo);
  PointRecord p = BlankPoint();
  p.east = -12057830.147;
  p.north = -216831.813;
  RecordingMessages messages;
  EXPECT_TRUE(GridToGeo(p, m, messages).solved);
  EXPECT_NEAR(p.latitude * DegPerRad, 16.7624832380, 1e-9);
  EXPECT_NEAR(p.longitude * DegPerRad, 20.9735025822, 1e-9);
}

// Beyond the Gnomic's rim (cos d < 0.01 on the sphere, 89.43 degrees from
// the origin) a point has no grid point: its formula put the far hemisphere
// on the near side of the origin (the antipode of 45 N 10 E 28 km from it,
// 75 S 10 E 11119 km north of it) and points near 90 degrees at distances
// that are mostly rounding. The forward projection, the scale and
// convergence, and the inverse of a grid point beyond 100 R k0 all fail
// with the reason. cos d from tests/core/reference/stereographic_40_digits.py.
TEST(Edges, GnomicBeyondItsRimIsOutsideTheProjection) {
  const System kGnomicEquator{{.projection = kGnomic}, 6378137, 298.257222101};
  const struct {
    const char* source;
    const System* system;
    double latDeg, lonDeg;
  } beyond[] = {
      {"45 S 170 W, the antipode (cos d -0.99999)", &kGnomic45, -45, -170},
      {"75 S 10 E, 120 degrees south (cos d -0.4976)", &kGnomic45, -75, 10},
      {"0 N 100 E (cos d 0.00105)", &kGnomic45, 0, 100},
      {"44.8 S 10 E (cos d 0.00917)", &kGnomic45, -44.8, 10},
      {"origin on the equator: the north pole, 90 degrees exactly", &kGnomicEquator, 90, 0},
      {"origin on the equator: 90 E on the equator, 90 degrees exactly", &kGnomicEquator, 0, 90},
  };
  for (const auto& c : beyond) {
    SCOPED_TRACE(c.source);
    const PreparedSystem m = Make(*c.system);
    PointRecord p = BlankPoint();
    p.latitude = Deg(c.latDeg);
    p.longitude = Deg(c.lonDeg);
    p.east = 1;
    p.north = 2;
    try {
      GeoToGrid(p, m);
      ADD_FAILURE() << "projected to " << p.east << " " << p.north;
    } catch (const ArithmeticFault& f) {
      EXPECT_EQ(f.kind(), FaultKind::OutsideProjection);
    }
    EXPECT_EQ(p.east, 1);
    EXPECT_EQ(p.north, 2);
    RecordingMessages messages;
    EXPECT_THROW(PointScale(p, m, ConversionMode::BothKnown, messages), ArithmeticFault);
    EXPECT_THROW(GridConvergence(p, m, ConversionMode::BothKnown, messages), ArithmeticFault);
  }
  // Grid points 101 and 10^6 sphere radii out: the inverse reports the
  // reason and does not solve.
  const PreparedSystem m = Make(kGnomic45);
  for (const double radii : {101.0, -1e6}) {
    SCOPED_TRACE(radii);
    PointRecord p = BlankPoint();
    p.east = radii * m.As<AzimuthalConstants>().sphere.meanRadius * 0.6;
    p.north = radii * m.As<AzimuthalConstants>().sphere.meanRadius * 0.8;
    RecordingMessages messages;
    messages.answers.push_back(Answer::Yes);
    EXPECT_FALSE(GridToGeo(p, m, messages).solved);
    ASSERT_EQ(messages.log.size(), 3u);
    EXPECT_NE(messages.log[0].text.find(FaultDescription(FaultKind::OutsideProjection)), std::string::npos);
    EXPECT_EQ(messages.log[2].kind, testing::RecordedMessage::Question);
  }
}

}  // namespace
}  // namespace zomerak
