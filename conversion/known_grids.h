// The grid files the program knows by name, all compared without regard to
// case: the national datum grids, with the datum each starts from (as the
// shipped spheroid entries name it after " / ") and the target datum it takes
// it to, with the target's spheroid and shift to WGS-84 (they give the target
// a grid starts with when it is picked in the spheroid editor, and tell which
// installed grid serves an entry's datum); and the Debian package that ships
// each known file, for the message of a grid not found.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "conversion/datum_grid.h"

namespace zomerak {

// Whether a and b are the same name but for the case of ASCII letters.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

struct KnownGrid {
  const char* file;    // the grid's file name ("ntf_r93.gsb"), matched without regard to case
  const char* datum;   // the datum it starts from ("NTF")
  const char* target;  // the target datum ("RGF93")
  double semiMajorAxis;      // the target's spheroid, metres
  double inverseFlattening;
  std::array<double, 7> toWgs84;  // the target's shift: metres, arc-seconds, ppm
};

// The Debian package that ships a grid file of this name ("proj-data" for
// the grids of PROJ's data, geoid models included); empty when none is known.
std::string GridPackage(std::string_view name);

// The grid known by file name (without regard to case), or null.
const KnownGrid* KnownGridOfFile(std::string_view file);

// The datum a spheroid entry's name names: the part after its last " / "
// (the whole name without one), blanks trimmed and a closing " (...)"
// dropped: "Clarke 1880 IGN / NTF" and "... / NTF (Paris)" name "NTF".
std::string DatumOfEntryName(std::string_view name);

// The grid known to start from the datum entryName names (by
// DatumOfEntryName, without regard to case), or null.
const KnownGrid* KnownGridOfDatum(std::string_view entryName);

// The attachment of a known grid, under the file name it was found by.
GridAttachment KnownAttachment(const KnownGrid& grid, const std::string& fileFound);

}  // namespace zomerak
