// zomerak-convert: the options and arguments of each command, declared once.
// The declarations give the parsing (--opt value and --opt=value, -h and
// --help), the help text, the manual page's section of each command and the
// bash completion, so that none of them can drift from the others.
//
// The parser only splits the command line into the options given and the
// positional arguments, checks their counts, the declared choices and
// integer ranges; a command then reads each given option (a switch on its
// own enum of keys) and checks the rest of the values itself.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zomerak::convert {

// What an option's value or a positional argument is, for completion.
enum class ValueKind {
  Text,       // anything; not completed
  Number,     // a decimal number
  Integer,    // a whole number within OptionDeclaration::low..high
  MapSystem,  // an index 1..30 or a part of an entry's name (completed from the configuration)
  Choice,     // one of OptionDeclaration::choices
  File,       // a file name
  Folder,     // a folder name
  Model,      // spheroidal or a geoid model's name
};

struct OptionDeclaration {
  int key = 0;                      // the command's own enum value, given back when parsed
  std::string name = {};                 // "--from"
  std::vector<std::string> values = {};  // the names its values are shown with ("LAT", "LON"); none: a flag
  std::string help = {};                 // one paragraph, wrapped by the help ('\n' breaks a line)
  ValueKind kind = ValueKind::Text;
  std::vector<std::string> choices = {};  // Choice: every value taken, in the order the help shows them
  int low = 0, high = 0;             // Integer: the range
  bool required = false;             // shown without brackets in the usage line
  int alternative = 0;               // options with the same nonzero number are shown as (a | b)
  std::string shortName = {};             // "-h" beside "--help"; usually none
};

struct PositionalDeclaration {
  std::string name = {};  // as the usage shows it: "INPUT"
  ValueKind kind = ValueKind::Text;
  bool repeated = false;  // any number of them (WORDS...)
};

struct CommandDeclaration {
  std::string name;     // "point"; the tool's own options: "zomerak-convert"
  std::string summary;  // one line for the tool's help and the manual page
  // The global options its usage line shows, by name ("--config").
  std::vector<std::string> globals;
  // A usage form of its own, after the declared one (epsg: "CODE"); empty: none.
  std::string otherUsage;
  std::string description;  // paragraphs before the options, lines of at most 78 characters
  std::vector<OptionDeclaration> options;
  std::vector<PositionalDeclaration> positionals;
  std::string notes;  // paragraphs after the options
  // "--geo needs 2 values" rather than "--geo needs a value".
  bool countedValues = false;
};

// One option as given on the command line, with its values.
struct GivenOption {
  int key = 0;
  std::string name;
  std::vector<std::string> values;
  int number = 0;  // an Integer option's value
};

struct ParsedArguments {
  std::vector<GivenOption> options;  // in the order given
  std::vector<std::string> positionals;
};

// Splits the arguments after the command's name (global options removed) by
// the command's declarations. "--opt=value" gives the first value of an
// option; "--" ends the options. Throws ToolError (kExitUsage) naming the
// option: an unknown one, a missing value, a value to a flag, a value not
// among the declared choices or outside the declared range, and an argument
// where the command takes none.
ParsedArguments ParseArguments(const CommandDeclaration& declared, std::span<const std::string> arguments);

// The declared option that token names, either form ("--to" or
// "--to=..."); nullptr when none does. value is set to the text after '='
// when there is one.
const OptionDeclaration* FindOption(const CommandDeclaration& declared, std::string_view token, std::string* value,
                             bool* hasValue);

// Checks a value of option by its kind: one of the declared choices, a whole
// number in the declared range, a decimal number (CheckedNumberText), a
// geoid model or spheroidal (HeightModelArgument); throws ToolError
// (kExitUsage) naming the option. Gives the number of an Integer option,
// else 0.
int CheckValue(const OptionDeclaration& option, std::string_view value);

// The parts of a command's usage after the tool's name, each kept whole
// when the line is broken: "[--config FILE]", "point", "[--from SYSTEM]",
// "(--geo LAT LON | --grid E N | --xyz X Y Z)", "INPUT".
std::vector<std::string> UsageUnits(const CommandDeclaration& declared, const CommandDeclaration& tool);
// The usage line(s) of a command: "usage: zomerak-convert [--config FILE]
// ... point [--from SYSTEM] ...", wrapped at 78 characters.
std::string UsageText(const CommandDeclaration& declared, const CommandDeclaration& tool);
// The option's head as the help shows it: "--from SYSTEM", "-h, --help".
std::string OptionHead(const OptionDeclaration& option);
// Every declared option, one item each, text from column 18 wrapped at 78.
std::string OptionsText(const CommandDeclaration& declared);
// The whole help of a command: usage, description, options and notes
// (the grid files and exit statuses are added by the caller).
std::string HelpText(const CommandDeclaration& declared, const CommandDeclaration& tool);
// head followed by text, broken between words into lines of at most 78
// characters, the later ones indented to column 18; a '\n' in text breaks
// a line there.
std::string WrappedItem(std::string_view head, std::string_view text);

}  // namespace zomerak::convert
