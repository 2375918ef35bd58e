#include "datafiles/ukooa_header.h"

#include <cmath>

#include "conversion/store.h"
#include "core/angles.h"
#include "core/projection.h"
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

const Spheroid& SpheroidOf(const MapSystem& map, const Store& store) {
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
std::string UnitLine(const Store& store) {
  if (!(store.UnitsPerMetre > 0)) throw StepFailure{};
  const double u = 1 / store.UnitsPerMetre;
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

// The zone of the working central meridian. A prepared system holds it in
// 0..360 degrees; it is taken in -180..180 first, or every zone west of
// Greenwich would come out 60 too high (zone 90 for zone 30).
std::string ZoneLine(const MapSystem& to) {
  double centralMeridian = to.originLongitude * DegPerRad;
  if (centralMeridian > 180) centralMeridian -= 360;
  const double raw = ZoneNumber(centralMeridian, to.zoneWidth, to.zone0Longitude);
  if (!std::isfinite(raw) || std::fabs(raw) > 1e15) throw ArithmeticFault(FaultKind::Overflow);
  std::string v = "ZONE NO:";
  AppendInteger(v, static_cast<long long>(raw));
  v += "  HEMISPHERE:";
  v += UkooaHemisphere(to);
  return v;
}

}  // namespace

const char* UkooaHemisphere(const MapSystem& to) {
  const bool south = to.originLatitude < 0 || (to.originLatitude == 0 && to.falseNorthing >= kSouthernFalseNorthing);
  return south ? "SOUTH" : "NORTH";
}

std::string UkooaHeaderValue(int slot, LineContext& line) {
  const Store& s = line.store;
  const RunState& run = line.run;
  const MapSystem& to = s.ToSystem;
  std::string v = kNotApplicable;
  RunStep([&] {
    switch (slot) {
      case 8: {
        const LocalTime now = line.clock.Now();
        v.clear();
        const int parts[3] = {now.day, now.month, now.year % 100};
        for (int i = 0; i < 3; ++i) {
          if (i > 0) v.push_back('/');
          v.push_back(static_cast<char>('0' + parts[i] / 10 % 10));
          v.push_back(static_cast<char>('0' + parts[i] % 10));
        }
        break;
      }
      case 9: v = "UKOOA P1/90"; break;
      case 20: v = SpheroidLine(SpheroidOf(s.FromSystem, s), run); break;
      case 21: v = SevenParameters(SpheroidOf(s.FromSystem, s).toWgs84, run); break;
      case 22: v = SpheroidLine(SpheroidOf(to, s), run); break;
      case 23: v = SevenParameters(SpheroidOf(to, s).toWgs84, run); break;
      case 25: {
        const auto& a = SpheroidOf(s.FromSystem, s).toWgs84;
        const auto& b = SpheroidOf(to, s).toWgs84;
        std::array<double, 7> d{};
        for (std::size_t i = 0; i < d.size(); ++i) d[i] = b[i] - a[i];
        v = SevenParameters(d, run);
        break;
      }
      case 26: v = s.GeoidalHeights != 0 ? "GEOIDAL HEIGHTS" : "SPHEROIDAL HEIGHTS"; break;
      case 27: v = std::string(to.icon.data(), to.icon.size()) + " : " + std::string(to.name.data(), to.name.size()); break;
      case 28: v = to.projection == kTransverseMercator ? ZoneLine(to) : std::string(); break;
      case 29:
      case 30: v = UnitLine(s); break;
      case 31: v = "1 DEGREES"; break;
      case 32: {
        const MapSystem& stored = StoredToSystem(s);
        if (to.projection == kLambertConic1) {
          // One standard parallel: the origin latitude is the parallel.
          v = Dms(stored.originLatitude, true);
        } else if (to.projection == kLambertConic2) {
          v = Dms(stored.lambertLatitude1, true) + Dms(stored.lambertLatitude2, true);
        } else {
          v.clear();
        }
        break;
      }
      case 33:
        if (to.projection == kTransverseMercator || to.projection == kLambertConic1 || to.projection == kLambertConic2) {
          v = DmsLongitude(DegToDms(SignedDegrees(to.originLongitude), kDmsDecimals));
        } else {
          v.clear();
        }
        break;
      case 34:
      case 37: v = OriginLine(s); break;
      case 35:
        v = Fitted(to.falseEasting, kGeneral, 11) + "E" + Fitted(to.falseNorthing, kGeneral, 11) + "N";
        break;
      case 36: v = Fitted(to.scaleFactor, kGeneral, 12); break;
      case 38: v = to.projection == kSkewOrthomorphic ? Dms(StoredToSystem(s).originLatitude, true) : std::string(); break;
      case 39:
        if (to.projection == kSkewOrthomorphic) {
          v = Dms(StoredToSystem(s).rotation, false, 4);
          v.pop_back();  // the letter "E"
        } else {
          v.clear();
        }
        break;
      default: break;
    }
  }, v);
  return v;
}

void StartUkooaHeader(LineContext& line) {
  const MapSystem& to = line.store.ToSystem;
  if (to.projection == kTransverseMercator && to.autoZone != 0) {
    line.run.headerPending = true;
  } else {
    WriteUkooaHeader(line);
  }
}

void WritePendingUkooaHeader(LineContext& line) {
  if (!line.run.headerPending) return;
  line.run.headerPending = false;
  WriteUkooaHeader(line);
}

void FinishUkooaOutput(LineContext& line) {
  WritePendingUkooaHeader(line);
  line.output.WriteLine(UkooaClosingRecord());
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
