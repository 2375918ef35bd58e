// EPSG projection methods onto our projections, with the parameters the EPSG
// Guidance Note 7-2 gives each method. Where our formulas take a parameter in
// another form (Mercator and polar stereographic variant B's standard
// parallel, Hotine variant B's false origin at the projection centre) it is
// turned into ours here; the check against PROJ afterwards shows whether the
// records reproduce the system.
#include "epsg/method_mapping.h"

#include <cmath>

#include "core/angles.h"
#include "core/projection.h"
#include "core/projections.h"
#include "epsg/epsg_catalogue.h"
#include "epsg/our_records.h"

namespace zomerak::epsg {
namespace {

// EPSG parameter codes.
enum Param : int {
  kLatNaturalOrigin = 8801,
  kLonNaturalOrigin = 8802,
  kScaleNaturalOrigin = 8805,
  kFalseEasting = 8806,
  kFalseNorthing = 8807,
  kLatProjectionCentre = 8811,
  kLonProjectionCentre = 8812,
  kRectifiedGridAngle = 8814,
  kScaleInitialLine = 8815,
  kEastingProjectionCentre = 8816,
  kNorthingProjectionCentre = 8817,
  kLatFalseOrigin = 8821,
  kLonFalseOrigin = 8822,
  kLatStandardParallel1 = 8823,
  kLatStandardParallel2 = 8824,
  kEastingFalseOrigin = 8826,
  kNorthingFalseOrigin = 8827,
  kLatStandardParallel = 8832,
  kLonOrigin = 8833,
};

double Get(const Parameters& p, int code) {
  const auto it = p.find(code);
  if (it == p.end()) throw MissingParameter{code};
  return it->second;
}

// Radians to the packed form the records hold.
double Packed(double radians) { return DegToDms(radians * DegPerRad); }

// One method's parameters and what they are read with.
struct MethodInput {
  const Parameters& p;
  const MethodSetting& setting;

  // A longitude from the prime meridian, on Greenwich in -180..180 degrees, packed.
  double Longitude(double radiansFromPm) const {
    double l = radiansFromPm + setting.primeMeridian;
    while (l > Pi) l -= TwoPi;
    while (l <= -Pi) l += TwoPi;
    return Packed(l);
  }
  double EccentricitySquared() const {
    const double invf = setting.inverseFlattening;
    return (2 - 1 / invf) / invf;
  }
};

// A method's filling of a map system: empty, or why the system is refused.
using Fill = std::string (*)(const MethodInput&, MapSystem&);

void FalseEastingNorthing(const MethodInput& in, MapSystem& m) {
  m.falseEasting = Get(in.p, kFalseEasting);
  m.falseNorthing = Get(in.p, kFalseNorthing);
}

// The natural origin, its scale factor and the false easting and northing:
// what most methods take.
std::string NaturalOriginWithScale(const MethodInput& in, MapSystem& m) {
  m.originLatitude = Packed(Get(in.p, kLatNaturalOrigin));
  m.originLongitude = in.Longitude(Get(in.p, kLonNaturalOrigin));
  m.scaleFactor = Get(in.p, kScaleNaturalOrigin);
  FalseEastingNorthing(in, m);
  return {};
}

// The same without a scale factor (the map system keeps 1).
std::string NaturalOrigin(const MethodInput& in, MapSystem& m) {
  m.originLatitude = Packed(Get(in.p, kLatNaturalOrigin));
  m.originLongitude = in.Longitude(Get(in.p, kLonNaturalOrigin));
  FalseEastingNorthing(in, m);
  return {};
}

std::string MercatorA(const MethodInput& in, MapSystem& m) {
  if (std::fabs(Get(in.p, kLatNaturalOrigin)) > 1e-12) {
    return "Mercator with its natural origin off the equator is not supported";
  }
  m.originLongitude = in.Longitude(Get(in.p, kLonNaturalOrigin));
  m.scaleFactor = Get(in.p, kScaleNaturalOrigin);
  FalseEastingNorthing(in, m);
  return {};
}

// The scale on the equator that makes the standard parallel true.
std::string MercatorB(const MethodInput& in, MapSystem& m) {
  const double e2 = in.EccentricitySquared();
  const double phi1 = Get(in.p, kLatStandardParallel1);
  const double s1 = std::sin(phi1);
  m.scaleFactor = std::cos(phi1) / std::sqrt(1 - e2 * s1 * s1);
  m.originLongitude = in.Longitude(Get(in.p, kLonNaturalOrigin));
  FalseEastingNorthing(in, m);
  return {};
}

// The false origin and two standard parallels of the conics (Lambert 2SP,
// Albers); the scale factor stays 1.
std::string FalseOriginTwoParallels(const MethodInput& in, MapSystem& m) {
  m.originLatitude = Packed(Get(in.p, kLatFalseOrigin));
  m.originLongitude = in.Longitude(Get(in.p, kLonFalseOrigin));
  m.lambertLatitude1 = Packed(Get(in.p, kLatStandardParallel1));
  m.lambertLatitude2 = Packed(Get(in.p, kLatStandardParallel2));
  m.falseEasting = Get(in.p, kEastingFalseOrigin);
  m.falseNorthing = Get(in.p, kNorthingFalseOrigin);
  return {};
}

// The scale at the pole that makes the standard parallel true.
std::string PolarStereographicB(const MethodInput& in, MapSystem& m) {
  const double e2 = in.EccentricitySquared();
  const double e = std::sqrt(e2);
  const double phiC = Get(in.p, kLatStandardParallel);
  const double sc = std::sin(std::fabs(phiC));
  const double mc = std::cos(phiC) / std::sqrt(1 - e2 * sc * sc);
  const double tc = std::tan(QuarterPi - std::fabs(phiC) / 2) / std::pow((1 - e * sc) / (1 + e * sc), e / 2);
  m.scaleFactor = mc * std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e)) / (2 * tc);
  m.originLatitude = phiC < 0 ? -90 : 90;
  m.originLongitude = in.Longitude(Get(in.p, kLonOrigin));
  FalseEastingNorthing(in, m);
  return {};
}

