// A MessageService that records every notice and question and answers
// questions from a queue (Yes when the queue is empty).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/message_service.h"

namespace zomerak::testing {

// One call of the service; an End is logged with empty text and title and no icon, so it sits in
// the same list.
struct RecordedMessage {
  enum Kind { Notice, Question, End } kind;
  std::string text;
  std::string title;
  MessageIcon icon;
};

class RecordingMessages : public MessageService {
 public:
  void Notice(std::string_view text, std::string_view title, MessageIcon icon) override {
    log.push_back({RecordedMessage::Notice, std::string(text), std::string(title), icon});
  }
  // Logged before the answer is taken, so a question with none queued is recorded too. Answers go
  // out front first: with {No} queued, the first question gets No and the second Yes.
  Answer Question(std::string_view text, std::string_view title, MessageIcon icon) override {
    log.push_back({RecordedMessage::Question, std::string(text), std::string(title), icon});
    if (answers.empty()) return Answer::Yes;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  void End() override { log.push_back({RecordedMessage::End, "", "", MessageIcon::None}); }

  // Adds each comparison as 0 or 1.
  int Count(RecordedMessage::Kind kind) const {
    int n = 0;
    for (const auto& m : log) n += m.kind == kind;
    return n;
  }

  std::vector<RecordedMessage> log;
  std::deque<Answer> answers;
};

}  // namespace zomerak::testing
