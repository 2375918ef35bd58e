// The desktop program's command line: --help and --version are answered on
// standard output without any window (and without a display), anything the
// program does not know is refused. Qt's own options (-platform offscreen,
// -style fusion, -session from a session manager …) are left for Qt.
// Plain text, no Qt, so that main() can decide before Qt starts.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zomerak {

// The program's name on the command line and in its manual page.
inline constexpr const char* kDesktopProgram = "zomerak";

// Exit status of a command line the program does not take.
inline constexpr int kDesktopUsageError = 2;

struct DesktopCommand {
  enum class Action {
    Run,     // start the program: the arguments are Qt's or none
    Answer,  // print out on standard output, exit 0
    Refuse,  // print out on standard error, exit kDesktopUsageError
  };
  Action action = Action::Run;
  std::string out;  // the help, the version, or the refusal with its hint
};

// Reads the arguments after the program's name. --help and -h give the help
// (DesktopHelp), --version the version line; the first of them decides.
// Qt's options pass with their values ("-style fusion", "-style=fusion",
// "--style fusion"). Any other option, or an argument that is no option,
// is refused with a message naming it and a pointer to --help.
DesktopCommand ReadDesktopArguments(std::span<const std::string_view> arguments);

// The text of zomerak --help: how the program starts, its options, and
// where it keeps its files (portable beside the executable, or installed
// with a copy of the configuration for each user) and its grid files. It is
// also what the manual page zomerak(1) is made from.
std::string DesktopHelp();

// "zomerak VERSION", the first line of --version, and its notices.
std::string DesktopVersion();

}  // namespace zomerak
