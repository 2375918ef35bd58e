// Preparation of a working map system: packed angles to radians, the
// spheroid's constants copied in, and the constants each projection needs
// (meridian-arc series, Lambert cone, Gauss conformal sphere, the Skew
// Orthomorphic natural origin) derived into the record.
#pragma once

#include <stdexcept>

#include "core/message_service.h"
#include "core/records.h"

namespace zomerak {

// A definition that cannot be prepared: a spheroid index outside 1..30.
class BadDefinition : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Prepares map (a working copy, changed in place) once; a prepared record is
// left as it is. An impossible Lambert definition (one parallel on the
// equator, two equal parallels, or two parallels symmetric about the equator)
// shows its fatal message through messages,
// asks it to end the program, and throws ProgramEnded if End returns.
// Throws BadDefinition for a spheroid index outside 1..30 (nothing changed)
// and ArithmeticFault for an arithmetic fault or for a definition or
// spheroid holding a number that is not finite (nothing changed).
void SetupMapSystem(MapSystem& map, const SpheroidTable& spheroids, MessageService& messages);

// The fatal texts and title of impossible Lambert definitions.
inline constexpr const char* kLambert1Illegal =
    "Origin Latitude for Lambert Conic\r1 Standard Parallel is 0 illegal";
inline constexpr const char* kLambert2Illegal =
    "Origin Latitudes for Lambert Conic \r2 Standard Parallels are illegal";
inline constexpr const char* kIllegalValueTitle = "Illegal Value";

}  // namespace zomerak
