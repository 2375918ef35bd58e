/*
 * Turns the bare name of a grid file into a path by walking an ordered list of folders, and loads
 * the file behind that path once per cache. GridFolders builds the list; FindGridFile and
 * ListGrids both let an earlier folder win over a later one. GridCache looks the name up on each
 * request, then keeps the loaded grids by path, with one mutex guarding both maps. Datum and Geoid
 * build their prepared objects on top of those shared grids. A name found in no folder ends in
 * GridNotFound, whose text lists the folders tried.
 */
#include "conversion/grid_search.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

#include "conversion/file_system.h"
#include "conversion/known_grids.h"

namespace zomerak {
namespace {

namespace fs = std::filesystem;

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// Each folder of a colon-separated list, empty entries skipped.
void AddList(std::vector<std::string>& folders, const std::string& list) {
  std::size_t start = 0;
  while (start <= list.size()) {
    // A missing ':' gives npos, which min cuts to the end of the list, so the last folder is taken
    // and the next start ends the loop. "/a::/b" gives "/a", an empty part that is skipped, and
    // "/b".
    const std::size_t end = std::min(list.find(':', start), list.size());
    if (end > start) folders.push_back(list.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

std::vector<std::string> GridFolders(const std::string& appFolder) {
  std::vector<std::string> candidates;
  candidates.push_back(JoinPath(appFolder, "grids"));
  std::string data = Environment("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is treated as unset, as the XDG rules ask. Without HOME as well, the
  // user's data folder is left out of the search.
  if (data.empty() || data.front() != '/') {
    const std::string home = Environment("HOME");
    data = home.empty() ? std::string() : JoinPath(home, ".local/share");
  }
  if (!data.empty()) candidates.push_back(JoinPath(data, "Zomerak/grids"));
  AddList(candidates, Environment("PROJ_DATA"));
  AddList(candidates, Environment("PROJ_LIB"));
  candidates.push_back("/usr/share/proj");
  std::vector<std::string> folders;
  // Trailing slashes go before the comparison, so that "/usr/share/proj/" and "/usr/share/proj"
  // count as one folder; the size check keeps the root "/" from becoming empty. The first mention
  // keeps its place in the order.
  for (std::string& f : candidates) {
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
  }
  return folders;
}

std::optional<std::string> FindGridFile(const std::string& name, const std::vector<std::string>& folders) {
  // A name with a folder part, or one that is itself a folder, would lead the search out of the
  // listed folders.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return std::nullopt;
  const std::string wanted = Lower(name);
  for (const std::string& folder : folders) {
    std::error_code ec;
    const fs::path exact = fs::path(folder) / name;
    if (fs::is_regular_file(exact, ec)) return exact.string();
    fs::directory_iterator it(folder, ec);
    // A folder that is missing or cannot be listed is passed over, and the search goes on with the
    // next.
    if (ec) continue;
    std::optional<std::string> found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      const std::string candidate = it->path().filename().string();
      std::error_code typeError;
      if (Lower(candidate) == wanted && fs::is_regular_file(it->path(), typeError)) {
        // Of several spellings the first by name, so that the choice does
        // not depend on the order the folder lists them in.
        if (!found || it->path().string() < *found) found = it->path().string();
      }
    }
    if (found) return found;
  }
  return std::nullopt;
}

std::string GeoidModelFile(const std::string& name) {
  // Any extension counts, so "egm96_15" becomes "egm96_15.gtx" while "model.v2" stays as it is.
  return fs::path(name).has_extension() ? name : name + ".gtx";
}

std::vector<FoundGrid> ListGrids(const std::vector<std::string>& folders, bool datumGrids) {
  const std::string extension = datumGrids ? ".gsb" : ".gtx";
  std::vector<FoundGrid> grids;
  std::set<std::string> seen;
  for (const std::string& folder : folders) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) continue;
    std::vector<FoundGrid> here;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      const std::string name = it->path().filename().string();
      std::error_code typeError;
      if (Lower(it->path().extension().string()) != extension || !fs::is_regular_file(it->path(), typeError)) {
        continue;
      }
      here.push_back(FoundGrid{name, it->path().string()});
    }
    // Folders list their files in no fixed order. Sorting before the duplicate check makes the
    // same spelling win each time when two names in a folder differ only in case.
    std::sort(here.begin(), here.end(), [](const FoundGrid& a, const FoundGrid& b) { return a.name < b.name; });
    for (FoundGrid& g : here) {
      // seen holds the names in lower case across the folders, so a file in a later folder is
      // dropped when an earlier one already gave that name.
      if (seen.insert(Lower(g.name)).second) grids.push_back(std::move(g));
    }
  }
  std::sort(grids.begin(), grids.end(),
            [](const FoundGrid& a, const FoundGrid& b) { return Lower(a.name) < Lower(b.name); });
  return grids;
}

namespace {

std::string NotFoundText(const std::string& name, const std::vector<std::string>& folders) {
  std::string text = "Grid file " + name + " not found. Looked in:\n";
  for (const std::string& f : folders) text += "  " + f + "\n";
  const std::string package = GridPackage(name);
  if (!package.empty()) {
    text += "It is shipped in the Debian package " + package + " (apt install " + package + ").\n";
  }
  return text;
}

}  // namespace

GridNotFound::GridNotFound(const std::string& name, const std::vector<std::string>& folders)
    : std::runtime_error(NotFoundText(name, folders)), name_(name) {}

GridCache::GridCache(std::vector<std::string> folders) : folders_(std::move(folders)) {}

std::shared_ptr<const Ntv2Grid> GridCache::Ntv2(const std::string& name) {
  const std::optional<std::string> path = FindGridFile(name, folders_);
  if (!path) throw GridNotFound(name, folders_);
  // The lookup needs no lock, as folders_ does not change after construction. The lock is then
  // held while the file is read: a second thread asking for the same grid waits and gets the first
  // one's copy, and requests for other grids wait too.
  std::lock_guard lock(mutex_);
  auto& slot = ntv2_[*path];
  // If reading throws, the slot stays empty and the next request tries the file again.
  if (!slot) slot = std::make_shared<const Ntv2Grid>(ReadNtv2(*path));
  return slot;
}

std::shared_ptr<const GtxGrid> GridCache::Gtx(const std::string& name) {
  const std::optional<std::string> path = FindGridFile(name, folders_);
  if (!path) throw GridNotFound(name, folders_);
  std::lock_guard lock(mutex_);
  auto& slot = gtx_[*path];
  if (!slot) slot = std::make_shared<const GtxGrid>(ReadGtx(*path));
  return slot;
}

// Takes no lock of its own: Ntv2 locks mutex_, which must not be locked twice by one thread. Only
// the file's grid is cached; MakeDatumGrid runs on each call.
std::shared_ptr<const DatumGrid> GridCache::Datum(const GridAttachment& attachment) {
  return MakeDatumGrid(attachment, Ntv2(attachment.gridFile));
}

std::shared_ptr<const GeoidModel> GridCache::Geoid(const std::string& name) {
  return MakeGeoidModel(name, Gtx(GeoidModelFile(name)));
}

}  // namespace zomerak
