#include "datafiles/ukooa_header.h"

#include <cmath>

#include "conversion/datum_grid.h"
#include "conversion/store.h"
#include "core/angles.h"
#include "core/projection.h"
#include "core/projections.h"
#include "core/records.h"
#include "datafiles/text_helpers.h"
#include "datafiles/ukooa_file.h"

namespace zomerak {
namespace {

constexpr char kComputedKind = '2';
constexpr const char* kNotApplicable = "N/A";
constexpr std::size_t kValueColumn = 33;
constexpr std::size_t kSpheroidNameWidth = 24;
constexpr double kSouthernFalseNorthing = 5000000;  // metres
constexpr int kDmsDecimals = 3;
constexpr std::string_view kUnitGap = "                 ";  // 17 blanks
const NumberPattern kGeneral{};

const Spheroid& SpheroidOf(const PreparedSystem& map, const Store& store) {
  if (map.spheroidIndex < 1 || map.spheroidIndex > kTableSize) throw StepFailure{};
  return store.Spheroids[map.spheroidIndex - 1];
}

const MapSystem& StoredToSystem(const Store& store) {
  if (store.ToSystemIndex < 1 || store.ToSystemIndex > kTableSize) throw StepFailure{};
  return store.MapSystems[store.ToSystemIndex - 1];
}

// value with pattern right-aligned in width: decimals dropped (rounded)
// until it fits, asterisks when even its integer part does not. Keeping the
// rightmost characters instead turned a false origin of 2000000.0001016 into
// "000.0001016".
std::string Fitted(double value, const NumberPattern& pattern, int width) {
  std::string out;
  AppendFitted(out, value, pattern, width);
  return out;
}

std::string SpheroidLine(const Spheroid& sph, const RunState& run) {
  std::string v(sph.name.data(), kSpheroidNameWidth);
  v += Fitted(sph.semiMajorAxis, run.threeDecimals, 12);
  v += Fitted(sph.inverseFlattening, run.sevenDecimals, 12);
  return v;
}

// Translations (metres), rotations (arc-seconds) and scale (ppm), 46 characters.
std::string SevenParameters(const std::array<double, 7>& t, const RunState& run) {
  std::string v;
  for (int i = 0; i < 3; ++i) v += Fitted(t[i], run.oneDecimal, 6);
  for (int i = 3; i < 6; ++i) v += Fitted(t[i], run.threeDecimals, 6);
  v += Fitted(t[6], run.sevenDecimals, 10);
  return v;
}

std::string Dms(double packed, bool isLatitude, int degreeWidth = 3) {
  return FormatDms(packed, kDmsDecimals, static_cast<std::int16_t>(degreeWidth), isLatitude);
}

// A packed longitude with "E" or, west of Greenwich (negative), "W".
std::string DmsLongitude(double packed) {
  std::string v = Dms(std::fabs(packed), false);
  if (packed < 0) v.back() = 'W';
  return v;
}

std::string OriginLine(const Store& store) {
  const MapSystem& stored = StoredToSystem(store);
  return Dms(stored.originLatitude, true) + DmsLongitude(stored.originLongitude);
}

// The records' length unit: the output unit.
std::string UnitLine(const Store& store, double unitsPerMetre) {
  if (!(unitsPerMetre > 0)) throw StepFailure{};
  const double u = 1 / unitsPerMetre;
  const double t = RadPerDeg;  // the tolerance of the unit test, whatever its origin
  const char* name = u < store.FootLength + t   ? "2 FEET  "
                     : u < store.YardLength + t ? "2 YARDS "
                     : u > store.ChainLength - t ? "2 CHAINS"
                                                 : "1 METRES";
  return std::string(name) + std::string(kUnitGap) + FormatGeneral(u);
}

// A radian longitude held in 0..2pi, in -180..180 degrees.
double SignedDegrees(double radians) {
  double degrees = radians * DegPerRad;
  if (degrees > 180) degrees -= 360;
  return degrees;
}

// The zone of the working central meridian, numbered as the point pipeline
// numbers it (UTM: 1..60).
std::string ZoneLine(const PreparedSystem& to) {
  const double raw = ZoneNumber(to.originLongitude * DegPerRad, to.zoneWidth, to.zone0Longitude);
  if (!std::isfinite(raw) || std::fabs(raw) > 1e15) throw ArithmeticFault(FaultKind::Overflow);
  std::string v = "ZONE NO:";
  AppendInteger(v, static_cast<long long>(raw));
  v += "  HEMISPHERE:";
  v += UkooaHemisphere(to);
  return v;
}

// The run's date as DD/MM/YY.
std::string RunDate(const LineContext& line) {
  const LocalTime now = line.clock.Now();
  std::string v;
  const int parts[3] = {now.day, now.month, now.year % 100};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) v.push_back('/');
    v.push_back(static_cast<char>('0' + parts[i] / 10 % 10));
    v.push_back(static_cast<char>('0' + parts[i] % 10));
  }
  return v;
}

