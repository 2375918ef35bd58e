// Reading projected systems from PROJ's EPSG dataset into our records.
//
// Each EPSG projection method maps onto one of our projection codes with the
// parameters the EPSG Guidance Note 7-2 gives it; where our formulas take a
// parameter in another form (Mercator and polar stereographic variant B's
// standard parallel, Hotine variant B's false origin at the projection
// centre) it is turned into ours here, and the check against PROJ afterwards
// shows whether the records reproduce the system.
#include "epsg/epsg_catalogue.h"

#include <proj.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <stdexcept>

#include "core/angles.h"
#include "core/fault.h"
#include "core/inverse.h"
#include "core/map_system_setup.h"
#include "core/projection.h"

namespace zomerak::epsg {
namespace {

// EPSG projection method codes we take, and their projection code.
enum Method : int {
  kTm = 9807,
  kMercatorA = 9804,
  kMercatorB = 9805,
  kLcc1 = 9801,
  kLcc2 = 9802,
  kObliqueStereo = 9809,
  kPolarStereoA = 9810,
  kPolarStereoB = 9829,
  kHotineA = 9812,
  kHotineB = 9815,
  kCassini = 9806,
  kNzmg = 9811,
};

// EPSG parameter codes.
enum Param : int {
  kLatNaturalOrigin = 8801,
  kLonNaturalOrigin = 8802,
  kScaleNaturalOrigin = 8805,
  kFalseEasting = 8806,
  kFalseNorthing = 8807,
  kLatProjectionCentre = 8811,
  kLonProjectionCentre = 8812,
  kAzimuthInitialLine = 8813,
  kRectifiedGridAngle = 8814,
  kScaleInitialLine = 8815,
  kEastingProjectionCentre = 8816,
  kNorthingProjectionCentre = 8817,
  kLatFalseOrigin = 8821,
  kLonFalseOrigin = 8822,
  kLatStandardParallel1 = 8823,
  kLatStandardParallel2 = 8824,
  kEastingFalseOrigin = 8826,
  kNorthingFalseOrigin = 8827,
  kLatStandardParallel = 8832,
  kLonOrigin = 8833,
  // Helmert parameters and the longitude rotation between prime meridians.
  kLongitudeRotation = 9601,
  kTranslationX = 8605,
  kRotationX = 8608,
  kScaleDifference = 8611,
};

bool Supported(int method) {
  switch (method) {
    case kTm: case kMercatorA: case kMercatorB: case kLcc1: case kLcc2: case kObliqueStereo:
    case kPolarStereoA: case kPolarStereoB: case kHotineA: case kHotineB: case kCassini:
    case kNzmg:
      return true;
    default:
      return false;
  }
}

// PROJ objects released when their holder goes.
struct PjDeleter {
  void operator()(PJ* p) const { proj_destroy(p); }
};
using PjPtr = std::unique_ptr<PJ, PjDeleter>;
struct ListDeleter {
  void operator()(PJ_OBJ_LIST* l) const { proj_list_destroy(l); }
};
using ListPtr = std::unique_ptr<PJ_OBJ_LIST, ListDeleter>;

// A message service for the core's own checks: the definition is refused
// instead of anything being shown.
class QuietMessages : public MessageService {
 public:
  void Notice(std::string_view, std::string_view, MessageIcon) override {}
  Answer Question(std::string_view, std::string_view, MessageIcon) override { return Answer::No; }
  void End() override {}
};

// map prepared as a conversion prepares it, on spheroid as the only entry
// of its table. Throws as PrepareMapSystem does (ProgramEnded where it would
// end the program).
PreparedSystem PreparedOn(const MapSystem& map, const Spheroid& spheroid) {
  SpheroidTable table{};
  table[0] = spheroid;
  MapSystem stored = map;
  stored.spheroidIndex = 1;
  QuietMessages quiet;
  return PrepareMapSystem(stored, table, quiet);
}

// A definition refused, and why.
Outcome Refused(std::string why) {
  Outcome outcome;
  outcome.refusal = std::move(why);
  return outcome;
}

int ToInt(const char* s) {
  if (s == nullptr) return 0;
  int v = 0;
  const char* end = s + std::char_traits<char>::length(s);
  const auto r = std::from_chars(s, end, v);
  return r.ec == std::errc() && r.ptr == end ? v : 0;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Str(const char* s) { return s ? std::string(s) : std::string(); }

// Degrees to the packed form the records hold.
double Packed(double radians) { return DegToDms(radians * DegPerRad); }

}  // namespace

std::string Latin1Text(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      const unsigned v = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      out += v < 0x100 ? static_cast<char>(v) : '?';
      ++i;
    } else {
      out += '?';
      while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

namespace {

struct Axes {
  bool ok = false;
  bool firstIsNorth = false;  // axis order north, east (otherwise east, north)
  double unit = 1;            // SI units (metres or radians) per axis unit
  std::string why;
};

// The first two axes of a coordinate reference system: east and north in
// either order, one unit for both. A polar system's axes both point north
// (south pole) or both south (north pole) along meridians; they are taken as
// easting then northing unless the first is abbreviated "N", and the check against PROJ shows whether their
// meridians are the usual ones.
Axes ReadAxes(PJ_CONTEXT* ctx, const PJ* crs) {
  Axes axes;
  PjPtr cs(proj_crs_get_coordinate_system(ctx, crs));
  if (!cs || proj_cs_get_axis_count(ctx, cs.get()) < 2) {
    axes.why = "its coordinate system cannot be read";
    return axes;
  }
  std::string dir[2];
  std::string abbrev[2];
  double unit[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const char* d = nullptr;
    const char* ab = nullptr;
    proj_cs_get_axis_info(ctx, cs.get(), i, nullptr, &ab, &d, &unit[i], nullptr, nullptr, nullptr);
    dir[i] = Lower(Str(d));
    abbrev[i] = Str(ab);
  }
  if (dir[0] == "east" && dir[1] == "north") {
    axes.firstIsNorth = false;
  } else if (dir[0] == "north" && dir[1] == "east") {
    axes.firstIsNorth = true;
  } else if (dir[0] == dir[1] && (dir[0] == "north" || dir[0] == "south")) {
    axes.firstIsNorth = abbrev[0] == "N";
  } else {
    axes.why = "axes pointing " + dir[0] + " and " + dir[1] + " are not supported";
    return axes;
  }
  if (unit[0] != unit[1] || !(unit[0] > 0)) {
    axes.why = "axes in different units are not supported";
    return axes;
  }
  axes.unit = unit[0];
  axes.ok = true;
  return axes;
}

// The method's parameters by EPSG code, in SI units (radians, metres, unity).
using Parameters = std::map<int, double>;

Parameters ReadParameters(PJ_CONTEXT* ctx, const PJ* op) {
  Parameters out;
  const int n = proj_coordoperation_get_param_count(ctx, op);
  for (int i = 0; i < n; ++i) {
    const char* code = nullptr;
    double value = 0;
    double factor = 1;
    if (proj_coordoperation_get_param(ctx, op, i, nullptr, nullptr, &code, &value, nullptr, &factor,
                                      nullptr, nullptr, nullptr, nullptr)) {
      out[ToInt(code)] = value * (factor > 0 ? factor : 1);
    }
  }
  return out;
}

struct Missing {
  int code;
};

double Get(const Parameters& p, int code) {
  const auto it = p.find(code);
  if (it == p.end()) throw Missing{code};
  return it->second;
}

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
    default: return "";
  }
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

std::optional<int> ParseEpsgCode(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.size() > 5 && Lower(text.substr(0, 5)) == "epsg:") text.remove_prefix(5);
  if (text.empty() || text.size() > 9) return std::nullopt;
  int v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v <= 0) return std::nullopt;
  return v;
}

std::string IconText(std::string_view name, int code) {
  const auto slash = name.rfind(" / ");
  std::string_view part = slash == std::string_view::npos ? name : name.substr(slash + 3);
  std::string icon;
  std::size_t i = 0;
  while (i < part.size()) {
    while (i < part.size() && !std::isalnum(static_cast<unsigned char>(part[i]))) ++i;
    std::size_t j = i;
    while (j < part.size() && std::isalnum(static_cast<unsigned char>(part[j]))) ++j;
    const std::string_view word = part.substr(i, j - i);
    i = j;
    if (word.empty() || Lower(word) == "zone") continue;
    const bool whole = std::any_of(word.begin(), word.end(), [](char c) {
                         return std::isdigit(static_cast<unsigned char>(c));
                       }) ||
                       std::all_of(word.begin(), word.end(), [](char c) {
                         return std::isupper(static_cast<unsigned char>(c));
                       });
    if (whole) {
      icon += word;
    } else {
      icon += static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    }
  }
  if (icon.empty()) icon = "E" + std::to_string(code);
  if (icon.size() > 6) icon.resize(6);
  return icon;
}

double SourceDecimal(double value) {
  if (!std::isfinite(value) || value == 0) return value;
  char buf[32];
  const auto printed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  double rounded = value;
  std::from_chars(buf, printed.ptr, rounded);
  return rounded;
}

std::string FormatDifference(double metres) {
  char buf[48];
  if (!std::isfinite(metres)) return "no result";
  if (metres < 0.01) {
    std::snprintf(buf, sizeof buf, "%.3f mm", metres * 1000);
  } else if (metres < 1) {
    std::snprintf(buf, sizeof buf, "%.1f cm", metres * 100);
  } else {
    std::snprintf(buf, sizeof buf, "%.3f m", metres);
  }
  return buf;
}

struct Catalogue::Impl {
  PJ_CONTEXT* ctx = nullptr;
  PjPtr wgs84;
  std::vector<Candidate> all;  // every projected system, read on the first search
  bool listed = false;

