// The datum shift of an imported system: the Helmert-family transformation
// of its datum to WGS 84 that EPSG gives with the best accuracy over the
// system's area of use, in our position-vector form.
#pragma once

#include <proj.h>

#include <string>

#include "epsg/epsg_catalogue.h"

namespace zomerak::epsg {

// Fills shift with the transformation of base (a geographic system) to wgs84
// (EPSG:4326) over d's area of use, or a zero shift when base is WGS 84
// itself or, on options.allowNoShift, when EPSG has no Helmert-family
// transformation for it. Returns empty, or why there is no shift to take
// (shift then unchanged).
std::string ChooseDatumShift(PJ_CONTEXT* ctx, const PJ* wgs84, const PJ* base, const Definition& d,
                             BuildOptions options, DatumShift& shift);

}  // namespace zomerak::epsg
