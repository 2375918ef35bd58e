// A spheroid entry's datum grid: an NTv2 grid that takes the entry's datum
// to a target datum, the target's spheroid and its seven parameters to
// WGS-84; and the geoid models that heights may be measured from. What the
// companion of the configuration stores (GridAttachment) and what a run
// computes with once the grid is read (DatumGrid, GeoidModel).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/gtx_grid.h"
#include "conversion/ntv2_grid.h"
#include "core/prepared_system.h"

namespace zomerak {

// A datum grid as it is stored for a spheroid entry.
struct GridAttachment {
  std::string gridFile;     // the grid's file name, no folder ("ntf_r93.gsb")
  std::string targetDatum;  // the target datum's name, for people ("RGF93"); may be empty
  double targetSemiMajorAxis = 0;      // a of the target's spheroid, metres
  double targetInverseFlattening = 0;  // 1/f of the target's spheroid
  // The target's shift to WGS-84 in a spheroid entry's units: dX, dY, dZ
  // metres, rX, rY, rZ arc-seconds (position vector), scale ppm.
  std::array<double, 7> targetToWgs84{};

  bool operator==(const GridAttachment&) const = default;
};

// A datum grid ready for computation, shared read-only by every system and
// point of a run.
struct DatumGrid {
  GridAttachment attachment;
  std::shared_ptr<const Ntv2Grid> grid;
  // The target's spheroid (a, f, e, e^2) and its toWgs84 in working units
  // (metres, radians, factor 1 + ppm 1e-6); the series are not set.
  SpheroidConstants target;
  // The failure of a point the grid does not cover, for a data file's report.
  std::string outsideReason;  // "failed: outside the datum grid ntf_r93.gsb"
};

// The grid prepared for computation. Throws std::invalid_argument for a
// target spheroid that is no spheroid (a <= 0, 1/f <= 1) or a scale
// giving a factor <= 0.
std::shared_ptr<const DatumGrid> MakeDatumGrid(const GridAttachment& attachment,
                                               std::shared_ptr<const Ntv2Grid> grid);

// A geoid model: heights above it are H = h - N, with h the WGS-84
// spheroidal height and N the model's value (metres) at the point's WGS-84
// latitude and longitude.
struct GeoidModel {
  std::string name;  // as chosen ("egm96_15")
  std::shared_ptr<const GtxGrid> grid;
  std::string outsideReason;  // "failed: outside the geoid model egm96_15"
};

// The model named name (a bare name gains ".gtx" to find its file) on its
// loaded grid.
std::shared_ptr<const GeoidModel> MakeGeoidModel(const std::string& name, std::shared_ptr<const GtxGrid> grid);

// How every outsideReason starts.
inline constexpr std::string_view kFailedPrefix = "failed: ";

// Thrown by the datum step for a point that a datum grid or a geoid model
// does not cover: reason is the grid's outsideReason, which lives as long as
// the grid.
struct OutsideGrid {
  std::string_view reason;
};

}  // namespace zomerak
