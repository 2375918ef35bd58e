// Preparation of a map system: packed angles to radians, the spheroid's
// constants, and the constants each projection needs (meridian-arc series,
// Lambert cone, Gauss conformal sphere, the Skew Orthomorphic natural
// origin) in a PreparedSystem apart from the stored definition.
#pragma once

#include <stdexcept>

#include "core/message_service.h"
#include "core/prepared_system.h"
#include "core/records.h"

namespace zomerak {

// A definition that cannot be prepared: a spheroid index outside 1..30.
class BadDefinition : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The prepared system of a stored definition (angles packed DDD.MMSS) on its
// spheroid of the table. An impossible conic definition (one parallel on
// the equator, two equal parallels, or two parallels symmetric about the
// equator) shows its fatal message through messages, asks it to end the
// program, and throws ProgramEnded if End returns. Throws BadDefinition for
// a spheroid index outside 1..30 and ArithmeticFault for an arithmetic fault
// or for a definition or spheroid holding a number that is not finite.
PreparedSystem PrepareMapSystem(const MapSystem& map, const SpheroidTable& spheroids, MessageService& messages);

// The fatal texts and title of impossible Lambert definitions.
inline constexpr const char* kLambert1Illegal =
    "Origin Latitude for Lambert Conic\r1 Standard Parallel is 0 illegal";
inline constexpr const char* kLambert2Illegal =
    "Origin Latitudes for Lambert Conic \r2 Standard Parallels are illegal";
inline constexpr const char* kIllegalValueTitle = "Illegal Value";

}  // namespace zomerak
