// EPSG's NTv2 grid transformations as links between datums that an
// installed grid file serves: read from PROJ's database (its
// grid_transformation table, and grid_alternatives, which names each
// grid's file under PROJ's older and newer names and says whether PROJ's
// file runs against EPSG's direction).
#pragma once

#include <proj.h>

#include <string>
#include <vector>

namespace zomerak::epsg {

// One grid file on disk that shifts latitude and longitude from one EPSG
// geographic system's datum to another's. An NTv2 file always shifts from
// its source datum to its target; EPSG may write the transformation the
// other way round (France's "RGF93 v1 to NTF (2)" is served by ntf_r93.gsb,
// which takes NTF to RGF93).
struct GridLink {
  int operationCode = 0;      // the EPSG transformation (15958)
  std::string operationName;  // "RGF93 v1 to NTF (2)"
  double accuracy = -1;       // metres, -1 when EPSG gives none
  int fromCrs = 0;            // the geographic system the file shifts from (4275)
  int toCrs = 0;              // the geographic system it shifts to (4171)
  bool backwards = false;     // EPSG's transformation runs toCrs -> fromCrs
  std::string fileName;       // the file's name as found on disk ("CHENYX06a.gsb")
  std::string path;           // its full path
  // Every name the grid goes by (EPSG's, PROJ's new and old), any of which
  // PROJ may write in its pipelines.
  std::vector<std::string> names;
};

// PROJ's database behind ctx, opened for reading: the links of EPSG's
// non-deprecated NTv2 transformations (method 9615) whose file is found in
// folders (FindGridFile: NTv2 names only, case ignored). With datumOfCrs
// nonzero only the links that shift from the datum of that geographic
// system, or of one that differs from it by a longitude rotation alone
// (NTF (Paris) and NTF); with 0 every link. Empty when the database cannot
// be read.
std::vector<GridLink> InstalledGridLinks(PJ_CONTEXT* ctx, int datumOfCrs, const std::vector<std::string>& folders);

// The EPSG codes of the Helmert-family transformations (any direction)
// between the datum of geographic system crs (and those a longitude
// rotation away) and WGS 84 (EPSG:4326), deprecated ones included.
std::vector<int> HelmertCodesToWgs84(PJ_CONTEXT* ctx, int crs);

}  // namespace zomerak::epsg
