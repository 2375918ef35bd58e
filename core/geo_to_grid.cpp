// GeoToGrid: the forward projection dispatch, and the direct inverses'.
#include "core/fault.h"
#include "core/forward_formulas.h"

namespace zomerak {
namespace kernel {

bool Forward(double phi, double lambda, const MapSystem& m, GridXY& out) {
  switch (m.projection) {
    case kTransverseMercator: out = TransverseMercator(phi, lambda, m); return true;
    case kMercator: out = Mercator(phi, lambda, m); return true;
    case kLambertConic1:
    case kLambertConic2: out = LambertConic(phi, lambda, m); return true;
    case kCassiniSoldner: out = CassiniSoldner(phi, lambda, m); return true;
    case kStereographic:
    case kGnomic: out = StereographicOrGnomic(phi, lambda, m); return true;
    case kSkewOrthomorphic: out = SkewOrthomorphic(phi, lambda, m); return true;
    case kNewZealandMapGrid: out = NewZealandMapGrid(phi, lambda, m); return true;
    default: return false;
  }
}

bool InverseWithCheck(double east, double north, const MapSystem& m, GeoPoint& out, GridXY& check) {
  switch (m.projection) {
    case kTransverseMercator: out = TransverseMercatorInverse(east, north, m, check); return true;
    case kMercator: out = MercatorInverse(east, north, m, check); return true;
    case kLambertConic1:
    case kLambertConic2: out = LambertConicInverse(east, north, m, check); return true;
    case kCassiniSoldner: out = CassiniSoldnerInverse(east, north, m, check); return true;
    case kStereographic:
    case kGnomic: out = StereographicOrGnomicInverse(east, north, m, check); return true;
    case kSkewOrthomorphic: out = SkewOrthomorphicInverse(east, north, m, check); return true;
    case kNewZealandMapGrid: out = NewZealandMapGridInverse(east, north, m, check); return true;
    default: return false;
  }
}

}  // namespace kernel

void GeoToGrid(PointRecord& point, const MapSystem& map) {
  FaultGuard guard;
  kernel::GridXY xy;
  if (!kernel::Forward(point.latitude, point.longitude, map, xy)) return;
  guard.Check(xy.east, xy.north);
  point.east = xy.east;
  point.north = xy.north;
}

}  // namespace zomerak
