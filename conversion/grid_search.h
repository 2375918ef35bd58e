// Where grid files (NTv2 datum grids, GTX geoid models) are looked for, and
// the grids of one run: each read once and shared read-only.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/datum_grid.h"
#include "conversion/gtx_grid.h"
#include "conversion/ntv2_grid.h"

namespace zomerak {

// The folders searched, in order: the program's own "grids" folder (beside
// the executable, appFolder), $XDG_DATA_HOME/Zomerak/grids (default
// ~/.local/share/Zomerak/grids), each folder of PROJ_DATA, then of PROJ_LIB
// (colon-separated lists), and /usr/share/proj. Folders named twice are kept
// once; folders that do not exist are kept (the not-found message lists them).
std::vector<std::string> GridFolders(const std::string& appFolder);

// The path of the file called name in the first folder that holds one,
// comparing names without regard to case (an exact match wins within a
// folder). Nothing when no folder has it. name has no folder part.
std::optional<std::string> FindGridFile(const std::string& name, const std::vector<std::string>& folders);

// The file name of a geoid model: name itself when it has an extension,
// otherwise name + ".gtx".
std::string GeoidModelFile(const std::string& name);


// A grid file found in a folder.
struct FoundGrid {
  std::string name;  // file name as found
  std::string path;
};
// The .gsb (datumGrids true) or .gtx files of every folder, by name without
// regard to case; a name found in two folders is listed once, from the first.
std::vector<FoundGrid> ListGrids(const std::vector<std::string>& folders, bool datumGrids);

// A named grid that is in none of the folders. what() reads
//   Grid file NAME not found. Looked in:
//     FOLDER
//     ...
//   It is shipped in the Debian package PACKAGE (apt install PACKAGE).
// (the last line only for a known package), lines ending in "\n".
class GridNotFound : public std::runtime_error {
 public:
  GridNotFound(const std::string& name, const std::vector<std::string>& folders);
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// The grids of one run, read on first use and shared. Safe to use from
// several threads. A grid that failed to load is not remembered.
class GridCache {
 public:
  explicit GridCache(std::vector<std::string> folders);
  const std::vector<std::string>& folders() const { return folders_; }

  // The NTv2 or GTX file called name (found by FindGridFile). Throws
  // GridNotFound, or GridFileError for a damaged file (naming its path).
  std::shared_ptr<const Ntv2Grid> Ntv2(const std::string& name);
  std::shared_ptr<const GtxGrid> Gtx(const std::string& name);

  // The attachment's grid prepared (MakeDatumGrid) and the geoid model named
  // name (MakeGeoidModel on Gtx(GeoidModelFile(name))); the same throws.
  std::shared_ptr<const DatumGrid> Datum(const GridAttachment& attachment);
  std::shared_ptr<const GeoidModel> Geoid(const std::string& name);

 private:
  std::vector<std::string> folders_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const Ntv2Grid>> ntv2_;  // by path
  std::map<std::string, std::shared_ptr<const GtxGrid>> gtx_;
};

}  // namespace zomerak
