/*
 * Links a store's grid attachments and geoid model names to the systems and height rules that
 * conversions use. Datum grids and geoid models both come through one cache held by the store.
 */
#include "conversion/run_grids.h"

#include "core/map_system_setup.h"

namespace zomerak {

GridCache& GridFilesOf(const Store& store) {
  // GridFiles is mutable, so a const store can fill it. AppFolder must be set before the first
  // call, as the cache keeps its folders.
  if (!store.GridFiles) store.GridFiles = std::make_shared<GridCache>(GridFolders(store.AppFolder));
  return *store.GridFiles;
}

void AttachDatumGrid(PreparedSystem& system, const Store& store) {
  const int entry = system.spheroidIndex;
  std::shared_ptr<const DatumGrid> grid;
  if (entry >= 1 && entry <= static_cast<int>(store.Grids.size())) {
    const std::optional<GridAttachment>& attachment = store.Grids[static_cast<std::size_t>(entry - 1)];
    if (attachment) grid = GridFilesOf(store).Datum(*attachment);
  }
  // Assigned even when null, so a grid from an earlier entry does not linger.
  system.datumGrid = std::move(grid);
}

PreparedSystem PrepareWithGrid(const MapSystem& map, const Store& store, MessageService& messages) {
  PreparedSystem system = PrepareMapSystem(map, store.Spheroids, messages);
  AttachDatumGrid(system, store);
  return system;
}

HeightsRefused::HeightsRefused() : std::runtime_error(kHeightsRefused) {}

HeightRule HeightRuleOf(const Store& store) {
  HeightRule rule(HeightModeOf(store.GeoidalHeights));
  if (store.FromHeightModel.empty() && store.ToHeightModel.empty()) return rule;
  // Checked before a model is read.
  if (rule.mode == HeightMode::Geoidal) throw HeightsRefused();
  if (!store.FromHeightModel.empty()) rule.fromModel = GridFilesOf(store).Geoid(store.FromHeightModel);
  if (!store.ToHeightModel.empty()) rule.toModel = GridFilesOf(store).Geoid(store.ToHeightModel);
  return rule;
}

}  // namespace zomerak
