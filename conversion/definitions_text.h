// The readable source of the shipped configuration (data/definitions.txt):
// the spheroid and map-system tables, the settings and the UKOOA header
// table as named values, from which the build writes ZOMERAK.CFG.
//
// Format, line by line; "#" starts a comment outside double quotes:
//   spheroid N / mapsystem N (N 1..30), settings, ukooa  open a block
//   name = value                                         one field
//   header N = "..."                                     one UKOOA entry (ukooa block)
//   end                                                  closes the block
// A text runs to the end of the line, trailing blanks removed; in double
// quotes it is taken exactly. Angles are packed DDD.MMSSsss, lengths metres.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "conversion/store.h"
#include "core/records.h"

namespace zomerak {

// A spheroid entry with where its numbers come from.
struct SpheroidDefinition {
  Spheroid spheroid;
  int ellipsoidEpsg;       // EPSG ellipsoid code
  int transformationEpsg;  // EPSG transformation to WGS 84; 0 for WGS 84 itself
  int publishedMethod;     // EPSG method of the published shift: 9603, 9606 or 9607; 0 with none
};

// A map-system entry (stored fields only, unprepared) and the EPSG projected
// system it reproduces; 0 when EPSG has none.
struct MapSystemDefinition {
  MapSystem map;
  int projectedEpsg;
};

struct Definitions {
  std::array<SpheroidDefinition, kTableSize> spheroids{};
  std::array<MapSystemDefinition, kTableSize> mapSystems{};
  std::int16_t fromSystem = 1;
  std::int16_t toSystem = 1;
  std::int16_t lengthDecimals = 3;
  std::int16_t secondsDecimals = 5;
  std::int16_t footDefinition = 0;
  std::string inputFolder;
  std::string outputFolder;
  std::array<FixedText<kUkooaHeaderWidth>, kUkooaHeaderEntries> ukooaHeaders{};
};

// A source text that cannot be read. what() is "line L, field F: reason"
// (without the field part when the fault is not in a field; line 0 for a
// fault of the whole text, such as a missing entry).
class DefinitionsError : public std::runtime_error {
 public:
  DefinitionsError(int line, std::string field, const std::string& reason);
  int line() const { return line_; }
  const std::string& field() const { return field_; }

 private:
  int line_;
  std::string field_;
};

// Reads the whole text. Every spheroid and map-system entry 1..30, the
// settings and all 40 UKOOA entries must be there exactly once; a map system
// names its spheroid by the spheroid's name and must give every field its
// projection uses and no other. A spheroid's numbers must lie in the
// spheroid editor's limits (field_limits.h), the settings in the ranges the
// configuration file holds. Throws DefinitionsError on the first fault.
Definitions ParseDefinitions(std::string_view text);

// Puts the tables, the persisted settings and the UKOOA table into store.
void ApplyDefinitions(const Definitions& definitions, Store& store);

}  // namespace zomerak
