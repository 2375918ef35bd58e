// Whether two spheroid entries hold the same datum, and which entry of the
// table a new datum should go into. An imported definition arrives as
// doubles that differ from the stored decimals in their last bits, so the
// numbers are compared within floors far below any survey's reach.
#pragma once

#include <string>
#include <vector>

#include "core/records.h"

namespace zomerak {

// The floors of SameDatum: semi-major axis and translations in metres,
// rotations in arc-seconds, scale in ppm; the inverse flattening relative.
inline constexpr double kSameAxisMetres = 1e-4;
inline constexpr double kSameInverseFlatteningRelative = 1e-9;
inline constexpr double kSameTranslationMetres = 1e-4;
inline constexpr double kSameRotationSeconds = 1e-6;
inline constexpr double kSameScalePpm = 1e-6;

// True when a and b hold the same spheroid and shift to WGS 84, field by
// field within the floors above (each floor included); names are not
// compared. A number that is not finite matches nothing.
bool SameDatum(const Spheroid& a, const Spheroid& b);

// The first entry (1..30) of table holding the same datum as s, or 0.
int EntryWithSameDatum(const SpheroidTable& table, const Spheroid& s);

// The map systems (1..30, ascending) of systems whose spheroid is entry
// spheroidEntry, leaving out map system except (0: none left out).
std::vector<int> MapSystemsUsing(const MapSystemTable& systems, int spheroidEntry, int except = 0);

// The entry (1..30) proposed for a new datum s: the entry holding the same
// datum first, then the first entry no map system of systems uses (except
// map system except, which the import redefines), then current (1 when that
// is outside 1..30). Only the first kind leaves the table as it was: any
// other entry holds a datum of its own, which the caller must not replace
// without asking.
int ProposedSpheroidEntry(const SpheroidTable& table, const MapSystemTable& systems, const Spheroid& s,
                          int current, int except = 0);

// "5 ED50 / UTM, 12 RD New": the numbers and trimmed names of the map
// systems listed; "" for none.
std::string MapSystemListText(const MapSystemTable& systems, const std::vector<int>& listed);

}  // namespace zomerak
