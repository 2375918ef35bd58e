/*
 * Measures how far our conversion through a datum grid departs from PROJ's over up to 24 sample
 * points, and reports the largest difference with its place and direction. CheckGridAgainstProj
 * prepares two systems, the definition with its grid and the same map on the target datum, then
 * has ProjPipeline look for PROJ's counterpart and point it at the grid file already found. Each
 * sample becomes a grid position that both sides convert, and PROJ's answer is then sent back
 * through our inverse. The result starts as infinite, so a step that returns early reports failure
 * and gives its reason in the text.
 */
#include "epsg/grid_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "conversion/datum.h"
#include "conversion/grid_search.h"
#include "core/angles.h"
#include "core/fault.h"
#include "core/inverse.h"
#include "core/projection.h"
#include "epsg/check_support.h"
#include "epsg/our_records.h"
#include "epsg/proj_objects.h"

namespace zomerak::epsg {
namespace {

constexpr int kSamples = 24;
constexpr double kInf = std::numeric_limits<double>::infinity();

// The i-th element (i >= 1) of van der Corput's sequence in base b, 0..1.
double Radical(int i, int b) {
  // The digits of i in base b are mirrored behind the point, lowest digit first. For i = 6, b = 2
  // the digits 0, 1, 1 give 0 + 0.25 + 0.125 = 0.375.
  double f = 1, r = 0;
  for (; i > 0; i /= b) {
    f /= b;
    r += f * (i % b);
  }
  return r;
}

// The value of the single "+grids=" of a PROJ string, its start and
// length; nothing when there is none or more than one.
struct GridsValue {
  std::size_t start = 0, length = 0;
};
std::optional<GridsValue> SingleGrids(const std::string& s) {
  static const std::string kKey = "+grids=";
  const std::size_t at = s.find(kKey);
  if (at == std::string::npos || s.find(kKey, at + 1) != std::string::npos) return std::nullopt;
  GridsValue v;
  v.start = at + kKey.size();
  const std::size_t end = s.find(' ', v.start);
  v.length = (end == std::string::npos ? s.size() : end) - v.start;
  return v;
}

// PROJ's pipeline from crs to target through the link's grid (PROJ's own
// choice of steps), with the grid named by the path we found; null when
// PROJ has none.
PjPtr ProjPipeline(PJ_CONTEXT* ctx, const PJ* crs, const PJ* target, const GridLink& link) {
  PJ_OPERATION_FACTORY_CONTEXT* factory = proj_create_operation_factory_context(ctx, "EPSG");
  // PROJ would otherwise weigh its operations by whether it can find their grids itself. The file
  // is named by its path further down, so PROJ's own search must not matter here.
  proj_operation_factory_context_set_grid_availability_use(ctx, factory, PROJ_GRID_AVAILABILITY_IGNORED);
  proj_operation_factory_context_set_allow_use_intermediate_crs(ctx, factory, PROJ_INTERMEDIATE_CRS_USE_ALWAYS);
  proj_operation_factory_context_set_spatial_criterion(ctx, factory, PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
  ListPtr ops(proj_create_operations(ctx, crs, target, factory));
  proj_operation_factory_context_destroy(factory);
  const int count = ops ? proj_list_get_count(ops.get()) : 0;
  for (int i = 0; i < count; ++i) {
    PjPtr op(proj_list_get(ctx, ops.get(), i));
    if (!op) continue;
    const char* text = proj_as_proj_string(ctx, op.get(), PJ_PROJ_5, nullptr);
    if (text == nullptr) continue;
    std::string s = text;
    const auto grids = SingleGrids(s);
    // With a single +grids= value there is no doubt which text to replace, and requiring
    // hgridshift keeps out pipelines whose one grid serves another kind of step.
    if (!grids || s.find("+proj=hgridshift") == std::string::npos) continue;
    const std::string named = Lower(s.substr(grids->start, grids->length));
    const bool ours = std::any_of(link.names.begin(), link.names.end(),
                                  [&](const std::string& n) { return Lower(n) == named; });
    if (!ours) continue;
    // Spaces separate the parameters of a PROJ string, so a path that holds one must be quoted to
    // stay a single value.
    const std::string path =
        link.path.find(' ') == std::string::npos ? link.path : "\"" + link.path + "\"";
    s.replace(grids->start, grids->length, path);
    PjPtr pipeline(proj_create(ctx, s.c_str()));
    if (pipeline) return pipeline;
  }
  return nullptr;
}

}  // namespace

GridCheck CheckGridAgainstProj(PJ_CONTEXT* ctx, const PJ* crs, const Definition& d, const GridChoice& choice,
                               const std::vector<std::string>& folders) {
  GridCheck check;
  check.worst = kInf;
  const GridAttachment& g = choice.attachment;
  // Ours: the definition with its grid, and a system on the target datum.
  PreparedSystem ours{}, target{};
  try {
    ours = PreparedOn(d.map, d.spheroid);
    GridCache cache(folders);
    ours.datumGrid = cache.Datum(g);
    Spheroid t = BlankSpheroid();
    t.semiMajorAxis = g.targetSemiMajorAxis;
    t.inverseFlattening = g.targetInverseFlattening;
    t.toWgs84 = g.targetToWgs84;
    // The target borrows d.map, but its projection is not used: GeoToGrid and GridToGeo below are
    // given ours, and target serves TransformDatum.
    target = PreparedOn(d.map, t);
  } catch (const ProgramEnded&) {
    check.where = "our preparation refuses the definition with the target datum " + g.targetDatum;
    return check;
  } catch (const std::exception& e) {
    check.where = std::string("the grid cannot be taken: ") + e.what();
    return check;
  }
  // PROJ's.
  PjPtr targetCrs(proj_create_from_database(ctx, "EPSG", std::to_string(choice.link.toCrs).c_str(),
                                            PJ_CATEGORY_CRS, 0, nullptr));
  PjPtr op = targetCrs ? ProjPipeline(ctx, crs, targetCrs.get(), choice.link) : nullptr;
  const Axes in = ReadAxes(ctx, crs);
  const Axes out = targetCrs ? ReadAxes(ctx, targetCrs.get()) : Axes{};
  if (!op || !in.ok || !out.ok) {
    check.where = "PROJ has no pipeline through " + g.gridFile + " to compare with";
    return check;
  }
  // The part of the area of use that the grid covers (its top-level
  // sub-grids, seconds of arc, longitudes positive west).
  double gs = 90, gn = -90, gw = 180, ge = -180;
  for (const Ntv2SubGrid& sub : ours.datumGrid->grid->subGrids) {
    if (sub.parentIndex >= 0) continue;
    gs = std::min(gs, sub.south / 3600);
    gn = std::max(gn, sub.north / 3600);
    gw = std::min(gw, -sub.west / 3600);
    ge = std::max(ge, -sub.east / 3600);
  }
  // An area across the antimeridian has east below west; 170 to -170 becomes 170 to 190, so the
  // interval keeps its order.
  double east = d.east < d.west ? d.east + 360 : d.east;
  const double s = std::max(d.south, gs), n = std::min(d.north, gn);
  const double w = std::max(d.west, gw);
  east = std::min(east, ge);
  if (!(s < n && w < east)) {
    check.where = "the grid " + g.gridFile + " does not cover the area of use";
    return check;
  }
  double worst = 0;
  std::string where;
  int compared = 0;
  QuietMessages quiet;
  // A tie keeps the earlier point, and a difference of zero writes no text. Passing kInf records a
  // failure, which also ends the sampling loop.
  auto note = [&](double diff, const char* direction, double lat, double lon) {
    if (diff <= worst) return;
    worst = diff;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.5f %.5f", lat, lon);
    where = "whole conversion through " + g.gridFile + " to " + g.targetDatum + ", " + direction + ", at " + buf;
  };
  for (int i = 1; i <= kSamples && std::isfinite(worst); ++i) {
    // The factors keep samples 2 % away from each edge. Bases 3 and 2 differ so that the two
    // coordinates do not move together: i = 1 gives 0.02 + 0.96 / 3 = 0.34 of the height and 0.5
    // of the width.
    const double lat = s + (n - s) * (0.02 + 0.96 * Radical(i, 3));
    const double lon = w + (east - w) * (0.02 + 0.96 * Radical(i, 2));
    PointRecord p = BlankPoint();
    p.latitude = lat * RadPerDeg;
    double lonRad = lon * RadPerDeg;
    NormAngle(lonRad, 0);
    p.longitude = lonRad;
    try {
      GeoToGrid(p, ours);
    } catch (const ArithmeticFault&) {
      note(kInf, "our projection faults", lat, lon);
      break;
    }
    // PROJ forward from the grid position.
    const NorthEast geographic = ProjForward(op.get(), in, out, {p.north, p.east});
    const double plat = geographic.north, plon = geographic.east;
    if (!std::isfinite(plat) || !std::isfinite(plon)) continue;  // outside PROJ's grid: nothing to compare
    ++compared;
    // Ours forward.
    PointRecord q = BlankPoint();
    // Just the grid position is copied, so our conversion cannot lean on the latitude and
    // longitude p already holds.
    q.east = p.east;
    q.north = p.north;
    PointRecord r = BlankPoint();
    try {
      if (!GridToGeo(q, ours, quiet).solved) {
        note(kInf, "forward (our inverse projection does not solve)", lat, lon);
        break;
      }
      TransformDatum(q, ours, r, target, HeightMode::Spheroidal);
    } catch (const OutsideGrid&) {
      note(kInf, "forward (our grid shift finds the point outside the grid)", lat, lon);
      break;
    } catch (const ArithmeticFault&) {
      note(kInf, "forward (our datum shift faults)", lat, lon);
      break;
    }
    note(GroundDistance(plat, plon, r.latitude, r.longitude, g.targetSemiMajorAxis), "forward", lat, lon);
    // Ours inverse from PROJ's target position.
    PointRecord t = BlankPoint();
    // The way back starts from PROJ's position and not from r; a round trip through our own result
    // could cancel an error made in both directions.
    t.latitude = plat;
    double tl = plon;
    NormAngle(tl, 0);
    t.longitude = tl;
    PointRecord u = BlankPoint();
    try {
      TransformDatum(t, target, u, ours, HeightMode::Spheroidal);
      GeoToGrid(u, ours);
    } catch (const OutsideGrid&) {
      note(kInf, "inverse (our grid shift finds the point outside the grid)", lat, lon);
      break;
    } catch (const ArithmeticFault&) {
      note(kInf, "inverse (our datum shift or projection faults)", lat, lon);
      break;
    }
    note(std::hypot(u.east - p.east, u.north - p.north), "inverse", lat, lon);
  }
  // Without this, a run in which PROJ converted no sample would leave worst at 0 and look like
  // perfect agreement. An infinite worst already has its own reason and keeps it.
  if (compared == 0 && std::isfinite(worst)) {
    worst = kInf;
    where = "PROJ converts none of the sample points through " + g.gridFile;
  }
  check.worst = worst;
  check.where = where;
  return check;
}

}  // namespace zomerak::epsg
