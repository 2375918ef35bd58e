// zomerak-convert's manual page sections and bash completion from the
// declarations of its options.
#include "app/convert_docs.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace zomerak::convert {
namespace {

// Turns the option declarations into two texts: roff sections for help2man and a bash completion
// script. ManInclude takes each command through Synopsis, RoffParagraphs, RoffTag and
// RoffOptionText, which escape plain text with RoffText before putting roff markup around it; the
// other order would escape the markup too. BashCompletion fits word lists and case branches from
// OptionWords and ValueCases into a fixed shell frame. No state is kept between calls, so the
// output depends only on the declarations passed in.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A final line break adds no empty line: "a\n" gives "a" alone, while "a\n\nb" gives "a", "" and
  // "b". Empty text gives no lines.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// Paragraphs (blank lines between) as roff: filled text, and runs of
// indented lines (lists, examples, layouts) kept line by line.
std::string RoffParagraphs(std::string_view text) {
  std::string out;
  bool inRun = false;  // within .nf
  bool pending = true; // a paragraph starts
  for (const std::string& line : Lines(text)) {
    // Empty lines end here too, so line.front() below always has a character to read.
    if (line.find_first_not_of(' ') == std::string::npos) {
      if (inRun) out += ".fi\n";
      inRun = false;
      pending = true;
      continue;
    }
    // Several blank lines in a row still give one .PP, since only the next line with text writes
    // it.
    if (pending) out += ".PP\n";
    pending = false;
    const bool indented = line.front() == ' ';
    // Indentation may change without a blank line: "Text", "  a", "End" gives .PP, Text, .nf, the
    // indented line, .fi, End.
    if (indented && !inRun) out += ".nf\n";
    if (!indented && inRun) out += ".fi\n";
    inRun = indented;
    out += RoffText(line) + "\n";
  }
  // Text that ends in an indented line would otherwise leave no-fill mode on for whatever follows
  // in the page.
  if (inRun) out += ".fi\n";
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  // toupper is undefined for negative values, which a plain char may hold beyond ASCII.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// An option's tag for .TP: names bold, value names italic.
std::string RoffTag(const OptionDeclaration& o) {
  std::string tag;
  // Names are escaped piece by piece, because RoffText would turn the backslash of \fB into \e.
  // The help option becomes \fB\-h\fR, \fB\-\-help\fR.
  if (!o.shortName.empty()) tag += "\\fB" + RoffText(o.shortName) + "\\fR, ";
  tag += "\\fB" + RoffText(o.name) + "\\fR";
  for (const std::string& v : o.values) tag += " \\fI" + RoffText(v) + "\\fR";
  return tag;
}

// The option's text, its forced line breaks kept.
std::string RoffOptionText(std::string_view help) {
  std::string out;
  for (const std::string& line : Lines(help)) {
    // The break goes between lines only, so the first line follows its tag directly.
    if (!out.empty()) out += ".br\n";
    out += RoffText(line) + "\n";
  }
  return out;
}

std::string Synopsis(const CommandDeclaration& command, const CommandDeclaration& tool) {
  std::string out = ".PP\n\\fB" + RoffText(tool.name) + "\\fR";
  for (const std::string& unit : UsageUnits(command, tool)) {
    std::string part = RoffText(unit);
    for (std::size_t at = part.find(' '); at != std::string::npos; at = part.find(' ', at + 2)) {
      part.replace(at, 1, "\\ ");  // an unbreakable blank within the part
    }
    out += ' ';
    // Compares the raw unit, since the escaped part of a name with a hyphen would not equal
    // command.name.
    out += unit == command.name ? "\\fB" + part + "\\fR" : part;
  }
  out += "\n";
  if (!command.otherUsage.empty()) {
    // The second usage line: epsg gives the tool's name, "epsg" and "CODE", while the tool's own
    // synopsis leaves out the repeated name.
    out += ".br\n\\fB" + RoffText(tool.name) + "\\fR " +
           (command.name == tool.name ? "" : "\\fB" + RoffText(command.name) + "\\fR ") +
           RoffText(command.otherUsage) + "\n";
  }
  return out;
}

// Words for a bash single-quoted string.
std::string Quoted(const std::string& words) {
  std::string out = "'";
  // Nothing can be escaped inside bash single quotes, so a quote closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : words) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A word holding a blank would be offered as two, because the script's compgen -W splits the list
// at blanks.
std::string SpaceSeparated(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

std::string OptionWords(const CommandDeclaration& declared) {
  std::string words;
  for (const OptionDeclaration& o : declared.options) {
    for (const std::string& name : {o.shortName, o.name}) {
      // Most options have no short name; skipping the empty one avoids a doubled blank.
      if (name.empty()) continue;
      if (!words.empty()) words += ' ';
      words += name;
    }
  }
  return words;
}

// The completion of an option's value, by its kind; empty for a value
// nothing can be offered for (a number, a name).
std::string ValueCompletion(const OptionDeclaration& o) {
  switch (o.kind) {
    case ValueKind::Choice: {
      std::vector<std::string> words = o.choices;
      return "_zomerak_convert_words " + Quoted(SpaceSeparated(words));
    }
    case ValueKind::Integer: {
      // Short ranges are spelled out: 0..8 offers nine words and 1..30 offers thirty. The 1..1000
      // of --limit offers nothing.
      if (o.high - o.low > 40) return "";
      std::vector<std::string> words;
      for (int n = o.low; n <= o.high; ++n) words.push_back(std::to_string(n));
      return "_zomerak_convert_words " + Quoted(SpaceSeparated(words));
    }
    case ValueKind::MapSystem: return "_zomerak_convert_systems";
    // Only the fixed word is offered; a model's name has to be typed.
    case ValueKind::Model: return "_zomerak_convert_words spheroidal";
    case ValueKind::File: return "_zomerak_convert_files";
    case ValueKind::Folder: return "_zomerak_convert_files -d";
    case ValueKind::Text:
    case ValueKind::Number: break;
  }
  return "";
}

// "case $prev in" branches for the declared options that take values; each
// completes the value (or nothing) and returns.
std::string ValueCases(const CommandDeclaration& declared, const std::string& indent) {
  std::string out;
  for (const OptionDeclaration& o : declared.options) {
    // An option without a value needs no branch: the word after it is completed like any other.
    if (o.values.empty()) continue;
    const std::string action = ValueCompletion(o);
    out += indent + o.name + ")";
    // Returns even when there is nothing to offer, as for --limit, so that option names are not
    // suggested where a value belongs.
    out += action.empty() ? " return ;;\n" : " " + action + "; return ;;\n";
  }
  return out;
}

}  // namespace

std::string RoffText(std::string_view text) {
  std::string out;
  // The start of text counts as a line start even if the caller puts it mid-line, where the extra
  // \& prints nothing.
  bool lineStart = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The zero-width \& keeps roff from reading a leading dot or apostrophe as a request.
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    lineStart = c == '\n';
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // A UTF-8 sequence: the code point as a roff glyph.
      const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      // The mask keeps the payload bits of the lead byte. For the bytes C2 B0, n is 2 and C2 & 1F
      // gives 2; the loop then makes (2 << 6) | 30 = B0, the degree sign. A stray continuation
      // byte has n = 1 and stands for its own value.
      unsigned point = n == 1 ? c : c & (0x7Fu >> n);
      // Advances i past the bytes it uses, so the outer loop goes on with the next character, and
      // stops at the end of text if the sequence is cut short.
      for (std::size_t k = 1; k < n && i + 1 < text.size(); ++k) {
        point = (point << 6) | (static_cast<unsigned char>(text[++i]) & 0x3Fu);
      }
      char glyph[16];
      if (point == 0xB0) {
        std::snprintf(glyph, sizeof glyph, "\\(de");
      } else {
        // At least four hex digits are written, so E9 becomes \[u00E9]. At most 21 bits reach
        // point, which gives six digits and fits the buffer.
        std::snprintf(glyph, sizeof glyph, "\\[u%04X]", point);
      }
      out += glyph;
    }
  }
  return out;
}

std::string ManSectionName(const CommandDeclaration& command) { return Upper(command.name) + " COMMAND"; }

std::string ManInclude(const CommandDeclaration& tool, const std::vector<CommandDeclaration>& commands) {
  // The synopsis of every command, from the same declarations.
  std::string out = "[SYNOPSIS]\n.nh\n";  // no hyphens within option names
  out += Synopsis(tool, tool);
  for (const CommandDeclaration& c : commands) out += Synopsis(c, tool);
  // Turns hyphenation on again, as .nh would otherwise hold for the rest of the page.
  out += ".hy\n";
  // In help2man's include format the > puts this text after what it writes for that section
  // itself.
  out += "\n[>DESCRIPTION]\n.PP\nEach command is described in a section of its own below.\n";
  for (const CommandDeclaration& c : commands) {
    out += "\n[" + ManSectionName(c) + "]\n";
    out += Synopsis(c, tool);
    // The full stop is added here, so summaries are declared without one.
    out += ".PP\n" + RoffText(c.summary) + ".\n";
    out += RoffParagraphs(c.description);
    // .TP takes the next input line as the tag, so RoffTag must return a single line.
    for (const OptionDeclaration& o : c.options) out += ".TP\n" + RoffTag(o) + "\n" + RoffOptionText(o.help);
    out += RoffParagraphs(c.notes);
  }
  // This text is already roff and does not pass through RoffText, so hyphens and fonts in it are
  // marked up by hand.
  out += R"(
[FILES]
.TP
\fIfolder of the program\fR/ZOMERAK.CFG
The configuration of a program that keeps it beside itself (the build
folder, a copy unpacked into a folder of its own): read and written there.
.TP
\fIprefix\fR/share/zomerak/ZOMERAK.CFG
The shipped configuration of an installed program, read until you have a
copy of your own; never written.
.TP
$XDG_CONFIG_HOME/Zomerak/ZOMERAK.CFG
Your own copy (by default \fI~/.config/Zomerak/ZOMERAK.CFG\fR), read first
when it exists, made by the first change (import, or the desktop program);
\fBreset\-config\fR sets it aside.
.TP
ZOMERAK.GRIDS
The datum grids of the spheroid entries, beside the configuration.

[ENVIRONMENT]
.TP
.B XDG_CONFIG_HOME
Where your own copy of the configuration is kept (default \fI~/.config\fR).
.TP
.B XDG_DATA_HOME
Where grid files are looked for, in Zomerak/grids (default \fI~/.local/share\fR).
.TP
.BR PROJ_DATA ", " PROJ_LIB
Further folders of grid files.

[SEE ALSO]
.BR zomerak (1)
)";
  return out;
}

