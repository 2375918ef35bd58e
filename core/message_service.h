// The one way the computation reaches the user: notices, yes/no questions
// and the end of the program. The desktop program shows message boxes; the
// command-line tool writes to stderr; tests record and answer.
#pragma once

#include <string>
#include <string_view>

namespace zomerak {

enum class MessageIcon { None, Information, Warning, Error };
enum class Answer { Yes, No };

class MessageService {
 public:
  virtual ~MessageService() = default;
  // Shows text with one OK button; an empty title means the program's title.
  // Line breaks are CR alone or CR LF.
  virtual void Notice(std::string_view text, std::string_view title, MessageIcon icon) = 0;
  // Asks a Yes/No question and returns the answer.
  virtual Answer Question(std::string_view text, std::string_view title, MessageIcon icon) = 0;
  // Ends the program at once, without writing the configuration file. An
  // implementation that returns (a test double) leaves the caller to throw
  // ProgramEnded so that nothing after the fatal message runs.
  virtual void End() = 0;
};

// The title of a notice that something could not be done: a file that
// cannot be read or written, a run refused.
inline constexpr const char* kErrorTitle = "Zomerak Error";

// Thrown by a routine after MessageService::End returned.
struct ProgramEnded {};

}  // namespace zomerak
