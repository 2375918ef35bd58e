/*
 * Decides from the command line whether the desktop program answers with a text, refuses with a
 * message or goes on with a default DesktopCommand. ReadDesktopArguments walks the arguments from
 * left to right, and the first one that asks for help or the version, or that is not accepted,
 * settles the result. Qt's options are recognised by the two name tables and skipped, not acted
 * on. The help and version texts are built here too, and each refusal points the user to --help.
 */
#include "ui/desktop_options.h"

#include <algorithm>

namespace zomerak {

namespace {

// Qt's own command-line options, which QApplication takes out of the
// arguments itself; the first take a value (as the next argument or after
// "="), the others stand alone.
constexpr std::string_view kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowicon", "icon", "qwindowtitle", "title", "display", "name", "session", "style",
    "stylesheet", "qmljsdebugger"};
// These are accepted bare only: "-sync" passes, "-sync=1" is refused. A name that takes a value
// must not be listed here, or its value would be read next as an argument of its own and refused.
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The array is taken by reference so that its length is deduced and the tables can grow without a
// count to maintain. The match is exact, including case.
template <std::size_t N>
bool Among(std::string_view name, const std::string_view (&names)[N]) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Gives two lines, each ended by a newline: the program name with the reason, then the hint.
// Wrapping the first operand in std::string is what makes the + operators join text, as two
// character pointers cannot be added.
std::string Refusal(const std::string& what) {
  return std::string(kDesktopProgram) + ": " + what + "\nTry '" + kDesktopProgram + " --help' for more information.\n";
}

}  // namespace

// The arguments must come without the program's own name, which has no leading dash and would be
// refused as a file. Order counts: "--help file" shows the help, while "file --help" is refused at
// the first word.
DesktopCommand ReadDesktopArguments(std::span<const std::string_view> arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view a = arguments[i];
    // Compared whole, before the dashes are stripped, so "-help" and "--h" do not match and end as
    // unknown options.
    if (a == "--help" || a == "-h") return {DesktopCommand::Action::Answer, DesktopHelp()};
    if (a == "--version") return {DesktopCommand::Action::Answer, DesktopVersion()};
    // The length test comes first because front() must not be called on an empty argument. It also
    // sends a lone "-" to this refusal; "--" gets past it, leaves an empty name and is refused
    // further down as unknown.
    if (a.size() < 2 || a.front() != '-') {
      return {DesktopCommand::Action::Refuse,
              Refusal("unexpected argument \"" + std::string(a) + "\": the program opens no file given to it")};
    }
    // Qt takes its options with one dash or two.
    std::string_view name = a.substr(a.starts_with("--") ? 2 : 1);
    const std::size_t equals = name.find('=');
    const bool valueAttached = equals != std::string_view::npos;
    // The name is cut at the first "=": "--style=fusion" is looked up as "style". The value itself
    // is not checked, and even an empty one after "=" is accepted.
    if (valueAttached) name = name.substr(0, equals);
    if (Among(name, kQtOptionsWithValue)) {
      if (!valueAttached) {
        if (i + 1 == arguments.size()) {
          return {DesktopCommand::Action::Refuse, Refusal("option \"" + std::string(a) + "\" needs a value")};
        }
        // Steps over the value so that it is not judged as an argument. In "-platform offscreen"
        // the second word is skipped here, and in "-style --help" the word "--help" counts as the
        // style's value and shows no help.
        ++i;
      }
      continue;
    }
    if (!valueAttached && Among(name, kQtFlags)) continue;
    return {DesktopCommand::Action::Refuse, Refusal("unknown option \"" + std::string(a) + "\"")};
  }
  // Reached with no arguments at all, or when each one was a Qt option that was accepted.
  return {};
}

