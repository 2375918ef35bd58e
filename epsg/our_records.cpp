/*
 * Prepares a copy of the map system whose 1-based spheroid index names table[0], leaving the
 * caller's record unchanged.
 */
#include "epsg/our_records.h"

#include "core/map_system_setup.h"

namespace zomerak::epsg {

PreparedSystem PreparedOn(const MapSystem& map, const Spheroid& spheroid) {
  SpheroidTable table{};
  table[0] = spheroid;
  MapSystem stored = map;
  stored.spheroidIndex = 1;
  QuietMessages quiet;
  return PrepareMapSystem(stored, table, quiet);
}

}  // namespace zomerak::epsg