// The projection centre, the rectified grid angle as our single rotation and
// the scale on the initial line.
void HotineCentre(const MethodInput& in, MapSystem& m) {
  m.originLatitude = Packed(Get(in.p, kLatProjectionCentre));
  m.originLongitude = in.Longitude(Get(in.p, kLonProjectionCentre));
  m.rotation = Packed(Get(in.p, kRectifiedGridAngle));
  m.scaleFactor = Get(in.p, kScaleInitialLine);
}

std::string HotineA(const MethodInput& in, MapSystem& m) {
  HotineCentre(in, m);
  FalseEastingNorthing(in, m);
  return {};
}

// Our coordinates count from the natural origin: project the centre with no
// false origin and move the centre's false origin there.
std::string HotineB(const MethodInput& in, MapSystem& m) {
  HotineCentre(in, m);
  Spheroid shape{};
  shape.semiMajorAxis = in.setting.semiMajorAxis;
  shape.inverseFlattening = in.setting.inverseFlattening;
  const PreparedSystem probe = PreparedOn(m, shape);
  // The centre as preparation reads the packed angles, in radians.
  PointRecord centre = BlankPoint();
  centre.latitude = DmsToDeg(m.originLatitude) * RadPerDeg;
  centre.longitude = DmsToDeg(m.originLongitude) * RadPerDeg;
  NormAngle(centre.longitude, 0);
  GeoToGrid(centre, probe);
  m.falseEasting = Get(in.p, kEastingProjectionCentre) - centre.east;
  m.falseNorthing = Get(in.p, kNorthingProjectionCentre) - centre.north;
  return {};
}

// Every EPSG method we read, with its EPSG name (as PROJ lists it) and the
// largest difference from PROJ its records may show: 1 mm, and 1 cm for the
// Hotine oblique Mercator, whose single angle in our records stands for both
// the initial line's azimuth and the grid's rotation. The projection each
// becomes is the projection table's.
struct MethodRow {
  int code;
  const char* name;
  Fill fill;
  double limit;
};

constexpr MethodRow kMethods[] = {
    {9807, "Transverse Mercator", NaturalOriginWithScale, kCheckLimit},
    {9804, "Mercator (variant A)", MercatorA, kCheckLimit},
    {9805, "Mercator (variant B)", MercatorB, kCheckLimit},
    {9801, "Lambert Conic Conformal (1SP)", NaturalOriginWithScale, kCheckLimit},
    {9802, "Lambert Conic Conformal (2SP)", FalseOriginTwoParallels, kCheckLimit},
    {9809, "Oblique Stereographic", NaturalOriginWithScale, kCheckLimit},
    {9810, "Polar Stereographic (variant A)", NaturalOriginWithScale, kCheckLimit},
    {9829, "Polar Stereographic (variant B)", PolarStereographicB, kCheckLimit},
    {9812, "Hotine Oblique Mercator (variant A)", HotineA, kHotineCheckLimit},
    {9815, "Hotine Oblique Mercator (variant B)", HotineB, kHotineCheckLimit},
    {9806, "Cassini-Soldner", NaturalOrigin, kCheckLimit},
    {9811, "New Zealand Map Grid", NaturalOrigin, kCheckLimit},
    {9822, "Albers Equal Area", FalseOriginTwoParallels, kCheckLimit},
};

// The row of a method the projection table takes; null otherwise.
const MethodRow* RowOf(int method) {
  if (ProjectionOfEpsgMethod(method) == nullptr) return nullptr;
  for (const MethodRow& row : kMethods) {
    if (row.code == method) return &row;
  }
  return nullptr;
}

}  // namespace

bool SupportedMethod(int method) { return RowOf(method) != nullptr; }

bool SupportedMethodName(std::string_view name) {
  for (const MethodRow& row : kMethods) {
    if (name == row.name) return SupportedMethod(row.code);
  }
  return false;
}

const char* SupportedMethodNameOf(int method) {
  const MethodRow* row = RowOf(method);
  return row != nullptr ? row->name : nullptr;
}

MappedMethod MapMethod(int method, const Parameters& p, const MethodSetting& setting, MapSystem& map) {
  const MethodRow* row = RowOf(method);
  if (row == nullptr) return {"not supported", kCheckLimit};
  map.projection = static_cast<std::int16_t>(ProjectionOfEpsgMethod(method)->code);
  return {row->fill(MethodInput{p, setting}, map), row->limit};
}

}  // namespace zomerak::epsg
