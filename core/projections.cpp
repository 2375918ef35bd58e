/*
 * Holds the projection table as constant data and answers lookups in it by stored code or by EPSG
 * method. The code lookup is the common path: captions and the zone questions go through it, so a
 * code of no projection comes out as null or false instead of reading outside the table. Rows are
 * handed out as pointers or a span into the one static array, so callers own nothing and the
 * pointers stay valid while the program runs.
 */
#include "core/projections.h"

#include <array>

#include "core/prepared_system.h"
#include "core/records.h"
#include "core/projection_kernels.h"

namespace zomerak {
namespace {

// EPSG method codes of each projection.
constexpr int kTmMethods[] = {9807};
constexpr int kMercatorMethods[] = {9804, 9805};
constexpr int kLambert1Methods[] = {9801};
constexpr int kLambert2Methods[] = {9802};
constexpr int kStereographicMethods[] = {9809, 9810, 9829};
constexpr int kSkewMethods[] = {9812, 9815};
constexpr int kCassiniMethods[] = {9806};
constexpr int kNzmgMethods[] = {9811};
constexpr int kAlbersMethods[] = {9822};

//                                   k0     phi0   parallels rotation zones
constexpr ProjectionFields kZoned = {true, true, false, false, true};
constexpr ProjectionFields kScaleOnly = {true, false, false, false, false};
constexpr ProjectionFields kScaleAndOrigin = {true, true, false, false, false};
// No k0 is read here: preparation works out the Lambert scale from the parallels and takes 1 for
// Albers.
constexpr ProjectionFields kTwoParallels = {false, true, true, false, false};
constexpr ProjectionFields kSkew = {true, true, false, true, false};
constexpr ProjectionFields kOriginOnly = {false, true, false, false, false};

constexpr UkooaDescription kNoUkooaLines = {UkooaParallels::None, false};

// The order is binding, because FindProjection indexes by code and never compares the code member:
// code 4 reads kRows[3], Lambert Conic 2 parallels. Gnomic's empty method list means no EPSG
// method leads to it.
const std::array<ProjectionRow, kProjectionCount> kRows = {{
    {Projection::TransverseMercator, "Transverse Mercator", kZoned, kTmMethods,
     {UkooaParallels::None, true}, true, &kTransverseMercatorKernels},
    {Projection::Mercator, "Mercator", kScaleOnly, kMercatorMethods, kNoUkooaLines, true, &kMercatorKernels},
    {Projection::LambertConic1, "Lambert Conic 1 parallel", kScaleAndOrigin, kLambert1Methods,
     {UkooaParallels::Origin, true}, true, &kLambertConic1Kernels},
    {Projection::LambertConic2, "Lambert Conic 2 parallels", kTwoParallels, kLambert2Methods,
     {UkooaParallels::TwoParallels, true}, true, &kLambertConic2Kernels},
    {Projection::Stereographic, "Stereographic", kScaleAndOrigin, kStereographicMethods, kNoUkooaLines, true,
     &kStereographicKernels},
    {Projection::Gnomic, "Gnomic", kScaleAndOrigin, {}, kNoUkooaLines, false, &kGnomicKernels},
    {Projection::SkewOrthomorphic, "Skew Orthomorphic", kSkew, kSkewMethods, kNoUkooaLines, true, &kSkewOrthomorphicKernels},
    {Projection::CassiniSoldner, "Cassini-Soldner", kScaleAndOrigin, kCassiniMethods, kNoUkooaLines, true,
     &kCassiniSoldnerKernels},
    {Projection::NewZealandMapGrid, "New Zealand Map Grid", kOriginOnly, kNzmgMethods, kNoUkooaLines, true, &kNzMapGridKernels},
    {Projection::AlbersEqualArea, "Albers Equal Area", kTwoParallels, kAlbersMethods,
     {UkooaParallels::TwoParallels, true}, false, &kAlbersEqualAreaKernels},
}};

}  // namespace

std::span<const ProjectionRow> Projections() { return kRows; }

const ProjectionRow* FindProjection(int code) {
  // Tested on the int before the cast, since code 0 would otherwise wrap to a huge index.
  if (code < 1 || code > kProjectionCount) return nullptr;
  return &kRows[static_cast<std::size_t>(code - 1)];
}

const char* ProjectionCaption(int code) {
  const ProjectionRow* row = FindProjection(code);
  return row ? row->caption : nullptr;
}

const ProjectionRow* ProjectionOfEpsgMethod(int method) {
  // A linear search in code order, so a method listed in two rows would go to the earlier one.
  for (const ProjectionRow& row : kRows) {
    for (int m : row.epsgMethods) {
      if (m == method) return &row;
    }
  }
  return nullptr;
}

bool HasZones(int projection) {
  const ProjectionRow* row = FindProjection(projection);
  return row != nullptr && row->fields.zones;
}

// Any nonzero autoZone counts as set, as the stored true is -1; the flag is ignored for a
// projection without zones.
bool UsesZones(const MapSystem& map) { return HasZones(map.projection) && map.autoZone != 0; }
bool UsesZones(const PreparedSystem& map) { return HasZones(map.projection) && map.autoZone != 0; }

}  // namespace zomerak
