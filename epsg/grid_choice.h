// The datum grid an imported system takes: among EPSG's NTv2
// transformations of its datum whose grid file is installed, the best one
// to a datum that EPSG ties to WGS 84 by a null or Helmert-family
// transformation.
#pragma once

#include <proj.h>

#include <optional>
#include <string>
#include <vector>

#include "conversion/datum_grid.h"
#include "epsg/epsg_catalogue.h"
#include "epsg/grid_links.h"

namespace zomerak::epsg {

struct GridChoice {
  GridLink link;
  GridAttachment attachment;  // the file name as found, the target's name, spheroid and parameters
  DatumShift targetShift;     // the target's own shift to WGS 84, as ChooseDatumShift gives it
  // "EPSG:15958 RGF93 v1 to NTF (2), NTv2 grid ntf_r93.gsb used backwards,
  // 1 m; RGF93 v1 to WGS 84: zero (EPSG:1671)"
  std::string description;
};

// The grid for the datum of geographic system baseCode (an EPSG code),
// found in folders. Ranked by the grid's accuracy (unknown last), then a
// target other than WGS 84 itself (the datum the grid was made for), then
// the earliest target system and transformation by code. The target's
// transformation to WGS 84 is chosen over area's area of use (degrees).
// Nothing when no installed grid leads to a datum tied to WGS 84. The
// target's numbers are rounded as EPSG gives them (SourceDecimal).
std::optional<GridChoice> ChooseDatumGrid(PJ_CONTEXT* ctx, const PJ* wgs84, int baseCode, const Definition& area,
                                          const std::vector<std::string>& folders);

}  // namespace zomerak::epsg
