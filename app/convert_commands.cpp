// zomerak-convert: the tool's own options, the table of its commands and the
// helps built from their declarations.
#include <string>
#include <vector>

#include "app/convert_command.h"

namespace zomerak::convert {

// Builds the tool's own option declarations, the table of its commands and both kinds of help, all
// from the same declarations the parser uses. Commands calls one factory per command, and ToolHelp
// reads each result's name and summary, while CommandHelp renders one declaration together with
// the tool's. Nothing is cached, so each call builds its declarations anew. ZOMERAK_HAS_EPSG
// decides here both whether the EPSG commands exist and whether point and file get their extra
// option.
OptionDeclaration HelpOption() {
  return OptionDeclaration{.key = kHelpKey, .name = "--help", .help = "print this help", .shortName = "-h"};
}

CommandDeclaration ToolDeclarations() {
  CommandDeclaration s;
  s.name = kToolName;
  s.summary = "convert points and data files between map systems";
  // These repeat the names of the value-taking options below; --version and --help stand in
  // otherUsage instead.
  s.globals = {"--config", "--length-decimals", "--seconds-decimals", "--angles"};
  s.otherUsage = "--version | --help";
  s.description = "Converts points between the map systems of a Zomerak configuration.\n";
  // A scoped enum does not convert to int by itself. The tool's --help gets GlobalOption::Help as
  // its key, not the -1 of HelpOption.
  auto key = [](GlobalOption o) { return static_cast<int>(o); };
  s.options = {
      {.key = key(GlobalOption::Config),
       .name = "--config",
       .values = {"FILE"},
       .help = "the configuration to read (default: ZOMERAK.CFG beside this program, or for an installed "
               "program your own copy in ~/.config/Zomerak, else the shipped one in share/zomerak); only "
               "import writes it",
       .kind = ValueKind::File},
      {.key = key(GlobalOption::LengthDecimals),
       .name = "--length-decimals",
       .values = {"N"},
       .help = "decimals of lengths, 0..8, for this run",
       .kind = ValueKind::Integer,
       .low = 0,
       .high = 8},
      {.key = key(GlobalOption::SecondsDecimals),
       .name = "--seconds-decimals",
       .values = {"N"},
       .help = "decimals of seconds of arc, 0..8, for this run",
       .kind = ValueKind::Integer,
       .low = 0,
       .high = 8},
      {.key = key(GlobalOption::Angles),
       .name = "--angles",
       .values = {"packed|degrees"},
       .help = "packed: angles typed and printed as packed DDD.MMSS numbers (37.3015 is 37 deg 30' 15\"), the "
               "default; degrees: as decimal degrees, with 4 more decimals than the seconds have",
       .kind = ValueKind::Choice,
       .choices = {"packed", "degrees"}},
      {.key = key(GlobalOption::Version), .name = "--version", .help = "print the program's version"},
      {.key = key(GlobalOption::Help), .name = "--help", .help = "print this help", .shortName = "-h"},
  };
  s.positionals = {{"COMMAND"}, {"[ARGUMENTS]"}};
  return s;
}

std::vector<OptionDeclaration> EpsgRunOptions(int key) {
#ifdef ZOMERAK_HAS_EPSG
  // The caller supplies the key, but WithEpsgSystems finds this option by its name, so the
  // spelling must match there.
  return {{.key = key,
           .name = "--allow-no-shift",
           .help = "with --from or --to EPSG:CODE: take a datum without a Helmert shift to WGS 84 as WGS 84"}};
#else
  (void)key;
  return {};
#endif
}

std::vector<Command> Commands() {
  // This order also reaches the manual page and the completion, through convert_docs_main.cpp.
  return {ListCommand(), PointCommand(), FileCommand(),
#ifdef ZOMERAK_HAS_EPSG
          EpsgCommand(), ImportCommand(),
#endif
          ResetConfigCommand(),
  };
}

std::string ToolHelp() {
  const CommandDeclaration tool = ToolDeclarations();
  std::string out = HelpText(tool, tool);
  out += "\nGlobal options may stand before or after the command's name.\n";
  out += "\nCommands:\n";
  for (const Command& c : Commands()) {
    std::string name = "  " + c.declared.name;
    // Pads the name to 18 columns: "  import" has 8 characters and gets 10 blanks. resize also
    // shortens, so a name over 16 characters would be cut.
    name.resize(18, ' ');
    out += WrappedItem(name, c.declared.summary);
  }
  out += "\n\"zomerak-convert COMMAND --help\" describes a command.\n";
  out += kGridFilesHelp;
  out += kExitStatusHelp;
  return out;
}

std::string CommandHelp(const CommandDeclaration& declared) {
  return HelpText(declared, ToolDeclarations()) + std::string(kGridFilesHelp) + std::string(kExitStatusHelp);
}

}  // namespace zomerak::convert
