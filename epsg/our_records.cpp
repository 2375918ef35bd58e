#include "epsg/our_records.h"

#include "core/map_system_setup.h"

namespace zomerak::epsg {

MapSystem PreparedOn(const MapSystem& map, const Spheroid& spheroid) {
  SpheroidTable table{};
  table[0] = spheroid;
  MapSystem prepared = map;
  prepared.spheroidIndex = 1;
  QuietMessages quiet;
  SetupMapSystem(prepared, table, quiet);
  return prepared;
}

}  // namespace zomerak::epsg
