/*
 * Turns a stored grid attachment, or a geoid model's name, and its loaded grid into the constant
 * shared records that the datum step computes with. Units are converted and the failure text is
 * composed here, when the record is made.
 */
#include "conversion/datum_grid.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/angles.h"

namespace zomerak {

std::shared_ptr<const DatumGrid> MakeDatumGrid(const GridAttachment& attachment,
                                               std::shared_ptr<const Ntv2Grid> grid) {
  const double a = attachment.targetSemiMajorAxis;
  const double inverseF = attachment.targetInverseFlattening;
  const double scale = attachment.targetToWgs84[6] * 1e-6 + 1;
  // Each test negates the valid condition, so a NaN, for which every comparison is false, is
  // refused as well.
  if (!(a > 0 && std::isfinite(a)) || !(inverseF > 1 && std::isfinite(inverseF)) || !(scale > 0)) {
    throw std::invalid_argument("the target datum of grid " + attachment.gridFile + " has no valid spheroid");
  }
  auto d = std::make_shared<DatumGrid>();
  d->attachment = attachment;
  d->grid = std::move(grid);
  SpheroidConstants& t = d->target;
  t.semiMajorAxis = a;
  t.flattening = 1 / inverseF;
  // e^2 = 2f - f^2: an inverse flattening of 298.257 gives f = 0.00335281 and e^2 = 0.00669439.
  t.eccentricitySquared = (2 - t.flattening) * t.flattening;
  t.eccentricity = std::sqrt(t.eccentricitySquared);
  for (int i = 0; i < 3; ++i) t.toWgs84[i] = attachment.targetToWgs84[i];
  for (int i = 3; i < 6; ++i) t.toWgs84[i] = attachment.targetToWgs84[i] * RadPerSec;
  t.toWgs84[6] = scale;
  d->outsideReason = "failed: outside the datum grid " + attachment.gridFile;
  return d;
}

std::shared_ptr<const GeoidModel> MakeGeoidModel(const std::string& name, std::shared_ptr<const GtxGrid> grid) {
  auto m = std::make_shared<GeoidModel>();
  m->name = name;
  m->grid = std::move(grid);
  m->outsideReason = "failed: outside the geoid model " + name;
  return m;
}

}  // namespace zomerak
