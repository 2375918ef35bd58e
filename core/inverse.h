// The inverse projection of every map system (easting, northing to latitude,
// longitude), the point scale factor and the grid convergence.
#pragma once

#include "core/message_service.h"
#include "core/prepared_system.h"
#include "core/records.h"

namespace zomerak {

struct InverseOutcome {
  int passes;          // forward-projection passes made, 1..31
  bool solved;         // misclosure below 0.3 mm within 30 passes, no fault
  bool stopRequested;  // "Continue with Process?" was answered No
};

// Sets point.latitude (radians) and point.longitude (radians, 0..2pi) from
// point.east and point.north (metres) in a prepared map system: the
// projection's direct inverse, verified by one forward projection, returns
// the forward's point to 1 um; a grid point whose direct inverse faults or
// misses takes Newton's method on the forward projection (at most 31 passes,
// misclosure < 0.3 mm). An arithmetic fault in a pass of the iteration skips
// that step and ends it after the pass, with two notices; a fault or a
// failure to converge within 30 passes asks "Continue with Process?", and a
// No sets stopRequested. The point receives the last iterate either way.
InverseOutcome GridToGeo(PointRecord& point, const PreparedSystem& map, MessageService& messages);

// What the point holds for PointScale and GridConvergence. With GridKnown
// they run GridToGeo first, with GeoKnown GeoToGrid, and write into the
// point; a failed GridToGeo asks its question, whose answer they do not
// report (a caller that stops on it runs GridToGeo itself).
enum class ConversionMode { GridKnown = 1, GeoKnown = 2, BothKnown = 3 };

// Point scale factor: each projection's closed formula (for the Gnomic, which
// is not conformal, the scale along the meridian; for the Albers equal-area
// conic the scale along the parallel, k, whose meridian scale is 1 / k); for Cassini-Soldner a
// central difference over 30 m of meridian, one-sided within 15 m of a pole.
// Faults pass to the caller.
double PointScale(PointRecord& point, const PreparedSystem& map, ConversionMode mode, MessageService& messages);

// Grid convergence in -pi..pi (radians), from the same closed formulas or
// difference: the grid bearing of true north, except that the Skew
// Orthomorphic's own closed formula gives the angle from true north to grid
// north.
double GridConvergence(PointRecord& point, const PreparedSystem& map, ConversionMode mode, MessageService& messages);

// The question asked when the inverse fails.
inline constexpr const char* kCannotSolve =
    "Cannot solve E,N to Lat,Lon...\rIllegal East/North values.\r\rContinue with Process?";

}  // namespace zomerak
