/*
 * Recognises a spheroid entry by its numbers and offers the installed grid that shifts its datum.
 * The finder opens one PROJ context when built; the first Find that needs it runs Impl::Read,
 * which turns the grid links into a list of datums, each with its ellipsoid, its known shifts to
 * WGS 84 and the grid ChooseDatumGrid picked. Later calls search that list, sorted by accuracy,
 * and the first match wins.
 */
#include "epsg/grid_for_datum.h"

#include <proj.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

#include "conversion/grid_search.h"
#include "epsg/epsg_catalogue.h"
#include "epsg/grid_choice.h"
#include "epsg/grid_links.h"
#include "epsg/proj_objects.h"

namespace zomerak::epsg {
namespace {

constexpr int kWgs84 = 4326;

// EPSG parameter codes: the translations 8605..8607, the rotations
// 8608..8610, the scale difference 8611.
constexpr int kTranslationX = 8605;
constexpr int kRotationX = 8608;
constexpr int kScale = 8611;

// A datum that an installed grid serves.
struct ServedDatum {
  int crs = 0;
  std::string name;  // the geographic system's name ("NTF")
  double a = 0, inverseFlattening = 0;
  std::vector<std::array<double, 7>> helmerts;  // position vector, entry units
  GridChoice choice;
};

// The position-vector parameters of Helmert-family transformation code
// from its datum to WGS 84 (reversed when EPSG writes it from WGS 84).
std::optional<std::array<double, 7>> HelmertOf(PJ_CONTEXT* ctx, int code) {
  PjPtr op(proj_create_from_database(ctx, "EPSG", std::to_string(code).c_str(), PJ_CATEGORY_COORDINATE_OPERATION,
                                     0, nullptr));
  if (!op) return std::nullopt;
  const char* methodCode = nullptr;
  if (!proj_coordoperation_get_method_info(ctx, op.get(), nullptr, nullptr, &methodCode)) return std::nullopt;
  const Parameters p = ReadParameters(ctx, op.get());
  std::array<double, 7> si{};
  for (int k = 0; k < 7; ++k) {
    // Entries 0 to 2 are translations, 3 to 5 rotations and 6 the scale: k = 4 reads 8608 + 1 =
    // 8609. A missing rotation or scale stays 0, as a translation-only transformation has none,
    // but a missing translation refuses the operation.
    const int param = k < 3 ? kTranslationX + k : k < 6 ? kRotationX + (k - 3) : kScale;
    const auto it = p.find(param);
    if (it != p.end()) {
      si[k] = it->second;
    } else if (k < 3) {
      return std::nullopt;
    }
  }
  auto pv = PositionVectorParameters(ToInt(methodCode), si);
  if (!pv) return std::nullopt;
  PjPtr source(proj_get_source_crs(ctx, op.get()));
  if (source && ToInt(proj_get_id_code(source.get(), 0)) == kWgs84) {
    // Changing all seven signs is the usual inverse for small rotations and scales; it makes the
    // values run towards WGS 84, as the entry's do.
    for (double& v : *pv) v = -v;
  }
  for (double& v : *pv) v = SourceDecimal(v);
  return pv;
}

bool Matches(const Spheroid& entry, const ServedDatum& d) {
  // The negated comparisons make a NaN fail the match.
  if (!(std::abs(entry.semiMajorAxis - d.a) <= 1e-3)) return false;
  // This tolerance is relative: for 298.257 it is about 3e-7.
  if (!(std::abs(entry.inverseFlattening - d.inverseFlattening) <= 1e-9 * d.inverseFlattening)) return false;
  return std::any_of(d.helmerts.begin(), d.helmerts.end(), [&](const std::array<double, 7>& h) {
    for (int i = 0; i < 7; ++i) {
      if (!(std::abs(entry.toWgs84[i] - h[i]) <= 1e-5)) return false;
    }
    return true;
  });
}

}  // namespace

struct DatumGridFinder::Impl {
  PJ_CONTEXT* ctx = nullptr;
  PjPtr wgs84;
  std::vector<std::string> folders;
  std::vector<ServedDatum> served;  // read on the first look-up, best grid first
  bool read = false;

  ~Impl() {
    // Members are destroyed after this body, so wgs84 has to be released by hand before the
    // context it was made in goes.
    wgs84.reset();
    if (ctx) proj_context_destroy(ctx);
  }

