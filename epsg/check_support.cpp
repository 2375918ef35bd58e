/*
 * Converts single points through PROJ and measures short distances on a sphere, so that two
 * results for one position can be compared in metres.
 */
#include "epsg/check_support.h"

#include <cmath>

#include "core/angles.h"

namespace zomerak::epsg {

NorthEast ProjForward(PJ* op, const Axes& in, const Axes& out, NorthEast position) {
  const double n = position.north / in.unit, e = position.east / in.unit;
  PJ_COORD c = proj_coord(in.firstIsNorth ? n : e, in.firstIsNorth ? e : n, 0, 0);
  c = proj_trans(op, PJ_FWD, c);
  return {(out.firstIsNorth ? c.v[0] : c.v[1]) * out.unit, (out.firstIsNorth ? c.v[1] : c.v[0]) * out.unit};
}

double GroundDistance(double lat1, double lon1, double lat2, double lon2, double a) {
  double dl = lon2 - lon1;
  while (dl > Pi) dl -= TwoPi;
  while (dl < -Pi) dl += TwoPi;
  // The cosine narrows the east-west leg: at 60 degrees latitude it counts half.
  return std::hypot((lat2 - lat1) * a, dl * a * std::cos((lat1 + lat2) / 2));
}

}  // namespace zomerak::epsg
