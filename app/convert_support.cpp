// zomerak-convert: the stderr message service, the configuration loading and
// the argument helpers its commands share.
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/convert_command.h"
#include "conversion/config_damage.h"
#include "conversion/config_file.h"
#include "conversion/config_location.h"
#include "conversion/file_system.h"
#include "conversion/grid_file_error.h"
#include "conversion/grid_search.h"
#include "conversion/run_grids.h"
#include "conversion/number_format.h"
#include "conversion/settings.h"
#include "core/projections.h"

namespace zomerak::convert {
namespace {

// Writes "zomerak-convert: " + prefix + text to stderr, a line per line of
// text (CR, LF and CR LF all break a line; blank lines are kept); the text
// is ISO 8859-1, written as UTF-8 with control characters escaped.
void WriteLines(std::string_view prefix, std::string_view text) {
  std::string out = kToolName;
  out += ": ";
  out += DisplayText(prefix, Blanks::Kept);
  // The loop goes one step past the last character, so that the end of the text closes a line as a
  // break does. "a\r\nb" gives "a" and "b"; an empty text gives one empty piece, and the prefix is
  // still written.
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    out += DisplayText(text.substr(start, i - start), Blanks::Kept);
    if (i == text.size()) break;
    // Skips the LF of a CR LF, which would otherwise count as a second break and add a blank line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    // Added outside DisplayText, which would escape the line break. The indent marks the lines
    // that continue a message.
    out += "\n  ";
    start = i + 1;
  }
  out += '\n';
  std::fputs(out.c_str(), stderr);
}

// The text up to its first blank line (CR CR, LF LF or CR LF CR LF).
std::string_view FirstParagraph(std::string_view text) {
  // Each gap is searched in what the one before it left, so the cut ends up at the earliest of
  // them whatever their order: "a\n\nb\r\rc" becomes "a\n\nb", then "a". A text without a gap is
  // returned whole.
  for (std::string_view gap : {"\r\n\r\n", "\r\r", "\n\n"}) {
    const std::size_t at = text.find(gap);
    if (at != std::string_view::npos) text = text.substr(0, at);
  }
  return text;
}

}  // namespace

std::string ExecutableFolder() {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink adds no terminating zero and cuts a long path silently. A result that fills the
  // buffer may be such a cut path, so it is refused: at most 4095 bytes are accepted, and the
  // length is passed on explicitly.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
    throw ToolError{kExitConfig, "cannot find the folder of the executable (/proc/self/exe)"};
  }
  return FolderAndNameOf(std::string_view(buffer.data(), static_cast<std::size_t>(n))).folder;
}

// The icon's word comes before the title, so a warning titled "Grids" starts "zomerak-convert:
// warning: Grids: ". Other icons add no word.
void StderrMessages::Notice(std::string_view text, std::string_view title, MessageIcon icon) {
  std::string prefix;
  if (icon == MessageIcon::Warning) prefix = "warning: ";
  if (icon == MessageIcon::Error) prefix = "error: ";
  if (!title.empty()) {
    prefix += title;
    prefix += ": ";
  }
  WriteLines(prefix, text);
}

// Does not wait for input: it prints the first paragraph as a warning, whatever the icon, and
// returns the answer held in answer_.
Answer StderrMessages::Question(std::string_view text, std::string_view, MessageIcon) {
  WriteLines("warning: ", FirstParagraph(text));
  return answer_;
}

// std::exit does not unwind the stack, so the destructors of the callers' local objects do not run
// and nothing after a call to End is reached.
void StderrMessages::End() {
  std::fflush(stderr);
  std::exit(kExitPoints);
}

std::string ToolContext::ConfigPath() const {
  if (!options_.configPath.empty()) return options_.configPath;
  return LocateConfig(ExecutableFolder(), ProcessConfigEnvironment()).readPath;
}

// With --config the same file is read and written. Otherwise this can differ from ConfigPath, and
// it can be empty when no place to write is known, so test it before use.
std::string ToolContext::ConfigWritePath() const {
  if (!options_.configPath.empty()) return options_.configPath;
  return LocateConfig(ExecutableFolder(), ProcessConfigEnvironment()).writePath;
}

