// Choosing an imported system's datum shift among the transformations PROJ's
// EPSG dataset holds, and turning its parameters into the position-vector
// form our spheroid records keep.
#include "epsg/datum_shift.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "core/angles.h"
#include "epsg/proj_objects.h"

namespace zomerak::epsg {
namespace {

// EPSG parameter codes of the Helmert family, and the longitude rotation
// between prime meridians.
enum Param : int {
  kLongitudeRotation = 9601,
  kTranslationX = 8605,
  kRotationX = 8608,
};

// Helmert-family method codes: geocentric translations, position vector and
// coordinate frame, in their geocentric, geog2D and geog3D domains.
enum class HelmertForm { Translations, PositionVector, CoordinateFrame, None };

HelmertForm FormOf(int method) {
  switch (method) {
    case 9603: case 1031: case 1035:
      return HelmertForm::Translations;
    case 9606: case 1033: case 1037:
      return HelmertForm::PositionVector;
    case 9607: case 1032: case 1038:
      return HelmertForm::CoordinateFrame;
    default:
      return HelmertForm::None;
  }
}

const char* FormName(HelmertForm form) {
  switch (form) {
    case HelmertForm::Translations: return "geocentric translations";
    case HelmertForm::PositionVector: return "position vector";
    case HelmertForm::CoordinateFrame: return "coordinate frame";
    case HelmertForm::None: return "";
  }
  return "";
}

// The seven Helmert values in SI units, rotations and scale zero for
// geocentric translations; nullopt when a parameter is missing.
std::optional<std::array<double, 7>> HelmertValues(const Parameters& p, HelmertForm form) {
  std::array<double, 7> si{};
  const int n = form == HelmertForm::Translations ? 3 : 7;
  for (int k = 0; k < n; ++k) {
    const auto it = p.find(k < 3 ? kTranslationX + k : kRotationX + (k - 3));
    if (it == p.end()) return std::nullopt;
    si[k] = it->second;
  }
  return si;
}

std::string Metres(double m) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g m", m);
  return buf;
}

}  // namespace

std::optional<std::array<double, 7>> PositionVectorParameters(int methodCode,
                                                              const std::array<double, 7>& si) {
  const HelmertForm form = FormOf(methodCode);
  if (form == HelmertForm::None) return std::nullopt;
  std::array<double, 7> pv{si[0], si[1], si[2], 0, 0, 0, 0};
  if (form != HelmertForm::Translations) {
    // Coordinate-frame rotations are the position-vector ones with the sign
    // reversed (the same rotation seen as turning the axes, not the point).
    const double sign = form == HelmertForm::CoordinateFrame ? -1 : 1;
    for (int i = 3; i < 6; ++i) pv[i] = sign * si[i] / RadPerSec;
    pv[6] = si[6] * 1e6;
  }
  return pv;
}

