// What one conversion runs with, fixed when it starts: the dialogs and the
// command line's arguments set the store, RunOptionsFrom takes this value
// from it, and the run reads only the value, whatever the store becomes
// meanwhile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "conversion/datum.h"
#include "conversion/field_mask.h"

namespace zomerak {

// What a run does with a grid point that GridToGeo cannot solve.
enum class UnsolvedPoint {
  Ask,   // its question "Continue with Process?" decides (the desktop)
  GoOn,  // the point is left out and the run goes on
  Stop,  // the run stops after that line
};

struct RunOptions {
  double metresPerUnit = 1;        // input lengths to metres (> 0)
  double unitsPerMetre = 1;        // metres to output lengths (> 0)
  HeightRule heights;              // kept, or spheroidal / above a geoid model per side
  bool decimalDegrees = false;     // angles of text data files as decimal degrees, not packed DDD.MMSS
  std::string lengthFormat = "0.000";        // number pattern of lengths
  std::string angleFormat = "0.000000000";   // number pattern of angles
  // A zone of a zoned Transverse Mercator TO system that every TO point
  // keeps (its central meridian already set); none: the zone of each point.
  std::optional<std::int16_t> fixedToZone;
  std::int16_t inputFileType = 0;   // FileType codes (file_types.h)
  std::int16_t outputFileType = 0;
  std::uint16_t inputFieldMask = kDefaultFieldMask;
  std::uint16_t outputFieldMask = kDefaultFieldMask;
  UnsolvedPoint unsolved = UnsolvedPoint::Ask;
  // Workers converting a whole file's blocks of lines: 1 is a plain run
  // with no extra thread; 0 means one per core of the machine.
  unsigned jobs = 0;
};

struct Store;

// The options of the store's current settings: MetresPerUnit,
// UnitsPerMetre, the heights (HeightRuleOf: GeoidalHeights and the geoid
// models, read once), DecimalDegrees, LengthFormat, AngleFormat,
// FixedToZone, the file types and field masks; unsolved points Ask. Throws
// as HeightRuleOf (conversion/run_grids.h) when a model cannot be had.
RunOptions RunOptionsFrom(const Store& store);

}  // namespace zomerak