// Gives a hint only when path is the user's own copy of an installed program, as resetting cannot
// help with --config, a portable table or the shipped one. The text starts with a line break, so
// it can be appended directly to a message; otherwise it is empty.
std::string ToolContext::ResetHint(const std::string& path) const {
  if (!options_.configPath.empty()) return {};
  const ConfigLocation where = LocateConfig(ExecutableFolder(), ProcessConfigEnvironment());
  if (!where.installed || path != where.writePath) return {};
  return "\n  \"zomerak-convert reset-config\" sets your copy aside (it is kept) so that the shipped table\n  " +
         where.shippedPath + " is read again";
}

// Reads the file once: later calls return the same object, so changes made through the reference
// stay visible. A failed load throws before store_ is set, and the next call would read again.
Store& ToolContext::LoadStore() {
  if (store_) return *store_;
  const std::string path = ConfigPath();
  Store store;
  const CfgLoad load = LoadConfig(path, store);
  switch (load.status) {
    case CfgLoadStatus::Ok: break;
    case CfgLoadStatus::NotAFile:
      // Only a missing file gets the "not found" message. Something else at that path, such as a
      // folder, goes on to the unreadable case, where an error of 0 reads as "not a regular file".
      if (load.error == ENOENT) {
        const std::string places =
            options_.configPath.empty()
                ? NotFoundPlaces(ExecutableFolder(), LocateConfig(ExecutableFolder(), ProcessConfigEnvironment()))
                : path + " not found";
        throw ToolError{kExitConfig, "configuration file " + places};
      }
      [[fallthrough]];
    case CfgLoadStatus::Unreadable:
      throw ToolError{kExitConfig, "cannot read configuration file " + path + ": " +
                                       (load.error != 0 ? SystemReason(load.error) : "not a regular file") +
                                       ResetHint(path)};
    case CfgLoadStatus::Corrupted:
      throw ToolError{kExitConfig, "configuration file " + path +
                                       " is corrupted (not a complete Zomerak configuration file)" +
                                       ResetHint(path)};
  }
  // AppFolder follows the configuration file that was read, not the executable: "/t/Z.CFG" gives
  // "/t", and a bare file name gives the current folder.
  const std::size_t slash = path.rfind(kPathSeparator);
  store.AppFolder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  // A damaged number makes its entry unusable, not the whole file: say which,
  // and refuse the runs that need it (SoundMapSystem).
  for (const DamagedField& d : DamagedFields(store)) {
    messages_.Notice("configuration file " + path + ": " + DamageText(d, store) +
                         "; a run that uses this entry is refused",
                     "", MessageIcon::Warning);
  }
  // The grid companion's lines that are not used, and why.
  for (const std::string& warning : load.gridWarnings) messages_.Notice(warning, "", MessageIcon::Warning);
  // As at every start; the command line's precisions then replace the stored ones.
  PrepareLoadedSettings(store);
  // A precision not given on the command line keeps the stored value, while DecimalDegrees is set
  // on each load and a stored choice does not carry over.
  if (options_.lengthDecimals) store.LengthDecimals = *options_.lengthDecimals;
  if (options_.secondsDecimals) store.SecondsDecimals = *options_.secondsDecimals;
  store.DecimalDegrees = options_.decimalDegrees ? kTrue16 : kFalse16;
  // Comes after the precisions are final, so that it works on the replaced values.
  SetPrecisionFormats(store);
  store_ = std::move(store);
  return *store_;
}

// Both limits are inclusive. from_chars takes no leading space or plus sign, stops at the first
// foreign character, so that "12a" fails the end test, and reports a number too large for int as
// an error.
int ParseInteger(std::string_view option, std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
    throw ToolError{kExitUsage, std::string(option) + ": \"" + std::string(text) +
                                    "\" is not a whole number from " + std::to_string(low) +
                                    " to " + std::to_string(high)};
  }
  return value;
}

