// Map systems from EPSG codes: the records built for each supported method
// against the parameters the EPSG dataset publishes, the check figure against
// PROJ within its limit, the datum shift against PROJ's own transformation,
// the refusals, and the search.
#include "epsg/epsg_catalogue.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <string>

#include "conversion/datum.h"
#include "conversion/grid_search.h"
#include "core/angles.h"
#include "core/map_system_setup.h"
#include "core/projection.h"
#include "core/projections.h"
#include "epsg/method_mapping.h"
#include "epsg/proj_objects.h"
#include "support/recording_messages.h"

namespace zomerak::epsg {
namespace {

constexpr double kMm = 0.001;
constexpr double kPackedTol = 1e-9;  // packed DDD.MMSS: 1e-5 arc-second

Catalogue& Shared() {
  static Catalogue catalogue;
  return catalogue;
}

// A definition's spheroid as entry 1 of a table, WGS 84 (no shift) as entry 2.
SpheroidTable TableFor(const Definition& d) {
  SpheroidTable t{};
  t[0] = d.spheroid;
  t[1] = BlankSpheroid();
  t[1].semiMajorAxis = 6378137;
  t[1].inverseFlattening = 298.257223563;
  return t;
}

// The definition's map system on entry spheroidIndex (1 or 2) of
// TableFor(d), prepared as a conversion prepares it.
PreparedSystem PreparedOn(const Definition& d, std::int16_t spheroidIndex) {
  MapSystem stored = d.map;
  stored.spheroidIndex = spheroidIndex;
  testing::RecordingMessages messages;
  const PreparedSystem m = PrepareMapSystem(stored, TableFor(d), messages);
  return m;
}

// A row: the EPSG code, where the expected values come from, and the record
// EPSG's parameters must give (angles packed DDD.MMSS, lengths metres, the
// prime meridian folded into the origin longitude).
struct RecordCase {
  int code;
  const char* source;
  std::int16_t projection;
  double scaleFactor;
  double falseEasting, falseNorthing;
  double originLatitude, originLongitude;
  double lambertLatitude1, lambertLatitude2;
  double rotation;
  double limit;  // metres, the check's limit for this method
  bool allowNoShift;
};

const RecordCase kRecordCases[] = {
    {32631, "EPSG:32631 WGS 84 / UTM zone 31N, Transverse Mercator 9807", 1, 0.9996, 500000, 0, 0, 3, 0, 0, 0,
     kCheckLimit, false},
    {27700, "EPSG:27700 British National Grid, 9807", 1, 0.9996012717, 400000, -100000, 49, -2, 0, 0, 0,
     kCheckLimit, false},
    {31467, "EPSG:31467 DHDN 3-degree Gauss-Kruger zone 3, 9807, axes northing first", 1, 1, 3500000, 0, 0, 9, 0,
     0, 0, kCheckLimit, false},
    {2236, "EPSG:2236 NAD83 / Florida East (ftUS): FE 656166.667 US ft, 24 20 N, 81 W, k0 1 - 1/17000", 1,
     0.999941177, 656166.667 * 1200 / 3937, 0, 24.2, -81, 0, 0, 0, kCheckLimit, false},
    {3395, "EPSG:3395 WGS 84 / World Mercator, Mercator variant A 9804", 2, 1, 0, 0, 0, 0, 0, 0, 0, kCheckLimit,
     false},
    {27572, "EPSG:27572 NTF (Paris) / Lambert zone II, 9801: 52 gr N, 0 gr of Paris (2.5969213 gr, 2 20 14.025012 E)", 3,
     0.99987742, 600000, 2200000, 46.48, 2.2014025012, 0, 0, 0, kCheckLimit, false},
    {2154, "EPSG:2154 RGF93 v1 / Lambert-93, 9802", 4, 1, 700000, 6600000, 46.3, 3, 49, 44, 0, kCheckLimit, false},
    {28992, "EPSG:28992 Amersfoort / RD New, Oblique Stereographic 9809", 5, 0.9999079, 155000, 463000,
     52.0922178, 5.23155, 0, 0, 0, kCheckLimit, false},
    {32661, "EPSG:32661 WGS 84 / UPS North (N,E), Polar Stereographic variant A 9810, axes northing first", 5, 0.994,
     2000000, 2000000, 90, 0, 0, 0, 0, kCheckLimit, false},
    {3388, "EPSG:3388 Pulkovo 1942 / Caspian Sea Mercator, variant B 9805, standard parallel 42 N", 2, 0, 0, 0, 0,
     51, 0, 0, 0, kCheckLimit, false},
    {3031, "EPSG:3031 WGS 84 / Antarctic Polar Stereographic, variant B 9829, standard parallel 71 S", 5, 0, 0, 0,
     -90, 0, 0, 0, 0, kCheckLimit, false},
    {3375, "EPSG:3375 GDM2000 / Peninsula RSO, Hotine variant A 9812, rectified grid angle 323 07 48.3685", 7,
     0.99984, 804671, 0, 4, 102.15, 0, 0, 323.0748368, kHotineCheckLimit, true},
    {29873, "EPSG:29873 Timbalai 1948 / RSO Borneo (m), Hotine variant B 9815", 7, 0.99984, 0, 0, 4, 115, 0, 0,
     53.0748368, kHotineCheckLimit, false},
    {3068, "EPSG:3068 DHDN / Soldner Berlin, Cassini-Soldner 9806", 8, 1, 40000, 10000, 52.25071338, 13.37379332,
     0, 0, 0, kCheckLimit, false},
    {27200, "EPSG:27200 NZGD49 / New Zealand Map Grid 9811", 9, 1, 2510000, 6023150, -41, 173, 0, 0, 0,
     kCheckLimit, false},
    {3577, "EPSG:3577 GDA94 / Australian Albers, Albers Equal Area 9822", 10, 1, 0, 0, 0, 132, -18, -36, 0,
     kCheckLimit, false},
    {5070, "EPSG:5070 NAD83 / Conus Albers, 9822", 10, 1, 0, 0, 23, -96, 29.3, 45.3, 0, kCheckLimit, false},
    {3005, "EPSG:3005 NAD83 / BC Albers, 9822", 10, 1, 1000000, 0, 45, -126, 50, 58.3, 0, kCheckLimit, false},
};

class RecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordTest, BuildsTheRecordsAndPassesTheCheck) {
  const RecordCase& c = GetParam();
  SCOPED_TRACE(c.source);
  const Outcome o = Shared().Build(c.code, {c.allowNoShift});
  ASSERT_TRUE(o.definition.has_value()) << o.refusal;
  const Definition& d = *o.definition;
  const MapSystem& m = d.map;
  EXPECT_EQ(m.projection, c.projection);
  EXPECT_EQ(m.autoZone, kFalse16);
  EXPECT_EQ(m.prepared, kFalse16);
  if (c.scaleFactor != 0) {
    EXPECT_NEAR(m.scaleFactor, c.scaleFactor, 1e-10);
  }
  // Hotine variant B's false origin moves to the natural origin: its own row
  // checks it below.
  if (c.code != 29873) {
    EXPECT_NEAR(m.falseEasting, c.falseEasting, kMm);
    EXPECT_NEAR(m.falseNorthing, c.falseNorthing, kMm);
  }
  EXPECT_NEAR(m.originLatitude, c.originLatitude, kPackedTol);
  EXPECT_NEAR(m.originLongitude, c.originLongitude, kPackedTol);
  EXPECT_NEAR(m.lambertLatitude1, c.lambertLatitude1, kPackedTol);
  EXPECT_NEAR(m.lambertLatitude2, c.lambertLatitude2, kPackedTol);
  if (c.projection == kSkewOrthomorphic) {
    EXPECT_NEAR(m.rotation, c.rotation, 1e-6);
  }
  EXPECT_EQ(d.limit, c.limit);
  EXPECT_LE(d.worstDifference, c.limit) << d.worstAt;
  EXPECT_EQ(TrimmedText(m.name), d.name.substr(0, 36));
  EXPECT_FALSE(TrimmedText(m.icon).empty());
}

INSTANTIATE_TEST_SUITE_P(Methods, RecordTest, ::testing::ValuesIn(kRecordCases));

// Variant B's scale factors, from the formulas of the EPSG Guidance Note 7-2
// worked examples: Mercator B (Pulkovo 1942 / Caspian Sea, standard parallel
// 42 N on Krassowsky) k0 = 0.744260894; polar B (Antarctic, 71 S on WGS 84)
// k0 = 0.9727690.
TEST(VariantB, ScaleFromTheStandardParallel) {
  const Outcome mercator = Shared().Build(3388);
  ASSERT_TRUE(mercator.definition) << mercator.refusal;
  EXPECT_NEAR(mercator.definition->map.scaleFactor, 0.744260894, 1e-9);
  const Outcome polar = Shared().Build(3031);
  ASSERT_TRUE(polar.definition) << polar.refusal;
  EXPECT_NEAR(polar.definition->map.scaleFactor, 0.972769, 1e-6);
}

// Hotine variant B gives its false origin at the projection centre (EPSG:29873:
// Ec 590476.87 m, Nc 442857.65 m at 4 N 115 E); our records count from the
// natural origin, so the centre must come out at Ec, Nc in our own projection.
// The Swiss grids (CH1903 / LV03, CH1903+ / LV95: centre 46 57 08.66 N,
// 7 26 22.50 E) give azimuth and grid angle 90 degrees, which our Skew
// Orthomorphic takes as an initial line running east through the centre;
// a point away from the centre from PROJ 9.1.1 (proj -f %.6f +proj=somerc
// +lat_0=46.9524055555556 +lon_0=7.43958333333333 +k_0=1 +x_0=2600000
// +y_0=1200000 +ellps=bessel).
TEST(HotineVariantB, TheCentreKeepsItsGridPosition) {
  const struct {
    int code;
    const char* source;
    double latDeg, lonDeg, east, north, tolerance;
  } cases[] = {
      {29873, "EPSG:29873 RSO Borneo: the centre", 4, 115, 590476.87, 442857.65, 0.01},
      {21781, "EPSG:21781 LV03: the centre", 46.9524055555556, 7.43958333333333, 600000, 200000, kMm},
      {2056, "EPSG:2056 LV95: the centre", 46.9524055555556, 7.43958333333333, 2600000, 1200000, kMm},
      {2056, "EPSG:2056 LV95: Zurich, PROJ somerc", 47.3769, 8.5417, 2683220.754829, 1247772.848571, kMm},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const Outcome o = Shared().Build(c.code);
    ASSERT_TRUE(o.definition) << o.refusal;
    EXPECT_LE(o.definition->worstDifference, kMm) << o.definition->worstAt;
    const PreparedSystem m = PreparedOn(*o.definition, 1);
    PointRecord p = BlankPoint();
    p.latitude = c.latDeg * RadPerDeg;
    p.longitude = c.lonDeg * RadPerDeg;
    GeoToGrid(p, m);
    EXPECT_NEAR(p.east, c.east, c.tolerance);
    EXPECT_NEAR(p.north, c.north, c.tolerance);
  }
}

// The datum shift: EPSG's published parameters (dX, dY, dZ m; rX, rY, rZ ";
// ppm) in our position-vector form; a coordinate-frame transformation's
// rotations change sign.
struct ShiftCase {
  int code;
  const char* source;
  ShiftKind kind;
  int operation;  // the EPSG transformation expected; 0 for none
  double toWgs84[7];
};

const ShiftCase kShiftCases[] = {
    {27700, "EPSG:1314 OSGB36 to WGS 84 (6), position vector", ShiftKind::Helmert, 1314,
     {446.448, -125.157, 542.06, 0.15, 0.247, 0.842, -20.489}},
    {28992, "EPSG:4833 Amersfoort to WGS 84 (4), coordinate frame 0.398957 -0.343988 1.87740", ShiftKind::Helmert,
     4833, {565.4171, 50.3319, 465.5524, -0.398957, 0.343988, -1.8774, 4.0725}},
    // Where France's grid is installed the system takes it, and keeps these
    // parameters beside it (tests/epsg/datum_grid_epsg_test.cpp).
    {27572, "EPSG:8094 NTF (Paris) to WGS 84 (1): Paris longitude rotation, then NTF's geocentric translations",
     FindGridFile("ntf_r93.gsb", GridFolders("")) ? ShiftKind::Grid : ShiftKind::Helmert, 8094,
     {-168, -60, 320, 0, 0, 0, 0}},
    {2154, "EPSG:1671 RGF93 v1 to WGS 84 (1): a datum aligned to WGS 84, zero translations", ShiftKind::Helmert,
     1671, {0, 0, 0, 0, 0, 0, 0}},
    {32631, "the datum is WGS 84 itself", ShiftKind::Wgs84Itself, 0, {0, 0, 0, 0, 0, 0, 0}},
};

class ShiftTest : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftTest, PositionVectorParametersInOurUnits) {
  const ShiftCase& c = GetParam();
  SCOPED_TRACE(c.source);
  const Outcome o = Shared().Build(c.code);
  ASSERT_TRUE(o.definition) << o.refusal;
  const DatumShift& s = o.definition->shift;
  EXPECT_EQ(s.kind, c.kind);
  EXPECT_EQ(s.operationCode, c.operation) << s.description;
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(s.toWgs84[i], c.toWgs84[i], 1e-5) << "parameter " << i;
    EXPECT_EQ(o.definition->spheroid.toWgs84[i], s.toWgs84[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Datums, ShiftTest, ::testing::ValuesIn(kShiftCases));

// The spheroid as EPSG gives it, to the last digit: the shipped OSGB36 and
// NTF entries hold these numbers, and an import must not differ from them in
// the last bits (OSGB36's rZ came as 0.8419999999999999).
struct SourceNumbersCase {
  int code;
  double a;
  double inverseFlattening;
  double toWgs84[7];
};

const SourceNumbersCase kSourceNumbersCases[] = {
    {27700, 6377563.396, 299.3249646, {446.448, -125.157, 542.06, 0.15, 0.247, 0.842, -20.489}},
    {27572, 6378249.2, 293.466021293627, {-168, -60, 320, 0, 0, 0, 0}},
    // EPSG:4833 gives its rotations in microradians: 15 digits in arc-seconds.
    {28992, 6377397.155, 299.1528128,
     {565.4171, 50.3319, 465.5524, -0.398957388243134, 0.343987817378283, -1.87740163998045, 4.0725}},
};

TEST(SourceNumbers, TheSpheroidAsEpsgGivesIt) {
  for (const SourceNumbersCase& c : kSourceNumbersCases) {
    SCOPED_TRACE(c.code);
    const Outcome o = Shared().Build(c.code);
    ASSERT_TRUE(o.definition) << o.refusal;
    const Spheroid& s = o.definition->spheroid;
    EXPECT_EQ(s.semiMajorAxis, c.a);
    EXPECT_EQ(s.inverseFlattening, c.inverseFlattening);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s.toWgs84[i], c.toWgs84[i]) << "parameter " << i;
  }
}

TEST(SourceNumbers, RoundedToFifteenDigits) {
  const struct {
    double in, out;
  } cases[] = {
      {0.8419999999999999, 0.842},
      {2.2014025011999996, 2.2014025012},
      {-20.489000000000004, -20.489},
      {-0.406857330322398, -0.406857330322398},  // microradians in arc-seconds: 15 digits kept
      {293.46602129362717, 293.466021293627},
      {6378137, 6378137},
      {1.5e-7, 1.5e-7},
      {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SourceDecimal(c.in), c.out) << c.in;
  EXPECT_TRUE(std::isnan(SourceDecimal(std::nan(""))));
}

// Our datum shift carries a point to the same WGS 84 position as PROJ's own
// transformation (which takes latitude, longitude in degrees here): a sign
// error in the coordinate-frame rotations moves a Dutch point by about 0.1 m.
struct CarryCase {
  int code;
  const char* source;
  double lat, lon;  // degrees on the system's datum
};

const CarryCase kCarryCases[] = {
    {27700, "PROJ 9 EPSG:1314, position vector, London", 51.5, -0.1},
    {28992, "PROJ 9 EPSG:4833, coordinate frame, Amersfoort", 52.155, 5.387},
    {2326, "PROJ 9 EPSG:1825, coordinate frame, Hong Kong", 22.3, 114.17},
    {3068, "PROJ 9 EPSG:15869, position vector, Berlin", 52.52, 13.40},
};

class CarryTest : public ::testing::TestWithParam<CarryCase> {};

TEST_P(CarryTest, OurShiftAgreesWithPROJsTransformation) {
  const CarryCase& c = GetParam();
  SCOPED_TRACE(c.source);
  const Outcome o = Shared().Build(c.code);
  ASSERT_TRUE(o.definition) << o.refusal;
  ASSERT_NE(o.definition->shift.operationCode, 0);

  const PreparedSystem from = PreparedOn(*o.definition, 1);
  const PreparedSystem to = PreparedOn(*o.definition, 2);
  PointRecord src = BlankPoint();
  src.latitude = c.lat * RadPerDeg;
  src.longitude = c.lon * RadPerDeg;
  PointRecord dst = BlankPoint();
  TransformDatum(src, from, dst, to, HeightMode::Spheroidal);

  PJ_CONTEXT* ctx = proj_context_create();
  PJ* op = proj_create_from_database(ctx, "EPSG", std::to_string(o.definition->shift.operationCode).c_str(),
                                     PJ_CATEGORY_COORDINATE_OPERATION, 0, nullptr);
  ASSERT_NE(op, nullptr);
  PJ_COORD in = proj_coord(c.lat, c.lon, 0, 0);
  PJ_COORD out = proj_trans(op, PJ_FWD, in);
  proj_destroy(op);
  proj_context_destroy(ctx);
  double lon = dst.longitude * DegPerRad;
  if (lon > 180) lon -= 360;
  const double dn = (dst.latitude * DegPerRad - out.v[0]) * RadPerDeg * 6378137;
  const double de = (lon - out.v[1]) * RadPerDeg * 6378137 * std::cos(c.lat * RadPerDeg);
  EXPECT_LT(std::hypot(dn, de), kMm) << "ours " << dst.latitude * DegPerRad << " " << lon << ", PROJ "
                                      << out.v[0] << " " << out.v[1];
}

INSTANTIATE_TEST_SUITE_P(Datums, CarryTest, ::testing::ValuesIn(kCarryCases));

// Refusals name their reason.
struct RefusalCase {
  int code;
  const char* source;
  const char* reason;  // a part of the refusal text
  bool allowNoShift;
};

const RefusalCase kRefusalCases[] = {
    {3857, "EPSG:3857 WGS 84 / Pseudo-Mercator", "method Popular Visualisation Pseudo Mercator not supported",
     false},
    {5514, "EPSG:5514 S-JTSK / Krovak East North", "method Krovak (North Orientated) not supported", false},
    {3035, "EPSG:3035 ETRS89-extended / LAEA Europe", "method Lambert Azimuthal Equal Area not supported", false},
    {31300, "EPSG:31300 Belge 1972 / Belge Lambert 72", "method Lambert Conic Conformal (2SP Belgium) not supported",
     false},
    {22275, "EPSG:22275 Cape / Lo15, south-oriented", "method Transverse Mercator (South Orientated) not supported",
     false},
    {4326, "EPSG:4326 WGS 84 is geographic", "is not a projected system", false},
    {999999, "a code EPSG does not have", "is not a system in PROJ's EPSG dataset", false},
    {3375, "EPSG:3375: GDM2000 has no transformation to WGS 84 in EPSG", "a zero shift is taken only on request",
     false},
    {3078, "EPSG:3078 Michigan Oblique Mercator: our one Hotine angle cannot stand for both", "differs from PROJ's",
     false},
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, SaysWhy) {
  const RefusalCase& c = GetParam();
  SCOPED_TRACE(c.source);
  const Outcome o = Shared().Build(c.code, {c.allowNoShift});
  EXPECT_FALSE(o.definition.has_value());
  EXPECT_NE(o.refusal.find(c.reason), std::string::npos) << o.refusal;
  EXPECT_NE(o.refusal.find("EPSG:" + std::to_string(c.code)), std::string::npos) << o.refusal;
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusalTest, ::testing::ValuesIn(kRefusalCases));

TEST(NoShift, TakenOnlyOnRequestAndThenSaidSo) {
  const Outcome o = Shared().Build(3375, {true});
  ASSERT_TRUE(o.definition) << o.refusal;
  EXPECT_EQ(o.definition->shift.kind, ShiftKind::NoneAllowed);
  EXPECT_NE(o.definition->shift.description.find("no datum shift"), std::string::npos);
  for (double v : o.definition->spheroid.toWgs84) EXPECT_EQ(v, 0);
}

// Search by code and by words.
TEST(Search, ByCodeWithOrWithoutPrefix) {
  for (const char* text : {"27572", "EPSG:27572", " epsg:27572 "}) {
    SCOPED_TRACE(text);
    const auto rows = Shared().Search(text);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].code, 27572);
    EXPECT_EQ(rows[0].name, "NTF (Paris) / Lambert zone II");
    EXPECT_EQ(rows[0].status, "ok");
    EXPECT_TRUE(rows[0].supported);
  }
}

