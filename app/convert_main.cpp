// zomerak-convert: the computation of Zomerak on the command line.
//   zomerak-convert [--config FILE] [--length-decimals N] [--seconds-decimals N]
//                   [--angles packed|degrees] COMMAND [ARGUMENTS]
//   zomerak-convert --version | --help
// Global options may stand before or after the command's name. The
// configuration file is only read, never written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/convert_command.h"
#include "core/fault.h"
#include "core/map_system_setup.h"

namespace zomerak::convert {
namespace {

// The commands, in the order the help lists them.
std::vector<Command> Commands() {
  return {ListCommand(), PointCommand(), FileCommand(),
#ifdef ZOMERAK_HAS_EPSG
          EpsgCommand(), ImportCommand(),
#endif
  };
}

std::string ToolHelp() {
  std::string out =
      "usage: zomerak-convert [--config FILE] [--length-decimals N] [--seconds-decimals N]\n"
      "                       [--angles packed|degrees] COMMAND [ARGUMENTS]\n"
      "       zomerak-convert --version\n"
      "\n"
      "Converts points between the map systems of a Zomerak configuration.\n"
      "\n"
      "  --config FILE           the configuration to read (default: ZOMERAK.CFG\n"
      "                          beside this program); it is never written\n"
      "  --length-decimals N     decimals of lengths, 0..8, for this run\n"
      "  --seconds-decimals N    decimals of seconds of arc, 0..8, for this run\n"
      "  --angles packed         angles typed and printed as packed DDD.MMSS numbers\n"
      "                          (37.3015 is 37 deg 30' 15\"); the default\n"
      "  --angles degrees        angles typed and printed as decimal degrees, with\n"
      "                          4 more decimals than the seconds have\n"
      "  --version               print the program's version\n"
      "\n"
      "Global options may stand before or after the command's name.\n"
      "\n"
      "Commands:\n";
  for (const Command& c : Commands()) {
    std::string name(c.name);
    name.resize(10, ' ');
    out += "  " + name + std::string(c.summary) + "\n";
  }
  out += "\n\"zomerak-convert COMMAND --help\" describes a command.\n";
  out += kGridFilesHelp;
  out += kExitStatusHelp;
  return out;
}

// Writes text to stdout and flushes it; a failure (a full disk, a closed
// pipe) throws ToolError (kExitFile), so that no script takes a lost result
// for a written one.
void WriteStdout(std::string_view text) {
  const std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
  if (written != text.size() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    throw ToolError{kExitFile, std::string("cannot write standard output: ") + std::strerror(errno)};
  }
}

struct CommandLine {
  GlobalOptions options;
  std::string command;  // empty when none was given
  std::vector<std::string> arguments;
  bool help = false;     // --help before the command's name
  bool version = false;  // --version before the command's name
};

CommandLine Split(int argc, char** argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw ToolError{kExitUsage, a + " needs a value"};
      return argv[++i];
    };
    if (a == "--config") {
      line.options.configPath = value();
      if (line.options.configPath.empty()) throw ToolError{kExitUsage, "--config needs a file name"};
    } else if (a == "--length-decimals") {
      line.options.lengthDecimals = static_cast<std::int16_t>(ParseInteger(a, value(), 0, 8));
    } else if (a == "--seconds-decimals") {
      line.options.secondsDecimals = static_cast<std::int16_t>(ParseInteger(a, value(), 0, 8));
    } else if (a == "--angles") {
      const std::string notation = value();
      if (notation != "packed" && notation != "degrees") {
        throw ToolError{kExitUsage, "--angles: \"" + notation + "\" is not one of packed, degrees"};
      }
      line.options.decimalDegrees = notation == "degrees";
    } else if (!line.command.empty()) {
      line.arguments.push_back(a);
    } else if (a == "--help" || a == "-h") {
      line.help = true;
    } else if (a == "--version") {
      line.version = true;
    } else if (!a.empty() && a[0] == '-') {
      throw ToolError{kExitUsage, "unknown option \"" + a + "\" (see --help)"};
    } else {
      line.command = a;
    }
  }
  return line;
}

int Run(int argc, char** argv) {
  const CommandLine line = Split(argc, argv);
  if (line.command.empty()) {
    if (line.version) {
      WriteStdout(std::string(kToolName) + " " ZOMERAK_VERSION "\n");
      return kExitOk;
    }
    if (line.help) {
      WriteStdout(ToolHelp());
      return kExitOk;
    }
    throw ToolError{kExitUsage, "no command given\n\n" + ToolHelp()};
  }
  for (const Command& c : Commands()) {
    if (c.name != line.command) continue;
    if (line.help || WantsHelp(line.arguments)) {
      WriteStdout(std::string(c.help) + std::string(kGridFilesHelp) + std::string(kExitStatusHelp));
      return kExitOk;
    }
    StderrMessages messages;
    ToolContext context(line.options, messages);
    WriteStdout(c.run(line.arguments, context));
    return context.resultStatus();
  }
  throw ToolError{kExitUsage, "unknown command \"" + line.command + "\" (see --help)"};
}

}  // namespace
}  // namespace zomerak::convert

int main(int argc, char** argv) {
  using namespace zomerak::convert;
  try {
    return Run(argc, argv);
  } catch (const ToolError& e) {
    if (!e.message.empty()) std::fprintf(stderr, "%s: %s\n", kToolName, e.message.c_str());
    return e.exitCode;
  } catch (const zomerak::ArithmeticFault& f) {
    std::fprintf(stderr, "%s: %d %s\n", kToolName, f.number(), f.description());
  } catch (const zomerak::BadDefinition& e) {
    std::fprintf(stderr, "%s: %s\n", kToolName, e.what());
  } catch (const zomerak::ProgramEnded&) {
    // The fatal message has been shown.
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kToolName, e.what());
  }
  return kExitPoints;
}
