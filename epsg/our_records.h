// Our side of an imported definition: its map system prepared and projected
// as a conversion does it, with no message ever shown.
#pragma once

#include "core/message_service.h"
#include "core/prepared_system.h"
#include "core/records.h"

namespace zomerak::epsg {

// A message service for the core's own checks: every question is answered
// No and nothing is shown; the definition is refused instead.
class QuietMessages : public MessageService {
 public:
  void Notice(std::string_view, std::string_view, MessageIcon) override {}
  Answer Question(std::string_view, std::string_view, MessageIcon) override { return Answer::No; }
  void End() override {}
};

// map prepared on spheroid as the only entry of its table. Throws as
// PrepareMapSystem does (ProgramEnded where it would end the program).
PreparedSystem PreparedOn(const MapSystem& map, const Spheroid& spheroid);

}  // namespace zomerak::epsg