// The conversion is only a test: the text is returned as typed, sign included, and the value is
// dropped.
std::string CheckedNumberText(std::string_view option, std::string_view text) {
  std::string_view digits = text;
  // from_chars refuses a plus sign, so one sign is taken off first. "+-5" leaves "-5", which does
  // not start like a number and is refused.
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  // from_chars also takes "inf" and "nan", which are no numbers here.
  const bool startsLikeNumber =
      !digits.empty() && (std::isdigit(static_cast<unsigned char>(digits[0])) || digits[0] == '.');
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::general);
  // An out-of-range number still moves end past all its characters, so "1e999" passes this test
  // and gets the range message below, while "1e999x" is refused here.
  if (!startsLikeNumber || error == std::errc::invalid_argument ||
      end != digits.data() + digits.size()) {
    throw ToolError{kExitUsage,
                    std::string(option) + ": \"" + std::string(text) + "\" is not a number"};
  }
  if (error == std::errc::result_out_of_range) {
    throw ToolError{kExitUsage, std::string(option) + ": \"" + std::string(text) +
                                    "\" is outside the range of numbers"};
  }
  return std::string(text);
}

// Checks the form only and, unlike ParseInteger, sets no limit on size: a number longer than an
// int passes and "+007" comes back unchanged. A sign alone is refused.
std::string WholeNumberText(std::string_view option, std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    throw ToolError{kExitUsage, std::string(option) + ": \"" + std::string(text) + "\" is not a whole number"};
  }
  return std::string(text);
}

