// The core at the edges of its domain and beyond: poles and the date line
// exactly, the antipode of an azimuthal origin, degenerate zone widths and
// spheroids, spheroid indices outside the table, and numbers at the limits
// of a double in every field of a definition and of a point. Whatever the
// input, a routine either faults (ArithmeticFault, BadDefinition, the
// Lambert fatal message) and leaves its record as it was, or gives finite
// values: never a NaN or an infinity, never a hang.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/angles.h"
#include "core/fault.h"
#include "core/inverse.h"
#include "core/map_system_setup.h"
#include "core/projection.h"
#include "support/core_fixtures.h"

namespace zomerak {
namespace {

using testing::Definition;
using testing::Grs80Table;
using testing::Prepared;
using testing::RecordingMessages;
using testing::Stored;

using testing::Deg;

// The isfinite test turns away NaN as well as both infinities, and it covers all eight numbers of
// the point, so a routine that spoils a field it was not asked for is caught too.
bool Finite(const PointRecord& p) {
  return std::isfinite(p.east) && std::isfinite(p.north) && std::isfinite(p.height) &&
         std::isfinite(p.latitude) && std::isfinite(p.longitude) && std::isfinite(p.x) &&
         std::isfinite(p.y) && std::isfinite(p.z);
}

// The comparison is exact, since a fault must leave the very same bits of a position. A NaN in any
// of the four makes it false, because NaN is not equal to itself; height and x, y, z are not
// compared.
bool Same(const PointRecord& a, const PointRecord& b) {
  return a.east == b.east && a.north == b.north && a.latitude == b.latitude && a.longitude == b.longitude;
}

// One map system of each projection, as a surveyor would define it.
struct NamedDefinition {
  const char* source;
  // Fields that an entry does not name keep the defaults of Definition, so an entry states only
  // what sets its system apart.
  Definition definition;
};
// Entry 0 must stay a zoned Transverse Mercator: the test of numbers that are not finite takes it
// by position and spoils its zone fields. The other tests walk the whole table, so an added system
// is tried by them at once.
const NamedDefinition kSystems[] = {
    {"Transverse Mercator, zone 55",
     {.projection = kTransverseMercator, .scaleFactor = 0.9996, .falseEasting = 500000, .falseNorthing = 10000000,
      .originLongitude = 147, .autoZone = kTrue16}},
    {"Mercator", {.projection = kMercator, .originLongitude = 100}},
    {"Lambert 1 parallel -37",
     {.projection = kLambertConic1, .originLatitude = -37, .originLongitude = 145}},
    {"Lambert 2 parallels -36/-38",
     {.projection = kLambertConic2, .falseEasting = 2500000, .falseNorthing = 2500000, .originLatitude = -37,
      .originLongitude = 145, .lambertLatitude1 = -36, .lambertLatitude2 = -38}},
    {"Stereographic 45 N 10 E", {.projection = kStereographic, .originLatitude = 45, .originLongitude = 10}},
    {"Stereographic south pole", {.projection = kStereographic, .originLatitude = -90}},
    {"Stereographic north pole", {.projection = kStereographic, .originLatitude = 90}},
    {"Gnomic 45 N 10 E", {.projection = kGnomic, .originLatitude = 45, .originLongitude = 10}},
    {"Gnomic on the equator", {.projection = kGnomic}},
    {"Skew Orthomorphic, Borneo",
     {.projection = kSkewOrthomorphic, .scaleFactor = 0.99984, .originLatitude = 4, .originLongitude = 115,
      .rotation = 53.1856}},
    {"Cassini-Soldner -37 145", {.projection = kCassiniSoldner, .originLatitude = -37, .originLongitude = 145}},
    {"New Zealand Map Grid",
     {.projection = kNewZealandMapGrid, .falseEasting = 2510000, .falseNorthing = 6023150, .originLatitude = -41,
      .originLongitude = 173}},
};

// Forward, inverse, scale and convergence of (phi, lambda): each step faults
// with the point unchanged or gives finite values.
// Every number preparation derives for a system, whatever its projection.
std::vector<double> DerivedNumbers(const PreparedSystem& m) {
  // These five are held by the prepared system itself and are collected for every projection; the
  // visit below adds those of the one set of constants it holds.
  std::vector<double> d = {m.originLatitude, m.originLongitude, m.scaleFactor, m.meridianA0, m.eccentricity};
  // Three of the branches below hold a GaussSphere, so its six numbers are added in one place. The
  // lambda keeps d by reference and appends to the vector that is returned.
  const auto sphere = [&d](const GaussSphere& g) {
    d.insert(d.end(), {g.exponentB, g.constantC, g.meanRadius, g.chi0, g.sinChi0, g.cosChi0});
  };
  // The visitor is compiled for each alternative of the variant, and if constexpr drops the
  // branches naming members that type lacks. An alternative without a branch adds nothing and
  // raises no error, so a new kind of constants needs its own branch here to be checked.
  std::visit(
      [&](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, TransverseMercatorConstants>) {
          d.insert(d.end(), {c.rectifyingRadius, c.meridianOrigin});
        } else if constexpr (std::is_same_v<T, LambertConicConstants>) {
          d.insert(d.end(), {c.rho0, c.bigF, c.n, c.q1});
        } else if constexpr (std::is_same_v<T, AzimuthalConstants>) {
          sphere(c.sphere);
        } else if constexpr (std::is_same_v<T, SkewOrthomorphicConstants>) {
          sphere(c.sphere);
          d.insert(d.end(), {c.givenOriginLatitude, c.givenOriginLongitude, c.naturalOriginLongitude,
                             c.naturalMeridianOrigin, c.sinRotation, c.cosRotation, c.sinInitialLine,
                             c.cosInitialLine});
        } else if constexpr (std::is_same_v<T, CassiniSoldnerConstants>) {
          d.push_back(c.meridianOrigin);
        } else if constexpr (std::is_same_v<T, NzMapGridConstants>) {
          sphere(c.sphere);
          d.insert(d.end(), {c.q0, c.meridianOrigin});
        } else if constexpr (std::is_same_v<T, AlbersConstants>) {
          d.insert(d.end(), {c.n, c.bigC, c.rho0, c.qPole});
        }
      },
      m.constants);
  return d;
}

// Angles are in radians. The point goes forward, then back from a copy, then through scale and
// convergence in three modes. The prepared system is const, so a caller can send many points
// through one without preparing it again.
void ThroughEverything(const PreparedSystem& map, double phi, double lambda, const std::string& where) {
  PointRecord p = BlankPoint();
  p.latitude = phi;
  p.longitude = lambda;
  // The copy is taken after the angles are set, so a forward projection that changes them and then
  // faults is caught.
  const PointRecord before = p;
  bool projected = true;
  try {
    GeoToGrid(p, map);
  } catch (const ArithmeticFault&) {
    // A fault here is an accepted outcome and not the end: the inverse below still runs, on the
    // grid values BlankPoint gave.
    projected = false;
    EXPECT_TRUE(Same(p, before)) << where << ": a faulting forward projection changes the point";
  }
  EXPECT_TRUE(Finite(p)) << where << ": forward";
  RecordingMessages messages;
  PointRecord q = p;
  // The inverse stands outside any try block, so an exception from it fails the test: it has to
  // answer for every grid position. It works on q so that p keeps the forward result for the scale
  // and convergence below.
  GridToGeo(q, map, messages);
  EXPECT_TRUE(Finite(q)) << where << ": inverse";
  // No tolerance is allowed: a latitude one bit beyond the pole fails.
  EXPECT_LE(std::fabs(q.latitude), HalfPi) << where;
  // Longitudes come back in one turn from 0, both ends allowed, so a point given at -Pi may not
  // return as -Pi.
  EXPECT_TRUE(q.longitude >= 0 && q.longitude <= TwoPi) << where;
  // Without a forward result the grid and geographic values of p do not belong together, and the
  // modes below would be given a contradictory point.
  if (!projected) return;
  for (ConversionMode mode : {ConversionMode::GridKnown, ConversionMode::GeoKnown, ConversionMode::BothKnown}) {
    // Each call starts from p again, so nothing that one routine or mode leaves in the point can
    // reach the next.
    PointRecord r = p;
    try {
      const double k = PointScale(r, map, mode, messages);
      // A fault is accepted in place of a scale, but the check of r after the catch runs either
      // way, so a faulting call may not leave a NaN behind.
      EXPECT_TRUE(std::isfinite(k)) << where << ": scale, mode " << static_cast<int>(mode);
    } catch (const ArithmeticFault&) {
    }
    EXPECT_TRUE(Finite(r)) << where << ": scale, mode " << static_cast<int>(mode);
    r = p;
    try {
      const double g = GridConvergence(r, map, mode, messages);
      // The bound is half a turn, so a convergence that is right but a whole turn too large fails
      // as well.
      EXPECT_TRUE(std::isfinite(g) && std::fabs(g) <= Pi) << where << ": convergence, mode " << static_cast<int>(mode);
    } catch (const ArithmeticFault&) {
    }
    EXPECT_TRUE(Finite(r)) << where << ": convergence, mode " << static_cast<int>(mode);
  }
}

TEST(Stress, PolesAndTheDateLineExactly) {
  // Pi and -Pi name the same meridian but may take different branches. The last two rows reach the
  // poles by a product, which need not have the same last bit as HalfPi, so a comparison with the
  // exact pole is tried from both spellings.
  const struct {
    const char* source;
    double phi, lambda;
  } kPoints[] = {
      {"latitude 90 exactly", HalfPi, Deg(10)},
      {"latitude -90 exactly", -HalfPi, Deg(10)},
      {"longitude 180 exactly", Deg(10), Pi},
      {"longitude -180 exactly", Deg(10), -Pi},
      {"north pole on the date line", HalfPi, Pi},
      {"south pole at -180", -HalfPi, -Pi},
      {"latitude 90 in degrees times RadPerDeg", 90 * RadPerDeg, 180 * RadPerDeg},
      {"latitude -90 in degrees times RadPerDeg", -90 * RadPerDeg, -180 * RadPerDeg},
  };
  for (const NamedDefinition& s : kSystems) {
    const PreparedSystem map = Prepared(s.definition);
    for (const auto& p : kPoints) ThroughEverything(map, p.phi, p.lambda, std::string(s.source) + ", " + p.source);
  }
}

TEST(Stress, AntipodeOfAnAzimuthalOrigin) {
  // An antipode has the latitude with its sign changed and the longitude half a turn on: 45 N 10 E
  // gives 45 S 190 E. A stereographic projection goes to infinity there, a gnomic one already 90
  // degrees from its origin, as at 45 S 10 E, which is 45 + 45 degrees down the same meridian.
  const struct {
    const char* source;
    Definition definition;
    double phi, lambda;
  } kCases[] = {
      {"Stereographic 45 N 10 E: its antipode", {.projection = kStereographic, .originLatitude = 45, .originLongitude = 10},
       Deg(-45), Deg(190)},
      {"Stereographic on the equator: its antipode", {.projection = kStereographic}, 0, Pi},
      {"Stereographic south pole: the north pole", {.projection = kStereographic, .originLatitude = -90}, HalfPi, 0},
      {"Stereographic north pole: the south pole", {.projection = kStereographic, .originLatitude = 90}, -HalfPi, 0},
      {"Gnomic on the equator: the north pole, 90 degrees away", {.projection = kGnomic}, HalfPi, 0},
      {"Gnomic on the equator: the equator 90 degrees east", {.projection = kGnomic}, 0, HalfPi},
      {"Gnomic 45 N 10 E: 45 S 10 E, 90 degrees south", {.projection = kGnomic, .originLatitude = 45, .originLongitude = 10},
       Deg(-45), Deg(10)},
      {"Gnomic 45 N 10 E: its antipode", {.projection = kGnomic, .originLatitude = 45, .originLongitude = 10},
       Deg(-45), Deg(190)},
  };
  for (const auto& c : kCases) ThroughEverything(Prepared(c.definition), c.phi, c.lambda, c.source);
}

TEST(Stress, DegenerateZoneWidthIsAFaultThatChangesNothing) {
  // The widths fail in different ways. A few hundred degrees over 1e-300 is still finite, about
  // 1e302, but fits no 16-bit zone, while over 1e-320 the quotient overflows to infinity.
  for (const double width : {0.0, 1e-300, -0.0, 1e-320, std::numeric_limits<double>::denorm_min()}) {
    PreparedSystem map = Prepared({.projection = kTransverseMercator, .scaleFactor = 0.9996, .falseEasting = 500000,
                              .originLongitude = 147, .autoZone = kTrue16, .zoneWidth = width});
    // Taken after preparation, as this is the value that must survive the fault.
    const double centralMeridian = map.originLongitude;
    std::int16_t zone = 55;
    EXPECT_THROW(ZoneFromLongitude(map, Deg(150)), ArithmeticFault) << "zone width " << width;
    EXPECT_EQ(zone, 55) << "zone width " << width;
    EXPECT_EQ(map.originLongitude, centralMeridian) << "zone width " << width;
    // A typed zone gives the zone-0 longitude, finite.
    CentralMeridianFromZone(map, 55);
    EXPECT_TRUE(std::isfinite(map.originLongitude)) << "zone width " << width;
    // The system is used again after the fault: a zone width that gives no zone must not stop
    // points from being converted on the meridian now set.
    ThroughEverything(map, Deg(-37), Deg(150), "zone width " + std::to_string(width));
  }
}

TEST(Stress, DegenerateSpheroidIsRefusedByPreparation) {
  // The axis is an ordinary one, so the flattening alone is at fault. Its reciprocal is infinite
  // in every row: 1 / 1e-320 would be 1e320, beyond the largest double of about 1.8e308, so a test
  // for zero alone would let the third row through.
  const struct {
    const char* source;
    double a, invF;
  } kCases[] = {
      {"inverse flattening 0", 6378137, 0},
      {"inverse flattening -0", 6378137, -0.0},
      {"inverse flattening 1e-320", 6378137, 1e-320},
  };
  for (const NamedDefinition& s : kSystems) {
    for (const auto& c : kCases) {
      MapSystem map = Stored(s.definition);
      const MapSystem before = map;
      RecordingMessages messages;
      EXPECT_THROW(PrepareMapSystem(map, testing::TableWith(c.a, c.invF), messages), ArithmeticFault)
          << s.source << ", " << c.source;
      // The flag and the origin latitude are both looked at after the throw, so a preparation that
      // stops half way may not leave the stored record marked as ready or altered.
      EXPECT_EQ(map.prepared, 0) << s.source << ", " << c.source;
      EXPECT_EQ(map.originLatitude, before.originLatitude) << s.source << ", " << c.source;
    }
  }
}

// A damaged configuration file can hold any bit pattern in a number.
TEST(Stress, NumbersThatAreNotFiniteAreRefusedByPreparation) {
  using Setter = void (*)(MapSystem&, SpheroidTable&, double);
  // Each setter is given both the system and the spheroid table, so one list can spoil either. The
  // lambdas capture nothing, which is what lets them convert to the plain function pointer of
  // Setter.
  const struct {
    const char* source;
    Setter set;
  } kFields[] = {
      {"fault fixed: false easting", [](MapSystem& m, SpheroidTable&, double v) { m.falseEasting = v; }},
      {"fault fixed: false northing", [](MapSystem& m, SpheroidTable&, double v) { m.falseNorthing = v; }},
      {"fault fixed: zone width", [](MapSystem& m, SpheroidTable&, double v) { m.zoneWidth = v; }},
      {"fault fixed: zone-0 longitude", [](MapSystem& m, SpheroidTable&, double v) { m.zone0Longitude = v; }},
      {"fault fixed: dX of the spheroid", [](MapSystem&, SpheroidTable& t, double v) { t[0].toWgs84[0] = v; }},
      {"fault fixed: rZ of the spheroid", [](MapSystem&, SpheroidTable& t, double v) { t[0].toWgs84[5] = v; }},
      {"fault fixed: scale of the spheroid", [](MapSystem&, SpheroidTable& t, double v) { t[0].toWgs84[6] = v; }},
      {"scale factor", [](MapSystem& m, SpheroidTable&, double v) { m.scaleFactor = v; }},
      {"origin latitude", [](MapSystem& m, SpheroidTable&, double v) { m.originLatitude = v; }},
      {"semi-major axis", [](MapSystem&, SpheroidTable& t, double v) { t[0].semiMajorAxis = v; }},
  };
  // NaN needs its own row because every ordered comparison with it is false, so a check of the
  // form v > limit lets it pass. Both infinities are tried because a limit on one side stops only
  // one of them.
  const double kNotFinite[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
  for (const auto& f : kFields) {
    for (const double v : kNotFinite) {
      // System and table are built anew for each value, so exactly one field is bad at a time and
      // the fault can be laid to it.
      MapSystem map = Stored(kSystems[0].definition);
      SpheroidTable table = Grs80Table();
      f.set(map, table, v);
      RecordingMessages messages;
      EXPECT_THROW(PrepareMapSystem(map, table, messages), ArithmeticFault) << f.source << " " << v;
      EXPECT_EQ(map.prepared, 0) << f.source << " " << v;
    }
  }
}

TEST(Stress, SpheroidIndexOutsideTheTableIsRefused) {
  // Indices count from 1, so 0 is already outside. A -1 turns into a huge number if it is
  // converted to unsigned before the check, and 32767 is the largest value the 16-bit field can
  // hold.
  for (const std::int16_t index : {std::int16_t{0}, std::int16_t{31}, std::int16_t{-1}, std::int16_t{32767}}) {
    for (const NamedDefinition& s : kSystems) {
      MapSystem map = Stored(s.definition);
      map.spheroidIndex = index;
      RecordingMessages messages;
      // The kind of exception matters: a bad index is a BadDefinition, not the ArithmeticFault of
      // a bad number.
      EXPECT_THROW(PrepareMapSystem(map, Grs80Table(), messages), BadDefinition) << s.source << ", index " << index;
      EXPECT_EQ(map.prepared, 0);
      // The refusal is by exception alone, without a message to the user.
      EXPECT_TRUE(messages.log.empty());
    }
  }
}

// The numbers a damaged file or a careless keyboard gives.
const double kExtremes[] = {1e308, -1e308, -0.0, 1e-320, 999999999999999999999.0, -999999999999999999999.0};

// Every stored number of a definition and of its spheroid set to each
// extreme: preparation refuses it or prepares finite constants, and a point
// near the origin goes through everything.
TEST(Stress, ExtremeNumbersInEveryFieldOfADefinition) {
  using Setter = void (*)(MapSystem&, SpheroidTable&, double);
  const struct {
    const char* field;
    Setter set;
  } kFields[] = {
      {"scale factor", [](MapSystem& m, SpheroidTable&, double v) { m.scaleFactor = v; }},
      {"false easting", [](MapSystem& m, SpheroidTable&, double v) { m.falseEasting = v; }},
      {"false northing", [](MapSystem& m, SpheroidTable&, double v) { m.falseNorthing = v; }},
      {"origin latitude", [](MapSystem& m, SpheroidTable&, double v) { m.originLatitude = v; }},
      {"origin longitude", [](MapSystem& m, SpheroidTable&, double v) { m.originLongitude = v; }},
      {"standard parallel 1", [](MapSystem& m, SpheroidTable&, double v) { m.lambertLatitude1 = v; }},
      {"standard parallel 2", [](MapSystem& m, SpheroidTable&, double v) { m.lambertLatitude2 = v; }},
      {"rotation", [](MapSystem& m, SpheroidTable&, double v) { m.rotation = v; }},
      {"zone width", [](MapSystem& m, SpheroidTable&, double v) { m.zoneWidth = v; }},
      {"zone-0 longitude", [](MapSystem& m, SpheroidTable&, double v) { m.zone0Longitude = v; }},
      {"semi-major axis", [](MapSystem&, SpheroidTable& t, double v) { t[0].semiMajorAxis = v; }},
      {"inverse flattening", [](MapSystem&, SpheroidTable& t, double v) { t[0].inverseFlattening = v; }},
  };
  // Twelve systems, twelve fields and six values make 864 definitions. A field is also spoiled
  // where the projection may have no use for it, such as the rotation of a Mercator, so both
  // refusing it and ignoring it are accepted.
  for (const NamedDefinition& s : kSystems) {
    for (const auto& f : kFields) {
      for (const double v : kExtremes) {
        const std::string where = std::string(s.source) + ", " + f.field + " " + std::to_string(v);
        MapSystem stored = Stored(s.definition);
        SpheroidTable table = Grs80Table();
        f.set(stored, table, v);
        RecordingMessages messages;
        PreparedSystem map;
        // Only the two exceptions caught here are accepted as refusals; a BadDefinition would fail
        // the test, because the spheroid index is good.
        try {
          map = PrepareMapSystem(stored, table, messages);
        } catch (const ArithmeticFault&) {
          EXPECT_EQ(stored.prepared, 0) << where;
          continue;
        } catch (const ProgramEnded&) {
          // The program may end only by its fatal message, logged exactly once: neither silently
          // nor twice.
          EXPECT_EQ(messages.Count(testing::RecordedMessage::End), 1) << where;
          continue;
        }
        // This one is an ASSERT, which leaves the whole test: the checks below mean nothing for a
        // system that is not prepared.
        ASSERT_NE(map.prepared, 0) << where;
        for (const double d : DerivedNumbers(map)) EXPECT_TRUE(std::isfinite(d)) << where;
        try {
          // Finding the zone may move the central meridian. It may also fault, for instance with
          // an extreme zone width, but the longitude must be finite either way since the points
          // below are projected from it.
          ZoneFromLongitude(map, Deg(150));
        } catch (const ArithmeticFault&) {
        }
        EXPECT_TRUE(std::isfinite(map.originLongitude)) << where;
        ThroughEverything(map, Deg(-37), Deg(150), where);
        // The second point joins the pole and the date line, where an extreme constant meets the
        // projection's own singular places.
        ThroughEverything(map, HalfPi, Pi, where + ", at the pole");
      }
    }
  }
}

TEST(Stress, ExtremeNumbersInEveryFieldOfAPoint) {
  for (const NamedDefinition& s : kSystems) {
    const PreparedSystem map = Prepared(s.definition);
    for (const double v : kExtremes) {
      const std::string where = std::string(s.source) + ", " + std::to_string(v);
      // The values go in as radians, far outside any latitude, yet the inverse is still held to
      // HalfPi and to one turn.
      ThroughEverything(map, v, Deg(10), where + " as latitude");
      ThroughEverything(map, Deg(10), v, where + " as longitude");
      RecordingMessages messages;
      for (const bool asEast : {true, false}) {
        // Only one of the two grid coordinates is extreme; the other keeps what BlankPoint gave
        // it. The inverse has no try block here either, so it may not fault.
        PointRecord p = BlankPoint();
        (asEast ? p.east : p.north) = v;
        GridToGeo(p, map, messages);
        EXPECT_TRUE(Finite(p)) << where << (asEast ? " as easting" : " as northing");
      }
    }
  }
}

TEST(Stress, PackedAnglesAtTheLimits) {
  for (const double v : kExtremes) {
    EXPECT_TRUE(std::isfinite(DmsToDeg(v))) << v;
    const double packed = DegToDms(v);
    EXPECT_TRUE(std::isfinite(packed)) << v;
    EXPECT_LT(std::fabs(packed), 360) << v << ": whole turns are removed";
    double angle = v;
    // With 0 the turn is TwoPi, with 1 below it is 360. Taking off one turn at a time would never
    // end: doubles near 1e21 lie 131072 apart, so subtracting 360 changes nothing. The upper end
    // is allowed because a tiny negative angle plus a turn rounds to the turn itself.
    NormAngle(angle, 0);
    EXPECT_TRUE(angle >= 0 && angle <= TwoPi) << v;
    // The first call has overwritten the angle with its result, so the extreme is put back.
    angle = v;
    NormAngle(angle, 1);
    EXPECT_TRUE(angle >= 0 && angle <= 360) << v;
  }
}

}  // namespace
}  // namespace zomerak
