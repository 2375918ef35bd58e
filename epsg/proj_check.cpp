#include "epsg/proj_check.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/angles.h"
#include "core/fault.h"
#include "core/inverse.h"
#include "core/projection.h"
#include "epsg/check_support.h"
#include "epsg/our_records.h"
#include "epsg/proj_objects.h"

namespace zomerak::epsg {
namespace {

struct Sample {
  double lat, lon;  // radians, Greenwich
  const char* where;
};

}  // namespace

void CheckAgainstProj(PJ_CONTEXT* ctx, const PJ* crs, const PJ* base, Definition& d, double pmRadians) {
  d.worstDifference = std::numeric_limits<double>::infinity();
  d.worstAt = "";
  // Our side: the records prepared as any conversion prepares them.
  PreparedSystem ours{};
  try {
    ours = PreparedOn(d.map, d.spheroid);
  } catch (const ProgramEnded&) {
    d.worstAt = "our preparation refuses the definition";
    return;
  } catch (const std::exception& e) {
    d.worstAt = std::string("our preparation fails: ") + e.what();
    return;
  }
  // PROJ's side: the conversion from the base geographic system, fed in that
  // system's own units, axis order and prime meridian.
  PjPtr op(proj_create_crs_to_crs_from_pj(ctx, base, crs, nullptr, nullptr));
  const Axes in = ReadAxes(ctx, base);
  const Axes out = ReadAxes(ctx, crs);
  if (!op || !in.ok || !out.ok) {
    d.worstAt = "PROJ cannot project it";
    return;
  }
  double east = d.east;
  if (east < d.west) east += 360;  // an area across the antimeridian
  // The corners are taken a hair (0.001 degree, some 100 m) inside the area:
  // the edge meridian of a world-wide area is both 180 degrees east and west
  // of the central meridian, where any two projections may disagree by the
  // whole width of the map. Latitudes stay 0.1 degree off the poles, where
  // Mercator has no finite northing.
  constexpr double kInset = 0.001;
  auto clampLat = [](double v) { return std::clamp(v, -89.9, 89.9); };
  const double s = clampLat(d.south + kInset), n = clampLat(d.north - kInset);
  const double west = d.west + kInset;
  east -= kInset;
  const Sample samples[] = {
      {(s + n) / 2 * RadPerDeg, (west + east) / 2 * RadPerDeg, "centre"},
      {s * RadPerDeg, west * RadPerDeg, "south-west corner"},
      {s * RadPerDeg, east * RadPerDeg, "south-east corner"},
      {n * RadPerDeg, west * RadPerDeg, "north-west corner"},
      {n * RadPerDeg, east * RadPerDeg, "north-east corner"},
  };
  double worst = 0;
  std::string where;
  int compared = 0;
  QuietMessages quiet;
  for (const Sample& sm : samples) {
    // PROJ forward.
    const NorthEast projected = ProjForward(op.get(), in, out, {sm.lat, sm.lon - pmRadians});
    const double pe = projected.east, pn = projected.north;
    if (!std::isfinite(pe) || !std::isfinite(pn)) continue;  // outside PROJ's domain: nothing to compare
    ++compared;
    // Ours forward.
    PointRecord p = BlankPoint();
    p.latitude = sm.lat;
    p.longitude = sm.lon;
    double lonNorm = p.longitude;
    NormAngle(lonNorm, 0);
    p.longitude = lonNorm;
    try {
      GeoToGrid(p, ours);
    } catch (const ArithmeticFault&) {
      worst = std::numeric_limits<double>::infinity();
      where = std::string("our forward projection faults at the ") + sm.where;
      break;
    }
    const double fwd = std::hypot(p.east - pe, p.north - pn);
    if (!(fwd <= worst)) {
      worst = fwd;
      where = std::string("forward, ") + sm.where;
    }
    // Ours inverse from PROJ's grid position.
    PointRecord q = BlankPoint();
    q.east = pe;
    q.north = pn;
    const InverseOutcome r = GridToGeo(q, ours, quiet);
    const double inv = r.solved ? GroundDistance(sm.lat, sm.lon, q.latitude, q.longitude, d.spheroid.semiMajorAxis)
                                : std::numeric_limits<double>::infinity();
    if (!(inv <= worst)) {
      worst = inv;
      where = std::string("inverse, ") + sm.where + (r.solved ? "" : " (our inverse does not solve)");
    }
  }
  if (compared == 0) {
    worst = std::numeric_limits<double>::infinity();
    where = "PROJ projects none of the sample points, so nothing can be compared";
  }
  d.worstDifference = worst;
  d.worstAt = where;
}

}  // namespace zomerak::epsg
