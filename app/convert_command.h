// zomerak-convert: the pieces its commands share. A command reads the
// options its declarations parsed, loads the configuration through the context, computes
// everything and returns the text for stdout; main prints it only when the
// command succeeded, so a failure never leaves half a result on stdout.
//
// Adding a command: write a function returning its Command (as ListCommand
// and PointCommand do) with its declarations (convert_options.h) and add it
// to the table in convert_commands.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/convert_options.h"
#include "conversion/store.h"
#include "core/message_service.h"

namespace zomerak::convert {

inline constexpr const char* kToolName = "zomerak-convert";

// Exit statuses, the same for every command and documented in the tool's
// --help and the README. Scripts act on them, so they never change meaning.
inline constexpr int kExitOk = 0;          // every point converted
inline constexpr int kExitPoints = 1;      // a point unsolved or failed (point, file); a
                                           // definition the computation refuses
inline constexpr int kExitUsage = 2;       // a wrong command, option or value
inline constexpr int kExitConfig = 3;      // the configuration file is missing, unreadable or
                                           // damaged (or an entry the run needs is), or another
                                           // writer held it or changed the same entries
inline constexpr int kExitFile = 4;        // a data file or a grid file cannot be had, opened,
                                           // read or written, or a run would overwrite its own
                                           // input or side file
inline constexpr int kExitStopped = 5;     // the run was stopped on request
inline constexpr int kExitFailed = kExitPoints;

// The exit statuses as every command's --help ends.
inline constexpr std::string_view kExitStatusHelp =
    "\n"
    "Exit status:\n"
    "  0  every point converted\n"
    "  1  a point unsolved or failed, or a definition the computation refuses\n"
    "  2  a wrong command, option or value\n"
    "  3  the configuration file is missing, unreadable or damaged (or an entry the\n"
    "     run needs is), or import found another program writing it\n"
    "  4  a data file, a grid file or standard output cannot be found, opened,\n"
    "     read or written, or a run would overwrite its own input or side file\n"
    "  5  the run was stopped on request\n";

// Where grid files are looked for and how one is added, as every command's
// --help says before its exit statuses.
inline constexpr std::string_view kGridFilesHelp =
    "\n"
    "Grid files:\n"
    "  A spheroid entry may carry a datum grid (NTv2, .gsb) to a target datum. The\n"
    "  grids are kept in a text file beside the configuration with its name and\n"
    "  the extension .GRIDS (ZOMERAK.CFG -> ZOMERAK.GRIDS), a line per entry:\n"
    "  number, name, grid file, target datum, its a, 1/f and seven parameters to\n"
    "  WGS 84; import writes and removes its lines. Heights above a geoid model\n"
    "  (--from-heights, --to-heights) read its GTX file (egm96_15: egm96_15.gtx).\n"
    "  Grid files are found by name, in any case, in the first of these folders\n"
    "  that holds one:\n"
    "    the grids folder beside the configuration (by default beside this program)\n"
    "    $XDG_DATA_HOME/Zomerak/grids (default ~/.local/share/Zomerak/grids)\n"
    "    each folder of $PROJ_DATA, then of $PROJ_LIB\n"
    "    /usr/share/proj\n"
    "  To add a grid, copy its .gsb or .gtx file into ~/.local/share/Zomerak/grids\n"
    "  or the grids folder beside this program. Debian's proj-data package puts\n"
    "  PROJ's grids into /usr/share/proj.\n";

// A failure that ends the run: message for stderr (without the tool's name)
// and exit status.
struct ToolError {
  int exitCode;
  std::string message;
};

// Options that apply to every command.
struct GlobalOptions {
  std::string configPath;                    // empty: the located ZOMERAK.CFG (LocateConfig)
  std::optional<std::int16_t> lengthDecimals;   // 0..8, overrides the stored precision
  std::optional<std::int16_t> secondsDecimals;  // 0..8
  bool decimalDegrees = false;                  // --angles degrees
};

// Notices and questions go to stderr as "zomerak-convert: " and the text,
// one line per line of the text. A question is shown as a warning with its
// first paragraph only and answered with the answer given at construction.
// End flushes stderr and exits with kExitPoints at once (nothing has been
// printed to stdout by then).
class StderrMessages : public MessageService {
 public:
  explicit StderrMessages(Answer questionAnswer = Answer::Yes) : answer_(questionAnswer) {}
  void Notice(std::string_view text, std::string_view title, MessageIcon icon) override;
  Answer Question(std::string_view text, std::string_view title, MessageIcon icon) override;
  [[noreturn]] void End() override;