TEST(Search, ByWordsAllMustMatchCaseIgnored) {
  const auto rows = Shared().Search("amersfoort rd");
  bool rdNew = false;
  for (const Candidate& c : rows) {
    const std::string text = c.name + " " + c.area;
    EXPECT_NE(text.find("Amersfoort"), std::string::npos) << c.name;
    rdNew = rdNew || c.code == 28992;
  }
  EXPECT_TRUE(rdNew);
}

TEST(Search, ListsUnsupportedMethodsWithTheReason) {
  const auto rows = Shared().Search("3857");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].supported);
  EXPECT_EQ(rows[0].status, "method Popular Visualisation Pseudo Mercator not supported");
}

TEST(Search, NothingForAGeographicCodeOrNoWords) {
  EXPECT_TRUE(Shared().Search("4326").empty());
  EXPECT_TRUE(Shared().Search("   ").empty());
}

// A method is listed as ours by its name in PROJ's list of systems.
TEST(Search, ListsAlbersAsSupported) {
  for (const char* code : {"3577", "5070", "3005"}) {
    SCOPED_TRACE(code);
    const auto rows = Shared().Search(code);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].method, "Albers Equal Area");
    EXPECT_TRUE(rows[0].supported);
    EXPECT_EQ(rows[0].status, "ok");
  }
}

