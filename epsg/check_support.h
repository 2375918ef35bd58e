// What the two checks against PROJ share: PROJ's forward step fed and read
// in our axis order and units, and the ground distance of two positions.
#pragma once

#include <proj.h>

#include "epsg/proj_objects.h"

namespace zomerak::epsg {

// A position in our order and SI units: latitude (radians) or northing
// (metres) first, then longitude or easting.
struct NorthEast {
  double north = 0, east = 0;
};

// position through op forward: given in the axes of op's source (in), taken
// in the axes of its target (out), each in its own order and unit. Not
// finite outside op's domain (a point off its grid, a projection's edge).
NorthEast ProjForward(PJ* op, const Axes& in, const Axes& out, NorthEast position);

// Ground distance (metres) between two positions close together (radians),
// on a sphere of radius a (metres): the longitude difference is taken the
// short way round.
double GroundDistance(double lat1, double lon1, double lat2, double lon2, double a);

}  // namespace zomerak::epsg
