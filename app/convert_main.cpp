// zomerak-convert: the computation of Zomerak on the command line.
//   zomerak-convert [--config FILE] [--length-decimals N] [--seconds-decimals N]
//                   [--angles packed|degrees] COMMAND [ARGUMENTS]
//   zomerak-convert --version | --help
// Global options may stand before or after the command's name. Only import
// writes the configuration file; reset-config sets the user's copy aside.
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

// The global options taken out of the whole command line, wherever they
// stand; --help, -h and --version only before the command's name.
CommandLine Split(int argc, char** argv) {
  const CommandDeclaration tool = ToolDeclarations();
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    std::string attached;
    bool hasValue = false;
    const OptionDeclaration* o = a.starts_with("--") ? FindOption(tool, a, &attached, &hasValue) : nullptr;
    if (o != nullptr && !o->values.empty()) {
      if (!hasValue) {
        if (i + 1 >= argc) throw ToolError{kExitUsage, o->name + " needs a value"};
        attached = argv[++i];
      }
      const int number = CheckValue(*o, attached);
      switch (static_cast<GlobalOption>(o->key)) {
        case GlobalOption::Config:
          if (attached.empty()) throw ToolError{kExitUsage, "--config needs a file name"};
          line.options.configPath = attached;
          break;
        case GlobalOption::LengthDecimals: line.options.lengthDecimals = static_cast<std::int16_t>(number); break;
        case GlobalOption::SecondsDecimals: line.options.secondsDecimals = static_cast<std::int16_t>(number); break;
        case GlobalOption::Angles: line.options.decimalDegrees = attached == "degrees"; break;
        case GlobalOption::Version:
        case GlobalOption::Help: break;  // flags, below
      }
      continue;
    }
    if (!line.command.empty()) {
      line.arguments.push_back(a);
      continue;
    }
    if (a == "-h" || o != nullptr) {
      if (hasValue) throw ToolError{kExitUsage, o->name + " takes no value"};
      const GlobalOption flag = a == "-h" ? GlobalOption::Help : static_cast<GlobalOption>(o->key);
      line.help = line.help || flag == GlobalOption::Help;
      line.version = line.version || flag == GlobalOption::Version;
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
    if (c.declared.name != line.command) continue;
    if (line.help || WantsHelp(line.arguments)) {
      WriteStdout(CommandHelp(c.declared));
      return kExitOk;
    }
    ParsedArguments arguments = ParseArguments(c.declared, line.arguments);
    StderrMessages messages;
    ToolContext context(line.options, messages);
    WriteStdout(c.run(arguments, context));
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
