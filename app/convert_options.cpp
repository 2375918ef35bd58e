// zomerak-convert: parsing and help text from the commands' declarations.
#include "app/convert_options.h"

#include <cctype>
#include <string>

#include "app/convert_command.h"

namespace zomerak::convert {
namespace {

// Reads a command's arguments and writes its help, both from the same declaration. ParseArguments
// walks the arguments once, finds each option with FindOption, collects as many values as the
// declaration names and passes each through CheckValue; a failure found on the way leaves as
// ToolError, so no half-filled result is returned. For the help, HelpText puts UsageText, the
// description, OptionsText and the notes in that order. Usage units and option texts go through
// Wrapped, which breaks lines between units only; description, notes and the extra usage form are
// printed as declared. Nothing is kept between calls.
constexpr std::size_t kHelpWidth = 78;      // the longest line of the help
// Counted from zero: 18 characters of head or blanks stand before the text.
constexpr std::size_t kHelpTextColumn = 18;  // where an option's text starts

// Whether token is meant as an option: "-x" or "--x", but not "-" (standard
// input or output) nor a negative number ("-37.5").
bool LooksLikeOption(std::string_view token) {
  // "--" passes as an option here, so ParseArguments must test for it before it looks the token
  // up. "-.5" is a number like "-37.5".
  if (token.size() < 2 || token[0] != '-') return false;
  // isdigit takes only unsigned char values or EOF; a byte above 127 may be negative as a plain
  // char.
  const auto second = static_cast<unsigned char>(token[1]);
  return !std::isdigit(second) && token[1] != '.';
}

// Words into lines of at most kHelpWidth characters, the first starting
// after the first line's text, the later ones indented by indent blanks.
// A unit never breaks; '\n' breaks a line.
std::string Wrapped(std::string first, const std::vector<std::string>& units, std::size_t indent) {
  std::string out = std::move(first);
  // Only the part after the last '\n' counts. The 33 characters of "  --from-heights
  // spheroidal|MODEL", a '\n' and 18 blanks make 52, less 34 up to and including the '\n': 18.
  // Lengths are in bytes, so a two-byte UTF-8 character counts twice.
  std::size_t lineLength = out.size() - (out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
  // A head padded with blanks needs no further blank before the first unit; "usage: NAME" ends in
  // a letter and gets one.
  bool lineStart = out.empty() || out.back() == ' ' || out.back() == '\n';
  for (const std::string& unit : units) {
    if (unit == "\n") {
      out += '\n';
      out.append(indent, ' ');
      lineLength = indent;
      lineStart = true;
      continue;
    }
    // The 1 is the blank between units: at length 70 a unit of 7 makes 78 and stays, one of 8
    // makes 79 and moves down. A unit longer than the width stands on its own line and runs over,
    // since no break is made at a line's start.
    if (!lineStart && lineLength + 1 + unit.size() > kHelpWidth) {
      out += '\n';
      out.append(indent, ' ');
      lineLength = indent;
      lineStart = true;
    }
    if (!lineStart) {
      out += ' ';
      ++lineLength;
    }
    out += unit;
    lineLength += unit.size();
    lineStart = false;
  }
  return out;
}

// Runs of blanks collapse, and each '\n' becomes a unit of its own, which Wrapped takes as a
// forced break.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (c == '\n') words.emplace_back("\n");
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::string Joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string out;
  for (const std::string& p : parts) {
    // Tests the text so far and not the index, so empty parts at the front bring no separator.
    if (!out.empty()) out += between;
    out += p;
  }
  return out;
}

// An option as the usage line shows it: "--from SYSTEM".
std::string UsageItem(const OptionDeclaration& o) {
  std::string item = o.name;
  for (const std::string& v : o.values) item += " " + v;
  return item;
}

// text between open and close (appended, not "[" + text: GCC 12 warns
// wrongly about that form).
std::string Enclosed(char open, const std::string& text, char close) {
  std::string out(1, open);
  out += text;
  out += close;
  return out;
}

const OptionDeclaration* Named(const CommandDeclaration& declared, std::string_view name) {
  for (const OptionDeclaration& o : declared.options) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

}  // namespace

const OptionDeclaration* FindOption(const CommandDeclaration& declared, std::string_view token, std::string* value,
                             bool* hasValue) {
  std::string_view name = token;
  *hasValue = false;
  if (token.starts_with("--")) {
    // Splits at the first '=', so "--config=a=b" gives "a=b", and "--config=" gives an empty value
    // with hasValue set. A short form is never split. hasValue is also set for a flag; refusing
    // that is left to the caller.
    if (const std::size_t equals = token.find('='); equals != std::string_view::npos) {
      name = token.substr(0, equals);
      *value = std::string(token.substr(equals + 1));
      *hasValue = true;
    }
  }
  for (const OptionDeclaration& o : declared.options) {
    // Names must match in full; abbreviations are not accepted.
    if (o.name == name || (!o.shortName.empty() && o.shortName == name)) return &o;
  }
  return nullptr;
}

int CheckValue(const OptionDeclaration& option, std::string_view value) {
  switch (option.kind) {
    case ValueKind::Choice:
      for (const std::string& c : option.choices) {
        if (c == value) return 0;
      }
      throw ToolError{kExitUsage, option.name + ": \"" + std::string(value) + "\" is not one of " +
                                      Joined(option.choices, ", ")};
    case ValueKind::Integer: return ParseInteger(option.name, value, option.low, option.high);
    // Number and Model are only checked here and the result dropped; the command calls the same
    // function again for the text it uses.
    case ValueKind::Number: CheckedNumberText(option.name, value); break;
    case ValueKind::Model: HeightModelArgument(option.name, value); break;
    // Any text passes for these kinds, even an empty one; a map system, for one, can be looked up
    // only once the configuration is read.
    case ValueKind::Text:
    case ValueKind::MapSystem:
    case ValueKind::File:
    case ValueKind::Folder: break;
  }
  return 0;
}

ParsedArguments ParseArguments(const CommandDeclaration& declared, std::span<const std::string> arguments) {
  ParsedArguments parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (optionsEnded || !LooksLikeOption(a)) {
      parsed.positionals.push_back(a);
      continue;
    }
    if (a == "--") {
      // The first "--" is dropped; everything after it is positional, a second "--" included.
      optionsEnded = true;
      continue;
    }
    std::string attached;
    bool hasValue = false;
    const OptionDeclaration* o = FindOption(declared, a, &attached, &hasValue);
    if (o == nullptr) {
      throw ToolError{kExitUsage, declared.name + ": unknown option \"" + a + "\" (see " + declared.name + " --help)"};
    }
    GivenOption given{o->key, o->name, {}, 0};
    if (hasValue) {
      if (o->values.empty()) throw ToolError{kExitUsage, o->name + " takes no value"};
      given.values.push_back(attached);
    }
    const std::size_t wanted = o->values.size();
    // Values are taken whatever they start with, so "--geo -37.5 -60" works. With "--geo=1 2" the
    // attached 1 is already there and the loop fetches one more.
    while (given.values.size() < wanted) {
      if (i + 1 >= arguments.size()) {
        if (declared.countedValues) {
          throw ToolError{kExitUsage, o->name + " needs " + std::to_string(wanted) +
                                          (wanted == 1 ? " value" : " values")};
        }
        throw ToolError{kExitUsage, o->name + (wanted == 1 ? " needs a value" : " needs " +
                                                   std::to_string(wanted) + " values")};
      }
      given.values.push_back(arguments[++i]);
    }
    // The last value's number stays, which is enough because an Integer option has a single value;
    // a flag keeps 0.
    for (const std::string& value : given.values) given.number = CheckValue(*o, value);
    parsed.options.push_back(std::move(given));
  }
  // The count of a command's positional arguments is checked by the command,
  // which says what it needs; one that takes none refuses any.
  if (declared.positionals.empty() && !parsed.positionals.empty()) {
    throw ToolError{kExitUsage, declared.name + ": unexpected argument \"" + parsed.positionals.front() + "\" (see " +
                                    declared.name + " --help)"};
  }
  return parsed;
}

std::string OptionHead(const OptionDeclaration& option) {
  std::string head = option.shortName.empty() ? option.name : option.shortName + ", " + option.name;
  for (const std::string& v : option.values) head += " " + v;
  return head;
}

std::string WrappedItem(std::string_view head, std::string_view text) {
  // The closing '\n' lets OptionsText append items directly.
  return Wrapped(std::string(head), Words(text), kHelpTextColumn) + "\n";
}

std::vector<std::string> UsageUnits(const CommandDeclaration& declared, const CommandDeclaration& tool) {
  const bool isTool = declared.name == tool.name;
  std::vector<std::string> units;
  for (const std::string& g : declared.globals) {
    // A name that the tool does not declare is left out of the usage line.
    if (const OptionDeclaration* o = Named(tool, g)) units.push_back(Enclosed('[', UsageItem(*o), ']'));
  }
  if (!isTool) units.push_back(declared.name);
  std::vector<int> groupsShown;
  for (const OptionDeclaration& o : declared.options) {
    // -h, --help: every command has it; the tool's own options are the globals.
    if (!o.shortName.empty() || isTool) continue;
    // The whole group is written at its first member's place, and later members are skipped
    // through groupsShown.
    if (o.alternative != 0) {
      bool shown = false;
      for (const int g : groupsShown) shown = shown || g == o.alternative;
      if (shown) continue;
      groupsShown.push_back(o.alternative);
      std::vector<std::string> members;
      for (const OptionDeclaration& m : declared.options) {
        if (m.alternative == o.alternative) members.push_back(UsageItem(m));
      }
      units.push_back(Enclosed('(', Joined(members, " | "), ')'));
      continue;
    }
    units.push_back(o.required ? UsageItem(o) : Enclosed('[', UsageItem(o), ']'));
  }
  for (const PositionalDeclaration& p : declared.positionals) units.push_back(p.repeated ? p.name + "..." : p.name);
  return units;
}

std::string UsageText(const CommandDeclaration& declared, const CommandDeclaration& tool) {
  const bool isTool = declared.name == tool.name;
  const std::vector<std::string> units = UsageUnits(declared, tool);
  const std::string start = "usage: " + tool.name;
  // Later lines align under the first unit: "usage: zomerak-convert" has 22 characters, so the
  // indent is 23.
  std::string out = Wrapped(start, units, start.size() + 1) + "\n";
  if (!declared.otherUsage.empty()) {
    // Blanks as wide as "usage:" put the tool's name under the one above.
    out += std::string(std::string_view("usage:").size(), ' ') + " " + tool.name + (isTool ? "" : " " + declared.name) +
           " " + declared.otherUsage + "\n";
  }
  return out;
}

std::string OptionsText(const CommandDeclaration& declared) {
  std::string out;
  for (const OptionDeclaration& o : declared.options) {
    std::string head = "  " + OptionHead(o);
    // At least two blanks must separate head and text. "  --to SYSTEM" has 13 characters, 15 with
    // them, and is padded to 18; a head of 17 or more gets its text on the next line.
    if (head.size() + 2 <= kHelpTextColumn) {
      head.resize(kHelpTextColumn, ' ');
    } else {
      head += "\n" + std::string(kHelpTextColumn, ' ');
    }
    out += WrappedItem(head, o.help);
  }
  return out;
}

std::string HelpText(const CommandDeclaration& declared, const CommandDeclaration& tool) {
  std::string out = UsageText(declared, tool);
  for (const std::string& part : {declared.description, OptionsText(declared), declared.notes}) {
    // Skipping an empty part avoids a stray blank line, as each part is preceded by one.
    if (part.empty()) continue;
    out += '\n';
    out += part;
  }
  return out;
}

}  // namespace zomerak::convert