 private:
  Answer answer_;
};

// What a command works with.
class ToolContext {
 public:
  ToolContext(GlobalOptions options, MessageService& messages)
      : options_(std::move(options)), messages_(messages) {}

  // The configuration, read on first use: the tables and settings repaired
  // as at start-up, the foot lengths set, the precision overrides applied and
  // the number patterns built. Never writes the file. Throws ToolError
  // (kExitConfig) when the file is missing, unreadable or damaged; a damaged
  // number in an entry (NaN, infinity) is only named, as a warning on
  // stderr (SoundMapSystem refuses a run that needs the entry).
  Store& LoadStore();
  // The path LoadStore reads: --config FILE, else the file LocateConfig
  // finds for the executable (an installed program's user copy when it
  // exists, else its shipped file).
  std::string ConfigPath() const;
  // The path a write replaces: --config FILE, else LocateConfig's (an
  // installed program's user copy, empty when no home folder is known).
  std::string ConfigWritePath() const;
  MessageService& messages() { return messages_; }
  const GlobalOptions& options() const { return options_; }
  // The exit status of a run that prints its result although not every point
  // converted (kExitPoints for an unsolved point); kExitOk unless set.
  void SetResultStatus(int status) { resultStatus_ = status; }
  int resultStatus() const { return resultStatus_; }

