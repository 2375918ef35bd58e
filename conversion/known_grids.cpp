/*
 * Answers from two constant tables which datum a grid file starts from, which target it leads to
 * and which package ships it. The lookups go through the tables in order and compare names by
 * SameNameIgnoringCase. KnownGridOfDatum first has DatumOfEntryName cut a spheroid entry's name
 * down to its datum. The pointers returned point into the constant table, so they stay valid for
 * the whole run and are not to be freed; KnownAttachment copies such a row into an attachment of
 * its own.
 */
#include "conversion/known_grids.h"

#include <cctype>

namespace zomerak {

namespace {

constexpr double kGrs80A = 6378137;
constexpr double kGrs80InvF = 298.257222101;

// RGF93, ETRS89 and NZGD2000 are WGS 84 to the metre (null shifts); CH1903+
// goes by three translations.
// All four are shipped by Debian's proj-data.
constexpr KnownGrid kKnownGrids[] = {
    {"ntf_r93.gsb", "NTF", "RGF93", kGrs80A, kGrs80InvF, {}},
    {"BETA2007.gsb", "DHDN", "ETRS89", kGrs80A, kGrs80InvF, {}},
    {"nzgd2kgrid0005.gsb", "NZGD49", "NZGD2000", kGrs80A, kGrs80InvF, {}},
    {"CHENYX06a.gsb", "CH1903", "CH1903+", 6377397.155, 299.1528128, {674.374, 15.056, 405.346, 0, 0, 0, 0}},
};

// Besides the datum grids above, the files of Debian's proj-data that the
// program reads: Switzerland's other two grids and the EGM96 geoid model.
constexpr const char* kOtherProjDataFiles[] = {"chenyx06.gsb", "chenyx06_etrs.gsb", "egm96_15.gtx"};

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  // Equal lengths are checked first, so the loop can index both names with i.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string GridPackage(std::string_view name) {
  if (KnownGridOfFile(name) != nullptr) return "proj-data";
  for (const char* file : kOtherProjDataFiles) {
    if (SameNameIgnoringCase(file, name)) return "proj-data";
  }
  return {};
}

const KnownGrid* KnownGridOfFile(std::string_view file) {
  for (const KnownGrid& g : kKnownGrids) {
    if (SameNameIgnoringCase(g.file, file)) return &g;
  }
  return nullptr;
}

std::string DatumOfEntryName(std::string_view name) {
  const std::size_t slash = name.rfind(" / ");
  // The 3 is the length of " / ". In "Clarke 1880 IGN / NTF (Paris)" the separator is at 15, the
  // rest from 18 is "NTF (Paris)", and cutting at " (" leaves "NTF".
  std::string_view datum = Trimmed(slash == std::string_view::npos ? name : name.substr(slash + 3));
  if (!datum.empty() && datum.back() == ')') {
    const std::size_t open = datum.rfind(" (");
    if (open != std::string_view::npos && open > 0) datum = Trimmed(datum.substr(0, open));
  }
  return std::string(datum);
}

const KnownGrid* KnownGridOfDatum(std::string_view entryName) {
  const std::string datum = DatumOfEntryName(entryName);
  for (const KnownGrid& g : kKnownGrids) {
    // The whole datum name must match, so an entry for "CH1903+" does not get the grid that starts
    // from "CH1903".
    if (SameNameIgnoringCase(g.datum, datum)) return &g;
  }
  return nullptr;
}

GridAttachment KnownAttachment(const KnownGrid& grid, const std::string& fileFound) {
  GridAttachment a;
  // The spelling found on disk is kept instead of the table's, as the two may differ in case.
  a.gridFile = fileFound;
  a.targetDatum = grid.target;
  a.targetSemiMajorAxis = grid.semiMajorAxis;
  a.targetInverseFlattening = grid.inverseFlattening;
  a.targetToWgs84 = grid.toWgs84;
  return a;
}

}  // namespace zomerak
