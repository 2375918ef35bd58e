// The check of an imported system that takes a datum grid: the whole
// conversion, from the system's grid positions through our projection and
// the grid to latitude and longitude on the grid's target datum and back,
// against PROJ's own pipeline for the same transformation with the grid
// file we found named by its full path.
#pragma once

#include <proj.h>

#include <string>

#include "epsg/epsg_catalogue.h"
#include "epsg/grid_choice.h"

namespace zomerak::epsg {

struct GridCheck {
  double worst = 0;   // metres; infinite when the check cannot run or a point fails
  std::string where;  // the point and direction of the worst difference, or why none
};

// Over held-out points spread in d's area of use where the grid covers it
// (a quasi-random sequence, so no point falls on the grid's nodes): forward,
// our grid position -> target latitude, longitude against PROJ's, as a
// ground distance; inverse, PROJ's target position carried back to our grid
// position against the point's. d.map and d.spheroid are prepared as a
// conversion prepares them and carry choice.attachment's grid, read from
// choice.link.path's folder list (folders).
GridCheck CheckGridAgainstProj(PJ_CONTEXT* ctx, const PJ* crs, const Definition& d, const GridChoice& choice,
                               const std::vector<std::string>& folders);

}  // namespace zomerak::epsg