  ~Impl() {
    wgs84.reset();
    if (ctx) proj_context_destroy(ctx);
  }

  void List();
  Candidate Describe(const PJ* crs, int code);
  std::string Shift(const PJ* base, const Definition& d, BuildOptions options, DatumShift& shift);
  void Check(const PJ* crs, const PJ* base, Definition& d, double pmRadians);
};

Catalogue::Catalogue() : impl_(std::make_unique<Impl>()) {
  impl_->ctx = proj_context_create();
  if (!impl_->ctx) throw std::runtime_error("PROJ cannot start");
  proj_log_level(impl_->ctx, PJ_LOG_NONE);
  impl_->wgs84.reset(proj_create_from_database(impl_->ctx, "EPSG", "4326", PJ_CATEGORY_CRS, 0, nullptr));
  if (!impl_->wgs84) throw std::runtime_error("PROJ's EPSG dataset cannot be read (proj-data installed?)");
}

Catalogue::~Catalogue() = default;

void Catalogue::Impl::List() {
  if (listed) return;
  PROJ_CRS_LIST_PARAMETERS* params = proj_get_crs_list_parameters_create();
  const PJ_TYPE types[] = {PJ_TYPE_PROJECTED_CRS};
  params->types = types;
  params->typesCount = 1;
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
  std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) { return a.code < b.code; });
  listed = true;
}

