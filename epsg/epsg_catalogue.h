// Map systems taken from EPSG codes: searches PROJ's EPSG dataset for
// projected systems, turns one into our MapSystem and Spheroid records (or
// says why it cannot), and checks the records against PROJ before anyone uses
// them. This is the only part of the program that links PROJ; its callers see
// plain records and texts.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/datum_grid.h"
#include "core/records.h"

namespace zomerak::epsg {

// Worst difference allowed between our projection and PROJ's, metres: 1 mm,
// and 1 cm for the Hotine oblique Mercator, whose single angle in our records
// stands for both the initial line's azimuth and the grid's rotation.
inline constexpr double kCheckLimit = 0.001;
inline constexpr double kHotineCheckLimit = 0.01;

// One projected system found by a search.
struct Candidate {
  int code = 0;
  std::string name;    // the EPSG name, UTF-8
  std::string method;  // the projection method's EPSG name
  std::string area;    // the area of use's name
  bool supported = false;  // the method is one of ours (the check runs on Build)
  std::string status;      // "ok", or why not ("method Krovak not supported")
};

// Where a datum shift came from.
enum class ShiftKind {
  Helmert,      // an EPSG Helmert-family transformation to WGS 84
  Wgs84Itself,  // the system's datum is WGS 84: zero shift
  NoneAllowed,  // no Helmert transformation; zero shift taken on request
  Grid,         // an installed NTv2 grid to a datum tied to WGS 84 (DatumShift::grid)
};

struct DatumShift {
  // Position-vector parameters to WGS 84: dX, dY, dZ (metres), rX, rY, rZ
  // (arc-seconds), scale difference (ppm), as Spheroid::toWgs84.
  std::array<double, 7> toWgs84{};
  ShiftKind kind = ShiftKind::Helmert;
  std::string description;  // e.g. "EPSG:1314 OSGB36 to WGS 84 (6), position vector, 2 m"
  double accuracy = -1;     // metres, -1 when EPSG gives none
  // The EPSG transformation's code whose parameters toWgs84 holds; 0 when
  // none.
  int operationCode = 0;
  // With ShiftKind::Grid: the EPSG grid transformation's code (15958).
  int gridOperationCode = 0;
  // With ShiftKind::Grid: the grid (its file name as found), the target
  // datum's spheroid and its parameters to WGS 84. toWgs84 then holds the
  // datum's own Helmert transformation where EPSG has one (what a
  // configuration read without the grid converts with), zero otherwise.
  std::optional<GridAttachment> grid;
};

// A projected system in our records, checked against PROJ.
struct Definition {
  int code = 0;
  std::string name;    // the full EPSG name (UTF-8)
  std::string method;  // EPSG method name
  std::string area;    // area of use name
  double west = 0, south = 0, east = 0, north = 0;  // area of use, degrees
  // The map system (spheroidIndex 0: the caller chooses the entry) and its
  // spheroid; names cut to the records' fields, angles packed DDD.MMSS,
  // lengths metres, the prime meridian folded into the origin longitude.
  MapSystem map{};
  Spheroid spheroid{};
  DatumShift shift;
  // Metres, our projection against PROJ's; with a grid, the larger of that
  // and our whole conversion through the grid against PROJ's pipeline.
  double worstDifference = 0;
  double limit = kCheckLimit;  // metres, the largest difference accepted
  std::string worstAt;         // the sample point and direction of the worst difference
};

// A definition, or why there is none.
struct Outcome {
  std::optional<Definition> definition;
  std::string refusal;  // empty when definition is set
  // The code names no projected system of the dataset (the caller's value is
  // wrong), as against a system we cannot take.
  bool notProjectedSystem = false;
};

struct BuildOptions {
  // Take a zero shift when EPSG has no Helmert transformation to WGS 84 for
  // the datum (only grid-based ones, or none at all).
  bool allowNoShift = false;
};

// One connection to PROJ's EPSG dataset, kept for the life of the object so
// that every lookup reuses it. Not for use from two threads at once.
class Catalogue {
 public:
  // Datum grids are looked for in GridFolders(appFolder): appFolder is the
  // program's folder, whose "grids" folder is searched first (empty: the
  // working folder's). Throws std::runtime_error when PROJ's database
  // cannot be opened.
  explicit Catalogue(const std::string& appFolder = {});
  ~Catalogue();
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  // Projected systems matching words: a whole number is taken as a code
  // (with or without "EPSG:"), anything else as words that must all occur in
  // the name or the area of use, case ignored. At most limit rows, by code.
  // Deprecated systems are left out unless asked for by code.
  std::vector<Candidate> Search(std::string_view words, std::size_t limit = 200);

  // The records of projected system code, checked against PROJ, or a refusal
  // naming the reason (not a projected system, a method, unit or axis we do
  // not have, no datum shift, a check difference over the limit). Where EPSG
  // transforms the system's datum by an NTv2 grid that is installed, to a
  // datum it ties to WGS 84 by a null or Helmert-family transformation, the
  // grid is taken (ShiftKind::Grid) rather than a Helmert transformation,
  // and the whole conversion through it is checked against PROJ's pipeline
  // with the same file.
  Outcome Build(int code, BuildOptions options = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The code of "EPSG:27572", "epsg:27572" or "27572"; nullopt for anything else.
std::optional<int> ParseEpsgCode(std::string_view text);

// A short form of an EPSG name for the 6-character icon: the words after the
// last " / ", whole when they hold a digit or are capitals, otherwise their
// initial ("British National Grid" gives "BNG"); "zone" is dropped.
std::string IconText(std::string_view name, int code);

// UTF-8 (PROJ's names) to ISO 8859-1 (the records' texts); a character
// outside ISO 8859-1 becomes '?'.
std::string Latin1Text(std::string_view utf8);

// The difference figure as people read it: "0.02 mm", "3.4 cm", "12 m".
std::string FormatDifference(double metres);

// An imported number as its source gives it: value rounded to 15
// significant digits. EPSG holds decimals of at most 15 digits, and every
// such decimal survives the trip through a double; the unit conversions on
// the way (arc-seconds through radians, parts per billion) only touch the
// 16th and 17th digits, so 0.8419999999999999 becomes the 0.842 EPSG gives,
// and a value with no short decimal (microradians in arc-seconds) keeps 15
// digits, the most a double holds faithfully and what the editors show.
// Values that are not finite pass unchanged.
double SourceDecimal(double value);

// The position-vector parameters of a Helmert-family transformation from its
// EPSG method code and its seven values in SI units (metres, radians, the
// scale difference as a plain number); nullopt when the method is not one of
// geocentric translations, position vector or coordinate frame (any domain).
std::optional<std::array<double, 7>> PositionVectorParameters(int methodCode,
                                                              const std::array<double, 7>& si);

}  // namespace zomerak::epsg