std::string BashCompletion(const CommandDeclaration& tool, const std::vector<CommandDeclaration>& commands) {
  std::string globalsWithValues;
  for (const OptionDeclaration& o : tool.options) {
    if (o.values.empty()) continue;
    if (!globalsWithValues.empty()) globalsWithValues += '|';
    // Joined as one case pattern: --config|--length-decimals|--seconds-decimals|--angles.
    globalsWithValues += o.name;
  }
  std::vector<std::string> names;
  for (const CommandDeclaration& c : commands) names.push_back(c.name);
  const std::string commandNames = SpaceSeparated(names);

  // The raw string passes the shell's quotes, $ and backslashes through unchanged. It ends inside
  // an open case, so the next append has to be a branch. The helper functions read cur and words,
  // which are locals of _zomerak_convert, through bash's dynamic scoping.
  std::string out = R"(# bash completion for zomerak-convert.
# Written by the build from the declarations of the tool's options
# (zomerak-convert-docs); edit those, not this file.

# Offers the words of $1 that start with $cur.
_zomerak_convert_words() {
  local IFS=$' \t\n'
  COMPREPLY=($(compgen -W "$1" -- "$cur"))
}

_zomerak_convert_files() {
  if declare -F _filedir >/dev/null; then
    _filedir "$@"
  elif [[ $1 == -d ]]; then
    COMPREPLY=($(compgen -d -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}

# The map systems' names of the configuration in use (--config FILE when
# given), quoted for the command line.
_zomerak_convert_systems() {
  local config=() i names
  for ((i = 1; i < ${#words[@]}; i++)); do
    case ${words[i]} in
      --config) config=(--config "${words[i + 1]}") ;;
      --config=*) config=("${words[i]}") ;;
    esac
  done
  names=$("${words[0]}" "${config[@]}" list --names 2>/dev/null) || return
  local IFS=$'\n'
  COMPREPLY=($(compgen -W "$names" -- "${cur//\\/}"))
  for i in "${!COMPREPLY[@]}"; do
    COMPREPLY[i]=$(printf '%q' "${COMPREPLY[i]}")
  done
}

_zomerak_convert() {
  local cur prev words cword split=false
  if declare -F _init_completion >/dev/null; then
    _init_completion -s -n : || return
  else
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${words[cword]}
    prev=${words[cword - 1]}
    # "--opt=value" arrives as "--opt", "=", "value".
    if [[ $cur == = ]]; then
      cur=
    elif [[ $prev == = ]] && ((cword > 1)); then
      prev=${words[cword - 2]}
    fi
  fi
  [[ $cur == --*=* ]] && { prev=${cur%%=*}; cur=${cur#*=}; }
  COMPREPLY=()

  # The command: the first word that is neither an option nor the value of a
  # global option.
  local command= i=1
  while ((i < cword)); do
    case ${words[i]} in
)";
  // Skips the option and its value; continue avoids the increment at the loop's end. With
  // "--config F point", i goes from 1 to 3, where "point" stands. This branch must precede -*, as
  // bash takes the first match.
  out += "      " + globalsWithValues + ") ((i += 2)); continue ;;\n";
  out += R"(      -*|=) ;;
      *) command=${words[i]}; break ;;
    esac
    ((i++))
  done

  case $prev in
)";
  // Values of global options are completed before the command is looked at, so they work on either
  // side of its name.
  out += ValueCases(tool, "    ");
  out += "  esac\n\n";
  // opts and files start empty and are filled by the command's branch below.
  out += "  local globals=" + Quoted(OptionWords(tool)) + " opts files=\n";
  out += "  case $command in\n";
  // No command typed yet: global options and command names are offered. The double quotes let
  // $globals expand.
  out += "    '') _zomerak_convert_words \"$globals " + commandNames + "\"; return ;;\n";
  for (const CommandDeclaration& c : commands) {
    out += "    " + c.name + ")\n";
    // An option awaiting its value returns from here, before opts is set.
    out += "      case $prev in\n" + ValueCases(c, "        ") + "      esac\n";
    out += "      opts=" + Quoted(OptionWords(c)) + "\n";
    bool files = false;
    // One positional of kind File is enough for file names to be offered.
    for (const PositionalDeclaration& p : c.positionals) files = files || p.kind == ValueKind::File;
    if (files) out += "      files=yes\n";
    out += "      ;;\n";
  }
  // An unknown command gets no suggestions. Otherwise a word starting with "-" is completed from
  // the options even when the command takes files; without files, the options are offered for any
  // word.
  out += R"(    *) return ;;
  esac
  if [[ $cur == -* || -z $files ]]; then
    _zomerak_convert_words "$opts $globals"
  else
    _zomerak_convert_files
  fi
}
complete -F _zomerak_convert zomerak-convert
)";
  return out;
}

}  // namespace zomerak::convert
