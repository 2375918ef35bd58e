/*
 * Picks the datum grid for an imported system by ranking the installed links and taking the first
 * whose target datum can be fully described. ChooseDatumGrid gets the links from
 * InstalledGridLinks, sorts them, and for each one needs a geographic target, its ellipsoid and a
 * shift to WGS 84; a link that fails any of these gives way to the next. The winner's numbers are
 * rounded and copied into the attachment, and TargetText finishes the line for people.
 */
#include "epsg/grid_choice.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "epsg/datum_shift.h"
#include "epsg/proj_objects.h"

namespace zomerak::epsg {
namespace {

constexpr int kWgs84 = 4326;

std::string Metres(double m) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g m", m);
  return buf;
}

// The target's part of the description: "RGF93 v1 to WGS 84: zero
// (EPSG:1671)", or the transformation's own description.
std::string TargetText(const std::string& targetName, const DatumShift& shift) {
  if (shift.kind == ShiftKind::Wgs84Itself) return "the target is WGS 84";
  const bool zero = std::all_of(shift.toWgs84.begin(), shift.toWgs84.end(), [](double v) { return v == 0; });
  if (zero) {
    return targetName + " to WGS 84: zero" +
           (shift.operationCode != 0 ? " (EPSG:" + std::to_string(shift.operationCode) + ")" : std::string());
  }
  return targetName + " to WGS 84: " + shift.description;
}

}  // namespace

std::optional<GridChoice> ChooseDatumGrid(PJ_CONTEXT* ctx, const PJ* wgs84, int baseCode, const Definition& area,
                                          const std::vector<std::string>& folders) {
  std::vector<GridLink> links = InstalledGridLinks(ctx, baseCode, folders);
  auto key = [](const GridLink& l) {
    // False sorts before true, so at an equal 1 m a link to 4326 comes after one to 4807, although
    // its code is lower.
    return std::make_tuple(l.accuracy >= 0 ? l.accuracy : 1e9, l.toCrs == kWgs84, l.toCrs, l.operationCode);
  };
  std::sort(links.begin(), links.end(), [&](const GridLink& a, const GridLink& b) { return key(a) < key(b); });
  for (const GridLink& link : links) {
    PjPtr target(proj_create_from_database(ctx, "EPSG", std::to_string(link.toCrs).c_str(), PJ_CATEGORY_CRS, 0,
                                           nullptr));
    if (!target) continue;
    const PJ_TYPE type = proj_get_type(target.get());
    if (type != PJ_TYPE_GEOGRAPHIC_2D_CRS && type != PJ_TYPE_GEOGRAPHIC_3D_CRS) continue;
    PjPtr ellipsoid(proj_get_ellipsoid(ctx, target.get()));
    double a = 0, b = 0, invf = 0;
    int computed = 0;
    // PROJ reports an inverse flattening of 0 for a sphere, which the last test refuses; written
    // as a negation, it refuses NaN too.
    if (!ellipsoid || !proj_ellipsoid_get_parameters(ctx, ellipsoid.get(), &a, &b, &computed, &invf) ||
        !(invf > 1)) {
      continue;
    }
    GridChoice choice;
    // A non-empty return counts as a refusal and moves on to the next link.
    if (!ChooseDatumShift(ctx, wgs84, target.get(), area, BuildOptions{}, choice.targetShift).empty()) continue;
    // Rounding comes first because both the attachment and the zero test in TargetText read these
    // values.
    for (double& v : choice.targetShift.toWgs84) v = SourceDecimal(v);
    choice.link = link;
    const std::string targetName = Str(proj_get_name(target.get()));
    GridAttachment& g = choice.attachment;
    g.gridFile = link.fileName;
    g.targetDatum = targetName;
    g.targetSemiMajorAxis = SourceDecimal(a);
    g.targetInverseFlattening = SourceDecimal(invf);
    g.targetToWgs84 = choice.targetShift.toWgs84;
    choice.description = "EPSG:" + std::to_string(link.operationCode) + " " + link.operationName + ", NTv2 grid " +
                         link.fileName + (link.backwards ? " used backwards" : "") +
                         (link.accuracy >= 0 ? ", " + Metres(link.accuracy) : std::string()) + "; " +
                         TargetText(targetName, choice.targetShift);
    return choice;
  }
  return std::nullopt;
}

}  // namespace zomerak::epsg