TEST(Search, KeepsToTheLimit) { EXPECT_EQ(Shared().Search("UTM", 7).size(), 7u); }

// The method mapping on its own, before any check against PROJ: the
// parameters of a system's conversion as PROJ's dataset gives them, in our
// fields (angles packed DDD.MMSS, lengths metres).
struct MappingCase {
  int code;
  const char* source;
  int method;
  std::int16_t projection;
  double falseEasting, falseNorthing;
  double originLatitude, originLongitude;
  double lambertLatitude1, lambertLatitude2;
};
const MappingCase kMappingCases[] = {
    {3577, "EPSG:3577 GDA94 / Australian Albers", 9822, 10, 0, 0, 0, 132, -18, -36},
    {5070, "EPSG:5070 NAD83 / Conus Albers", 9822, 10, 0, 0, 23, -96, 29.3, 45.3},
    {3005, "EPSG:3005 NAD83 / BC Albers", 9822, 10, 1000000, 0, 45, -126, 50, 58.3},
    {2154, "EPSG:2154 RGF93 v1 / Lambert-93, the other method with a false origin and two parallels", 9802, 4,
     700000, 6600000, 46.3, 3, 49, 44},
};

TEST(MethodMapping, FalseOriginAndTwoStandardParallels) {
  PJ_CONTEXT* ctx = proj_context_create();
  for (const MappingCase& c : kMappingCases) {
    SCOPED_TRACE(c.source);
    PjPtr crs(proj_create_from_database(ctx, "EPSG", std::to_string(c.code).c_str(), PJ_CATEGORY_CRS, 0, nullptr));
    ASSERT_TRUE(crs);
    PjPtr conversion(proj_crs_get_coordoperation(ctx, crs.get()));
    ASSERT_TRUE(conversion);
    const char* methodCode = nullptr;
    ASSERT_TRUE(proj_coordoperation_get_method_info(ctx, conversion.get(), nullptr, nullptr, &methodCode));
    EXPECT_EQ(ToInt(methodCode), c.method);
    MapSystem m = BlankMapSystem();
    m.scaleFactor = 1;
    const MappedMethod mapped =
        MapMethod(c.method, ReadParameters(ctx, conversion.get()), MethodSetting{0, 6378137, 298.257222101}, m);
    EXPECT_EQ(mapped.refusal, "");
    EXPECT_EQ(mapped.limit, kCheckLimit);
    EXPECT_EQ(m.projection, c.projection);
    EXPECT_EQ(m.scaleFactor, 1);
    EXPECT_NEAR(m.falseEasting, c.falseEasting, kMm);
    EXPECT_NEAR(m.falseNorthing, c.falseNorthing, kMm);
    EXPECT_NEAR(m.originLatitude, c.originLatitude, kPackedTol);
    EXPECT_NEAR(m.originLongitude, c.originLongitude, kPackedTol);
    EXPECT_NEAR(m.lambertLatitude1, c.lambertLatitude1, kPackedTol);
    EXPECT_NEAR(m.lambertLatitude2, c.lambertLatitude2, kPackedTol);
    EXPECT_EQ(m.rotation, 0);
  }
  proj_context_destroy(ctx);
}