std::string ChooseDatumShift(PJ_CONTEXT* ctx, const PJ* wgs84, const PJ* base, const Definition& d,
                             BuildOptions options, DatumShift& shift) {
  if (proj_is_equivalent_to_with_ctx(ctx, base, wgs84, PJ_COMP_EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS)) {
    shift.kind = ShiftKind::Wgs84Itself;
    shift.description = "the datum is WGS 84: no shift";
    shift.accuracy = 0;
    return {};
  }
  PJ_OPERATION_FACTORY_CONTEXT* factory = proj_create_operation_factory_context(ctx, "EPSG");
  proj_operation_factory_context_set_area_of_interest(ctx, factory, d.west, d.south, d.east, d.north);
  proj_operation_factory_context_set_spatial_criterion(ctx, factory,
                                                       PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
  proj_operation_factory_context_set_grid_availability_use(ctx, factory, PROJ_GRID_AVAILABILITY_IGNORED);
  proj_operation_factory_context_set_allow_ballpark_transformations(ctx, factory, 0);
  proj_operation_factory_context_set_allow_use_intermediate_crs(ctx, factory, PROJ_INTERMEDIATE_CRS_USE_NEVER);
  ListPtr ops(proj_create_operations(ctx, base, wgs84, factory));
  proj_operation_factory_context_destroy(factory);

  const int count = ops ? proj_list_get_count(ops.get()) : 0;
  std::vector<std::string> others;
  bool found = false;
  double bestAccuracy = std::numeric_limits<double>::infinity();
  for (int i = 0; i < count; ++i) {
    PjPtr op(proj_list_get(ctx, ops.get(), i));
    if (!op) continue;
    const std::string opName = Str(proj_get_name(op.get()));
    const double accuracy = proj_coordoperation_get_accuracy(ctx, op.get());
    const char* opCode = proj_get_id_code(op.get(), 0);
    // A datum with a prime meridian other than Greenwich reaches WGS 84
    // through a longitude rotation and then the Helmert transformation; our
    // records already hold Greenwich longitudes, so the Helmert step alone
    // is the shift.
    if (proj_get_type(op.get()) == PJ_TYPE_CONCATENATED_OPERATION) {
      PjPtr helmert;
      bool plain = true;
      const int steps = proj_concatoperation_get_step_count(ctx, op.get());
      for (int k = 0; k < steps; ++k) {
        PjPtr step(proj_concatoperation_get_step(ctx, op.get(), k));
        const char* stepMethod = nullptr;
        if (!step) { plain = false; break; }
        proj_coordoperation_get_method_info(ctx, step.get(), nullptr, nullptr, &stepMethod);
        if (ToInt(stepMethod) == kLongitudeRotation) continue;
        if (helmert || FormOf(ToInt(stepMethod)) == HelmertForm::None) { plain = false; break; }
        helmert = std::move(step);
      }
      if (!plain || !helmert) {
        if (others.size() < 3) others.push_back(opName);
        continue;
      }
      op = std::move(helmert);
    }
    const char* methodCode = nullptr;
    const char* methodName = nullptr;
    proj_coordoperation_get_method_info(ctx, op.get(), &methodName, nullptr, &methodCode);
    const int method = ToInt(methodCode);
    const HelmertForm form = FormOf(method);
    if (form == HelmertForm::None || proj_get_type(op.get()) != PJ_TYPE_TRANSFORMATION) {
      if (others.size() < 3) others.push_back(opName);
      continue;
    }
    const double rank = accuracy >= 0 ? accuracy : 1e9;  // unknown accuracy last
    if (found && rank >= bestAccuracy) continue;
    const auto si = HelmertValues(ReadParameters(ctx, op.get()), form);
    if (!si) continue;  // not the usual parameter set
    std::array<double, 7> pv = *PositionVectorParameters(method, *si);
    // An operation PROJ found in the other direction (WGS 84 to ours) has
    // the parameters of that direction: reverse them, as our small-angle
    // reverse shift does.
    PjPtr source(proj_get_source_crs(ctx, op.get()));
    const bool reversed =
        source && proj_is_equivalent_to_with_ctx(ctx, source.get(), wgs84, PJ_COMP_EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS);
    if (reversed) {
      for (double& v : pv) v = -v;
    }
    shift.toWgs84 = pv;
    shift.kind = ShiftKind::Helmert;
    shift.accuracy = accuracy;
    shift.operationCode = ToInt(opCode);
    shift.description = (opCode ? "EPSG:" + std::string(opCode) + " " : std::string()) + opName + ", " +
                        FormName(form) + (accuracy >= 0 ? ", " + Metres(accuracy) : std::string());
    bestAccuracy = rank;
    found = true;
  }
  if (found) return {};
  std::string why = others.empty() ? "EPSG has no transformation of its datum to WGS 84"
                                   : "EPSG has only grid-based or other non-Helmert transformations "
                                     "of its datum to WGS 84 (" +
                                         others.front() + (others.size() > 1 ? ", ..." : "") + ")";
  if (!options.allowNoShift) return why + "; a zero shift is taken only on request";
  shift.toWgs84 = {};
  shift.kind = ShiftKind::NoneAllowed;
  shift.accuracy = -1;
  shift.description = "no datum shift, taken on request: " + why;
  return {};
}

}  // namespace zomerak::epsg