 private:
  // For a user's copy of an installed program that cannot be read: how to go
  // back to the shipped table; empty otherwise.
  std::string ResetHint(const std::string& path) const;
  GlobalOptions options_;
  MessageService& messages_;
  std::optional<Store> store_;
  int resultStatus_ = kExitOk;
};

struct Command {
  CommandDeclaration declared;  // its options and arguments, help and summary
  // Runs with the arguments after the command's name (global options
  // removed), parsed by these declarations; returns stdout's text. Throws ToolError.
  std::string (*run)(ParsedArguments& arguments, ToolContext& context);
};

// The tool's own options (--config, --length-decimals, --seconds-decimals,
// --angles, --version, --help), which may stand before or after the
// command's name; keys GlobalOption.
enum class GlobalOption { Config, LengthDecimals, SecondsDecimals, Angles, Version, Help };
CommandDeclaration ToolDeclarations();
// -h, --help, which every command declares (the parser never gives it back:
// the help is asked for before parsing).
OptionDeclaration HelpOption();
inline constexpr int kHelpKey = -1;
// The commands, in the order the help lists them: convert_commands.cpp.
std::vector<Command> Commands();
// The tool's --help: usage, its options and the commands.
std::string ToolHelp();
// A command's --help, ending with the grid files and the exit statuses.
std::string CommandHelp(const CommandDeclaration& declared);

Command ListCommand();
Command PointCommand();
Command FileCommand();
Command ResetConfigCommand();
// Built with PROJ only (ZOMERAK_HAS_EPSG): convert_epsg.cpp.
Command EpsgCommand();
Command ImportCommand();
// The parsed arguments of point or file with each "--from EPSG:CODE" and
// "--to EPSG:CODE" replaced by the index of a map-system entry that holds
// that system for this run only (in memory: entries neither side names by
// index or name, nor their spheroids; the spheroid entry takes the system's
// datum grid or none), and "--allow-no-shift" taken out. Says on stderr
// which system and check figure each side uses. Throws ToolError:
// kExitFailed for a system that cannot be taken, kExitUsage for a bad code.
void WithEpsgSystems(ParsedArguments& arguments, ToolContext& context);
// The options point and file declare for it (--allow-no-shift), none
// without PROJ; key is the command's key for it.
std::vector<OptionDeclaration> EpsgRunOptions(int key);

// Helpers for the commands' argument parsing; each throws ToolError
// (kExitUsage) naming the option on a wrong value.
// An integer within low..high.
int ParseInteger(std::string_view option, std::string_view text, int low, int high);
// A complete decimal number ([+|-] digits [. digits] [e [+|-] digits]) that
// a double holds; returns the text as given.
std::string CheckedNumberText(std::string_view option, std::string_view text);
// A whole number ([+|-] digits, as a zone is typed: "31.5" is none); returns
// the text as given, whose range the caller checks.
std::string WholeNumberText(std::string_view option, std::string_view text);
// The map-system entry (1..30) that option's text names: an index, or a part
// of one entry's name, compared without regard to case (a whole name matching
// exactly wins over names that merely contain it). A text that names no entry
// or several throws ToolError (kExitUsage) listing the entries it matches; an
// entry with a damaged number, ToolError (kExitConfig) as SoundMapSystem.
int ResolveMapSystem(std::string_view option, std::string_view text, const Store& store);
// index when map system index and its spheroid hold no damaged number
// (NaN or infinity); otherwise throws ToolError (kExitConfig) naming each
// damaged field. option names the option in the message.
int SoundMapSystem(std::string_view option, int index, const Store& store);
// Checks that zone (--to-zone) can hold the points of map-system entry `to`:
// the entry has automatic Transverse Mercator zones and zone is one of the
// numbers that name its zones (1..90 for UTM: 61..90 are the older names of
// zones 1..30, still taken). Throws ToolError (kExitUsage) otherwise; command names the
// command in the message.
void CheckZoneOfTo(std::string_view command, int zone, int to, const Store& store);
// text (UTF-8) as a JSON string with its quotes: control characters (C0,
// DEL, C1) as \u00XX, each byte that is not part of well-formed UTF-8 as
// \ufffd, so that the result always parses.
std::string JsonString(std::string_view text);
// A number in the general format as JSON; null for a damaged (non-finite) one.
std::string JsonNumber(double value);
// The geoid model of an option's value: empty for "spheroidal", otherwise
// the model's name (a file name without a folder, as egm96_15). Throws
// ToolError (kExitUsage) for an empty name, one with a folder, or one that
// starts with '-' (the next option, the name left out).
std::string HeightModelArgument(std::string_view option, std::string_view text);
// Sets the store's heights for a run: GeoidalHeights, FromHeightModel and
// ToHeightModel. Kept heights with a model on either side are refused:
// ToolError (kExitUsage) with command, ": " and kHeightsRefused.
void SetHeights(Store& store, std::string_view command, bool geoidal, const std::string& fromModel,
                const std::string& toModel);
// Runs step, turning a grid file that cannot be had (GridNotFound,
// GridFileError) into ToolError (kExitFile) with its message, and refused
// heights (HeightsRefused) into ToolError (kExitUsage).
void WithGridFiles(const std::function<void()>& step);

// The length units as options name them, in the order of their codes
// (kUnitMetres first), and the code of one of them (a declared choice).
std::vector<std::string> UnitChoices();
std::int16_t UnitCodeOf(std::string_view name);

// Whether args holds "--help" or "-h".
bool WantsHelp(std::span<const std::string> arguments);
// The folder of the running executable, without a trailing separator.
// Throws ToolError (kExitConfig) when it cannot be found.
std::string ExecutableFolder();

// ISO 8859-1 text (as the tables hold names) to UTF-8 for a terminal or a
// TSV row: trailing blanks removed (unless kept), control characters (C0,
// DEL and C1, tab and line breaks included) shown as \xNN.
enum class Blanks { Trimmed, Kept };
std::string DisplayText(std::string_view latin1, Blanks blanks = Blanks::Trimmed);
// The same without escapes, for JsonString, which escapes them for JSON.
std::string Utf8Text(std::string_view latin1);

}  // namespace zomerak::convert
