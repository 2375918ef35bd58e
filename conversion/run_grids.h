// The grids of the store's conversions: map systems prepared with their
// spheroid entry's datum grid, and the heights with their geoid models.
#pragma once

#include <stdexcept>

#include "conversion/datum.h"
#include "conversion/grid_search.h"
#include "conversion/store.h"
#include "core/message_service.h"

namespace zomerak {

// The store's grid cache, made on first use for GridFolders(AppFolder).
GridCache& GridFilesOf(const Store& store);

// The prepared system's datum grid set from its spheroid entry's
// (store.Grids[spheroidIndex - 1]), read through GridFilesOf; null when the
// entry has none. Throws GridNotFound or GridFileError; the system is then
// unchanged.
void AttachDatumGrid(PreparedSystem& system, const Store& store);

// PrepareMapSystem (its messages and throws) and AttachDatumGrid.
PreparedSystem PrepareWithGrid(const MapSystem& map, const Store& store, MessageService& messages);

// Kept heights chosen together with a geoid model on a side.
class HeightsRefused : public std::runtime_error {
 public:
  HeightsRefused();  // what(): kHeightsRefused
};
inline constexpr const char* kHeightsRefused =
    "Geoidal heights are kept as they are on both sides and cannot be combined with a geoid model.";

// The heights the store chose (GeoidalHeights, FromHeightModel,
// ToHeightModel), their models read through GridFilesOf. Throws
// HeightsRefused, GridNotFound or GridFileError.
HeightRule HeightRuleOf(const Store& store);

}  // namespace zomerak