// Whether the method of a listed system is ours, by its EPSG name (the list
// gives names only; Build reads the code).
namespace {
bool SupportedMethodName(std::string_view method) {
  static const char* const kNames[] = {
      "Transverse Mercator",
      "Mercator (variant A)",
      "Mercator (variant B)",
      "Lambert Conic Conformal (1SP)",
      "Lambert Conic Conformal (2SP)",
      "Oblique Stereographic",
      "Polar Stereographic (variant A)",
      "Polar Stereographic (variant B)",
      "Hotine Oblique Mercator (variant A)",
      "Hotine Oblique Mercator (variant B)",
      "Cassini-Soldner",
      "New Zealand Map Grid",
  };
  for (const char* n : kNames) {
    if (method == n) return true;
  }
  return false;
}
}  // namespace

std::vector<Candidate> Catalogue::Search(std::string_view words, std::size_t limit) {
  impl_->List();
  std::vector<Candidate> out;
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
  if (const auto code = ParseEpsgCode(words)) {
    const auto it = std::lower_bound(impl_->all.begin(), impl_->all.end(), *code,
                                     [](const Candidate& c, int v) { return c.code < v; });
    if (it != impl_->all.end() && it->code == *code) out.push_back(finish(*it));
    return out;
  }
  std::vector<std::string> terms;
  {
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
  if (terms.empty()) return out;
  for (const Candidate& c : impl_->all) {
    if (c.status == "deprecated") continue;
    const std::string text = Lower(c.name) + " | " + Lower(c.area);
    const bool all = std::all_of(terms.begin(), terms.end(),
                                 [&](const std::string& t) { return text.find(t) != std::string::npos; });
    if (!all) continue;
    out.push_back(finish(c));
    if (out.size() >= limit) break;
  }
  return out;
}

std::string Catalogue::Impl::Shift(const PJ* base, const Definition& d, BuildOptions options,
                                   DatumShift& shift) {
  if (proj_is_equivalent_to_with_ctx(ctx, base, wgs84.get(), PJ_COMP_EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS)) {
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
  ListPtr ops(proj_create_operations(ctx, base, wgs84.get(), factory));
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
    const bool reversed = source && proj_is_equivalent_to_with_ctx(ctx, source.get(), wgs84.get(),
                                                                   PJ_COMP_EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS);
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

namespace {

struct Sample {
  double lat, lon;  // radians, Greenwich
  const char* where;
};

// Ground distance (metres) between two positions close together.
double GroundDistance(double lat1, double lon1, double lat2, double lon2, double a) {
  double dl = lon2 - lon1;
  while (dl > Pi) dl -= TwoPi;
  while (dl < -Pi) dl += TwoPi;
  const double dn = (lat2 - lat1) * a;
  const double de = dl * a * std::cos((lat1 + lat2) / 2);
  return std::hypot(dn, de);
}

}  // namespace

void Catalogue::Impl::Check(const PJ* crs, const PJ* base, Definition& d, double pmRadians) {
  d.worstDifference = std::numeric_limits<double>::infinity();
  d.worstAt = "";
  // Our side: the records prepared as any conversion prepares them.
  PreparedSystem ours{};
  try {
    ours = PreparedOn(d.map, d.spheroid);
  } catch (const ProgramEnded&) {
    d.worstAt = "our preparation refuses the definition";
    return;
  } catch (const std::exception& e) {
    d.worstAt = std::string("our preparation fails: ") + e.what();
    return;
  }
  // PROJ's side: the conversion from the base geographic system, fed in that
  // system's own units, axis order and prime meridian.
  PjPtr op(proj_create_crs_to_crs_from_pj(ctx, base, crs, nullptr, nullptr));
  const Axes in = ReadAxes(ctx, base);
  const Axes out = ReadAxes(ctx, crs);
  if (!op || !in.ok || !out.ok) {
    d.worstAt = "PROJ cannot project it";
    return;
  }
  double east = d.east;
  if (east < d.west) east += 360;  // an area across the antimeridian
  // The corners are taken a hair (0.001 degree, some 100 m) inside the area:
  // the edge meridian of a world-wide area is both 180 degrees east and west
  // of the central meridian, where any two projections may disagree by the
  // whole width of the map. Latitudes stay 0.1 degree off the poles, where
  // Mercator has no finite northing.
  constexpr double kInset = 0.001;
  auto clampLat = [](double v) { return std::clamp(v, -89.9, 89.9); };
  const double s = clampLat(d.south + kInset), n = clampLat(d.north - kInset);
  const double west = d.west + kInset;
  east -= kInset;
  const Sample samples[] = {
      {(s + n) / 2 * RadPerDeg, (west + east) / 2 * RadPerDeg, "centre"},
      {s * RadPerDeg, west * RadPerDeg, "south-west corner"},
      {s * RadPerDeg, east * RadPerDeg, "south-east corner"},
      {n * RadPerDeg, west * RadPerDeg, "north-west corner"},
      {n * RadPerDeg, east * RadPerDeg, "north-east corner"},
  };
  double worst = 0;
  std::string where;
  int compared = 0;
  QuietMessages quiet;
  for (const Sample& sm : samples) {
    // PROJ forward.
    const double latIn = sm.lat / in.unit;
    const double lonIn = (sm.lon - pmRadians) / in.unit;
    PJ_COORD c = proj_coord(in.firstIsNorth ? latIn : lonIn, in.firstIsNorth ? lonIn : latIn, 0, 0);
    c = proj_trans(op.get(), PJ_FWD, c);
    const double pe = (out.firstIsNorth ? c.v[1] : c.v[0]) * out.unit;
    const double pn = (out.firstIsNorth ? c.v[0] : c.v[1]) * out.unit;
    if (!std::isfinite(pe) || !std::isfinite(pn)) continue;  // outside PROJ's domain: nothing to compare
    ++compared;
    // Ours forward.
    PointRecord p = BlankPoint();
    p.latitude = sm.lat;
    p.longitude = sm.lon;
    double lonNorm = p.longitude;
    NormAngle(lonNorm, 0);
    p.longitude = lonNorm;
    try {
      GeoToGrid(p, ours);
    } catch (const ArithmeticFault&) {
      worst = std::numeric_limits<double>::infinity();
      where = std::string("our forward projection faults at the ") + sm.where;
      break;
    }
    const double fwd = std::hypot(p.east - pe, p.north - pn);
    if (!(fwd <= worst)) {
      worst = fwd;
      where = std::string("forward, ") + sm.where;
    }
    // Ours inverse from PROJ's grid position.
    PointRecord q = BlankPoint();
    q.east = pe;
    q.north = pn;
    const InverseOutcome r = GridToGeo(q, ours, quiet);
    const double inv = r.solved ? GroundDistance(sm.lat, sm.lon, q.latitude, q.longitude, d.spheroid.semiMajorAxis)
                                : std::numeric_limits<double>::infinity();
    if (!(inv <= worst)) {
      worst = inv;
      where = std::string("inverse, ") + sm.where + (r.solved ? "" : " (our inverse does not solve)");
    }
  }
  if (compared == 0) {
    worst = std::numeric_limits<double>::infinity();
    where = "PROJ projects none of the sample points, so nothing can be compared";
  }
  d.worstDifference = worst;
  d.worstAt = where;
}

Outcome Catalogue::Build(int code, BuildOptions options) {
  PJ_CONTEXT* ctx = impl_->ctx;
  const std::string id = "EPSG:" + std::to_string(code);
  PjPtr crs(proj_create_from_database(ctx, "EPSG", std::to_string(code).c_str(), PJ_CATEGORY_CRS, 0, nullptr));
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
  if (!Supported(method)) {
    return Refused(id + ": method " + d.method + " not supported");
  }
  const Axes axes = ReadAxes(ctx, crs.get());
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
  if (!(invf > 0)) {
    return Refused(id + ": a sphere (" + Str(proj_get_name(ellipsoid.get())) + ") is not supported");
  }
  PjPtr pm(proj_get_prime_meridian(ctx, base.get()));
  double pmLon = 0, pmFactor = 1;
  if (pm) proj_prime_meridian_get_parameters(ctx, pm.get(), &pmLon, &pmFactor, nullptr);
  const double pmRadians = pmLon * pmFactor;

  // The map system.
  MapSystem& m = d.map;
  m = BlankMapSystem();
  SetText(m.name, Latin1Text(d.name));
  SetText(m.icon, IconText(d.name, code));
  m.autoZone = kFalse16;
  m.prepared = kFalse16;
  m.scaleFactor = 1;
  const Parameters p = ReadParameters(ctx, conversion.get());
  // The origin longitude on Greenwich, reduced into -180..180 degrees.
  auto longitude = [&](double radiansFromPm) {
    double l = radiansFromPm + pmRadians;
    while (l > Pi) l -= TwoPi;
    while (l <= -Pi) l += TwoPi;
    return Packed(l);
  };
  const double e2 = (2 - 1 / invf) / invf;
  const double e = std::sqrt(e2);
  // The natural origin, its scale factor when the method has one, and the
  // false easting and northing: what most methods take.
  auto falseEastingNorthing = [&] {
    m.falseEasting = Get(p, kFalseEasting);
    m.falseNorthing = Get(p, kFalseNorthing);
  };
  auto naturalOrigin = [&](bool withScale) {
    m.originLatitude = Packed(Get(p, kLatNaturalOrigin));
    m.originLongitude = longitude(Get(p, kLonNaturalOrigin));
    if (withScale) m.scaleFactor = Get(p, kScaleNaturalOrigin);
    falseEastingNorthing();
  };
  try {
    switch (method) {
      case kTm:
        m.projection = kTransverseMercator;
        naturalOrigin(true);
        break;
      case kMercatorA:
        m.projection = kMercator;
        if (std::fabs(Get(p, kLatNaturalOrigin)) > 1e-12) {
          return Refused(id + ": Mercator with its natural origin off the equator is not supported");
        }
        m.originLongitude = longitude(Get(p, kLonNaturalOrigin));
        m.scaleFactor = Get(p, kScaleNaturalOrigin);
        falseEastingNorthing();
        break;
      case kMercatorB: {
        // The scale on the equator that makes the standard parallel true.
        m.projection = kMercator;
        const double phi1 = Get(p, kLatStandardParallel1);
        const double s1 = std::sin(phi1);
        m.scaleFactor = std::cos(phi1) / std::sqrt(1 - e2 * s1 * s1);
        m.originLongitude = longitude(Get(p, kLonNaturalOrigin));
        falseEastingNorthing();
        break;
      }
      case kLcc1:
        m.projection = kLambertConic1;
        naturalOrigin(true);
        break;
      case kLcc2:
        m.projection = kLambertConic2;
        m.originLatitude = Packed(Get(p, kLatFalseOrigin));
        m.originLongitude = longitude(Get(p, kLonFalseOrigin));
        m.lambertLatitude1 = Packed(Get(p, kLatStandardParallel1));
        m.lambertLatitude2 = Packed(Get(p, kLatStandardParallel2));
        m.falseEasting = Get(p, kEastingFalseOrigin);
        m.falseNorthing = Get(p, kNorthingFalseOrigin);
        break;
      case kObliqueStereo:
      case kPolarStereoA:
        m.projection = kStereographic;
        naturalOrigin(true);
        break;
      case kPolarStereoB: {
        // The scale at the pole that makes the standard parallel true.
        m.projection = kStereographic;
        const double phiC = Get(p, kLatStandardParallel);
        const double sc = std::sin(std::fabs(phiC));
        const double mc = std::cos(phiC) / std::sqrt(1 - e2 * sc * sc);
        const double tc = std::tan(QuarterPi - std::fabs(phiC) / 2) /
                          std::pow((1 - e * sc) / (1 + e * sc), e / 2);
        m.scaleFactor = mc * std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e)) / (2 * tc);
        m.originLatitude = phiC < 0 ? -90 : 90;
        m.originLongitude = longitude(Get(p, kLonOrigin));
        falseEastingNorthing();
        break;
      }
      case kHotineA:
      case kHotineB:
        m.projection = kSkewOrthomorphic;
        m.originLatitude = Packed(Get(p, kLatProjectionCentre));
        m.originLongitude = longitude(Get(p, kLonProjectionCentre));
        m.rotation = Packed(Get(p, kRectifiedGridAngle));
        m.scaleFactor = Get(p, kScaleInitialLine);
        if (method == kHotineA) {
          falseEastingNorthing();
        } else {
          // Our coordinates count from the natural origin: project the centre
          // with no false origin and move the centre's false origin there.
          Spheroid shape{};
          shape.semiMajorAxis = a;
          shape.inverseFlattening = invf;
          const PreparedSystem probe = PreparedOn(m, shape);
          PointRecord centre = BlankPoint();
          centre.latitude = probe.As<SkewOrthomorphicConstants>().givenOriginLatitude;  // the stored centre
          centre.longitude = probe.As<SkewOrthomorphicConstants>().givenOriginLongitude;
          GeoToGrid(centre, probe);
          m.falseEasting = Get(p, kEastingProjectionCentre) - centre.east;
          m.falseNorthing = Get(p, kNorthingProjectionCentre) - centre.north;
        }
        d.limit = kHotineCheckLimit;
        break;
      case kCassini:
        m.projection = kCassiniSoldner;
        naturalOrigin(false);
        break;
      case kNzmg:
        m.projection = kNewZealandMapGrid;
        naturalOrigin(false);
        break;
    }
  } catch (const Missing& missing) {
    return Refused(id + ": parameter EPSG:" + std::to_string(missing.code) + " of " + d.method + " is missing");
  } catch (const std::exception& ex) {
    return Refused(id + ": our preparation fails (" + std::string(ex.what()) + ")");
  } catch (const ProgramEnded&) {
    return Refused(id + ": our preparation refuses the definition");
  }

  // The spheroid and its datum shift.
  Spheroid& sph = d.spheroid;
  sph = BlankSpheroid();
  SetText(sph.name, Latin1Text(Str(proj_get_name(base.get()))));
  sph.semiMajorAxis = a;
  sph.inverseFlattening = invf;
  const std::string shiftRefusal = impl_->Shift(base.get(), d, options, d.shift);
  if (!shiftRefusal.empty()) {
    return Refused(id + ": " + shiftRefusal);
  }
  sph.toWgs84 = d.shift.toWgs84;

  // The numbers as EPSG gives them, before they are checked and handed on.
  sph.semiMajorAxis = SourceDecimal(sph.semiMajorAxis);
  sph.inverseFlattening = SourceDecimal(sph.inverseFlattening);
  for (double& v : sph.toWgs84) v = SourceDecimal(v);
  d.shift.toWgs84 = sph.toWgs84;
  for (double MapSystem::*field :
       {&MapSystem::scaleFactor, &MapSystem::falseEasting, &MapSystem::falseNorthing, &MapSystem::originLatitude,
        &MapSystem::originLongitude, &MapSystem::lambertLatitude1, &MapSystem::lambertLatitude2,
        &MapSystem::rotation, &MapSystem::zoneWidth, &MapSystem::zone0Longitude}) {
    d.map.*field = SourceDecimal(d.map.*field);
  }

  impl_->Check(crs.get(), base.get(), d, pmRadians);
  if (!(d.worstDifference <= d.limit)) {
    if (!std::isfinite(d.worstDifference)) return Refused(id + ": " + d.worstAt);
    return Refused(id + ": our projection differs from PROJ's by " + FormatDifference(d.worstDifference) + " (" +
                   d.worstAt + "), more than the " + FormatDifference(d.limit) + " allowed");
  }
  Outcome outcome;
  outcome.definition = std::move(d);
  return outcome;
}

}  // namespace zomerak::epsg
