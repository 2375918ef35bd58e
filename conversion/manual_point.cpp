// The typed-point conversion. Every step works on a copy of the state it may
// change (the working systems and points, their indices, the unit factors and
// the height and longitude conventions); the copy replaces the store's state
// only when every step has succeeded, so a rejected input or an arithmetic
// fault leaves the dialog and the store as they were.
#include "conversion/manual_point.h"

#include <cmath>
#include <string>

#include "conversion/datum.h"
#include "conversion/datum_grid.h"
#include "conversion/grid_file_error.h"
#include "conversion/grid_search.h"
#include "conversion/run_grids.h"
#include "conversion/number_format.h"
#include "conversion/number_reader.h"
#include "conversion/settings.h"
#include "core/angles.h"
#include "core/fault.h"
#include "core/inverse.h"
#include "core/map_system_setup.h"
#include "core/projection.h"
#include "core/projections.h"

namespace zomerak {
namespace {


// The part of the store a computation changes.
struct Working {
  PreparedSystem fromSystem;
  PreparedSystem toSystem;
  PointRecord fromPoint;
  PointRecord toPoint;
  std::int16_t fromIndex;
  std::int16_t toIndex;
  double metresPerUnit;
  double unitsPerMetre;
  Bool16 geoidal;
  Bool16 west;
};

Working WorkingOf(const Store& s) {
  return Working{s.FromSystem,    s.ToSystem,      s.FromPoint,      s.ToPoint,     s.FromSystemIndex,
                 s.ToSystemIndex, s.MetresPerUnit, s.UnitsPerMetre, s.GeoidalHeights, s.WestLongitudes};
}

void Commit(const Working& w, Store& s) {
  s.FromSystem = w.fromSystem;
  s.ToSystem = w.toSystem;
  s.FromPoint = w.fromPoint;
  s.ToPoint = w.toPoint;
  s.FromSystemIndex = w.fromIndex;
  s.ToSystemIndex = w.toIndex;
  s.MetresPerUnit = w.metresPerUnit;
  s.UnitsPerMetre = w.unitsPerMetre;
  s.GeoidalHeights = w.geoidal;
  s.WestLongitudes = w.west;
}

bool ZonedTm(const PreparedSystem& m) { return UsesZones(m); }

// Copies table entry `entry` into system and prepares it, unless it is the
// entry already prepared there.
void PrepareIfPicked(PreparedSystem& system, std::int16_t& index, std::int16_t entry, bool reuse,
                     const Store& store, MessageService& messages) {
  if (reuse && entry == index) return;
  system = PrepareWithGrid(store.MapSystems[entry - 1], store, messages);
  index = entry;
}

// A typed length in metres.
double LengthOf(const std::string& text, double metresPerUnit) {
  FaultGuard guard;
  const double v = LeadingNumber(text) * metresPerUnit;
  guard.Check(v);
  return v;
}

// A typed angle (packed, or decimal degrees) in radians.
double AngleOf(const std::string& text, bool degrees) {
  const double value = LeadingNumber(text);
  return (degrees ? value : DmsToDeg(value)) * RadPerDeg;
}

struct Patterns {
  NumberPattern length, angle, scale;
};

// An angle shown with pattern: decimal degrees, or packed DDD.MMSS with the
// seconds rounded to the pattern's decimals before they carry.
std::string AngleText(double radians, const NumberPattern& pattern, bool degrees) {
  const double value = radians * DegPerRad;
  return degrees ? FormatNumber(value, pattern) : FormatPackedAngle(value, pattern);
}

ManualColumn ColumnOf(const PointRecord& p, std::int16_t zone, double scale, double convergence,
                      bool zoneShown, double unitsPerMetre, const Patterns& f, bool degrees) {
  ManualColumn c;
  c.latitude = AngleText(p.latitude, f.angle, degrees);
  c.longitude = AngleText(p.longitude, f.angle, degrees);
  c.east = FormatNumber(p.east * unitsPerMetre, f.length);
  c.north = FormatNumber(p.north * unitsPerMetre, f.length);
  c.height = FormatNumber(p.height * unitsPerMetre, f.length);
  c.x = FormatNumber(p.x * unitsPerMetre, f.length);
  c.y = FormatNumber(p.y * unitsPerMetre, f.length);
  c.z = FormatNumber(p.z * unitsPerMetre, f.length);
  c.zone = std::to_string(zone);
  c.scale = FormatNumber(scale, f.scale);
  c.convergence = degrees ? AngleText(convergence, f.angle, true) : AngleText(convergence, f.scale, false);
  c.zoneShown = zoneShown;
  return c;
}

// FormReady false for the computation and true after it, however it ends.
class NotReadyScope {
 public:
  explicit NotReadyScope(Store& store) : store_(store) { store_.FormReady = kFalse16; }
  ~NotReadyScope() { store_.FormReady = kTrue16; }
  NotReadyScope(const NotReadyScope&) = delete;
  NotReadyScope& operator=(const NotReadyScope&) = delete;