std::string FormatName(const LineContext&) { return "UKOOA P1/90"; }

std::string FromSpheroid(const LineContext& line) {
  return SpheroidLine(SpheroidOf(line.store.FromSystem, line.store), line.run);
}

// The datum shift of a system with a grid, in place of its seven
// parameters: "NTV2 GRID " and the grid's file name, " TO " and its target
// datum.
std::string GridSource(const DatumGrid& grid) {
  std::string v = "NTV2 GRID " + grid.attachment.gridFile;
  if (!grid.attachment.targetDatum.empty()) v += " TO " + grid.attachment.targetDatum;
  return v;
}

std::string FromShift(const LineContext& line) {
  const PreparedSystem& from = line.store.FromSystem;
  if (from.datumGrid) return GridSource(*from.datumGrid);
  return SevenParameters(SpheroidOf(from, line.store).toWgs84, line.run);
}

std::string ToSpheroid(const LineContext& line) {
  return SpheroidLine(SpheroidOf(line.store.ToSystem, line.store), line.run);
}

std::string ToShift(const LineContext& line) {
  const PreparedSystem& to = line.store.ToSystem;
  if (to.datumGrid) return GridSource(*to.datumGrid);
  return SevenParameters(SpheroidOf(to, line.store).toWgs84, line.run);
}

// The shift from the FROM datum to the TO datum: TO's parameters less
// FROM's; with a grid on either side, the grids the shift goes through.
std::string FromToShift(const LineContext& line) {
  const Store& s = line.store;
  if (s.FromSystem.datumGrid || s.ToSystem.datumGrid) {
    std::string v = "VIA WGS84:";
    for (const PreparedSystem* system : {&s.FromSystem, &s.ToSystem}) {
      if (system->datumGrid) v += " NTV2 GRID " + system->datumGrid->attachment.gridFile;
    }
    return v;
  }
  const auto& a = SpheroidOf(s.FromSystem, s).toWgs84;
  const auto& b = SpheroidOf(s.ToSystem, s).toWgs84;
  std::array<double, 7> d{};
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = b[i] - a[i];
  return SevenParameters(d, line.run);
}

// The heights the records hold, those of the TO side: kept, above a geoid
// model (named), or spheroidal.
std::string HeightKind(const LineContext& line) {
  const HeightRule& heights = line.run.options.heights;
  if (heights.mode == HeightMode::Geoidal) return "GEOIDAL HEIGHTS";
  if (heights.toModel) return "HEIGHTS ABOVE GEOID " + heights.toModel->name;
  return "SPHEROIDAL HEIGHTS";
}

std::string ToSystemName(const LineContext& line) {
  const PreparedSystem& to = line.store.ToSystem;
  return std::string(to.icon.data(), to.icon.size()) + " : " + std::string(to.name.data(), to.name.size());
}

// The TO system's row of the projection table; null for a code of no
// projection, which has none of the projection's lines.
const ProjectionRow* ToProjection(const LineContext& line) {
  return FindProjection(line.store.ToSystem.projection);
}

std::string TmZone(const LineContext& line) {
  const ProjectionRow* row = ToProjection(line);
  return row != nullptr && row->fields.zones ? ZoneLine(line.store.ToSystem) : std::string();
}

std::string LengthUnit(const LineContext& line) { return UnitLine(line.store, line.run.options.unitsPerMetre); }

std::string AngleUnit(const LineContext&) { return "1 DEGREES"; }

// One standard parallel (the origin latitude) or two.
std::string StandardParallels(const LineContext& line) {
  const ProjectionRow* row = ToProjection(line);
  if (row == nullptr) return {};
  switch (row->ukooa.parallels) {
    case UkooaParallels::None: return {};
    case UkooaParallels::Origin: return Dms(StoredToSystem(line.store).originLatitude, true);
    case UkooaParallels::TwoParallels: {
      const MapSystem& stored = StoredToSystem(line.store);
      return Dms(stored.lambertLatitude1, true) + Dms(stored.lambertLatitude2, true);
    }
  }
  return {};
}