namespace {

std::string Lowered(std::string_view text) {
  std::string out(text);
  // The cast is needed because tolower is undefined for a negative char. It works byte by byte, so
  // a UTF-8 letter of several bytes is not lowered as a whole.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool AllDigits(std::string_view text) {
  // Empty is not a number, so a lone "-" or "+" is not taken for an index and goes on to the name
  // search.
  if (text.empty()) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

// The forms are tried in order: index, EPSG code, name. Digits alone therefore always mean an
// index, even if a name contains them. Each successful path ends in SoundMapSystem, so a damaged
// entry is not returned.
int ResolveMapSystem(std::string_view option, std::string_view text, const Store& store) {
  // An index.
  if (AllDigits(text) || ((text.starts_with('-') || text.starts_with('+')) && AllDigits(text.substr(1)))) {
    return SoundMapSystem(option, ParseInteger(option, text, 1, kTableSize), store);
  }
  // Further forms of naming a system go here, before the name parts.
  // EPSG:CODE: point and file put such a system into an entry for the run
  // (WithEpsgSystems) before resolving, so it reaches here only from a build
  // without PROJ.
  if (Lowered(text).starts_with("epsg:")) {
    // Position 5 is the first character after "epsg:", so "EPSG:" and "EPSG:   " both count as
    // having no code.
    if (text.find_first_not_of(' ', 5) == std::string_view::npos) {
      throw ToolError{kExitUsage, std::string(option) + ": \"" + std::string(text) +
                                      "\" has no code: give EPSG:CODE (as EPSG:27700)"};
    }
    throw ToolError{kExitUsage, std::string(option) + ": " + std::string(text) +
                                    " needs zomerak-convert built with PROJ (see the README)"};
  }

  // A part of a name.
  const std::string wanted = Lowered(text);
  // An empty text is contained in every name and would match the whole table, so blank input is
  // refused first.
  if (wanted.find_first_not_of(" \t") == std::string::npos) {
    throw ToolError{kExitUsage, std::string(option) + " needs a map-system index or name"};
  }
  std::vector<int> exact, partial;
  for (int i = 0; i < kTableSize; ++i) {
    // Stored names are converted to UTF-8 before the comparison, so that accented letters have the
    // same bytes as in an argument given in UTF-8.
    const std::string name = Lowered(DisplayText(TextOf(store.MapSystems[static_cast<std::size_t>(i)].name)));
    if (name == wanted) exact.push_back(i + 1);
    if (name.find(wanted) != std::string::npos) partial.push_back(i + 1);
  }
  // A whole name wins over parts: with "Alpha" and "Alpha North" in the table, "alpha" picks the
  // first. Two entries with the same name stay ambiguous and are listed.
  const std::vector<int>& matches = exact.empty() ? partial : exact;
  if (matches.size() == 1) return SoundMapSystem(option, matches.front(), store);
  if (matches.empty()) {
    throw ToolError{kExitUsage, std::string(option) + ": no map system's name contains \"" +
                                    std::string(text) + "\" (see list)"};
  }
  std::string message = std::string(option) + ": \"" + std::string(text) + "\" names " +
                        std::to_string(matches.size()) + " map systems; give more of the name or the index:";
  for (const int index : matches) {
    message += "\n  ";
    message += std::to_string(index);
    message += "  ";
    message += DisplayText(TextOf(store.MapSystems[static_cast<std::size_t>(index - 1)].name));
  }
  throw ToolError{kExitUsage, message};
}

// Hands the index back unchanged so that a caller can return the call directly. LoadStore only
// warns about damage; the refusal happens here, for the entry a run asks for.
int SoundMapSystem(std::string_view option, int index, const Store& store) {
  const std::vector<DamagedField> damaged = DamagedFieldsFor(store, index);
  if (damaged.empty()) return index;
  std::string message = std::string(option) + ": cannot use map system " + std::to_string(index) +
                        ": its configuration entry is damaged:";
  for (const DamagedField& d : damaged) {
    message += "\n  ";
    message += DisplayText(DamageText(d, store), Blanks::Kept);
  }
  throw ToolError{kExitConfig, message};
}

// to is an index counted from 1 that must already be resolved, since it is used on the table
// without a check.
void CheckZoneOfTo(std::string_view command, int zone, int to, const Store& store) {
  const MapSystem& m = store.MapSystems[static_cast<std::size_t>(to - 1)];
  if (!UsesZones(m)) {
    throw ToolError{kExitUsage, std::string(command) + ": --to-zone needs a TO map system with "
                                "automatic Transverse Mercator zones; map system " +
                                    std::to_string(to) + " has none"};
  }
  // Zones 1 up to the number a longitude just below 360 E would have counted
  // on from zone 1 (UTM: 90). Zones are shown in 1..60, but the numbers past
  // 60 that earlier files and scripts hold keep their meridians (UTM's 90 is
  // zone 30). A damaged width (0, negative, not finite) leaves no zone to
  // choose.
  const double w = m.zoneWidth;
  // With width 6 and zone 1 centred on -177, (360 + 180) / 6 is exactly 90; taking off 1e-9 makes
  // the floor 89 and the count 90. Without it, longitude 360 itself would open a zone 91.
  const double count = w > 0 ? std::floor((360 - (m.zone0Longitude - w / 2)) / w - 1e-9) + 1 : 0;
  // Written as a negated "in range" so that a count that is not a number, as an infinite width
  // gives, is refused too: comparisons with NaN are false.
  if (!(zone >= 1 && zone <= count)) {
    // The range is shown only for a count from 1 to below 32768, which keeps NaN and huge values
    // away from the cast to int.
    throw ToolError{kExitUsage, std::string(command) + ": --to-zone " + std::to_string(zone) +
                                    " is not a zone of map system " + std::to_string(to) +
                                    (count >= 1 && count < 32768 ? " (1.." + std::to_string(static_cast<int>(count)) + ")" : "")};
  }
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of text (1..4),
// or 0 when it does not start with one (a stray continuation byte, an
// overlong form, a surrogate, a code point above U+10FFFF, a cut sequence).
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // text must not be empty, as the first byte is read unchecked; the loop in JsonString ensures
  // this.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t n = 0;
  // The narrowed ranges drop bad forms by the second byte: E0 needs A0 or more and F0 needs 90 or
  // more, or the form is overlong; ED stops at 9F before the surrogates, and F4 at 8F, the end of
  // Unicode.
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size is tested first, so a sequence cut off at the end is refused without reading past it.
  if (text.size() < n || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return n;
}

}  // namespace

// Expects UTF-8, and its output is well-formed UTF-8 whatever comes in. ISO 8859-1 text has to go
// through Utf8Text first, or a lone byte E9 would become a replacement character.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const char c = text[0];
    const auto u = static_cast<unsigned char>(c);
    const std::size_t n = Utf8SequenceLength(text);
    if (n == 0) {
      out += "\\ufffd";  // a byte that is no UTF-8 becomes the replacement character
      // Drops one byte only, so reading picks up again at the next good character: E2 82 41 gives
      // two replacement characters and then "A".
      text.remove_prefix(1);
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else if (n == 2 && u == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0) {
      // U+0080..U+009F, the C1 controls.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(text[1]));
      out += escaped;
    } else {
      out += text.substr(0, n);
    }
    text.remove_prefix(n);
  }
  return out + "\"";
}

// JSON has no notation for infinity or NaN, so both are written as null.
std::string JsonNumber(double value) { return std::isfinite(value) ? FormatGeneral(value) : "null"; }

// An empty result means spheroidal heights, which is why an empty argument is refused and not
// passed on. A slash is refused because a name is wanted, not a path. Whether the model exists is
// not checked here.
std::string HeightModelArgument(std::string_view option, std::string_view text) {
  if (text == "spheroidal") return {};
  // A value starting with '-' is the next option, the model's name left out.
  if (text.empty() || text.front() == '-' || text.find('/') != std::string_view::npos) {
    throw ToolError{kExitUsage, std::string(option) + ": \"" + std::string(text) +
                                    "\" is neither spheroidal nor the name of a geoid model (as egm96_15)"};
  }
  return std::string(text);
}

void SetHeights(Store& store, std::string_view command, bool geoidal, const std::string& fromModel,
                const std::string& toModel) {
  // Checked before anything is written, so a refusal leaves the store unchanged. After that all
  // three fields are set, and no height choice from the file remains.
  if (geoidal && (!fromModel.empty() || !toModel.empty())) {
    throw ToolError{kExitUsage, std::string(command) + ": " + kHeightsRefused};
  }
  store.GeoidalHeights = geoidal ? kTrue16 : kFalse16;
  store.FromHeightModel = fromModel;
  store.ToHeightModel = toModel;
}

namespace {

// A message without the line break its last line ends with.
std::string WithoutLastBreak(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

// Runs step and turns grid failures into the file status, and refused heights into the usage
// status. Exceptions of other types pass through unchanged.
void WithGridFiles(const std::function<void()>& step) {
  try {
    step();
  } catch (const GridNotFound& e) {
    throw ToolError{kExitFile, WithoutLastBreak(e.what())};
  } catch (const GridFileError& e) {
    throw ToolError{kExitFile, "grid file " + WithoutLastBreak(e.what())};
  } catch (const HeightsRefused& e) {
    throw ToolError{kExitUsage, e.what()};
  }
}

// The order is part of the meaning: UnitCodeOf returns the position, so "feet" is 1. Moving or
// inserting a name changes the codes of those after it.
std::vector<std::string> UnitChoices() { return {"metres", "feet", "yards", "chains"}; }

// Matches the exact lower-case name. The error text repeats the list by hand and has to change
// together with UnitChoices.
std::int16_t UnitCodeOf(std::string_view name) {
  const std::vector<std::string> units = UnitChoices();
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units[i] == name) return static_cast<std::int16_t>(i);
  }
  throw ToolError{kExitUsage, "\"" + std::string(name) + "\" is not one of metres, feet, yards, chains"};
}

// Compares whole arguments without parsing them, so a request for help is found even next to an
// option that is wrong or incomplete.
bool WantsHelp(std::span<const std::string> arguments) {
  for (const std::string& a : arguments) {
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

std::string DisplayText(std::string_view latin1, Blanks blanks) {
  std::size_t n = latin1.size();
  while (blanks == Blanks::Trimmed && n > 0 && latin1[n - 1] == ' ') --n;
  std::string out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(latin1[i]);
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      // A control character would act on the terminal or split a TSV row.
      char escaped[5];
      // Four characters and the terminating zero fill the buffer exactly: an escape byte becomes
      // \x1B.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // An ISO 8859-1 byte is its own code point, so two UTF-8 bytes are enough: E9 gives C3 from
      // its top two bits and A9 from the lower six.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Converts as DisplayText does but leaves control characters as they are and always trims trailing
// spaces. It suits output that does its own escaping: JsonString would double the backslashes
// DisplayText adds.
std::string Utf8Text(std::string_view latin1) {
  std::size_t n = latin1.size();
  while (n > 0 && latin1[n - 1] == ' ') --n;
  std::string out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(latin1[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace zomerak::convert
