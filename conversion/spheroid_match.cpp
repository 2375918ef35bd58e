/*
 * Compares datums by their numbers and picks a table entry for a new one. ProposedSpheroidEntry
 * builds on the two searches, which return 1-based entry numbers, so 0 can mean no match.
 */
#include "conversion/spheroid_match.h"

#include <cmath>
#include <cstddef>

namespace zomerak {
namespace {

// |a - b| <= floor; false for any number that is not finite.
bool Within(double a, double b, double floor) {
  return std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) <= floor;
}

}  // namespace

bool SameDatum(const Spheroid& a, const Spheroid& b) {
  if (!Within(a.semiMajorAxis, b.semiMajorAxis, kSameAxisMetres)) return false;
  // The floor scales with a's value: at 298.257 it is about 3e-7, so 298.257223563 and
  // 298.257222101 stay distinct.
  if (!Within(a.inverseFlattening, b.inverseFlattening,
              kSameInverseFlatteningRelative * std::fabs(a.inverseFlattening))) {
    return false;
  }
  // toWgs84 holds translations at 0..2, rotations at 3..5 and scale at 6, each with its own floor.
  for (std::size_t i = 0; i < 3; ++i) {
    if (!Within(a.toWgs84[i], b.toWgs84[i], kSameTranslationMetres)) return false;
  }
  for (std::size_t i = 3; i < 6; ++i) {
    if (!Within(a.toWgs84[i], b.toWgs84[i], kSameRotationSeconds)) return false;
  }
  return Within(a.toWgs84[6], b.toWgs84[6], kSameScalePpm);
}

int EntryWithSameDatum(const SpheroidTable& table, const Spheroid& s) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (SameDatum(table[i], s)) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::vector<int> MapSystemsUsing(const MapSystemTable& systems, int spheroidEntry, int except) {
  std::vector<int> using_;
  for (std::size_t i = 0; i < systems.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    if (index != except && systems[i].spheroidIndex == spheroidEntry) using_.push_back(index);
  }
  return using_;
}

int ProposedSpheroidEntry(const SpheroidTable& table, const MapSystemTable& systems, const Spheroid& s,
                          int current, int except) {
  if (const int same = EntryWithSameDatum(table, s)) return same;
  // An entry used by map system except alone counts as free.
  for (int entry = 1; entry <= kTableSize; ++entry) {
    if (MapSystemsUsing(systems, entry, except).empty()) return entry;
  }
  // Reached only when the 30 map systems occupy all 30 entries, one each, with none left out.
  return current >= 1 && current <= kTableSize ? current : 1;
}

std::string MapSystemListText(const MapSystemTable& systems, const std::vector<int>& listed) {
  std::string text;
  for (const int index : listed) {
    if (!text.empty()) text += ", ";
    text += std::to_string(index);
    // A number outside the table is still listed, without a name.
    if (index >= 1 && index <= kTableSize) {
      const std::string name = TrimmedText(systems[static_cast<std::size_t>(index - 1)].name);
      if (!name.empty()) text += " " + name;
    }
  }
  return text;
}

}  // namespace zomerak