// Every EPSG method the projection table names is read, under the name
// PROJ lists it by; a method no projection takes is not.
TEST(MethodMapping, EveryMethodOfTheProjectionTableIsRead) {
  for (const ProjectionRow& row : Projections()) {
    for (int method : row.epsgMethods) {
      SCOPED_TRACE(std::string(row.caption) + ", method " + std::to_string(method));
      EXPECT_TRUE(SupportedMethod(method));
      const char* name = SupportedMethodNameOf(method);
      ASSERT_NE(name, nullptr);
      EXPECT_TRUE(SupportedMethodName(name));
    }
  }
  for (int method : {9820, 9819, 1024, 0}) {  // Lambert azimuthal, Krovak, Pseudo-Mercator, none
    EXPECT_FALSE(SupportedMethod(method)) << method;
    EXPECT_EQ(SupportedMethodNameOf(method), nullptr) << method;
  }
  EXPECT_FALSE(SupportedMethodName("Lambert Azimuthal Equal Area"));
}

struct IconCase {
  const char* name;
  const char* icon;
};
const IconCase kIconCases[] = {
    {"WGS 84 / UTM zone 31N", "UTM31N"},
    {"OSGB36 / British National Grid", "BNG"},
    {"NTF (Paris) / Lambert zone II", "LII"},
    {"NZGD49 / New Zealand Map Grid", "NZMG"},
};

TEST(Icon, ShortFormOfTheName) {
  for (const IconCase& c : kIconCases) EXPECT_EQ(IconText(c.name, 1), c.icon) << c.name;
  EXPECT_EQ(IconText("/ ---", 4242), "E4242");
}

TEST(Codes, Parse) {
  EXPECT_EQ(ParseEpsgCode("EPSG:2193"), 2193);
  EXPECT_EQ(ParseEpsgCode("2193"), 2193);
  EXPECT_FALSE(ParseEpsgCode("ESRI:102100"));
  EXPECT_FALSE(ParseEpsgCode("UTM"));
  EXPECT_FALSE(ParseEpsgCode("-5"));
}

}  // namespace
}  // namespace zomerak::epsg
