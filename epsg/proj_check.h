// The check of an imported system against PROJ: our records, prepared as a
// conversion prepares them, project a few points of the area of use forward
// and back, and PROJ's conversion of the same system says where they belong.
#pragma once

#include <proj.h>

#include "epsg/epsg_catalogue.h"

namespace zomerak::epsg {

// Sets d.worstDifference (metres) and d.worstAt from the centre and corners
// of d's area of use (a hair inside it): our forward projection against
// PROJ's conversion of crs from base, and our inverse of PROJ's grid position
// as a ground distance. pmRadians is base's prime meridian east of Greenwich.
// Infinite when our preparation refuses d.map, our projection faults or does
// not solve, or PROJ projects none of the points; d.worstAt then says which.
void CheckAgainstProj(PJ_CONTEXT* ctx, const PJ* crs, const PJ* base, Definition& d, double pmRadians);

}  // namespace zomerak::epsg
