// Settings that the windows and the command line read alike: how many
// decimals lengths and seconds show, which foot is in use and what a foot,
// yard and chain are then worth in metres, and the mending of a damaged
// configuration file's settings when the program starts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "conversion/store.h"

namespace zomerak {

// Length-unit codes: a unit list's position is its code.
enum LengthUnit : std::int16_t {
  kUnitMetres = 0,
  kUnitFeet = 1,
  kUnitYards = 2,
  kUnitChains = 3,
};
inline constexpr int kUnitCount = 4;
// The texts of the unit lists, indexed by unit code.
inline constexpr std::array<std::string_view, kUnitCount> kUnitNames = {"Metres", "Feet", "Yards",
                                                                        "Chains"};

// One definition of the foot: the name the units dialog shows and its length.
struct FootDefinitionRow {
  std::string_view name;
  double footLength;  // metres
};
inline constexpr int kFootDefinitionCount = 5;
// Indexed by FootDefinition 0..4. Each length is the shortest decimal text
// that reads back to the double in use.
inline constexpr std::array<FootDefinitionRow, kFootDefinitionCount> kFootDefinitions = {{
    {"International", 0.3048},
    {"Imperial", 0.30479947},
    {"Indian", 0.30479841},
    {"American", 0.3048006},
    {"Malay", 0.30479973476666666},
}};
inline constexpr double kFeetPerYard = 3;
inline constexpr double kFeetPerChain = 66;

// Valid ranges of the stored settings and the values that replace a stored
// value outside them (bounds inclusive).
inline constexpr std::int16_t kMaxDecimals = 8;
inline constexpr std::int16_t kDefaultLengthDecimals = 3;
inline constexpr std::int16_t kDefaultSecondsDecimals = 5;
inline constexpr std::int16_t kDefaultSystemIndex = 1;

// Rebuilds LengthFormat ("0", or "0." and LengthDecimals zeros) and
// AngleFormat ("0.0000" and SecondsDecimals zeros) from the two precision
// settings. A count of 0 or below adds no zeros; call RepairSettings first
// so that a damaged file cannot make a pattern of thousands of zeros.
void SetPrecisionFormats(Store& store);

// Sets FootLength (metres) from FootDefinition, YardLength = 3 feet and
// ChainLength = 66 feet. A FootDefinition outside 0..4 becomes 0
// (International foot), silently.
void SetFootUnit(Store& store);

// Metres in one unit of unitCode: FootLength, YardLength or ChainLength for
// codes 1, 2, 3; 1.0 for 0 and for every code outside the list.
double UnitFactor(const Store& store, std::int16_t unitCode);

// Start-up repair of settings read from the configuration file, silently:
// FromSystemIndex and ToSystemIndex outside 1..30 become 1, LengthDecimals
// outside 0..8 becomes 3, SecondsDecimals outside 0..8 becomes 5, and every
// map-system entry's prepared flag is cleared (table entries are never
// prepared). Nothing else changes (SetFootUnit repairs FootDefinition).
void RepairSettings(Store& store);

// What every start does with the settings it has just read from the
// configuration file, in order: SetFootUnit, RepairSettings,
// SetPrecisionFormats, and both data folders emptied, since a run starts
// in the program's folder whatever the file remembers.
void PrepareLoadedSettings(Store& store);

}  // namespace zomerak
