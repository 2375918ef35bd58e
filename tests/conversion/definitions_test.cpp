// The shipped definitions (data/definitions.txt) checked against published
// values: the spheroids against the EPSG ellipsoids, the datum shifts against
// the EPSG transformations as PROJ applies them, every map system against
// its EPSG projected system as PROJ projects it, and the ZOMERAK.CFG the build
// writes from them. Also the reader's faults on broken source texts.
#include "conversion/definitions_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "conversion/config_file.h"
#include "conversion/datum.h"
#include "core/angles.h"
#include "core/map_system_setup.h"
#include "core/projection.h"
#include "core/projections.h"
#include "support/file_bytes.h"
#include "support/recording_messages.h"

namespace zomerak {
namespace {

// The reference coordinates are written to 0.1 mm, so a limit of 1 mm leaves room for their
// rounding and for differences in series length, while a wrong constant in a definition usually
// moves a point by far more.
constexpr double kMm = 1e-3;          // metres
constexpr double kCm = 1e-2;          // metres
// A degree of latitude is about 111 km, so 1e-8 degrees is about 1.1 mm. In longitude the same
// angle covers less ground away from the equator, about 0.7 mm at 51 N, so the limit is slightly
// tighter there.
constexpr double kArcDeg1mm = 1e-8;   // degrees, about 1 mm on the ground

using testing::ReadFile;

// ZOMERAK_SOURCE_DIR is set by the build, so the tests read the text in the source tree whatever
// directory they are started from. The file is read anew on each call, which lets the fault tests
// below change their own copy.
std::string SourceText() { return ReadFile(std::string(ZOMERAK_SOURCE_DIR) + "/data/definitions.txt"); }

// The text is parsed once, on the first call, and the tests share the result as a constant. If
// parsing throws, the static stays uninitialised and the next caller parses again, so each test
// that needs the tables fails with the reader's own message.
const Definitions& Shipped() {
  static const Definitions d = ParseDefinitions(SourceText());
  return d;
}

// Copies the bare spheroids out of their definitions, leaving the EPSG codes behind, because
// PrepareMapSystem takes a plain table. The order must be kept: a map system refers to its
// spheroid by 1-based position, so a reordered copy would put systems on the wrong datum.
SpheroidTable ShippedSpheroids() {
  SpheroidTable t{};
  for (int i = 0; i < kTableSize; ++i) t[i] = Shipped().spheroids[i].spheroid;
  return t;
}

// The entry named name (1-based), 0 when there is none.
int MapSystemNamed(const std::string& name) {
  for (int i = 0; i < kTableSize; ++i) {
    // Names are compared without their padding and must otherwise match in full, including case
    // and the spaces around a slash. If two entries had the same name, the first would be taken.
    if (TrimmedText(Shipped().mapSystems[i].map.name) == name) return i + 1;
  }
  return 0;
}

// index is 1-based, as returned by MapSystemNamed. Its 0 for "none" must be ruled out before the
// call, because it would read in front of the table. The result is a fresh copy, so a zone
// selected on it for one test point cannot carry over to the next.
PreparedSystem PreparedEntry(int index) {
  // PrepareMapSystem needs somewhere to send its messages. These are dropped on return, and the
  // callers judge the preparation by the coordinates it leads to.
  testing::RecordingMessages messages;
  return PrepareMapSystem(Shipped().mapSystems[index - 1].map, ShippedSpheroids(), messages);
}

// Parses its own copy instead of calling Shipped(), so a fault in the source text shows up here
// under a plain name, whichever of the other tests also fail from it.
TEST(ShippedDefinitions, ReadWithoutFault) {
  EXPECT_NO_THROW(ParseDefinitions(SourceText()));
}

// ---------------------------------------------------------------- spheroids

struct EllipsoidCase {
  const char* source;
  int epsg;
  double a, inverseFlattening;
};
// Keyed by the EPSG ellipsoid code, since several datums share one ellipsoid: the 30 spheroid
// entries need only these 16 rows. A spheroid entry with a new ellipsoid needs a row here first,
// or the test below stops at it.
const EllipsoidCase kEllipsoids[] = {
    {"EPSG:7030 WGS 84", 7030, 6378137, 298.257223563},
    {"EPSG:7019 GRS 1980", 7019, 6378137, 298.257222101},
    {"EPSG:7003 Australian National Spheroid", 7003, 6378160, 298.25},
    {"EPSG:7001 Airy 1830", 7001, 6377563.396, 299.3249646},
    {"EPSG:7002 Airy Modified 1849", 7002, 6377340.189, 299.3249646},
    {"EPSG:7022 International 1924", 7022, 6378388, 297},
    {"EPSG:7008 Clarke 1866", 7008, 6378206.4, 294.978698213898},
    {"EPSG:7012 Clarke 1880 (RGS)", 7012, 6378249.145, 293.465},
    {"EPSG:7011 Clarke 1880 (IGN)", 7011, 6378249.2, 293.466021293627},
    {"EPSG:7004 Bessel 1841", 7004, 6377397.155, 299.1528128},
    {"EPSG:7016 Everest 1830 (1967 Definition)", 7016, 6377298.556, 300.8017},
    {"EPSG:7018 Everest 1830 Modified", 7018, 6377304.063, 300.8017},
    {"EPSG:7024 Krassowsky 1940", 7024, 6378245, 298.3},
    {"EPSG:7043 WGS 72", 7043, 6378135, 298.26},
    {"EPSG:7056 Everest 1830 (RSO 1969)", 7056, 6377295.664, 300.8017},
    {"EPSG:7015 Everest 1830 (1937 Adjustment)", 7015, 6377276.345, 300.8017},
};

TEST(ShippedSpheroids, MatchTheirEpsgEllipsoid) {
  for (const SpheroidDefinition& s : Shipped().spheroids) {
    const std::string name = TrimmedText(s.spheroid.name);
    // The lookup goes by the code the definition states and not by its name, which describes the
    // datum as well. The codes in the table are unique, so running on after a match does no harm.
    const EllipsoidCase* found = nullptr;
    for (const EllipsoidCase& c : kEllipsoids) {
      if (c.epsg == s.ellipsoidEpsg) found = &c;
    }
    // This has to be a fatal assertion because found is dereferenced in the very next statement.
    // The remaining spheroids are then not looked at until the absent row is added.
    ASSERT_NE(found, nullptr) << name << ": ellipsoid EPSG:" << s.ellipsoidEpsg << " not in the table";
    SCOPED_TRACE(std::string(found->source) + " (PROJ 9 projinfo -k ellipsoid), spheroid " + name);
    // EXPECT_DOUBLE_EQ accepts a difference of 4 units in the last place, about 4e-9 m for a
    // semi-major axis near 6378137 m. A digit lost or mistyped in the definitions therefore fails,
    // and only rounding noise passes.
    EXPECT_DOUBLE_EQ(s.spheroid.semiMajorAxis, found->a);
    EXPECT_DOUBLE_EQ(s.spheroid.inverseFlattening, found->inverseFlattening);
  }
}

// One point carried from each datum to WGS 84 by the EPSG transformation
// named in the source, as PROJ 9 applies it (cct with the pipeline of
// projinfo -k operation EPSG:n, its 2D push/pop of the height removed so that
// the height is spheroidal): latitude, longitude in degrees, height metres;
// every input height is 100 m.
struct ShiftCase {
  const char* source;
  // The 1-based position in the spheroid table. The test uses it both to find the definition and
  // as the spheroidIndex of a map system, so reordering data/definitions.txt means renumbering
  // these rows.
  int spheroid;
  int transformationEpsg;
  double lat, lon, wgsLat, wgsLon, wgsHeight;
};
// Entry 1 has no row because it is WGS 84 itself, the target of every shift. Where a row expects
// its input back, as for spheroid 3, the transformation is null and a shift entered by mistake
// would show. Elsewhere the height is a strong check: for spheroid 14 it must fall from 100 m to
// 62.7997 m.
const ShiftCase kShifts[] = {
    {"PROJ 9 cct EPSG:9688", 2, 9688, -35.3, 149.1, -35.2999871376, 149.1000055560, 99.9071309716},
    {"PROJ 9 cct EPSG:8450", 3, 8450, -35.3, 149.1, -35.3, 149.1, 100},
    {"PROJ 9 cct EPSG:1565", 4, 1565, -41.29, 174.78, -41.29, 174.78, 100},
    {"PROJ 9 cct EPSG:1149", 5, 1149, 50.1, 8.7, 50.1, 8.7, 100},
    {"PROJ 9 cct EPSG:1671", 6, 1671, 48.85, 2.35, 48.85, 2.35, 100},
    {"PROJ 9 cct EPSG:1188", 7, 1188, 39.0, -95.0, 39.0, -95.0, 100},
    {"PROJ 9 cct EPSG:1666", 8, 1666, -37.81, 144.96, -37.8084899932, 144.9613078417, 88.6141290925},
    {"PROJ 9 cct EPSG:1669", 9, 1669, -27.47, 153.02, -27.4683956020, 153.0210733845, 129.8479527701},
    {"PROJ 9 cct EPSG:1314", 10, 1314, 51.5, -0.1, 51.5005116117, -0.1016091330, 146.0775671760},
    {"PROJ 9 cct EPSG:1641", 11, 1641, 53.35, -6.26, 53.3502370882, -6.2609592271, 153.6179895280},
    {"PROJ 9 cct EPSG:1311", 12, 1311, 56.5, 2.0, 56.4993276727, 1.9984852688, 141.3416902637},
    {"PROJ 9 cct EPSG:1564", 13, 1564, -41.29, 174.78, -41.2882877316, 174.7801641562, 113.4761759089},
    {"PROJ 9 cct EPSG:1173", 14, 1173, 39.0, -95.0, 39.0000368958, -95.0002529745, 62.7997040590},
    {"PROJ 9 cct EPSG:1284", 15, 1284, -1.29, 36.82, -1.2925873253, 36.8208310457, 91.8584495485},
    {"PROJ 9 cct EPSG:1193", 16, 1193, 48.85, 2.35, 48.8499307614, 2.3492770305, 143.2000003289},
    {"PROJ 9 cct EPSG:1777", 17, 1777, 50.1, 8.7, 50.0988407249, 8.6990038067, 149.0977277532},
    {"PROJ 9 cct EPSG:15934", 18, 15934, 52.37, 4.89, 52.3689875443, 4.8896390411, 142.9903740594},
    {"PROJ 9 cct EPSG:1618", 19, 1618, 48.21, 16.37, 48.2094991005, 16.3687958537, 144.4521458726},
    {"PROJ 9 cct EPSG:1231", 20, 1231, 35.68, 139.77, 35.6832667152, 139.7667800406, 140.0398281701},
    {"PROJ 9 cct EPSG:1228", 21, 1228, 5.98, 116.07, 5.9790641656, 116.0728532394, 152.9910195088},
    {"PROJ 9 cct EPSG:1158", 22, 1158, 3.15, 101.7, 3.1498115958, 101.6985443599, 102.1794147082},
    {"PROJ 9 cct EPSG:15865", 23, 15865, 55.75, 37.62, 55.7500409631, 37.6180963457, 107.6371388854},
    {"PROJ 9 cct EPSG:1238", 24, 1238, 30.0, 60.0, 30.0000367235, 60.0001538889, 101.6969980299},
    {"PROJ 9 cct EPSG:15929", 25, 15929, 50.85, 4.35, 50.8494554638, 4.3512652837, 142.8505890798},
    {"PROJ 9 cct EPSG:1837", 26, 1837, -5.14, 119.43, -5.1381934466, 119.4323139594, 86.1559727080},
    {"PROJ 9 cct EPSG:15927", 27, 15927, 18.0, -76.8, 18.0026133622, -76.7989324188, 84.0252229990},
    {"PROJ 9 cct EPSG:1825", 28, 1825, 22.3, 114.17, 22.2984691410, 114.1724531151, 97.2904378511},
    {"PROJ 9 cct EPSG:8659", 29, 8659, 3.15, 101.7, 3.1498116232, 101.6985443580, 93.7804988725},
    {"PROJ 9 cct EPSG:1812", 30, 1812, 13.75, 100.5, 13.7521238849, 100.4950497515, 85.3111091889},
};

// A prepared system on shipped spheroid entry index; the projection is
// immaterial to the datum shift.
PreparedSystem SystemOnSpheroid(int index) {
  // Starts from a blank entry so that no field is left indeterminate, then sets the few that
  // describe a plain transverse Mercator on the wanted spheroid. The datum parameters themselves
  // come from the spheroid table handed to PrepareMapSystem.
  MapSystem m = BlankMapSystem();
  m.projection = kTransverseMercator;
  m.spheroidIndex = static_cast<std::int16_t>(index);
  m.scaleFactor = 1;
  testing::RecordingMessages messages;
  return PrepareMapSystem(m, ShippedSpheroids(), messages);
}

// Brings a longitude counted from 0 to 360 into the signed form of the expected values:
// 359.898390867 becomes -0.101609133, as spheroid 10 expects. Exactly 180 stays as it is.
// Latitudes pass through unchanged, because they do not exceed 90.
double SignedDegrees(double radians) {
  double d = radians * DegPerRad;
  if (d > 180) d -= 360;
  return d;
}

// A rotation with the wrong sign (a coordinate-frame transformation copied
// without reversing it) moves these points by metres.
TEST(ShippedSpheroids, ShiftToWgs84AsTheEpsgTransformation) {
  // One target serves all cases, since the shift into WGS 84 depends on the source datum alone. It
  // is table entry 1, so this test relies on WGS 84 standing first in the definitions.
  const PreparedSystem wgs84 = SystemOnSpheroid(1);
  for (const ShiftCase& c : kShifts) {
    const SpheroidDefinition& s = Shipped().spheroids[c.spheroid - 1];
    SCOPED_TRACE(std::string(c.source) + ", spheroid " + TrimmedText(s.spheroid.name));
    // Checks that the definition cites the transformation the expected numbers were made with.
    // Without it, a definition could be switched to another EPSG transformation and the failing
    // coordinates below would give no hint why.
    EXPECT_EQ(s.transformationEpsg, c.transformationEpsg);
    const PreparedSystem from = SystemOnSpheroid(c.spheroid);
    PointRecord p = BlankPoint();
    p.latitude = c.lat * RadPerDeg;
    p.longitude = c.lon * RadPerDeg;
    p.height = 100;
    PointRecord out = BlankPoint();
    // The expected heights are above the spheroid, so the height must be carried in spheroidal
    // mode. With any other treatment of height the latitude and longitude might still agree while
    // the height comparison lost its meaning.
    TransformDatum(p, from, out, wgs84, HeightMode::Spheroidal);
    EXPECT_NEAR(SignedDegrees(out.latitude), c.wgsLat, kArcDeg1mm);
    EXPECT_NEAR(SignedDegrees(out.longitude), c.wgsLon, kArcDeg1mm);
    EXPECT_NEAR(out.height, c.wgsHeight, kMm);
  }
}

TEST(ShippedSpheroids, EveryShiftIsChecked) {
  // Keeps the case table complete: a spheroid whose definition is changed to a different datum
  // still needs a matching row, and one without a row would otherwise go unnoticed. The loop
  // starts at 2 because entry 1 is the WGS 84 target. Each gap is reported, not just the first.
  for (int i = 2; i <= kTableSize; ++i) {
    bool checked = false;
    for (const ShiftCase& c : kShifts) checked = checked || c.spheroid == i;
    EXPECT_TRUE(checked) << "spheroid " << i << " has no datum-shift case";
  }
}

// -------------------------------------------------------------- map systems

// A geographic point on the map system's datum (degrees) and its grid
// coordinates in the EPSG projected system (metres; a grid in US survey feet
// converted at 1200/3937).
struct GridCase {
  const char* source;
  const char* system;
  // 0 marks a system without an EPSG code, and the definition must then hold 0 as well. For
  // automatic zones the code only documents which zone the numbers belong to, as one entry covers
  // many codes: 32631 and 32633 both fall under "WGS 84 / UTM north".
  int epsg;  // the projected system (the zone's, for automatic zones)
  double lat, lon, east, north;
  double tolerance;  // metres
};
// The points of an automatic system lie in different zones, so they test the choice of zone as
// well as the projection. At 2.5 E, zone 31 has its central meridian at 3 E and the easting is
// below 500000; at 14.9 E it is zone 33 with 15 E. Points in fixed systems are spread over the
// area so that errors in scale, rotation or parallels grow large enough to see.
const GridCase kGrids[] = {
    {"PROJ 9 cs2cs EPSG:4326 EPSG:32631", "WGS 84 / UTM north", 32631, 51.5, 2.5, 465293.7284, 5705547.6821, kMm},
    {"PROJ 9 cs2cs EPSG:4326 EPSG:32633", "WGS 84 / UTM north", 32633, 60.0, 14.9, 494422.2333, 6651415.4058, kMm},
    // 74 W reduces to 286 E: zone 18, central meridian 285 E (75 W).
    {"PROJ 9 cs2cs EPSG:4326 EPSG:32618", "WGS 84 / UTM north", 32618, 40.7, -74.0, 584482.3523, 4505935.8694, kMm},
    {"PROJ 9 cs2cs EPSG:4326 EPSG:32756", "WGS 84 / UTM south", 32756, -33.86, 151.21, 334416.3940, 6251925.3604, kMm},
    {"PROJ 9 cs2cs EPSG:4326 EPSG:32723", "WGS 84 / UTM south", 32723, -23.55, -46.63, 333624.1812, 7394647.5221, kMm},
    {"PROJ 9 cs2cs EPSG:4258 EPSG:25832", "ETRS89 / UTM north", 25832, 50.1, 8.7, 478544.5238, 5549792.3484, kMm},
    {"PROJ 9 cs2cs EPSG:4258 EPSG:25830", "ETRS89 / UTM north", 25830, 40.4, -3.7, 440598.0789, 4472390.0310, kMm},
    {"PROJ 9 cs2cs EPSG:4230 EPSG:23031", "ED50 / UTM north", 23031, 56.5, 2.0, 438437.9710, 6262317.7705, kMm},
    {"PROJ 9 cs2cs EPSG:4230 EPSG:23032", "ED50 / UTM north", 23032, 58.0, 7.5, 411336.2268, 6429840.6126, kMm},
    {"PROJ 9 cs2cs EPSG:4277 EPSG:27700", "OSGB36 / British National Grid", 27700, 51.5, -0.1, 531866.1304, 179660.9048, kMm},
    {"PROJ 9 cs2cs EPSG:4277 EPSG:27700", "OSGB36 / British National Grid", 27700, 57.5, -4.5, 250207.5039, 848263.9753, kMm},
    {"PROJ 9 cs2cs EPSG:4277 EPSG:27700", "OSGB36 / British National Grid", 27700, 50.2, -5.5, 150259.2227, 39264.5375, kMm},
    {"PROJ 9 cs2cs EPSG:4299 EPSG:29902", "TM65 / Irish Grid", 29902, 53.35, -6.26, 315855.4790, 234718.9297, kMm},
    {"PROJ 9 cs2cs EPSG:4299 EPSG:29902", "TM65 / Irish Grid", 29902, 54.6, -5.9, 335698.0162, 374452.9990, kMm},
    {"PROJ 9 cs2cs EPSG:4299 EPSG:29902", "TM65 / Irish Grid", 29902, 51.9, -8.5, 165587.9836, 72084.9947, kMm},
    {"PROJ 9 cs2cs EPSG:4283 EPSG:28355", "GDA94 / MGA", 28355, -37.95103342, 144.42486789, 273741.2968, 5796489.7765, kMm},
    {"PROJ 9 cs2cs EPSG:4283 EPSG:28350", "GDA94 / MGA", 28350, -31.95, 115.86, 392259.3619, 6464539.1640, kMm},
    {"PROJ 9 cs2cs EPSG:7844 EPSG:7856", "GDA2020 / MGA", 7856, -33.86, 151.21, 334416.3940, 6251925.3605, kMm},
    {"PROJ 9 cs2cs EPSG:7844 EPSG:7854", "GDA2020 / MGA", 7854, -34.93, 138.6, 280787.4305, 6132089.9206, kMm},
    {"PROJ 9 cs2cs EPSG:4202 EPSG:20255", "AGD66 / AMG", 20255, -37.81, 144.96, 320422.1672, 5813290.6713, kMm},
    {"PROJ 9 cs2cs EPSG:4202 EPSG:20256", "AGD66 / AMG", 20256, -33.86, 151.21, 334415.7927, 6251912.3561, kMm},
    {"PROJ 9 cs2cs EPSG:4611 EPSG:2326", "Hong Kong 1980 Grid", 2326, 22.3, 114.17, 835812.4187, 817726.2244, kMm},
    {"PROJ 9 cs2cs EPSG:4611 EPSG:2326", "Hong Kong 1980 Grid", 2326, 22.45, 113.95, 813167.0783, 834354.7072, kMm},
    {"PROJ 9 cs2cs EPSG:4167 EPSG:2193", "NZGD2000 / NZTM 2000", 2193, -41.29, 174.78, 1749045.8029, 5427521.3834, kMm},
    {"PROJ 9 cs2cs EPSG:4167 EPSG:2193", "NZGD2000 / NZTM 2000", 2193, -36.85, 174.76, 1756911.9449, 5920321.8182, kMm},
    {"PROJ 9 cs2cs EPSG:4167 EPSG:2193", "NZGD2000 / NZTM 2000", 2193, -45.87, 170.5, 1405968.1557, 4917356.9088, kMm},
    // NZMG: ours takes the exact difference of isometric latitudes where the
    // published form has a series; PROJ agrees to the millimetre here.
    {"PROJ 9 cs2cs EPSG:4272 EPSG:27200", "NZGD49 / New Zealand Map Grid", 27200, -41.29, 174.78, 2659087.5720, 5989424.6788, kMm},
    {"PROJ 9 cs2cs EPSG:4272 EPSG:27200", "NZGD49 / New Zealand Map Grid", 27200, -36.85, 174.76, 2667368.2629, 6482219.9083, kMm},
    {"PROJ 9 cs2cs EPSG:4272 EPSG:27200", "NZGD49 / New Zealand Map Grid", 27200, -45.87, 170.5, 2315761.9810, 5479186.0788, kMm},
    {"PROJ 9 cs2cs EPSG:4272 EPSG:27200", "NZGD49 / New Zealand Map Grid", 27200, -34.444066, 172.739194, 2487100.6644, 6751049.7543, kMm},
    // RD New: EPSG's oblique stereographic (9809) is Gauss's conformal sphere,
    // as ours.
    {"PROJ 9 cs2cs EPSG:4289 EPSG:28992", "Amersfoort / RD New", 28992, 52.37, 4.89, 121112.9704, 486905.9045, kMm},
    {"PROJ 9 cs2cs EPSG:4289 EPSG:28992", "Amersfoort / RD New", 28992, 53.2, 6.56, 233332.1030, 579775.1664, kMm},
    {"PROJ 9 cs2cs EPSG:4289 EPSG:28992", "Amersfoort / RD New", 28992, 50.85, 5.69, 176291.5695, 317747.0333, kMm},
    {"PROJ 9 cs2cs EPSG:4171 EPSG:2154", "RGF93 / Lambert-93", 2154, 48.85, 2.35, 652301.5648, 6861302.7259, kMm},
    {"PROJ 9 cs2cs EPSG:4171 EPSG:2154", "RGF93 / Lambert-93", 2154, 43.3, 5.37, 892394.7774, 6247424.6458, kMm},
    {"PROJ 9 cs2cs EPSG:4171 EPSG:2154", "RGF93 / Lambert-93", 2154, 50.6, 3.06, 704254.9811, 7055883.0768, kMm},
    {"PROJ 9 cs2cs EPSG:4275 EPSG:27572", "NTF / Lambert zone II", 27572, 48.85, 2.35, 600937.8046, 2427953.7993, kMm},
    {"PROJ 9 cs2cs EPSG:4275 EPSG:27572", "NTF / Lambert zone II", 27572, 45.76, 4.84, 794693.2828, 2087505.5871, kMm},
    {"PROJ 9 cs2cs EPSG:4313 EPSG:31370", "BD72 / Belgian Lambert 72", 31370, 50.85, 4.35, 148768.5373, 171006.2133, kMm},
    {"PROJ 9 cs2cs EPSG:4313 EPSG:31370", "BD72 / Belgian Lambert 72", 31370, 51.22, 4.4, 152271.6977, 212169.2626, kMm},
    {"PROJ 9 cs2cs EPSG:4313 EPSG:31370", "BD72 / Belgian Lambert 72", 31370, 49.7, 5.8, 253344.3757, 44084.3811, kMm},
    {"PROJ 9 cs2cs EPSG:4242 EPSG:24200", "JAD69 / Jamaica National Grid", 24200, 18.0, -76.8, 271181.2981, 150011.4238, kMm},
    {"PROJ 9 cs2cs EPSG:4242 EPSG:24200", "JAD69 / Jamaica National Grid", 24200, 18.45, -77.9, 154926.2694, 200035.9538, kMm},
    // California zone 5: PROJ's US survey feet times 1200/3937.
    {"PROJ 9 cs2cs EPSG:4269 EPSG:2229", "NAD83 / California zone 5 (ftUS)", 2229, 34.05, -118.25, 1976917.4508, 561038.0446, kMm},
    {"PROJ 9 cs2cs EPSG:4269 EPSG:2229", "NAD83 / California zone 5 (ftUS)", 2229, 34.42, -119.7, 1843740.0687, 603372.1361, kMm},
    {"PROJ 9 cs2cs EPSG:4269 EPSG:2229", "NAD83 / California zone 5 (ftUS)", 2229, 33.75, -117.0, 2092659.8257, 528192.9982, kMm},
    {"PROJ 9 cs2cs EPSG:4267 EPSG:26718", "NAD27 / UTM north", 26718, 38.9, -77.03, 323959.2083, 4307430.6360, kMm},
    {"PROJ 9 cs2cs EPSG:4267 EPSG:26716", "NAD27 / UTM north", 26716, 41.88, -87.63, 447725.4334, 4636431.4020, kMm},
    // RSO Borneo: our Skew Orthomorphic with EPSG's rectified-grid angle and
    // the false origin at the natural origin; EPSG's easting and northing at
    // the centre (590476.87, 442857.65) are those of the natural-origin grid
    // cut to the centimetre, 5-7 mm from the exact ones.
    {"PROJ 9 cs2cs EPSG:4298 EPSG:29873", "Timbalai 1948 / RSO Borneo (m)", 29873, 5.98, 116.07, 708249.9812, 662231.1984, kCm},
    {"PROJ 9 cs2cs EPSG:4298 EPSG:29873", "Timbalai 1948 / RSO Borneo (m)", 29873, 1.55, 110.35, 73943.3186, 171374.7230, kCm},
    {"PROJ 9 cs2cs EPSG:4298 EPSG:29873", "Timbalai 1948 / RSO Borneo (m)", 29873, 4.9, 114.94, 583502.7939, 542338.3256, kCm},
    // RSO Malaya: Hotine variant A, false origin at the natural origin.
    {"PROJ 9 cs2cs EPSG:4751 EPSG:3168", "Kertau (RSO) / RSO Malaya (m)", 3168, 3.15, 101.7, 411564.3199, 348576.1246, kMm},
    {"PROJ 9 cs2cs EPSG:4751 EPSG:3168", "Kertau (RSO) / RSO Malaya (m)", 3168, 5.41, 100.33, 260400.1361, 598989.8114, kMm},
    {"PROJ 9 cs2cs EPSG:4751 EPSG:3168", "Kertau (RSO) / RSO Malaya (m)", 3168, 1.5, 103.75, 639290.4858, 165866.4836, kMm},
    {"PROJ 9 cs2cs EPSG:4326 EPSG:3395", "WGS 84 / World Mercator", 3395, 51.5, -0.1, -11131.9491, 6676757.7541, kMm},
    {"PROJ 9 cs2cs EPSG:4326 EPSG:3395", "WGS 84 / World Mercator", 3395, -33.9, 18.4, 2048278.6306, -3991551.3902, kMm},
    {"PROJ 9 cs2cs EPSG:4326 EPSG:3395", "WGS 84 / World Mercator", 3395, 60.0, 150.0, 16697923.6190, 8362698.5485, kMm},
    {"PROJ 9 cs2cs EPSG:4257 EPSG:3002", "Makassar / NEIEZ", 3002, -5.14, 119.43, 4946472.1680, 332635.9316, kMm},
    {"PROJ 9 cs2cs EPSG:4257 EPSG:3002", "Makassar / NEIEZ", 3002, -2.5, 121.0, 5120699.2416, 624331.3829, kMm},
    {"PROJ 9 cs2cs EPSG:4314 EPSG:3068", "DHDN / Soldner Berlin", 3068, 52.52, 13.40, 24579.4604, 21301.0081, kMm},
    {"PROJ 9 cs2cs EPSG:4314 EPSG:3068", "DHDN / Soldner Berlin", 3068, 52.45, 13.2, 10959.3201, 13574.1170, kMm},
    {"PROJ 9 cs2cs EPSG:4210 EPSG:21037", "Arc 1960 / UTM south", 21037, -1.29, 36.82, 257418.5014, 9857325.2206, kMm},
    {"PROJ 9 cs2cs EPSG:4210 EPSG:21037", "Arc 1960 / UTM south", 21037, -4.05, 39.67, 574372.3073, 9552356.3115, kMm},
    {"PROJ 9 cs2cs EPSG:4210 EPSG:21036", "Arc 1960 / UTM south", 21036, 0.5, 35.27, 752655.6035, 10055303.6307, kMm},
    {"PROJ 9 cs2cs EPSG:4314 EPSG:31467", "DHDN / Gauss-Kruger zone 3", 31467, 50.1, 8.7, 3478538.5548, 5551444.3856, kMm},
    {"PROJ 9 cs2cs EPSG:4314 EPSG:31467", "DHDN / Gauss-Kruger zone 3", 31467, 48.78, 9.18, 3513227.2212, 5404625.4496, kMm},
    {"PROJ 9 cs2cs EPSG:4284 EPSG:28404", "Pulkovo 1942 / Gauss-Kruger zone 4", 28404, 54.7, 20.5, 4467764.2429, 6064055.1919, kMm},
    {"PROJ 9 cs2cs EPSG:4284 EPSG:28404", "Pulkovo 1942 / Gauss-Kruger zone 4", 28404, 56.95, 24.1, 4688612.2147, 6318734.9818, kMm},
    {"PROJ 9 cs2cs EPSG:4312 EPSG:31256", "MGI / Austria GK East", 31256, 48.21, 16.37, 2724.8084, 341233.6509, kMm},
    {"PROJ 9 cs2cs EPSG:4312 EPSG:31256", "MGI / Austria GK East", 31256, 47.07, 15.44, -67846.1392, 214885.5383, kMm},
    {"PROJ 9 cs2cs EPSG:4301 EPSG:30169", "Tokyo / Japan Plane Rectangular IX", 30169, 35.68, 139.77, -5732.0896, -35496.7647, kMm},
    {"PROJ 9 cs2cs EPSG:4301 EPSG:30169", "Tokyo / Japan Plane Rectangular IX", 30169, 36.0, 139.83, -300.4797, 0.0051, kMm},
    // Gnomic: no EPSG system. Our gnomic and stereographic share the Gauss
    // conformal sphere of radius R0 = sqrt(nu0 rho0) (R0 = 6381822.8166 m at
    // 50 N on WGS 84), and our stereographic is EPSG's oblique stereographic
    // (method 9809); so the gnomic point lies on the same azimuth as PROJ's
    // sterea point, at R0 tan(2 atan(r / 2 R0)) for its radius r.
    {"PROJ 9 sterea +lat_0=50 +lon_0=-30 +k=1 WGS84, radius rescaled", "WGS 84 / Gnomic North Atlantic", 0, 50, -30, 0, 0, kMm},
    {"PROJ 9 sterea +lat_0=50 +lon_0=-30 +k=1 WGS84, radius rescaled", "WGS 84 / Gnomic North Atlantic", 0, 55, -20, 642744.9137, 604037.7285, kMm},
    {"PROJ 9 sterea +lat_0=50 +lon_0=-30 +k=1 WGS84, radius rescaled", "WGS 84 / Gnomic North Atlantic", 0, 45, -45, -1192255.9986, -445894.5736, kMm},
    {"PROJ 9 sterea +lat_0=50 +lon_0=-30 +k=1 WGS84, radius rescaled", "WGS 84 / Gnomic North Atlantic", 0, 60, -5, 1415325.8376, 1400612.0248, kMm},
};

TEST(ShippedMapSystems, ReproduceTheirEpsgGrids) {
  for (const GridCase& c : kGrids) {
    SCOPED_TRACE(std::string(c.source) + ", " + c.system + " at " + std::to_string(c.lat) + ", " +
                 std::to_string(c.lon));
    const int index = MapSystemNamed(c.system);
    // Fatal, because PreparedEntry subtracts 1 from the index and must not be given 0. A renamed
    // map system therefore stops the test here, with the name it looked for in the trace.
    ASSERT_NE(index, 0) << "no shipped map system of that name";
    PreparedSystem map = PreparedEntry(index);
    // Only a system with a fixed zone has a single projected system to compare. An automatic one
    // would need a different code for every zone, so its stated code is left out of the check.
    if (map.autoZone == kFalse16) {
      EXPECT_EQ(Shipped().mapSystems[index - 1].projectedEpsg, c.epsg);
    }
    PointRecord p = BlankPoint();
    p.latitude = c.lat * RadPerDeg;
    p.longitude = c.lon * RadPerDeg;
    // The zone has to be chosen before projecting, since it fixes the central meridian GeoToGrid
    // works from. For 151.21 E, (151.21 + 180) / 6 is 55.2, which gives zone 56. Fixed systems go
    // through the same call, so their expected coordinates also confirm that it leaves them alone.
    ZoneFromLongitude(map, p.longitude);
    GeoToGrid(p, map);
    EXPECT_NEAR(p.east, c.east, c.tolerance);
    EXPECT_NEAR(p.north, c.north, c.tolerance);
  }
}

// Counts cases by name, each match adding 1. Two points are demanded because errors in a false
// origin and a scale can cancel at one point but hardly at a second one elsewhere. An entry
// renamed without its cases shows here with a count of 0.
TEST(ShippedMapSystems, EveryEntryIsChecked) {
  for (int i = 1; i <= kTableSize; ++i) {
    const std::string name = TrimmedText(Shipped().mapSystems[i - 1].map.name);
    int cases = 0;
    for (const GridCase& c : kGrids) cases += name == c.system;
    EXPECT_GE(cases, 2) << name << " needs at least two grid cases";
  }
}

TEST(ShippedMapSystems, EveryProjectionIsShipped) {
  // Walks the codes from first to last, which relies on their being consecutive. A projection
  // whose code is added after kNewZealandMapGrid comes under this test only when the upper bound
  // is moved to it.
  for (int code = kTransverseMercator; code <= kNewZealandMapGrid; ++code) {
    bool shipped = false;
    for (const MapSystemDefinition& m : Shipped().mapSystems) shipped = shipped || m.map.projection == code;
    EXPECT_TRUE(shipped) << "no map system of projection " << code;
  }
}

// ----------------------------------------------------------------- settings

// The UKOOA header writer computes a value only for some slots: the date of
// issue (8), tape version (9), the two datums, their shifts
// and the shift between them (20-23, 25), heights (26), projection (27),
// zone (28), units (29-31), standard parallels (32), central meridian (33),
// grid origin (34, 35), scale factor and where it holds (36, 37) and the
// skew origin and azimuth (38, 39). Slot 24 and 40 have none.
TEST(ShippedUkooaTable, MarksExactlyTheSlotsWithAComputedValue) {
  // Must be kept in step with the header writer: a slot that gains or loses a computed value has
  // to change here and in the definitions together. The comparison below works both ways, so a
  // marked slot without a rule fails just as an unmarked slot with one does.
  const std::vector<int> computed = {8,  9,  20, 21, 22, 23, 25, 26, 27, 28, 29,
                                     30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
  for (int slot = 1; slot <= kUkooaHeaderEntries; ++slot) {
    const std::string entry = TextOf(Shipped().ukooaHeaders[slot - 1]);
    SCOPED_TRACE("UKOOA slot " + std::to_string(slot) + " \"" + entry + "\"");
    // The first character of an entry is a marker and not part of the record; '2' stands for a
    // computed value. An empty entry yields the terminating null here, which simply counts as
    // unmarked.
    const bool marked = entry[0] == '2';
    const bool hasRule = std::find(computed.begin(), computed.end(), slot) != computed.end();
    EXPECT_EQ(marked, hasRule);
  }
}

// P1/90 header records: "H", a four-digit type and subtype, the description
// in columns 6-32; column 33 is where the value starts, so it stays blank.
TEST(ShippedUkooaTable, HoldsP190HeaderRecordsInOrder) {
  // Lower than any four-digit type, so that even type 0000 would be accepted in the first slot.
  // After that each type must be greater than the one before, which rules out duplicates as well
  // as disorder.
  int previous = -1;
  for (int slot = 1; slot <= kUkooaHeaderEntries; ++slot) {
    const std::string entry = TextOf(Shipped().ukooaHeaders[slot - 1]);
    SCOPED_TRACE("UKOOA slot " + std::to_string(slot) + " \"" + entry + "\"");
    // One marker character plus 33 columns. Because the marker takes index 0, the index of a
    // character equals its column in the record: 'H' is at 1, the type at 2 to 5, the description
    // from 6 and the blank at 33. The length is asserted first since the lines below index up to
    // 33, and it holds only if TextOf keeps the trailing blanks.
    ASSERT_EQ(entry.size(), 34u);
    EXPECT_EQ(entry[1], 'H');
    const std::string type = entry.substr(2, 4);
    // std::stoi throws on text without a number and would quietly accept leading blanks or stop at
    // a letter, so the four characters are proved to be digits before it is called. "0100" then
    // counts as 100.
    ASSERT_EQ(type.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_GT(std::stoi(type), previous);
    previous = std::stoi(type);
    EXPECT_NE(entry[6], ' ') << "no description";
    EXPECT_EQ(entry[33], ' ');
  }
}

TEST(ShippedSettings, StartInRangeWithEmptyFolders) {
  const Definitions& d = Shipped();
  // Equal systems would make the first conversion a mere copy of its input. The decimals below
  // suit each other: five decimals of an arc second are about 0.3 mm on the ground, and three
  // decimals of a metre are 1 mm.
  EXPECT_NE(d.fromSystem, d.toSystem);
  EXPECT_EQ(d.lengthDecimals, 3);
  EXPECT_EQ(d.secondsDecimals, 5);
  EXPECT_EQ(d.footDefinition, 0);
  EXPECT_EQ(d.inputFolder, "");
  EXPECT_EQ(d.outputFolder, "");
}

// --------------------------------------------------- the file the build writes

std::vector<std::uint8_t> ShippedConfigBytes() {
  // The path comes from the build and names the file it has generated. The characters are copied
  // into unsigned bytes because a plain char may be signed: a byte of 255 read as -1 converts back
  // to 255, modulo 256.
  const std::string s = ReadFile(ZOMERAK_SHIPPED_CONFIG);
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Compares the generated file with a fresh parse of the source text, so a file left over from
// earlier definitions fails as well as an error in writing or decoding. Length and decoding are
// asserted first, since comparing tables from a file of the wrong size would only bury the cause
// under many failures.
TEST(ShippedConfigFile, IsCompleteAndDecodesToTheSourceTables) {
  const std::vector<std::uint8_t> bytes = ShippedConfigBytes();
  ASSERT_EQ(bytes.size(), kCfgSize) << ZOMERAK_SHIPPED_CONFIG;
  Store store;
  ASSERT_EQ(DecodeConfig(bytes, store), CfgDecode::Ok);
  const Definitions& d = Shipped();
  for (int i = 0; i < kTableSize; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i + 1));
    const Spheroid& s = d.spheroids[i].spheroid;
    EXPECT_EQ(TextOf(store.Spheroids[i].name), TextOf(s.name));
    // Numbers are compared for exact equality, here and below. Both sides start from the same
    // text, so the way through the file must return each value unchanged, and a field narrowed to
    // less precision on the way would fail.
    EXPECT_EQ(store.Spheroids[i].semiMajorAxis, s.semiMajorAxis);
    EXPECT_EQ(store.Spheroids[i].inverseFlattening, s.inverseFlattening);
    EXPECT_EQ(store.Spheroids[i].toWgs84, s.toWgs84);
    const MapSystem& m = d.mapSystems[i].map;
    const MapSystem& g = store.MapSystems[i];
    EXPECT_EQ(TextOf(g.name), TextOf(m.name));
    EXPECT_EQ(TextOf(g.icon), TextOf(m.icon));
    EXPECT_EQ(g.projection, m.projection);
    EXPECT_EQ(g.spheroidIndex, m.spheroidIndex);
    EXPECT_EQ(g.autoZone, m.autoZone);
    // Compared with a constant and not with the source entry: what the file stores must be a raw
    // definition, marked as not yet prepared, whatever state the parsed copy is in.
    EXPECT_EQ(g.prepared, kFalse16);
    EXPECT_EQ(g.scaleFactor, m.scaleFactor);
    EXPECT_EQ(g.falseEasting, m.falseEasting);
    EXPECT_EQ(g.falseNorthing, m.falseNorthing);
    EXPECT_EQ(g.originLatitude, m.originLatitude);
    EXPECT_EQ(g.originLongitude, m.originLongitude);
    EXPECT_EQ(g.lambertLatitude1, m.lambertLatitude1);
    EXPECT_EQ(g.lambertLatitude2, m.lambertLatitude2);
    EXPECT_EQ(g.rotation, m.rotation);
    EXPECT_EQ(g.zoneWidth, m.zoneWidth);
    EXPECT_EQ(g.zone0Longitude, m.zone0Longitude);
  }
  EXPECT_EQ(store.FromSystemIndex, d.fromSystem);
  EXPECT_EQ(store.ToSystemIndex, d.toSystem);
  EXPECT_EQ(store.LengthDecimals, d.lengthDecimals);
  EXPECT_EQ(store.SecondsDecimals, d.secondsDecimals);
  EXPECT_EQ(store.FootDefinition, d.footDefinition);
  EXPECT_EQ(store.InputFolder, "");
  EXPECT_EQ(store.OutputFolder, "");
  // Compares the whole table in one step, markers and trailing blanks included, so the fixed
  // layout checked in the UKOOA tests above also holds for what is stored in the file.
  EXPECT_EQ(store.UkooaHeaderTable, d.ukooaHeaders);
}

// The derived fields of a table entry are never used but are written back as
// read: a newly made file holds zeros there, not stale numbers.
TEST(ShippedConfigFile, HoldsNoDerivedValues) {
  const std::vector<std::uint8_t> bytes = ShippedConfigBytes();
  ASSERT_EQ(bytes.size(), kCfgSize);
  Store store;
  ASSERT_EQ(DecodeConfig(bytes, store), CfgDecode::Ok);
  // Runs over the decoded store and not over the parsed definitions, as the point is what the file
  // holds. The zeros are exact; a tolerance would let a small leftover number through.
  for (const MapSystem& m : store.MapSystems) {
    SCOPED_TRACE(TrimmedText(m.name));
    EXPECT_EQ(m.meanRadius, 0);
    EXPECT_EQ(m.coneRadius, 0);
    EXPECT_EQ(m.semiMajorAxis, 0);
    EXPECT_EQ(m.eccentricity, 0);
    EXPECT_EQ(m.meridianA0, 0);
    EXPECT_EQ(m.meridianOrigin, 0);
  }
}

// ------------------------------------------------------------ reader faults

// The shipped text with its first occurrence of from replaced by to.
std::string Broken(const std::string& from, const std::string& to) {
  // Only the first occurrence is replaced, so from must be long enough to hit the intended block;
  // its spacing has to match the source text exactly. A text that is no longer found is reported
  // by a non-fatal check, because ASSERT macros cannot be used in a function that returns a value.
  // The text then comes back unbroken.
  std::string text = SourceText();
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "the source no longer holds \"" << from << "\"";
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Counts the line ends in front of the match and adds 1, so a match in the first line gives 1. A
// pattern spanning several lines gives the line it begins in. what must occur in text: the
// position is used without a check, and callers pass something they have just put there or know to
// be present.
int LineOf(const std::string& text, const std::string& what) {
  const std::size_t at = text.find(what);
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// source says in words what is wrong and serves as the trace label. from and to are handed to
// Broken, so each case differs from the shipped text in a single replacement and the reported
// fault can have no other cause.
struct FaultCase {
  const char* source;
  const char* from;
  const char* to;
  const char* field;  // the field the message must name ("" for none)
};
const FaultCase kFaults[] = {
    {"an origin in decimal degrees instead of packed (RD New 52.1561605)",
     "originLatitude  = 52.0922178", "originLatitude  = 52.1561605", "originLatitude"},
    {"a scale factor typed with a letter", "scaleFactor     = 0.9996012717", "scaleFactor     = 0.99960x",
     "scaleFactor"},
    {"a scale factor on a two-parallel Lambert, where it is never used",
     "  latitude1       = 49\n", "  latitude1       = 49\n  scaleFactor     = 1\n", "scaleFactor"},
    {"a spheroid named by a name no spheroid has", "spheroid        = Airy 1830 / OSGB36",
     "spheroid        = Airy 1830", "spheroid"},
    {"a UKOOA entry without its trailing blanks", "\"0H0100SURVEY AREA                 \"",
     "\"0H0100SURVEY AREA\"", "header 1"},
    {"a name longer than 36 characters", "name               = Airy 1830 / OSGB36",
     "name               = Airy 1830 / Ordnance Survey Great Britain 1936", "name"},
    {"rotations given with a geocentric translation", "dZ = 176\n  rX = 0", "dZ = 176\n  rX = 0.5", "rX"},
    {"a field given twice", "  falseNorthing   = -100000\n",
     "  falseNorthing   = -100000\n  falseNorthing   = 0\n", "falseNorthing"},
    {"an unknown projection", "projection      = Cassini-Soldner", "projection      = Cassini", "projection"},
    {"automatic zones without a zone width", "  zoneWidth       = 6\n", "", "zoneWidth"},
    {"a semi-major axis just below the spheroid editor's 6300000 m, which the editor would refuse",
     "semiMajorAxis      = 6378137", "semiMajorAxis      = 6299999.99", "semiMajorAxis"},
    {"a shift beyond the spheroid editor's 999999, which the editor would refuse", "dZ = 176\n",
     "dZ = 1000000\n", "dZ"},
};

// The fault ParseDefinitions reports for text; nothing, and a failed test,
// when it reports none.
std::optional<DefinitionsError> FaultOf(const std::string& text) {
  // Only a DefinitionsError counts as an answer. An exception of another type passes through and
  // fails the calling test. The error is returned as a copy, so it outlives the handler.
  // ADD_FAILURE does not end the test, so callers must look whether they got a value before using
  // it.
  try {
    ParseDefinitions(text);
  } catch (const DefinitionsError& e) {
    return e;
  }
  ADD_FAILURE() << "no fault reported";
  return std::nullopt;
}

TEST(DefinitionsReader, NamesTheLineAndFieldOfAFault) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.source);
    const std::optional<DefinitionsError> e = FaultOf(Broken(c.from, c.to));
    // FaultOf has already recorded the failure; the remaining cases are still worth running.
    if (!e) continue;
    const std::string what = e->what();
    EXPECT_EQ(e->field(), c.field) << what;
    EXPECT_GT(e->line(), 0) << what;
    EXPECT_EQ(what.rfind("line " + std::to_string(e->line()) + ", field " + c.field + ": ", 0), 0u) << what;
  }
}

// The line named is the line of the faulty field, not of its block.
TEST(DefinitionsReader, PointsAtTheFaultyLine) {
  // The scale factor stands well inside its block, so a reader that reported the line where the
  // block begins would give a smaller number. The broken value contains a letter and can be
  // searched for without hitting a valid field.
  const std::string text = Broken("scaleFactor     = 0.9996012717", "scaleFactor     = 0.99960x");
  if (const std::optional<DefinitionsError> e = FaultOf(text)) {
    EXPECT_EQ(e->line(), LineOf(text, "0.99960x"));
  }
}

TEST(DefinitionsReader, ReportsAMissingEntry) {
  // Renumbering the last block does two things at once: 30 is left undefined and 31 lies beyond
  // the table. Either is reason enough to refuse the text, so only the type of the exception is
  // checked.
  const std::string text = Broken("mapsystem 30\n", "mapsystem 31\n");
  EXPECT_THROW(ParseDefinitions(text), DefinitionsError);
  // This makes a second block 29 and leaves 30 without one. The fault must be placed at the
  // repeated block. Searching for "spheroid 29" alone would find the first, rightful one, so the
  // pattern below includes the name line that belongs to the renumbered block.
  const std::string unnumbered = Broken("spheroid 30\n", "spheroid 29\n");
  if (const std::optional<DefinitionsError> e = FaultOf(unnumbered)) {
    EXPECT_EQ(e->line(), LineOf(unnumbered, "spheroid 29\n  name               = Everest 1937"));
  }
}

// Every row of the projection table decides which fields a map system's
// block must give: a block of each projection with exactly its row's fields
// reads, any one of them left out is reported missing, and a field of
// another projection is reported as not used.
struct BlockField {
  const char* key;
  const char* value;
  // Picks the flag in a projection's row that says whether this key belongs to it. Lambdas without
  // captures convert to a plain function pointer, which keeps the table a simple array. Keys may
  // share a flag: both latitudes depend on parallels, and the three zone keys on zones.
  bool (*usedBy)(const ProjectionFields&);
};
// Only keys whose use depends on the projection are listed; false easting, false northing and
// origin longitude are written into every block. A new optional key needs a row here to be tested.
// The angles are packed, so -23.30 means 23 deg 30 min south.
const BlockField kOptionalFields[] = {
    {"scaleFactor", "1", [](const ProjectionFields& f) { return f.scaleFactor; }},
    {"originLatitude", "-23.30", [](const ProjectionFields& f) { return f.originLatitude; }},
    {"latitude1", "-18", [](const ProjectionFields& f) { return f.parallels; }},
    {"latitude2", "-36", [](const ProjectionFields& f) { return f.parallels; }},
    {"rotation", "45", [](const ProjectionFields& f) { return f.rotation; }},
    {"autoZone", "yes", [](const ProjectionFields& f) { return f.zones; }},
    {"zoneWidth", "6", [](const ProjectionFields& f) { return f.zones; }},
    {"zone0Longitude", "-177", [](const ProjectionFields& f) { return f.zones; }},
};

// The shipped text with map system 30 replaced by a block of row's
// projection holding the fields it uses, less leftOut, plus extra.
std::string WithLastSystemAs(const ProjectionRow& row, const std::string& leftOut, const std::string& extra) {
  // The spheroid must be the full name of a shipped entry, and the caption the exact spelling the
  // reader knows, or the block would be refused for a reason the tests do not look for.
  std::string block = "mapsystem 30\n  name = Test system\n  icon = TEST\n  epsg = none\n  projection = " +
                      std::string(row.caption) + "\n  spheroid = Bessel 1841 / Tokyo (Japan)\n" +
                      "  falseEasting = 1000\n  falseNorthing = 2000\n  originLongitude = 132\n";
  for (const BlockField& f : kOptionalFields) {
    // An empty leftOut equals no key, so nothing is omitted then. Naming a key the projection does
    // not use changes nothing either, because the flag has already excluded it.
    if (f.usedBy(row.fields) && leftOut != f.key) block += "  " + std::string(f.key) + " = " + f.value + "\n";
  }
  block += extra + "end\n";
  std::string text = SourceText();
  const std::size_t start = text.find("mapsystem 30\n");
  // The search starts at the block, so the end of an earlier block is not taken. It stops at the
  // first "end" directly before a line break, which means that no line within block 30 may finish
  // with those letters.
  const std::size_t end = text.find("end\n", start);
  if (start == std::string::npos || end == std::string::npos) {
    ADD_FAILURE() << "the source no longer holds map system 30";
    return text;
  }
  // The 4 takes in the "end" and its line break, which the new block supplies again. With start at
  // 100 and the end found at 400, 304 characters are replaced and the text after the block is
  // untouched.
  text.replace(start, end + 4 - start, block);
  return text;
}

// For each projection a complete block is read first, which proves that the later faults come from
// the one field changed. Then every optional key is tried in the way that must fail: a used key is
// left out, an unused one is added. That is eight faulty texts per projection.
TEST(DefinitionsReader, ReadsTheFieldsOfEachProjectionsRow) {
  for (const ProjectionRow& row : Projections()) {
    SCOPED_TRACE(row.caption);
    const Definitions d = ParseDefinitions(WithLastSystemAs(row, "", ""));
    const MapSystem& m = d.mapSystems[kTableSize - 1].map;
    EXPECT_EQ(m.projection, static_cast<std::int16_t>(row.code));
    EXPECT_EQ(m.falseEasting, 1000);
    EXPECT_EQ(m.originLongitude, 132);
    // A field the projection does not use must read as 0 and not as some leftover. The used ones
    // are compared exactly and in packed form: the reader keeps -23.30 as written and does not
    // turn it into -23.5 degrees.
    EXPECT_EQ(m.lambertLatitude1, row.fields.parallels ? -18 : 0);
    EXPECT_EQ(m.rotation, row.fields.rotation ? 45 : 0);
    EXPECT_EQ(m.originLatitude, row.fields.originLatitude ? -23.30 : 0);
    EXPECT_EQ(m.zoneWidth, row.fields.zones ? 6 : 0);
    for (const BlockField& f : kOptionalFields) {
      SCOPED_TRACE(f.key);
      const std::string text = f.usedBy(row.fields) ? WithLastSystemAs(row, f.key, "")
                                                    : WithLastSystemAs(row, "", "  " + std::string(f.key) +
                                                                                    " = " + f.value + "\n");
      if (const std::optional<DefinitionsError> e = FaultOf(text)) {
        EXPECT_EQ(e->field(), f.key) << e->what();
        // The wording separates the two kinds of fault, as the field name alone would be the same
        // for both. It also matters for keys that belong together: with autoZone left out but
        // zoneWidth still given, the report must name autoZone as the absent one.
        const std::string expected = f.usedBy(row.fields) ? "missing from mapsystem 30" : "not used by a ";
        EXPECT_NE(std::string(e->what()).find(expected), std::string::npos) << e->what();
      }
    }
  }
}

}  // namespace
}  // namespace zomerak
