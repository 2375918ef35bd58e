// zomerak-convert reset-config: an installed program's user copy of the
// configuration (and its grids companion) set aside under another name, so
// that the shipped table is read again.
#include <string>
#include <system_error>

#include "app/convert_command.h"
#include "conversion/config_location.h"
#include "conversion/grid_companion.h"

namespace zomerak::convert {
namespace {

// Moves the configuration copy the program would write, and its grid list, to other names and
// reports the outcome as text. The declarations carry the name, help and options, and are paired
// with the handler in one Command, through which the rest of the program reaches both. The handler
// refuses the cases with nothing to go back to before it touches a file, then hands the resolved
// location to SetAsideUserCopy and builds its answer from the two paths returned. Refusals and
// failures leave as a ToolError that carries the exit status.
CommandDeclaration ResetConfigDeclarations() {
  CommandDeclaration s;
  s.name = "reset-config";
  s.summary = "set your own copy of the configuration aside, to read the shipped one again";
  s.description =
      "For an installed program: moves your own copy of the configuration\n"
      "($XDG_CONFIG_HOME/Zomerak/ZOMERAK.CFG, by default ~/.config/Zomerak) and its\n"
      "grid list ZOMERAK.GRIDS out of the way, renamed to ZOMERAK.CFG.old (or .old-2,\n"
      ".old-3 ... when that name is taken) beside it, and says where they are. The\n"
      "shipped table in share/zomerak is read again, and the next change (import,\n"
      "or closing the desktop program) starts a new copy from it. Use it to take a\n"
      "newer shipped table, or when your copy is damaged. Nothing is lost: rename\n"
      "the old copy back to return to it.\n"
      "\n"
      "With no copy of your own there is nothing to set aside: it says so and the\n"
      "status is 0. A portable program (a ZOMERAK.CFG beside it) and --config FILE\n"
      "have no shipped table to go back to: refused with status 2. A copy that\n"
      "cannot be moved (another program holding its lock, a folder that cannot be\n"
      "written) leaves everything as it was, with the reason and status 3.\n";
  s.options = {HelpOption()};
  return s;
}

std::string RunResetConfig(ParsedArguments&, ToolContext& context) {
  // Tested before the location is looked up, since LocateConfig is not given the --config path:
  // without this the command would move the user's copy although the caller had named another
  // file.
  if (!context.options().configPath.empty()) {
    throw ToolError{kExitUsage, "reset-config: --config names the configuration to use; it has no shipped table "
                                "to go back to (leave --config out)"};
  }
  const ConfigLocation where = LocateConfig(ExecutableFolder(), ProcessConfigEnvironment());
  if (!where.installed) {
    throw ToolError{kExitUsage, "reset-config: this program is not installed: it reads and writes " +
                                    where.readPath + " beside it, and has no shipped table to go back to"};
  }
  // An installed program may have a table to read and still no place to write. This must come
  // before the move, which needs a path to work on.
  if (where.writePath.empty()) {
    throw ToolError{kExitConfig, "reset-config: no home folder (HOME) is known, so there is no copy of your own"};
  }
  SetAside moved;
  try {
    moved = SetAsideUserCopy(where);
  } catch (const std::system_error& e) {
    // what() names the file the call failed on and why.
    const bool busy = e.code() == std::errc::device_or_resource_busy;
    // The text promises that nothing was moved, so SetAsideUserCopy may throw only while both
    // files still have their old names.
    throw ToolError{kExitConfig, "reset-config: cannot set " + where.writePath + " aside: " + e.what() +
                                     (busy ? " (another program is writing it; try again)" : "") +
                                     "; nothing was moved"};
  }
  // Either path can be empty on its own: a grid list found without its configuration still counts
  // as moved and is reported below.
  if (moved.configPath.empty() && moved.companionPath.empty()) {
    return "There is no copy of your own at " + where.writePath + " to set aside.\n"
           "The shipped table " + where.shippedPath + " is read.\n";
  }
  std::string out;
  if (!moved.configPath.empty()) out += "Your copy " + where.writePath + " is now " + moved.configPath + "\n";
  if (!moved.companionPath.empty()) {
    out += "Its grid list " + GridCompanionPath(where.writePath) + " is now " + moved.companionPath + "\n";
  }
  out += "The shipped table " + where.shippedPath + " is read again; the next change starts a new copy at " +
         where.writePath + "\n";
  return out;
}

}  // namespace

Command ResetConfigCommand() { return Command{ResetConfigDeclarations(), RunResetConfig}; }

}  // namespace zomerak::convert
