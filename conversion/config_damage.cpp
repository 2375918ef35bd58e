/*
 * Finds NaN and infinite numbers in the spheroid and map system tables, words them for the user,
 * and sets them to 0. Two field tables say which numbers count, and ForEachField is the single
 * walk over them, used both to look and to mend. The lookups by entry, by map system and over the
 * whole store all end in DamagedFieldsOf. MendDamagedFields collects the damage first, then builds
 * its notice and overwrites the values in the store.
 */
#include "conversion/config_damage.h"

#include <cmath>

namespace zomerak {

namespace {

// A row reads either through member or, when shift is 0 or more, from toWgs84[shift]; member is
// null in those rows and must not be followed.
struct SpheroidField {
  const char* name;
  double Spheroid::*member;
  int shift;  // index into toWgs84, or -1 for member
};

const SpheroidField kSpheroidFields[] = {
    {"semi-major axis", &Spheroid::semiMajorAxis, -1},
    {"inverse flattening", &Spheroid::inverseFlattening, -1},
    {"dX", nullptr, 0}, {"dY", nullptr, 1}, {"dZ", nullptr, 2}, {"rX", nullptr, 3},
    {"rY", nullptr, 4}, {"rZ", nullptr, 5}, {"scale ppm", nullptr, 6},
};

struct MapField {
  const char* name;
  double MapSystem::*member;
};

// A row added here is at once checked, reported and mended, since each of these steps walks this
// table.
const MapField kMapFields[] = {
    {"scale factor", &MapSystem::scaleFactor},
    {"false easting", &MapSystem::falseEasting},
    {"false northing", &MapSystem::falseNorthing},
    {"origin latitude", &MapSystem::originLatitude},
    {"origin longitude", &MapSystem::originLongitude},
    {"parallel 1", &MapSystem::lambertLatitude1},
    {"parallel 2", &MapSystem::lambertLatitude2},
    {"rotation", &MapSystem::rotation},
    {"zone width", &MapSystem::zoneWidth},
    {"zone 1 longitude", &MapSystem::zone0Longitude},
};

bool InTable(int index) { return index >= 1 && index <= kTableSize; }

// Calls visit(field name, value) for every counted field of one entry.
template <typename S, typename Visit>
void ForEachField(S& store, ConfigEntryKind kind, int index, Visit visit) {
  // Entries count from 1 and the arrays from 0, so index 30 is element 29. The index isn't checked
  // here; callers pass one that InTable accepts.
  const auto i = static_cast<std::size_t>(index - 1);
  if (kind == ConfigEntryKind::Spheroid) {
    auto& s = store.Spheroids[i];
    for (const SpheroidField& f : kSpheroidFields) {
      // Both branches are lvalues of the same type, so visit gets a reference to the stored number
      // itself and can overwrite it when the store isn't const.
      visit(f.name, f.shift < 0 ? s.*(f.member) : s.toWgs84[static_cast<std::size_t>(f.shift)]);
    }
  } else {
    auto& m = store.MapSystems[i];
    for (const MapField& f : kMapFields) visit(f.name, m.*(f.member));
  }
}

}  // namespace

std::vector<DamagedField> DamagedFieldsOf(const Store& store, ConfigEntryKind kind, int index) {
  std::vector<DamagedField> found;
  if (!InTable(index)) return found;
  ForEachField(store, kind, index, [&](const char* name, double value) {
    if (!std::isfinite(value)) found.push_back({kind, index, name, value});
  });
  return found;
}

std::vector<DamagedField> DamagedFields(const Store& store) {
  std::vector<DamagedField> found;
  for (const ConfigEntryKind kind : {ConfigEntryKind::Spheroid, ConfigEntryKind::MapSystem}) {
    for (int index = 1; index <= kTableSize; ++index) {
      for (const DamagedField& d : DamagedFieldsOf(store, kind, index)) found.push_back(d);
    }
  }
  return found;
}

std::vector<DamagedField> DamagedFieldsFor(const Store& store, int mapSystemIndex) {
  std::vector<DamagedField> found = DamagedFieldsOf(store, ConfigEntryKind::MapSystem, mapSystemIndex);
  if (InTable(mapSystemIndex)) {
    const int spheroid = store.MapSystems[static_cast<std::size_t>(mapSystemIndex - 1)].spheroidIndex;
    // A spheroidIndex outside the table, such as 0, adds nothing, because DamagedFieldsOf checks
    // it.
    for (const DamagedField& d : DamagedFieldsOf(store, ConfigEntryKind::Spheroid, spheroid)) found.push_back(d);
  }
  return found;
}

// The index must lie in the table, as it does in results of DamagedFieldsOf.
std::string DamageText(const DamagedField& damage, const Store& store) {
  const auto i = static_cast<std::size_t>(damage.index - 1);
  const std::string name = damage.kind == ConfigEntryKind::Spheroid ? TrimmedText(store.Spheroids[i].name)
                                                                    : TrimmedText(store.MapSystems[i].name);
  std::string text = EntryLabel(damage.kind, damage.index);
  text += " \"";
  text += name;
  text += "\": ";
  text += damage.field;
  // NaN is tested first because it compares false with everything: the sign test below would call
  // it -inf.
  if (std::isnan(damage.value)) {
    text += " is not a number (NaN)";
  } else {
    text += damage.value > 0 ? " is infinite (+inf)" : " is infinite (-inf)";
  }
  return text;
}

std::string MendDamagedFields(Store& store) {
  const std::vector<DamagedField> damaged = DamagedFields(store);
  if (damaged.empty()) return {};
  std::string text = "The configuration file ZOMERAK.CFG holds numbers that are no numbers:\r";
  for (const DamagedField& d : damaged) {
    text += '\r';
    text += DamageText(d, store);
  }
  text +=
      "\r\rEach is set to 0 for this run. Check and correct these entries in Edit > Spheroid Definitions "
      "or Map System Definitions before converting with them; they are saved when Zomerak closes.";
  for (const DamagedField& d : damaged) {
    ForEachField(store, d.kind, d.index, [&](const char* name, double& value) {
      // This compares pointers, not characters. It holds because d.field was copied from the same
      // table row that supplies name here.
      if (name == d.field) value = 0;
    });
  }
  return text;
}

}  // namespace zomerak