 private:
  Store& store_;
};

// A longitude (radians) brought into -pi..pi, east positive.
void ShownLongitude(double& longitude) {
  NormAngle(longitude, 0);
  if (longitude > Pi) longitude -= TwoPi;
}

bool PositionValid(std::int16_t position) { return position >= 0 && position < kTableSize; }

// A stored number as the dialog's opening text; a damaged (non-finite) one
// opens as "0".
std::string OpeningText(double value) { return std::isfinite(value) ? FormatGeneral(value) : "0"; }

}  // namespace

void OpenManualSession(ManualSession& session, Store& store) {
  session.SystemsPrepared = kFalse16;
  store.WestLongitudes = kFalse16;
  store.FormReady = kFalse16;
}

ManualInput OpeningInput(const Store& store) {
  ManualInput in;
  in.inputMode = kGeographicInput;
  in.unitCode = kUnitMetres;
  in.fromListPosition = static_cast<std::int16_t>(store.FromSystemIndex - 1);
  in.toListPosition = static_cast<std::int16_t>(store.ToSystemIndex - 1);
  if (PositionValid(in.fromListPosition)) {
    const MapSystem& entry = store.MapSystems[in.fromListPosition];
    in.latitude = OpeningText(entry.originLatitude);
    in.longitude = OpeningText(entry.originLongitude);
    in.east = OpeningText(entry.falseEasting);
    in.north = OpeningText(entry.falseNorthing);
  }
  in.height.assign(1, '0');
  return in;
}

namespace {

// The name of the step under way, for the notice of a fault in it.
using StepName = const char*;

// MetresPerUnit and UnitsPerMetre of the chosen unit.
void SetUnitFactors(Working& w, const Store& store, std::int16_t unitCode) {
  w.metresPerUnit = UnitFactor(store, unitCode);
  FaultGuard guard;
  w.unitsPerMetre = 1 / w.metresPerUnit;
  guard.Check(w.unitsPerMetre);
}

// The FROM and TO systems of the chosen list positions, prepared unless the
// session already holds them.
void PrepareSystems(Working& w, const ManualInput& input, bool reuse, const Store& store,
                    MessageService& messages, StepName& step) {
  step = "Preparing the FROM map system";
  PrepareIfPicked(w.fromSystem, w.fromIndex, static_cast<std::int16_t>(input.fromListPosition + 1),
                  reuse, store, messages);
  step = "Preparing the TO map system";
  PrepareIfPicked(w.toSystem, w.toIndex, static_cast<std::int16_t>(input.toListPosition + 1), reuse,
                  store, messages);
}

// The FROM point's zone from its longitude, and its grid position there.
std::int16_t ProjectFromPoint(Working& w, StepName& step) {
  step = "FROM zone";
  const std::int16_t zone = ZoneFromLongitude(w.fromSystem, w.fromPoint.longitude).value_or(0);
  step = "FROM projection";
  GeoToGrid(w.fromPoint, w.fromSystem);
  return zone;
}

// A typed latitude (held to the poles), longitude and height, completed by
// the FROM projection; gives the FROM zone.
std::int16_t ReadGeographicPoint(Working& w, const ManualInput& input, StepName& step) {
  PointRecord& p = w.fromPoint;
  p.latitude = AngleOf(input.latitude, input.degreeTexts);
  if (p.latitude > HalfPi) p.latitude = HalfPi;
  if (p.latitude < -HalfPi) p.latitude = -HalfPi;
  p.longitude = AngleOf(input.longitude, input.degreeTexts);
  w.west = p.longitude < 0 ? kTrue16 : kFalse16;
  NormAngle(p.longitude, 0);
  p.height = LengthOf(input.height, w.metresPerUnit);
  return ProjectFromPoint(w, step);
}

// A typed easting, northing and height (and the zone of a zoned Transverse
// Mercator), completed by the inverse projection; gives the FROM zone as
// shown (ShownZone), or nothing after a notice when the typed zone is no
// zone number.
std::optional<std::int16_t> ReadGridPoint(Working& w, const ManualInput& input, bool zoneShown,
                                          MessageService& messages, StepName& step) {
  PointRecord& p = w.fromPoint;
  p.east = LengthOf(input.east, w.metresPerUnit);
  p.north = LengthOf(input.north, w.metresPerUnit);
  p.height = LengthOf(input.height, w.metresPerUnit);
  std::int16_t zone = 0;
  if (zoneShown) {
    try {
      zone = ToInt16(LeadingNumber(input.fromZone));
    } catch (const ArithmeticFault&) {
      std::string text = "TM zone ";
      text += input.fromZone;
      text += kZoneOutOfRange;
      messages.Notice(text, "", MessageIcon::Warning);
      return std::nullopt;
    }
    step = "FROM zone";
    CentralMeridianFromZone(w.fromSystem, zone);
  }
  step = "Inverse projection";
  GridToGeo(p, w.fromSystem, messages);
  return ShownZone(w.fromSystem, zone);
}

// Typed geocentric X, Y, Z turned into latitude, longitude and height (above
// the FROM side's geoid model when it has one) and completed by the FROM
// projection; gives the FROM zone.
std::int16_t ReadGeocentricPoint(Working& w, const ManualInput& input, const GeoidModel* fromModel,
                                 StepName& step) {
  PointRecord& p = w.fromPoint;
  p.x = LengthOf(input.x, w.metresPerUnit);
  p.y = LengthOf(input.y, w.metresPerUnit);
  p.z = LengthOf(input.z, w.metresPerUnit);
  step = "Geocentric to geographic";
  XyzToGeo(p, w.fromSystem);
  if (fromModel != nullptr) {
    step = "Geoid height";
    p.height = HeightAboveModel(p.latitude, p.longitude, p.height, w.fromSystem, *fromModel);
  }
  return ProjectFromPoint(w, step);
}

// The typed point in the form chosen; gives the FROM zone, or nothing after
// a notice.
std::optional<std::int16_t> ReadTypedPoint(Working& w, const ManualInput& input, bool fromZoneShown,
                                           const HeightRule& heights, MessageService& messages, StepName& step) {
  step = "Reading the typed point";
  if (input.inputMode == kGeographicInput) return ReadGeographicPoint(w, input, step);
  if (input.inputMode == kGridInput) return ReadGridPoint(w, input, fromZoneShown, messages, step);
  return ReadGeocentricPoint(w, input, heights.fromModel.get(), step);
}

// The FROM point carried into the TO system and projected there, in the
// zone asked for or else the zone of its longitude; gives the TO zone.
std::int16_t CarryToSystem(Working& w, const ManualInput& input, bool toZoneShown, const HeightRule& heights,
                           StepName& step) {
  step = "Datum shift";
  TransformDatum(w.fromPoint, w.fromSystem, w.toPoint, w.toSystem, heights);
  step = "TO zone";
  std::int16_t zone = 0;
  if (input.toZone && toZoneShown) {
    CentralMeridianFromZone(w.toSystem, *input.toZone);
    zone = ShownZone(w.toSystem, *input.toZone);
  } else {
    zone = ZoneFromLongitude(w.toSystem, w.toPoint.longitude).value_or(0);
  }
  step = "TO projection";
  GeoToGrid(w.toPoint, w.toSystem);
  return zone;
}

// Point scale factors and grid convergences (radians) of both points.
struct GridFactors {
  double fromScale, toScale;
  double fromConvergence, toConvergence;
};

GridFactors FactorsOf(Working& w, MessageService& messages, StepName& step) {
  constexpr ConversionMode kBothKnown = ConversionMode::BothKnown;
  GridFactors f{};
  step = "Point scale";
  f.fromScale = PointScale(w.fromPoint, w.fromSystem, kBothKnown, messages);
  f.toScale = PointScale(w.toPoint, w.toSystem, kBothKnown, messages);
  step = "Grid convergence";
  f.fromConvergence = GridConvergence(w.fromPoint, w.fromSystem, kBothKnown, messages);
  f.toConvergence = GridConvergence(w.toPoint, w.toSystem, kBothKnown, messages);
  return f;
}

// The zone of each point, and whether its column shows one.
struct Zones {
  std::int16_t from = 0, to = 0;
  bool fromShown = false, toShown = false;
};

// The texts of both columns. A person reads longitudes in -180..+180, west
// negative, whichever way the point was typed: 354.3 E and -5.7 are both
// shown as -5.7.
ManualOutput ShownColumns(const Working& w, const Zones& zones, const GridFactors& f, const Patterns& patterns,
                          bool degrees) {
  PointRecord fromShown = w.fromPoint;
  PointRecord toShown = w.toPoint;
  ShownLongitude(fromShown.longitude);
  ShownLongitude(toShown.longitude);
  return ManualOutput{ColumnOf(fromShown, zones.from, f.fromScale, f.fromConvergence, zones.fromShown,
                               w.unitsPerMetre, patterns, degrees),
                      ColumnOf(toShown, zones.to, f.toScale, f.toConvergence, zones.toShown, w.unitsPerMetre,
                               patterns, degrees)};
}

// The notice of an arithmetic fault: the step, the fault's number and
// description.
std::string FaultNotice(StepName step, const ArithmeticFault& fault) {
  std::string text = step;
  text += ": ";
  text += std::to_string(fault.number());
  text += ' ';
  text += fault.description();
  text += kPointNotConverted;
  return text;
}

}  // namespace

std::optional<ManualOutput> ComputeManualPoint(const ManualInput& input, const RunOptions& options,
                                               ManualSession& session, Store& store, MessageService& messages,
                                               BusyPointer& busy) {
  BusyScope busyScope(busy);
  NotReadyScope notReady(store);

  if (!PositionValid(input.fromListPosition) || !PositionValid(input.toListPosition)) {
    messages.Notice(kListPositionOutOfRange, "", MessageIcon::Warning);
    return std::nullopt;
  }
  const Patterns patterns{ParsePattern(options.lengthFormat), ParsePattern(options.angleFormat),
                          ParsePattern(kScalePattern)};
  Working w = WorkingOf(store);
  StepName step = "Length unit";
  try {
    SetUnitFactors(w, store, input.unitCode);
    PrepareSystems(w, input, session.SystemsPrepared != 0, store, messages, step);
    Zones zones;
    zones.fromShown = ZonedTm(w.fromSystem);
    zones.toShown = ZonedTm(w.toSystem);
    w.geoidal = input.geoidal ? kTrue16 : kFalse16;
    // The dialog's own choice of kept heights, with the options' models.
    HeightRule heights = options.heights;
    heights.mode = HeightModeOf(w.geoidal);
    if (heights.mode == HeightMode::Geoidal && (heights.fromModel || heights.toModel)) {
      messages.Notice(kHeightsRefused, "", MessageIcon::Warning);
      return std::nullopt;
    }

    const std::optional<std::int16_t> fromZone =
        ReadTypedPoint(w, input, zones.fromShown, heights, messages, step);
    if (!fromZone) return std::nullopt;
    zones.from = *fromZone;
    zones.to = CarryToSystem(w, input, zones.toShown, heights, step);
    const GridFactors factors = FactorsOf(w, messages, step);

    step = "Formatting the results";
    ManualOutput out = ShownColumns(w, zones, factors, patterns, options.decimalDegrees);
    Commit(w, store);
    session.SystemsPrepared = kTrue16;
    return out;
  } catch (const ArithmeticFault& fault) {
    messages.Notice(FaultNotice(step, fault), "", MessageIcon::Warning);
  } catch (const BadDefinition& bad) {
    std::string text = bad.what();
    text += kPointNotConverted;
    messages.Notice(text, "", MessageIcon::Warning);
  } catch (const OutsideGrid& outside) {
    // The reason as a data file's report gives it, without its "failed: ".
    std::string_view reason = outside.reason;
    if (reason.starts_with(kFailedPrefix)) reason.remove_prefix(kFailedPrefix.size());
    std::string text = step;
    text += ": the point is ";
    text += reason;
    text += kPointNotConverted;
    messages.Notice(text, "", MessageIcon::Warning);
  } catch (const GridNotFound& missing) {
    messages.Notice(missing.what(), "", MessageIcon::Warning);
  } catch (const GridFileError& damaged) {
    messages.Notice(damaged.what(), "", MessageIcon::Warning);
  }
  return std::nullopt;
}

}  // namespace zomerak
