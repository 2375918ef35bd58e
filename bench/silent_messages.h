// A message service for benchmarks: says nothing, answers Yes.
#pragma once

#include "core/message_service.h"

namespace zomerak::bench {

class SilentMessages : public MessageService {
 public:
  void Notice(std::string_view, std::string_view, MessageIcon) override {}
  Answer Question(std::string_view, std::string_view, MessageIcon) override { return Answer::Yes; }
  void End() override {}
};

}  // namespace zomerak::bench
