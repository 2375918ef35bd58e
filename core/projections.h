// The table of projections: one row per projection, with what the rest of
// the program needs to know of it (its code, caption, the stored fields it
// uses, the EPSG methods it takes, how the UKOOA header describes it) and,
// for the core alone, its routines.
// Every list of projections elsewhere reads this table; a new projection is
// its own file plus one row here.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zomerak {

struct MapSystem;
struct PreparedSystem;
struct ProjectionKernels;  // core/projection_kernels.h, core-internal

// The projection codes, as a map system stores them (records.h keeps the
// stored field as a 16-bit integer: the configuration file's layout).
enum class Projection : std::int16_t {
  TransverseMercator = 1,
  Mercator = 2,
  LambertConic1 = 3,
  LambertConic2 = 4,
  Stereographic = 5,
  Gnomic = 6,
  SkewOrthomorphic = 7,
  CassiniSoldner = 8,
  NewZealandMapGrid = 9,
  AlbersEqualArea = 10,
};

// The same codes as the 16-bit numbers a map system stores.
constexpr std::int16_t CodeOf(Projection p) { return static_cast<std::int16_t>(p); }
inline constexpr std::int16_t kTransverseMercator = CodeOf(Projection::TransverseMercator);
inline constexpr std::int16_t kMercator = CodeOf(Projection::Mercator);
inline constexpr std::int16_t kLambertConic1 = CodeOf(Projection::LambertConic1);
inline constexpr std::int16_t kLambertConic2 = CodeOf(Projection::LambertConic2);
inline constexpr std::int16_t kStereographic = CodeOf(Projection::Stereographic);
inline constexpr std::int16_t kGnomic = CodeOf(Projection::Gnomic);
inline constexpr std::int16_t kSkewOrthomorphic = CodeOf(Projection::SkewOrthomorphic);
inline constexpr std::int16_t kCassiniSoldner = CodeOf(Projection::CassiniSoldner);
inline constexpr std::int16_t kNewZealandMapGrid = CodeOf(Projection::NewZealandMapGrid);
inline constexpr std::int16_t kAlbersEqualArea = CodeOf(Projection::AlbersEqualArea);

// The stored fields of a map system that a projection reads, beyond the
// false origin and the origin longitude, which every projection reads.
struct ProjectionFields {
  bool scaleFactor;     // k0
  bool originLatitude;  // phi0
  bool parallels;       // lambertLatitude1 and lambertLatitude2
  bool rotation;        // the initial line's azimuth
  bool zones;           // autoZone, zoneWidth, zone0Longitude
};

// What the UKOOA header's projection slots hold for a projection.
enum class UkooaParallels : std::uint8_t {
  None,         // no standard-parallel line
  Origin,       // one: the origin latitude
  TwoParallels  // two: lambertLatitude1 and lambertLatitude2
};
struct UkooaDescription {
  UkooaParallels parallels;
  bool centralMeridian;  // the working central meridian has its line
};

// One projection.
struct ProjectionRow {
  Projection code;
  const char* caption;           // as the map-system editor's button shows it
  ProjectionFields fields;
  std::span<const int> epsgMethods;  // EPSG method codes taken as this projection
  UkooaDescription ukooa;
  bool conformal;                // false: the point scale is along the parallel
                                 // (Albers) or the meridian (Gnomic)
  const ProjectionKernels* kernels;  // the core's routines of the projection
};

// Every projection, in code order (row i has code i + 1).
std::span<const ProjectionRow> Projections();

inline constexpr int kProjectionCount = 10;

// The row of a stored projection code; null for a code of no projection.
const ProjectionRow* FindProjection(int code);

// The caption of a projection code; null for a code of no projection.
const char* ProjectionCaption(int code);

// The row of an EPSG method code; null for a method no projection takes.
const ProjectionRow* ProjectionOfEpsgMethod(int method);

// True for a projection code whose projection has zones (a zone rule to
// choose, automatic or fixed); false for a code of no projection.
bool HasZones(int projection);

// True when map's central meridian follows each point's zone: its projection
// has zones and its autoZone is set (stored or prepared, either serves).
bool UsesZones(const MapSystem& map);
bool UsesZones(const PreparedSystem& map);

}  // namespace zomerak