// The working central meridian, -180..180 degrees with "E" or "W".
std::string CentralMeridian(const LineContext& line) {
  const ProjectionRow* row = ToProjection(line);
  if (row == nullptr || !row->ukooa.centralMeridian) return {};
  const PreparedSystem& to = line.store.ToSystem;
  return DmsLongitude(DegToDms(SignedDegrees(to.originLongitude), kDmsDecimals));
}

std::string Origin(const LineContext& line) { return OriginLine(line.store); }

std::string FalseOrigin(const LineContext& line) {
  const PreparedSystem& to = line.store.ToSystem;
  return Fitted(to.falseEasting, kGeneral, 11) + "E" + Fitted(to.falseNorthing, kGeneral, 11) + "N";
}

std::string ScaleFactor(const LineContext& line) { return Fitted(line.store.ToSystem.scaleFactor, kGeneral, 12); }

// The skew slots belong to the projections with an initial line.
bool HasInitialLine(const LineContext& line) {
  const ProjectionRow* row = ToProjection(line);
  return row != nullptr && row->fields.rotation;
}

std::string SkewOriginLatitude(const LineContext& line) {
  if (!HasInitialLine(line)) return {};
  return Dms(StoredToSystem(line.store).originLatitude, true);
}

// The skew grid's rotation in DDDD MM SS.SSS, without a hemisphere letter.
std::string SkewRotation(const LineContext& line) {
  if (!HasInitialLine(line)) return {};
  std::string v = Dms(StoredToSystem(line.store).rotation, false, 4);
  v.pop_back();  // the letter "E"
  return v;
}

// The header slots with a computed value; any other slot shows "N/A". An
// empty value means the slot does not apply to the TO system.
struct HeaderSlot {
  int slot;
  std::string (*value)(const LineContext&);
};
constexpr HeaderSlot kHeaderSlots[] = {
    {8, RunDate},              // DD/MM/YY
    {9, FormatName},           // "UKOOA P1/90"
    {20, FromSpheroid},        // name (24), a "#.000" (12), 1/f "#.0000000" (12)
    {21, FromShift},           // dX dY dZ "#.0" (6 each), rX rY rZ "#.000" (6 each), ppm "#.0000000" (10);
                               // "NTV2 GRID " file " TO " target datum for a system with a grid
    {22, ToSpheroid},          // as slot 20
    {23, ToShift},             // as slot 21
    {25, FromToShift},         // as slot 21; "VIA WGS84:" and the grids when a side has one
    {26, HeightKind},          // "GEOIDAL HEIGHTS", "SPHEROIDAL HEIGHTS" or "HEIGHTS ABOVE GEOID " model
    {27, ToSystemName},        // icon " : " name
    {28, TmZone},              // "ZONE NO:" zone "  HEMISPHERE:" NORTH or SOUTH; zoned projections only
    {29, LengthUnit},          // code and name of the output unit, 17 blanks, its length in metres
    {30, LengthUnit},          // as slot 29
    {31, AngleUnit},           // "1 DEGREES"
    {32, StandardParallels},   // latitudes D M S N/S; conics only
    {33, CentralMeridian},     // D M S E/W; projections whose row says so
    {34, Origin},              // latitude and longitude, D M S N/S E/W
    {35, FalseOrigin},         // easting (11) "E", northing (11) "N"
    {36, ScaleFactor},         // general format (12)
    {37, Origin},              // as slot 34
    {38, SkewOriginLatitude},  // D M S N/S; projections with an initial line only
    {39, SkewRotation},        // DDDD M S; projections with an initial line only
};

}  // namespace

const char* UkooaHemisphere(const PreparedSystem& to) {
  const bool south = to.originLatitude < 0 || (to.originLatitude == 0 && to.falseNorthing >= kSouthernFalseNorthing);
  return south ? "SOUTH" : "NORTH";
}

std::string UkooaHeaderValue(int slot, LineContext& line) {
  std::string v = kNotApplicable;
  for (const HeaderSlot& row : kHeaderSlots) {
    if (row.slot != slot) continue;
    RunStep([&] { v = row.value(line); }, v);
    break;
  }
  return v;
}

void WriteUkooaHeader(LineContext& line) {
  for (int i = 1; i <= kUkooaHeaderEntries; ++i) {
    const FixedText<kUkooaHeaderWidth>& entry = line.store.UkooaHeaderTable[i - 1];
    const std::string v = entry[0] == kComputedKind ? UkooaHeaderValue(i, line) : std::string(kNotApplicable);
    if (v.empty()) continue;
    std::string rec(entry.data() + 1, kValueColumn - 1);
    rec.resize(kUkooaRecordWidth, kBlank);
    PutColumns(rec, kValueColumn, v);
    line.output.WriteLine(rec);
  }
}

}  // namespace zomerak