// The options described here are matched by hand in ReadDesktopArguments, so a new one has to be
// added in both places. The program name is written out in this text, whereas Refusal and
// DesktopVersion take it from kDesktopProgram; a rename has to touch both. The folders under "Grid
// files" are listed in search order, which gives their sequence a meaning.
std::string DesktopHelp() {
  return
      "Usage: zomerak [OPTION]...\n"
      "Convert coordinates between map systems: single points typed by hand, or\n"
      "whole data files in six line formats. The desktop geodetic calculator for\n"
      "surveyors and navigators; zomerak-convert does the same on the command line.\n"
      "\n"
      "Started without options, zomerak opens its main window. Its spheroid and\n"
      "map-system tables and its settings are one configuration file, ZOMERAK.CFG,\n"
      "read when the program starts and saved when its main window closes: by\n"
      "File > Exit, by the window's close button, at the end of the desktop session,\n"
      "or when the program is sent SIGTERM or SIGINT. Help > About names the file in\n"
      "use.\n"
      "\n"
      "Options:\n"
      "  -h, --help     show this help and exit\n"
      "      --version  show the version and exit\n"
      "\n"
      "Qt's own options, such as -platform offscreen or -style fusion, are passed\n"
      "on to Qt.\n"
      "\n"
      "Files:\n"
      "  Portable, when a ZOMERAK.CFG stands beside the zomerak executable (a build\n"
      "  folder, or a copy unpacked into a folder of its own): that file is read and\n"
      "  written, and the help pages are in the folder help beside it. Installed,\n"
      "  otherwise: below a prefix, the parent of the program's folder (/usr for\n"
      "  /usr/bin/zomerak, ~/.local for ~/.local/bin/zomerak), with these files:\n"
      "\n"
      "  PREFIX/share/zomerak/ZOMERAK.CFG\n"
      "                      the configuration shipped with the program, the\n"
      "                      starting point of every user; it is never written\n"
      "  $XDG_CONFIG_HOME/Zomerak/ZOMERAK.CFG\n"
      "                      each user's own copy (~/.config/Zomerak/ZOMERAK.CFG\n"
      "                      when XDG_CONFIG_HOME is not set): read in place of the\n"
      "                      shipped file once it exists, and made with its folder\n"
      "                      when the program first saves\n"
      "  ZOMERAK.CFG.old     a user's own copy set aside by Settings > Restore\n"
      "                      Shipped Configuration (ZOMERAK.CFG.old-2 and so on when\n"
      "                      the name is taken), which starts again from the shipped\n"
      "                      file, for instance to take the tables of a newer\n"
      "                      version; a copy that cannot be read is offered the same\n"
      "                      way when the program starts\n"
      "  ZOMERAK.GRIDS       beside the configuration: the datum grids of its\n"
      "                      spheroid entries, a line per entry; set aside and\n"
      "                      restored with it\n"
      "  PREFIX/share/zomerak/help\n"
      "                      the help pages\n"
      "\n"
      "Grid files:\n"
      "  Datum grids (NTv2, .gsb) and geoid models (.gtx) are found by name, in any\n"
      "  case, in the first of these folders that holds one:\n"
      "\n"
      "  grids               in the program's folder: beside the executable when\n"
      "                      portable, PREFIX/share/zomerak/grids when installed\n"
      "  $XDG_DATA_HOME/Zomerak/grids\n"
      "                      ~/.local/share/Zomerak/grids when XDG_DATA_HOME is not\n"
      "                      set: copy grid files of your own there\n"
      "  $PROJ_DATA, $PROJ_LIB\n"
      "                      each of their folders, separated by colons\n"
      "  /usr/share/proj     where Debian's proj-data package puts PROJ's grids\n"
      "\n"
      "Environment:\n"
      "  XDG_CONFIG_HOME     folder of each user's own configuration (default\n"
      "                      ~/.config)\n"
      "  HOME                the user's home folder, for the defaults\n"
      "  XDG_DATA_HOME       folder of each user's grid files (default ~/.local/share)\n"
      "  PROJ_DATA           folders of PROJ's grid files, separated by colons\n"
      "  PROJ_LIB            the same, searched after PROJ_DATA\n"
      "  QT_QPA_PLATFORM     the window system Qt uses (offscreen: no window at all)\n";
}

std::string DesktopVersion() {
  // ZOMERAK_VERSION has to be a string literal, since it is joined to its neighbours at compile
  // time; a number or a variable would not compile here.
  return std::string(kDesktopProgram) + " " ZOMERAK_VERSION
                                        "\n"
                                        "Copyright (c) 2024-2026 The Zomerak developers\n"
                                        "\n"
                                        "License MIT: the LICENSE file shipped with the program.\n";
}

}  // namespace zomerak
