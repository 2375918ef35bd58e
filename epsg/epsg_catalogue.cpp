// Reading projected systems from PROJ's EPSG dataset into our records: the
// search over the dataset's list of projected systems, and the reading of
// one system (its area of use, axes, ellipsoid and prime meridian) on which
// the method mapping, the choice of the datum shift and the check against
// PROJ build.
#include "epsg/epsg_catalogue.h"

#include <proj.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/message_service.h"
#include "conversion/grid_search.h"
#include "epsg/datum_shift.h"
#include "epsg/grid_check.h"
#include "epsg/grid_choice.h"
#include "epsg/method_mapping.h"
#include "epsg/proj_check.h"
#include "epsg/proj_objects.h"

namespace zomerak::epsg {
namespace {

// A definition refused, and why.
Outcome Refused(std::string why) {
  Outcome outcome;
  outcome.refusal = std::move(why);
  return outcome;
}

// The installed grid for base's datum, whose own shift to WGS 84 (zero
// when EPSG has none) is own; nothing when base is WGS 84 or a datum EPSG
// holds equal to WGS 84 (a grid from such a datum leads away from WGS 84).
std::optional<GridChoice> ChooseGrid(PJ_CONTEXT* ctx, const PJ* wgs84, const PJ* base, const DatumShift& own,
                                     const Definition& d, const std::vector<std::string>& folders) {
  const int baseCode = ToInt(proj_get_id_code(base, 0));
  const bool zero = std::all_of(own.toWgs84.begin(), own.toWgs84.end(), [](double v) { return v == 0; });
  // A base code of 0 gives no grid either. The zero test is tied to Helmert because NoneAllowed
  // holds zeros too, and there a grid is still worth looking for.
  if (baseCode == 0 || own.kind == ShiftKind::Wgs84Itself || (own.kind == ShiftKind::Helmert && zero)) {
    return std::nullopt;
  }
  return ChooseDatumGrid(ctx, wgs84, baseCode, d, folders);
}

}  // namespace

// Owns the PROJ context and what is kept between calls: the WGS 84 object used in the datum
// comparisons, and the list that Search fills once and then reuses.
struct Catalogue::Impl {
  PJ_CONTEXT* ctx = nullptr;
  PjPtr wgs84;
  std::vector<std::string> gridFolders;  // where datum grids are looked for
  std::vector<Candidate> all;  // every projected system, read on the first search
  bool listed = false;

  ~Impl() {
    // Member destructors run only after this body, so wgs84 is released by hand while the context
    // it was created in still exists.
    wgs84.reset();
    if (ctx) proj_context_destroy(ctx);
  }

  void List();
};

// Both throws come after impl_ is constructed, so its destructor still releases the context when
// the constructor fails.
Catalogue::Catalogue(const std::string& appFolder) : impl_(std::make_unique<Impl>()) {
  impl_->gridFolders = GridFolders(appFolder);
  impl_->ctx = proj_context_create();
  if (!impl_->ctx) throw std::runtime_error("PROJ cannot start");
  proj_log_level(impl_->ctx, PJ_LOG_NONE);
  impl_->wgs84.reset(proj_create_from_database(impl_->ctx, "EPSG", "4326", PJ_CATEGORY_CRS, 0, nullptr));
  if (!impl_->wgs84) throw std::runtime_error("PROJ's EPSG dataset cannot be read (proj-data installed?)");
}

// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
Catalogue::~Catalogue() = default;

// Reads the dataset's projected systems into all on the first call and returns at once on later
// ones. The status set here is provisional: Search derives the final one from it and the method.
void Catalogue::Impl::List() {
  if (listed) return;
  PROJ_CRS_LIST_PARAMETERS* params = proj_get_crs_list_parameters_create();
  const PJ_TYPE types[] = {PJ_TYPE_PROJECTED_CRS};
  params->types = types;
  params->typesCount = 1;
  // Deprecated systems are kept in the list so that a search by code can find them and say so; the
  // word search skips them.
  params->allow_deprecated = 1;
  int count = 0;
  PROJ_CRS_INFO** list = proj_get_crs_info_list_from_database(ctx, "EPSG", params, &count);
  proj_get_crs_list_parameters_destroy(params);
  for (int i = 0; list && i < count; ++i) {
    const PROJ_CRS_INFO* info = list[i];
    Candidate c;
    c.code = ToInt(info->code);
    c.name = Str(info->name);
    c.method = Str(info->projection_method_name);
    c.area = Str(info->area_name);
    c.supported = !info->deprecated;  // refined below from the method
    c.status = info->deprecated ? "deprecated" : "";
    all.push_back(std::move(c));
  }
  proj_crs_info_list_destroy(list);
  // The lookup by code in Search is a binary search and needs this order; the word search also
  // gets its rows in code order from it.
  std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) { return a.code < b.code; });
  listed = true;
}

