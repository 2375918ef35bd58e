// Which installed datum grid serves a spheroid entry's datum: the entry is
// recognised among EPSG's datums that an installed NTv2 grid shifts to a
// datum tied to WGS 84 (NTF, DHDN, NZGD49, CH1903 with the grids of
// Debian's proj-data) by its spheroid and its seven parameters, which must
// be one of EPSG's Helmert-family transformations of that datum to WGS 84.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "conversion/datum_grid.h"
#include "core/records.h"

namespace zomerak::epsg {

struct DatumGridOffer {
  // The grid to attach (its file name as found, the target datum's name,
  // spheroid and parameters to WGS 84); nothing when no installed grid
  // serves the entry's datum.
  std::optional<GridAttachment> grid;
  // One line for people: "ntf_r93.gsb (NTF to RGF93 v1) is installed for
  // this datum"; empty when there is no grid.
  std::string text;
  int datumCrs = 0;        // the EPSG geographic system recognised (4275)
  int operationCode = 0;   // the EPSG grid transformation (15958)
};

// Looks grids up in PROJ's EPSG dataset through one connection, kept for
// the life of the object. Not for use from two threads at once.
class DatumGridFinder {
 public:
  // Grids are looked for in GridFolders(appFolder). Throws
  // std::runtime_error when PROJ's database cannot be opened.
  explicit DatumGridFinder(const std::string& appFolder = {});
  ~DatumGridFinder();
  DatumGridFinder(const DatumGridFinder&) = delete;
  DatumGridFinder& operator=(const DatumGridFinder&) = delete;

  // The offer for entry: its semi-major axis within 1 mm, its inverse
  // flattening within 1e-9 of itself, and each of its seven parameters
  // (toWgs84: metres, arc-seconds, ppm) within 1e-5 of a Helmert-family
  // transformation of the datum to WGS 84 (in either direction, as our
  // position-vector form gives it). The entry's name is not used.
  DatumGridOffer Find(const Spheroid& entry);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// DatumGridFinder(appFolder).Find(entry), for a single look-up.
DatumGridOffer FindDatumGrid(const Spheroid& entry, const std::string& appFolder = {});

}  // namespace zomerak::epsg
