// The NTv2 and GTX grid readers on arbitrary bytes: the first byte picks the
// reader (even NTv2, odd GTX), the rest is the file.
//
// Properties: a file is either refused with a GridFileError naming it and
// giving a reason, or read into a grid whose sizes agree with its rows and
// columns; no other exception escapes and nothing is read past the end (the
// sanitizers watch). Every lookup gives a finite value or nothing, and the
// middle of each NTv2 sub-grid is held by some sub-grid.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/grid_file_error.h"
#include "conversion/gtx_grid.h"
#include "conversion/ntv2_grid.h"
#include "core/angles.h"
#include "fuzz_support.h"

namespace zomerak::fuzz {
namespace {

const std::string kName = "fuzzed grid";

void CheckRefusal(const GridFileError& e) {
  Require(e.file() == kName, "a refusal names the file", e.what());
  Require(!e.reason().empty(), "a refusal gives a reason", e.what());
}

void CheckNtv2(std::string_view bytes) {
  Ntv2Grid grid;
  try {
    grid = ReadNtv2Bytes(bytes, kName);
  } catch (const GridFileError& e) {
    CheckRefusal(e);
    return;
  }
  Require(!grid.subGrids.empty(), "an NTv2 grid read has a sub-grid");
  for (std::size_t k = 0; k < grid.subGrids.size() && k < 16; ++k) {
    const Ntv2SubGrid& g = grid.subGrids[k];
    Require(g.rows >= 2 && g.columns >= 2, "a sub-grid has two rows and two columns at least", g.name);
    Require(g.shifts.size() == 2 * static_cast<std::size_t>(g.rows) * static_cast<std::size_t>(g.columns),
            "a sub-grid holds a shift pair per node", g.name);
    Require(g.parentIndex < static_cast<int>(k), "a parent comes before its child", g.name);
    const double lats[] = {g.south, (g.south + g.north) / 2, g.north};
    const double lons[] = {g.east, (g.east + g.west) / 2, g.west};
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) {
        const std::optional<Shift> s = Ntv2Shift(grid, lats[a] * RadPerSec, -lons[b] * RadPerSec);
        if (a == 1 && b == 1) Require(s.has_value(), "the middle of a sub-grid is held", g.name);
        if (s) Require(std::isfinite(s->latitude) && std::isfinite(s->longitude), "a shift is finite", g.name);
      }
    }
  }
}

void CheckGtx(std::string_view bytes) {
  GtxGrid grid;
  try {
    grid = ReadGtxBytes(bytes, kName);
  } catch (const GridFileError& e) {
    CheckRefusal(e);
    return;
  }
  Require(grid.rows >= 2 && grid.columns >= 2, "a GTX grid has two rows and two columns at least");
  Require(grid.values.size() == static_cast<std::size_t>(grid.rows) * static_cast<std::size_t>(grid.columns),
          "a GTX grid holds a value per node");
  const double north = grid.south + (grid.rows - 1) * grid.latStep;
  const double east = grid.west + (grid.columns - 1) * grid.lonStep;
  const double lats[] = {grid.south, (grid.south + north) / 2, north, grid.south - 1e-3};
  const double lons[] = {grid.west, (grid.west + east) / 2, east, east + 1e-3, -180, 180};
  for (const double lat : lats) {
    for (const double lon : lons) {
      const std::optional<double> v = GtxValue(grid, lat * RadPerDeg, lon * RadPerDeg);
      if (v) Require(std::isfinite(*v), "a GTX value is finite");
    }
  }
}

}  // namespace
}  // namespace zomerak::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) == 0) {
    zomerak::fuzz::CheckNtv2(bytes);
  } else {
    zomerak::fuzz::CheckGtx(bytes);
  }
  return 0;
}