std::vector<Candidate> Catalogue::Search(std::string_view words, std::size_t limit) {
  impl_->List();
  std::vector<Candidate> out;
  // Works on a copy, so the entries in all keep the raw "deprecated" status that the word search
  // tests.
  auto finish = [](Candidate c) {
    if (c.status == "deprecated") {
      c.supported = false;
      c.status = "deprecated by EPSG";
    } else if (SupportedMethodName(c.method)) {
      c.supported = true;
      c.status = "ok";
    } else {
      c.supported = false;
      c.status = "method " + (c.method.empty() ? std::string("unknown") : c.method) + " not supported";
    }
    return c;
  };
  // Text that parses as a code is never tried as words: an unknown code gives an empty result.
  if (const auto code = ParseEpsgCode(words)) {
    const auto it = std::lower_bound(impl_->all.begin(), impl_->all.end(), *code,
                                     [](const Candidate& c, int v) { return c.code < v; });
    if (it != impl_->all.end() && it->code == *code) out.push_back(finish(*it));
    return out;
  }
  std::vector<std::string> terms;
  {
    // Splits at spaces, with runs of them counting as one: " utm  31n" gives "utm" and "31n".
    // Trailing spaces leave i and j both at the end, so no empty term is added.
    const std::string lower = Lower(words);
    std::size_t i = 0;
    while (i < lower.size()) {
      while (i < lower.size() && lower[i] == ' ') ++i;
      std::size_t j = lower.find(' ', i);
      if (j == std::string::npos) j = lower.size();
      if (j > i) terms.push_back(lower.substr(i, j - i));
      i = j;
    }
  }
  // With no terms the all_of below would be true for every system.
  if (terms.empty()) return out;
  for (const Candidate& c : impl_->all) {
    if (c.status == "deprecated") continue;
    // Terms hold no spaces, so the separator keeps one from matching across the end of the name
    // and the start of the area.
    const std::string text = Lower(c.name) + " | " + Lower(c.area);
    const bool all = std::all_of(terms.begin(), terms.end(),
                                 [&](const std::string& t) { return text.find(t) != std::string::npos; });
    if (!all) continue;
    out.push_back(finish(c));
    if (out.size() >= limit) break;
  }
  return out;
}

