// GeoToGrid: the forward projection, and the direct inverses', through the
// system's row of the projection table.
#include "core/fault.h"
#include "core/forward_formulas.h"

namespace zomerak {
namespace kernel {

bool Forward(double phi, double lambda, const PreparedSystem& p, GridXY& out) {
  if (p.kernels == nullptr) return false;
  out = p.kernels->forward(phi, lambda, p);
  return true;
}

bool InverseWithCheck(double east, double north, const PreparedSystem& p, GeoPoint& out, GridXY& check) {
  if (p.kernels == nullptr) return false;
  out = p.kernels->inverse(east, north, p, check);
  return true;
}

}  // namespace kernel

void GeoToGrid(PointRecord& point, const PreparedSystem& map) {
  FaultGuard guard;
  kernel::GridXY xy;
  if (!kernel::Forward(point.latitude, point.longitude, map, xy)) return;
  guard.Check(xy.east, xy.north);
  point.east = xy.east;
  point.north = xy.north;
}

}  // namespace zomerak