  void Read();
};

void DatumGridFinder::Impl::Read() {
  if (read) return;
  // Set before the work, so a scan that finds nothing is not repeated at the next look-up.
  read = true;
  std::set<int> seen;
  for (const GridLink& link : InstalledGridLinks(ctx, 0, folders)) {
    // A link merely supplies its source system here; ChooseDatumGrid weighs the links of that
    // datum itself, so further ones from the same system would add duplicates.
    if (!seen.insert(link.fromCrs).second) continue;
    PjPtr crs(proj_create_from_database(ctx, "EPSG", std::to_string(link.fromCrs).c_str(), PJ_CATEGORY_CRS, 0,
                                        nullptr));
    if (!crs) continue;
    ServedDatum d;
    d.crs = link.fromCrs;
    d.name = Str(proj_get_name(crs.get()));
    PjPtr ellipsoid(proj_get_ellipsoid(ctx, crs.get()));
    double b = 0;
    int computed = 0;
    if (!ellipsoid || !proj_ellipsoid_get_parameters(ctx, ellipsoid.get(), &d.a, &b, &computed, &d.inverseFlattening)) {
      continue;
    }
    Definition area;
    const char* areaName = nullptr;
    if (!proj_get_area_of_use(ctx, crs.get(), &area.west, &area.south, &area.east, &area.north, &areaName)) continue;
    auto choice = ChooseDatumGrid(ctx, wgs84.get(), d.crs, area, folders);
    if (!choice) continue;
    d.choice = std::move(*choice);
    for (int code : HelmertCodesToWgs84(ctx, d.crs)) {
      // A transformation HelmertOf cannot express is left out. A datum left with none stays in the
      // list, but Matches has nothing to compare and returns false.
      if (auto h = HelmertOf(ctx, code)) d.helmerts.push_back(*h);
    }
    served.push_back(std::move(d));
  }
  auto rank = [](const ServedDatum& d) {
    const double acc = d.choice.link.accuracy;
    return acc >= 0 ? acc : 1e9;
  };
  // Datums of equal accuracy keep the order of InstalledGridLinks, which is by transformation
  // code.
  std::stable_sort(served.begin(), served.end(),
                   [&](const ServedDatum& x, const ServedDatum& y) { return rank(x) < rank(y); });
}

DatumGridFinder::DatumGridFinder(const std::string& appFolder) : impl_(std::make_unique<Impl>()) {
  impl_->ctx = proj_context_create();
  if (!impl_->ctx) throw std::runtime_error("PROJ cannot start");
  proj_log_level(impl_->ctx, PJ_LOG_NONE);
  impl_->wgs84.reset(proj_create_from_database(impl_->ctx, "EPSG", "4326", PJ_CATEGORY_CRS, 0, nullptr));
  // impl_ is already built, so a throw here still runs ~Impl, which destroys the context.
  if (!impl_->wgs84) throw std::runtime_error("PROJ's EPSG dataset cannot be read (proj-data installed?)");
  impl_->folders = GridFolders(appFolder);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
DatumGridFinder::~DatumGridFinder() = default;

DatumGridOffer DatumGridFinder::Find(const Spheroid& entry) {
  DatumGridOffer offer;
  // An entry equal to WGS 84 needs no grid (and a grid from a datum EPSG
  // holds equal to WGS 84 would lead away from it).
  if (std::all_of(entry.toWgs84.begin(), entry.toWgs84.end(), [](double v) { return v == 0; })) return offer;
  impl_->Read();
  for (const ServedDatum& d : impl_->served) {
    if (!Matches(entry, d)) continue;
    offer.grid = d.choice.attachment;
    offer.datumCrs = d.crs;
    offer.operationCode = d.choice.link.operationCode;
    offer.text = d.choice.attachment.gridFile + " (" + d.name + " to " + d.choice.attachment.targetDatum +
                 ") is installed for this datum";
    return offer;
  }
  return offer;
}

DatumGridOffer FindDatumGrid(const Spheroid& entry, const std::string& appFolder) {
  // The finder and its list end with this statement, so a series of look-ups is cheaper on one
  // DatumGridFinder.
  return DatumGridFinder(appFolder).Find(entry);
}

}  // namespace zomerak::epsg