// Fills d step by step and returns a refusal at the first step that fails, so a partly filled
// definition never leaves. The order matters: the area of use comes before the datum shift, which
// is chosen over it, and the records are complete and rounded before they are compared with PROJ.
Outcome Catalogue::Build(int code, BuildOptions options) {
  PJ_CONTEXT* ctx = impl_->ctx;
  const std::string id = "EPSG:" + std::to_string(code);
  PjPtr crs(proj_create_from_database(ctx, "EPSG", std::to_string(code).c_str(), PJ_CATEGORY_CRS, 0, nullptr));
  // The CRS category also covers geographic, vertical and other systems, so a code that exists may
  // still be of the wrong type; the two cases get different texts but the same flag.
  if (!crs || proj_get_type(crs.get()) != PJ_TYPE_PROJECTED_CRS) {
    Outcome o = Refused(!crs ? id + " is not a system in PROJ's EPSG dataset"
                             : id + " (" + Str(proj_get_name(crs.get())) + ") is not a projected system");
    o.notProjectedSystem = true;
    return o;
  }
  Definition d;
  d.code = code;
  d.name = Str(proj_get_name(crs.get()));
  const char* areaName = nullptr;
  if (!proj_get_area_of_use(ctx, crs.get(), &d.west, &d.south, &d.east, &d.north, &areaName)) {
    return Refused(id + " has no area of use to check it on");
  }
  d.area = Str(areaName);
  PjPtr conversion(proj_crs_get_coordoperation(ctx, crs.get()));
  const char* methodName = nullptr;
  const char* methodCode = nullptr;
  if (!conversion || !proj_coordoperation_get_method_info(ctx, conversion.get(), &methodName, nullptr, &methodCode)) {
    return Refused(id + ": its projection cannot be read");
  }
  d.method = Str(methodName);
  const int method = ToInt(methodCode);
  if (!SupportedMethod(method)) {
    return Refused(id + ": method " + d.method + " not supported");
  }
  const Axes axes = ReadAxes(ctx, crs.get());
  // The axes are read here only to refuse those that cannot be handled; the checks below are given
  // crs itself.
  if (!axes.ok) {
    return Refused(id + ": " + axes.why);
  }
  PjPtr base(proj_crs_get_geodetic_crs(ctx, crs.get()));
  const PJ_TYPE baseType = base ? proj_get_type(base.get()) : PJ_TYPE_UNKNOWN;
  if (baseType != PJ_TYPE_GEOGRAPHIC_2D_CRS && baseType != PJ_TYPE_GEOGRAPHIC_3D_CRS) {
    return Refused(id + ": its base is not a geographic system");
  }
  PjPtr ellipsoid(proj_get_ellipsoid(ctx, base.get()));
  double a = 0, b = 0, invf = 0;
  int computed = 0;
  if (!ellipsoid || !proj_ellipsoid_get_parameters(ctx, ellipsoid.get(), &a, &b, &computed, &invf)) {
    return Refused(id + ": its ellipsoid cannot be read");
  }
  // Written as a negation so that a NaN is refused along with zero.
  if (!(invf > 0)) {
    return Refused(id + ": a sphere (" + Str(proj_get_name(ellipsoid.get())) + ") is not supported");
  }
  PjPtr pm(proj_get_prime_meridian(ctx, base.get()));
  double pmLon = 0, pmFactor = 1;
  if (pm) proj_prime_meridian_get_parameters(ctx, pm.get(), &pmLon, &pmFactor, nullptr);
  // The factor turns the meridian's own unit into radians: Paris, 2.5969213 grads times pi/200,
  // gives about 0.0407923. Without a prime meridian object the result is 0, Greenwich.
  const double pmRadians = pmLon * pmFactor;

  // The map system.
  MapSystem& m = d.map;
  m = BlankMapSystem();
  SetText(m.name, Latin1Text(d.name));
  SetText(m.icon, IconText(d.name, code));
  m.autoZone = kFalse16;
  m.prepared = kFalse16;
  m.scaleFactor = 1;
  try {
    const MappedMethod mapped =
        MapMethod(method, ReadParameters(ctx, conversion.get()), MethodSetting{pmRadians, a, invf}, m);
    if (!mapped.refusal.empty()) return Refused(id + ": " + mapped.refusal);
    d.limit = mapped.limit;
  } catch (const MissingParameter& missing) {
    return Refused(id + ": parameter EPSG:" + std::to_string(missing.code) + " of " + d.method + " is missing");
  } catch (const std::exception& ex) {
    return Refused(id + ": our preparation fails (" + std::string(ex.what()) + ")");
  } catch (const ProgramEnded&) {
    return Refused(id + ": our preparation refuses the definition");
  }

  // The spheroid and its datum shift.
  Spheroid& sph = d.spheroid;
  sph = BlankSpheroid();
  // The record is named after the base geographic system, not after its ellipsoid, since it also
  // carries that system's datum shift.
  SetText(sph.name, Latin1Text(Str(proj_get_name(base.get()))));
  sph.semiMajorAxis = a;
  sph.inverseFlattening = invf;
  // The datum's own Helmert transformation, which stays beside a grid for a
  // configuration read without it.
  BuildOptions allow = options;
  // With this set ChooseDatumShift has no refusing path, so its returned text can be ignored. A
  // datum without a Helmert transformation thus still gets as far as the grid search; the caller's
  // own option is applied afterwards.
  allow.allowNoShift = true;
  DatumShift own;
  ChooseDatumShift(ctx, impl_->wgs84.get(), base.get(), d, allow, own);
  const std::vector<std::string>& gridFolders = impl_->gridFolders;
  const std::optional<GridChoice> grid = ChooseGrid(ctx, impl_->wgs84.get(), base.get(), own, d, gridFolders);
  if (grid) {
    const bool helmert = own.kind == ShiftKind::Helmert;
    DatumShift& shift = d.shift;
    shift.kind = ShiftKind::Grid;
    shift.grid = grid->attachment;
    shift.toWgs84 = helmert ? own.toWgs84 : std::array<double, 7>{};
    shift.operationCode = helmert ? own.operationCode : 0;
    shift.gridOperationCode = grid->link.operationCode;
    shift.accuracy = grid->link.accuracy;
    shift.description =
        grid->description + "; without the grid: " + (helmert ? own.description : std::string("no shift"));
  } else if (own.kind != ShiftKind::NoneAllowed || options.allowNoShift) {
    d.shift = own;
  } else {
    // Reached only when there is neither a grid nor a Helmert transformation and no zero shift was
    // asked for. The second call, now with the caller's options, is made for its text; none is
    // thrown away.
    DatumShift none;
    return Refused(id + ": " + ChooseDatumShift(ctx, impl_->wgs84.get(), base.get(), d, options, none));
  }
  sph.toWgs84 = d.shift.toWgs84;

  // The numbers as EPSG gives them, before they are checked and handed on.
  sph.semiMajorAxis = SourceDecimal(sph.semiMajorAxis);
  sph.inverseFlattening = SourceDecimal(sph.inverseFlattening);
  for (double& v : sph.toWgs84) v = SourceDecimal(v);
  // The spheroid and the shift hold the same seven parameters, so the rounded values are copied
  // back to keep them equal.
  d.shift.toWgs84 = sph.toWgs84;
  // A field missing from this list keeps its unrounded value.
  for (double MapSystem::*field :
       {&MapSystem::scaleFactor, &MapSystem::falseEasting, &MapSystem::falseNorthing, &MapSystem::originLatitude,
        &MapSystem::originLongitude, &MapSystem::lambertLatitude1, &MapSystem::lambertLatitude2,
        &MapSystem::rotation, &MapSystem::zoneWidth, &MapSystem::zone0Longitude}) {
    d.map.*field = SourceDecimal(d.map.*field);
  }

  // The outcome is read from d.worstDifference and d.worstAt, and the limit was set by the method
  // mapping above, so this call has to follow both that and the rounding.
  CheckAgainstProj(ctx, crs.get(), base.get(), d, pmRadians);
  bool wholeWorst = false;  // the worst difference is the whole conversion's through the grid
  // The conversion through the grid is compared only once the projection alone is within its
  // limit; a NaN also fails this test and goes straight to the refusal below.
  if (grid && d.worstDifference <= d.limit) {
    const GridCheck whole = CheckGridAgainstProj(ctx, crs.get(), d, *grid, gridFolders);
    // The negation lets a NaN from the grid check replace a good projection figure, so that it is
    // refused below and not passed over.
    if (!(whole.worst <= d.worstDifference)) {
      d.worstDifference = whole.worst;
      d.worstAt = whole.where;
      wholeWorst = true;
    }
  }
  if (!(d.worstDifference <= d.limit)) {
    // With no finite figure to print, worstAt alone serves as the reason. Otherwise the text gives
    // both numbers: 0.0035 against 0.001 reads "3.500 mm" and "1.000 mm".
    if (!std::isfinite(d.worstDifference)) return Refused(id + ": " + d.worstAt);
    return Refused(id + ": our " + (wholeWorst ? "conversion" : "projection") + " differs from PROJ's by " +
                   FormatDifference(d.worstDifference) + " (" + d.worstAt + "), more than the " +
                   FormatDifference(d.limit) + " allowed");
  }
  Outcome outcome;
  outcome.definition = std::move(d);
  return outcome;
}

}  // namespace zomerak::epsg
