// zomerak-convert file: one data file through ProcessFile, exactly as the
// desktop's Process command runs it once its dialogs are answered.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "app/convert_command.h"
#include "conversion/field_mask.h"
#include "conversion/file_system.h"
#include "conversion/file_types.h"
#include "conversion/number_reader.h"
#include "conversion/run_grids.h"
#include "conversion/settings.h"
#include "core/angles.h"
#include "core/fault.h"
#include "core/inverse.h"
#include "core/map_system_setup.h"
#include "core/projection.h"
#include "core/projections.h"
#include "datafiles/engine_services.h"
#include "datafiles/line_files.h"
#include "datafiles/line_report.h"
#include "datafiles/process_file.h"
#include "datafiles/shared_side_file.h"

namespace zomerak::convert {
namespace {

enum class FileOption {
  From, To, InType, OutType, InUnit, OutUnit, Geoidal, FromHeights, ToHeights, Zone, ToZone, InMask, OutMask,
  NewHeader, StopOnUnsolved, Lf, Rejects, Jobs, AllowNoShift
};

// The most workers --jobs takes: more than any machine this runs on has
// cores, few enough that a typing error does not start thousands of threads.
constexpr int kMostJobs = 256;

constexpr std::string_view kFileHelpEnd =
    "\n"
    "A run that would write its output or its string side file (the .STR file\n"
    "of a pts output from another type) over its input, or its side file over\n"
    "its output, is refused before any file is touched; so is a pts output from\n"
    "another type to standard output, whose side file would have no name, and\n"
    "one whose .STR file exists while OUTPUT does not (site.north.pts and\n"
    "site.south.pts share site.STR: it may be another output's).\n"
    "\n"
    "Blank lines and comments (\";\" first) are skipped without a word; a\n"
    "line without a digit (a column header) is skipped and named, as is a line\n"
    "that holds numbers but is no point of the input type. A UTF-8 byte-order\n"
    "mark before the first line is ignored. A line \"EOF\" (or character 26)\n"
    "ends the data; the lines after it are counted as not read.\n"
    "\n"
    "At the end stderr tells the lines read and what became of them (points\n"
    "written; lines copied; lines skipped as not points; points failed, of\n"
    "which unsolved; lines not read after a stop), which always add up, and\n"
    "lists the first 20 lines not converted as points with their reasons\n"
    "(--rejects FILE has them all); a progress bar (lines read, for a pipe)\n"
    "is shown when stderr is a terminal that is not also the output. A point\n"
    "that failed or cannot be solved is not written: the other lines are, and\n"
    "the status is 1. A run that converts no point from a file with data lines\n"
    "also ends with status 1: the file type or the layout (--in-type,\n"
    "--in-mask) may be wrong. --stop-on-unsolved stops with status 5, as does\n"
    "Ctrl-C (SIGINT) or SIGTERM, within a second also while waiting for input:\n"
    "the run ends after its line, keeping whole lines and the summary; the\n"
    "lines not read are counted for a file, and for a pipe or terminal the\n"
    "summary says the rest was not read (a second Ctrl-C ends the tool at\n"
    "once).\n";


std::vector<std::string> TypeNames() {
  std::vector<std::string> names;
  for (const FileTypeText& t : FileTypeRows()) names.emplace_back(t.name);
  return names;
}

CommandDeclaration FileDeclarations() {
  CommandDeclaration s;
  s.name = "file";
  s.summary = "convert a data file between map systems and formats";
  s.globals = {"--config", "--length-decimals", "--seconds-decimals", "--angles"};
  s.description =
      "Converts the data file INPUT from one map system into another and writes\n"
      "OUTPUT, replacing it when it exists; the bytes are those the desktop program\n"
      "writes. INPUT - reads standard input, OUTPUT - writes standard output (the\n"
      "same bytes as a file would get); messages and the summary go to stderr.\n"
      "OUTPUT (and its .STR side file) is written as OUTPUT.partial-PID beside it\n"
      "and put in place when the run ends, stopped runs included; a run that fails\n"
      "or is killed leaves OUTPUT as it was (a killed run also leaves its\n"
      ".partial-PID file). A symbolic link's target is replaced and keeps its\n"
      "permissions; a FIFO or device is written directly. When INPUT is a pipe or\n"
      "a terminal, each line is converted and written out as it arrives.\n";
  std::string types;
  for (const FileTypeText& t : FileTypeRows()) {
    if (!types.empty()) types += ", ";
    types += std::string(t.name) + " (" + std::string(t.kind) + ")";
  }
  auto key = [](FileOption o) { return static_cast<int>(o); };
  const std::string units = "metres (the default), feet, yards or chains, under the configuration's definition "
                            "of the foot";
  s.options = {
      {.key = key(FileOption::From),
       .name = "--from",
       .values = {"SYSTEM"},
       .help = "the map system of INPUT: an index 1..30 or a part of one entry's name (\"list\" shows them), or "
               "EPSG:CODE for a projected system of the EPSG dataset, for this run only",
       .kind = ValueKind::MapSystem,
       .required = true},
      {.key = key(FileOption::To),
       .name = "--to",
       .values = {"SYSTEM"},
       .help = "the map system of OUTPUT, given the same way",
       .kind = ValueKind::MapSystem,
       .required = true},
      {.key = key(FileOption::InType),
       .name = "--in-type",
       .values = {"T"},
       .help = "the type of INPUT: " + types + "; their lines are shown below",
       .kind = ValueKind::Choice,
       .choices = TypeNames(),
       .required = true},
      {.key = key(FileOption::OutType),
       .name = "--out-type",
       .values = {"T"},
       .help = "the type of OUTPUT, one of the same",
       .kind = ValueKind::Choice,
       .choices = TypeNames(),
       .required = true},
      {.key = key(FileOption::InUnit),
       .name = "--in-unit",
       .values = {"U"},
       .help = "the unit of INPUT's lengths: " + units,
       .kind = ValueKind::Choice,
       .choices = UnitChoices()},
      {.key = key(FileOption::OutUnit),
       .name = "--out-unit",
       .values = {"U"},
       .help = "the unit of OUTPUT's lengths, the same way",
       .kind = ValueKind::Choice,
       .choices = UnitChoices()},
      {.key = key(FileOption::Geoidal), .name = "--geoidal", .help = "heights are geoidal: they keep their value"},
      {.key = key(FileOption::FromHeights),
       .name = "--from-heights",
       .values = {"spheroidal|MODEL"},
       .help = "what the input heights are measured from: spheroidal, their system's own spheroid (the "
               "default), or the geoid model MODEL (as egm96_15, a GTX file): H = h - N, h the WGS 84 spheroidal "
               "height and N the model's at the point; X, Y, Z stay spheroidal. A model is refused with "
               "--geoidal. A point outside a datum grid or geoid model is failed with that reason; a grid file "
               "that is not found or is damaged refuses the run (status 4)",
       .kind = ValueKind::Model},
      {.key = key(FileOption::ToHeights),
       .name = "--to-heights",
       .values = {"spheroidal|MODEL"},
       .help = "what the output heights are measured from, given the same way",
       .kind = ValueKind::Model},
      {.key = key(FileOption::Zone),
       .name = "--zone",
       .values = {"Z"},
       .help = "the Transverse Mercator zone of the input grid points; required when the FROM system has "
               "automatic zones and the input holds eastings and northings (pts, cst, fld, xyz, uko, or txt with "
               "4 in its mask)",
       .kind = ValueKind::Number},
      {.key = key(FileOption::ToZone),
       .name = "--to-zone",
       .values = {"Z"},
       .help = "keep every output point in zone Z of a TO system with automatic zones, instead of the zone of "
               "its longitude, so that a file across a zone edge stays in one zone",
       .kind = ValueKind::Integer,
       .low = -32768,
       .high = 32767},
      {.key = key(FileOption::InMask),
       .name = "--in-mask",
       .values = {"M"},
       .help = "the items of INPUT's text data lines, a sum of 1 name, 2 latitude and longitude, 4 easting and "
               "northing, 8 X Y Z, 16 height, 32 rest of line (default: the type's preset, or 51 for txt and "
               "uko); a txt input mask must hold a position (2, 4 or 8)",
       .kind = ValueKind::Integer,
       .low = 0,
       .high = kAllFields},
      {.key = key(FileOption::OutMask),
       .name = "--out-mask",
       .values = {"M"},
       .help = "the items of OUTPUT's text data lines, the same way",
       .kind = ValueKind::Integer,
       .low = 0,
       .high = kAllFields},
      {.key = key(FileOption::NewHeader),
       .name = "--new-header",
       .help = "UKOOA to UKOOA: generate the header records instead of copying them"},
      {.key = key(FileOption::StopOnUnsolved),
       .name = "--stop-on-unsolved",
       .help = "stop at the first grid point that cannot be solved (that line is not written either); by "
               "default it is left out, reported with its line number, and the run goes on"},
      {.key = key(FileOption::Lf), .name = "--lf", .help = "end the written lines with LF alone instead of CR LF"},
      {.key = key(FileOption::Rejects),
       .name = "--rejects",
       .values = {"FILE"},
       .help = "write every line not converted as a point to FILE, one a line: its number, a tab and the reason",
       .kind = ValueKind::File},
      {.key = key(FileOption::Jobs),
       .name = "--jobs",
       .values = {"N"},
       .help = "convert with N workers (0.." + std::to_string(kMostJobs) + "), each taking blocks of lines" +
               "; 0, the default, is one per core of the machine, and 1 converts line by line without "
               "further threads. The output is the same whatever N",
       .kind = ValueKind::Integer,
       .low = 0,
       .high = kMostJobs},
  };
  for (OptionDeclaration& o : EpsgRunOptions(key(FileOption::AllowNoShift))) s.options.push_back(std::move(o));
  s.options.push_back(HelpOption());
  s.positionals = {{"INPUT", ValueKind::File}, {"OUTPUT", ValueKind::File}};
  // Every type's lines, the text data file's first: its layout names the
  // items the others are described by.
  s.notes = "Lines of each type (columns counted from 1; lengths in the unit chosen):\n";
  s.notes += FileTypeInfo(kTextFile).linesHelp;
  for (const FileTypeText& t : FileTypeRows()) {
    if (t.code != kTextFile) s.notes += t.linesHelp;
  }
  s.notes += kFileHelpEnd;
  return s;
}

// How many of the lines not converted as points stderr lists.
constexpr std::size_t kListedLines = 20;

constexpr std::uint16_t kPositionBits = kLatLonField | kEastNorthField | kXyzField;

// The mask given, else the type's preset, else the default layout.
std::uint16_t MaskOf(const std::optional<std::uint16_t>& given, const FileTypeText& type) {
  return given.value_or(type.presetMask.value_or(kDefaultFieldMask));
}

// The row of the table of file types a declared choice names.
const FileTypeText& TypeOf(std::string_view name) {
  for (const FileTypeText& t : FileTypeRows()) {
    if (t.name == name) return t;
  }
  throw ToolError{kExitUsage, "\"" + std::string(name) + "\" is no file type"};
}

struct FileArguments {
  std::optional<std::string> fromText, toText;  // as typed
  std::optional<int> from, to;                  // resolved once the configuration is read
  std::optional<int> toZone;
  bool lineFeedOnly = false;
  const FileTypeText* inType = nullptr;
  const FileTypeText* outType = nullptr;
  std::int16_t inUnit = kUnitMetres, outUnit = kUnitMetres;
  bool geoidal = false;
  std::string fromModel, toModel;  // geoid models of the heights; empty: spheroidal
  std::optional<std::string> zone;
  std::optional<std::uint16_t> inMask, outMask;
  bool newHeader = false;
  bool stopOnUnsolved = false;
  std::optional<std::string> rejects;  // --rejects FILE
  unsigned jobs = 0;                   // --jobs N; 0: one worker per core
  std::vector<std::string> paths;
};

FileArguments Parse(const ParsedArguments& args) {
  FileArguments f;
  for (const GivenOption& given : args.options) {
    const std::string& value = given.values.empty() ? given.name : given.values[0];
    switch (static_cast<FileOption>(given.key)) {
      case FileOption::From: f.fromText = value; break;
      case FileOption::To: f.toText = value; break;
      case FileOption::ToZone: f.toZone = given.number; break;
      case FileOption::Lf: f.lineFeedOnly = true; break;
      case FileOption::InType: f.inType = &TypeOf(value); break;
      case FileOption::OutType: f.outType = &TypeOf(value); break;
      case FileOption::InUnit: f.inUnit = UnitCodeOf(value); break;
      case FileOption::OutUnit: f.outUnit = UnitCodeOf(value); break;
      case FileOption::Geoidal: f.geoidal = true; break;
      case FileOption::FromHeights: f.fromModel = HeightModelArgument(given.name, value); break;
      case FileOption::ToHeights: f.toModel = HeightModelArgument(given.name, value); break;
      case FileOption::Zone: f.zone = WholeNumberText(given.name, value); break;
      case FileOption::InMask: f.inMask = static_cast<std::uint16_t>(given.number); break;
      case FileOption::OutMask: f.outMask = static_cast<std::uint16_t>(given.number); break;
      case FileOption::NewHeader: f.newHeader = true; break;
      case FileOption::StopOnUnsolved: f.stopOnUnsolved = true; break;
      case FileOption::Rejects: f.rejects = value; break;
      case FileOption::Jobs: f.jobs = static_cast<unsigned>(given.number); break;
      case FileOption::AllowNoShift: break;  // taken out by WithEpsgSystems
    }
  }
  f.paths = args.positionals;
  if (!f.fromText || !f.toText) throw ToolError{kExitUsage, "file: give the map systems with --from and --to"};
  if (f.inType == nullptr || f.outType == nullptr) {
    throw ToolError{kExitUsage, "file: give the file types with --in-type and --out-type"};
  }
  if (f.paths.size() != 2) throw ToolError{kExitUsage, "file: give exactly one INPUT and one OUTPUT file"};
  if (f.inType->code == kTextFile && f.inMask && (*f.inMask & kPositionBits) == 0) {
    throw ToolError{kExitUsage, "--in-mask: " + std::to_string(*f.inMask) +
                                    " holds no position: add 2 (latitude and longitude), 4 (easting and "
                                    "northing) or 8 (X Y Z)"};
  }
  return f;
}

// Answers the engine's two questions from the options and reports an
// unsolvable point with its input line; notices go to stderr.
class FileMessages : public MessageService {
 public:
  FileMessages(MessageService& stderrMessages, bool newHeader, bool stopOnUnsolved)
      : stderr_(stderrMessages), newHeader_(newHeader), stopOnUnsolved_(stopOnUnsolved) {}
  void Notice(std::string_view text, std::string_view title, MessageIcon icon) override {
    stderr_.Notice(Located(text), title, icon);
  }
  Answer Question(std::string_view text, std::string_view, MessageIcon) override {
    if (text.rfind("Create new UKOOA P1/90", 0) == 0) return newHeader_ ? Answer::Yes : Answer::No;
    std::string_view first = text.substr(0, text.find('\r'));
    std::string message = Located(std::string(first) + " Illegal East/North values.");
    if (stopOnUnsolved_) message += " Stopping.";
    stderr_.Notice(message, "", MessageIcon::Warning);
    return stopOnUnsolved_ ? Answer::No : Answer::Yes;
  }
  void End() override { stderr_.End(); }
  std::int64_t line = 0;

 private:
  std::string Located(std::string_view text) const {
    if (line <= 0) return std::string(text);
    return "line " + std::to_string(line) + ": " + std::string(text);
  }
  MessageService& stderr_;
  bool newHeader_, stopOnUnsolved_;
};

// A bar on stderr, redrawn in place; for an input of unknown length (a
// pipe), the lines read instead.
class TerminalProgress : public ProgressSink {
 public:
  explicit TerminalProgress(bool countLines) : countLines_(countLines) {}
  void Start(int, int maximum, int value) override {
    maximum_ = maximum;
    if (countLines_) {
      ShowLines(0);
    } else {
      SetValue(value);
    }
  }
  // At most a few times a second, however often it is called.
  void ShowLines(std::int64_t lines) {
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && now - lastShown_ < kLinesInterval) return;
    lastShown_ = now;
    std::string text = "\r";
    text += std::to_string(lines);
    text += lines == 1 ? " line read" : " lines read";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    shown_ = true;
  }
  bool countsLines() const { return countLines_; }
  void SetValue(int value) override {
    if (countLines_) return;
    constexpr int kWidth = 40;
    const int filled = maximum_ > 0 ? value * kWidth / maximum_ : 0;
    std::string bar = "\r[";
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kWidth - filled), ' ');
    bar += "] " + std::to_string(value) + "%";
    std::fputs(bar.c_str(), stderr);
    std::fflush(stderr);
    shown_ = true;
  }
  void Finish() override {
    if (shown_) std::fputs("\r\033[K", stderr);
  }

 private:
  static constexpr std::chrono::milliseconds kLinesInterval{200};
  bool countLines_;
  int maximum_ = 100;
  bool shown_ = false;
  std::chrono::steady_clock::time_point lastShown_{};
};

std::uint16_t InputMask(const FileArguments& f) {
  return MaskOf(f.inMask, *f.inType);
}

// Whether the input's points come as eastings and northings, which need the
// FROM zone: every type but the text data file reads them (UKOOA records
// may hold them alone), and a text data file when its mask says so.
bool GridInput(const FileArguments& f) {
  return f.inType->code != kTextFile || (InputMask(f) & kEastNorthField) != 0;
}

// The Conversion Parameters dialog's "Ok": unit factors, heights, both
// systems copied from the table and prepared, and the FROM zone.
void PrepareConversion(Store& store, const FileArguments& f, MessageService& messages) {
  store.UnitsPerMetre = 1 / UnitFactor(store, f.outUnit);
  store.MetresPerUnit = UnitFactor(store, f.inUnit);
  SetHeights(store, "file", f.geoidal, f.fromModel, f.toModel);
  store.FromSystemIndex = static_cast<std::int16_t>(*f.from);
  store.ToSystemIndex = static_cast<std::int16_t>(*f.to);
  const MapSystem& fromEntry = store.MapSystems[static_cast<std::size_t>(*f.from - 1)];
  std::int16_t zone = 0;
  const bool zoned = UsesZones(fromEntry);
  if (zoned) {
    if (f.zone) {
      try {
        zone = ToInt16(LeadingNumber(*f.zone));
      } catch (const ArithmeticFault&) {
        throw ToolError{kExitUsage, "--zone: \"" + *f.zone + "\" does not fit a zone number"};
      }
    } else if (GridInput(f)) {
      // The zone of the system's origin would be a guess: in the wrong zone
      // every point lands hundreds of kilometres off without a word.
      throw ToolError{kExitUsage, "file: map system " + std::to_string(*f.from) +
                                      " has automatic zones: give the zone of the input grid points with --zone"};
    } else {
      // Latitudes and longitudes or X, Y, Z: the zone is not used.
      MapSystem copy = fromEntry;
      zone = ZoneFromLongitude(copy, DmsToDeg(fromEntry.originLongitude) * RadPerDeg).value_or(zone);
    }
  }
  // Each system with its spheroid entry's datum grid.
  WithGridFiles([&] {
    store.FromSystem = PrepareWithGrid(fromEntry, store, messages);
    store.ToSystem = PrepareWithGrid(store.MapSystems[static_cast<std::size_t>(*f.to - 1)], store, messages);
  });
  if (zoned) CentralMeridianFromZone(store.FromSystem, zone);
  store.FixedToZone.reset();
  if (f.toZone) {
    store.FixedToZone = static_cast<std::int16_t>(*f.toZone);
    CentralMeridianFromZone(store.ToSystem, *store.FixedToZone);
  }
}

// The desktop's field masks: the preset of each type where it has one.
void SetMasks(Store& store, const FileArguments& f) {
  store.InputFileType = f.inType->code;
  store.OutputFileType = f.outType->code;
  store.InputFieldMask = InputMask(f);
  store.OutputFieldMask = MaskOf(f.outMask, *f.outType);
}

std::string Plural(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The counts of a run, which add up to the lines read.
std::string CountsLine(const ProcessResult& r, double seconds) {
  std::string s = Plural(r.linesRead, "line read: ", "lines read: ");
  s += Plural(r.pointsWritten, "point written, ", "points written, ");
  s += Plural(r.linesCopied, "line copied, ", "lines copied, ");
  s += Plural(r.linesSkipped, "line skipped as not a point, ", "lines skipped as not points, ");
  s += Plural(r.pointsFailed, "point failed", "points failed");
  s += " (" + std::to_string(r.pointsUnsolved) + " unsolved)";
  if (r.linesNotRead > 0) s += ", " + Plural(r.linesNotRead, "line not read", "lines not read");
  if (r.restNotRead) s += ", the rest of the input not read";
  char tail[64];
  std::snprintf(tail, sizeof tail, "; %.2f seconds", seconds);
  s += tail;
  if (r.outcome == RunOutcome::Stopped) s += " (stopped)";
  if (r.outcome == RunOutcome::Failed) s += " (failed)";
  return s;
}

// The first lines not converted as points, then how many more there are.
std::string ReportLines(const ProcessResult& r, bool rejectsGiven) {
  std::string s;
  const std::size_t listed = std::min(r.reports.size(), kListedLines);
  for (std::size_t i = 0; i < listed; ++i) {
    if (!s.empty()) s += "\n";
    s += "line " + std::to_string(r.reports[i].line) + ": " + r.reports[i].reason;
  }
  const std::int64_t more =
      static_cast<std::int64_t>(r.reports.size() - listed) + r.reportsLeftOut;
  if (more > 0) {
    s += "\n... and " + Plural(more, "more line not converted", "more lines not converted");
    if (!rejectsGiven) s += " (--rejects FILE lists them all)";
  }
  return s;
}

// What an end mark before the end of the input left unread; empty when it
// left nothing.
std::string EndMarkNote(const ProcessResult& r) {
  if (r.endMarkLine == 0 || r.linesAfterEndMark == 0) return {};
  const std::string mark = "the end-of-file mark on line " + std::to_string(r.endMarkLine);
  if (r.linesAfterEndMark < 0) return "the input after " + mark + " was not read";
  return Plural(r.linesAfterEndMark, "line", "lines") + " after " + mark + " not read";
}

// Ctrl-C (SIGINT) or SIGTERM during a run asks it to stop: the engine ends
// after the line it is on (it looks every 101 lines of a file, after every
// line of a pipe, and a wait for input ends at once through the pipe the
// handler writes to), the output keeps only whole lines, the summary is
// printed and the status is 5. The handler is taken back by the first
// signal, so a second one ends the tool at once.
// Read by the engine's writing stage, which may run on another thread than
// the one the signal lands on: an atomic, which a signal handler may store
// to when it is lock-free, where a volatile sig_atomic_t would be a race.
std::atomic<bool> stopSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);
int stopPipe[2] = {-1, -1};  // the handler writes to [1]; the engine waits on [0]

extern "C" void OnStopSignal(int) {
  const int saved = errno;
  stopSignalled.store(true);
  if (stopPipe[1] >= 0) {
    const ssize_t ignored = ::write(stopPipe[1], "", 1);
    (void)ignored;  // full: a byte is already there
  }
  errno = saved;
}

class SignalledStop final : public PendingEvents {
 public:
  // progress: the lines-read display, redrawn as lines are taken; line: the
  // engine's current line.
  SignalledStop(TerminalProgress* progress, const std::int64_t& line) : progress_(progress), line_(line) {
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) stopPipe[0] = stopPipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;  // a write to a slow pipe goes on
    ::sigaction(SIGINT, &action, &oldInt_);
    ::sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~SignalledStop() override {
    ::sigaction(SIGINT, &oldInt_, nullptr);
    ::sigaction(SIGTERM, &oldTerm_, nullptr);
    for (int& fd : stopPipe) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }
  SignalledStop(const SignalledStop&) = delete;
  SignalledStop& operator=(const SignalledStop&) = delete;
  RunRequest Process() override {
    if (progress_ != nullptr && progress_->countsLines()) progress_->ShowLines(line_);
    return stopSignalled.load() ? RunRequest::Stop : RunRequest::Continue;
  }
  int descriptor() const { return stopPipe[0]; }

 private:
  TerminalProgress* progress_;
  const std::int64_t& line_;
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
};

int ExitStatusOf(const ProcessResult& r) {
  switch (r.outcome) {
    case RunOutcome::Cancelled:
    case RunOutcome::Failed: return kExitFile;
    case RunOutcome::Stopped: return kExitStopped;
    case RunOutcome::Completed: break;
  }
  return r.pointsFailed > 0 || ConvertedNothing(r) ? kExitPoints : kExitOk;
}

// "-" for a path: standard input or output.
constexpr std::string_view kStreamPath = "-";

// Whether the descriptor is a regular file (a stream redirected from or to one).
bool RegularFile(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// Whether the input has a length to show a share of: a regular file.
bool InputHasLength(const std::string& path) {
  struct stat info {};
  if (path == kStreamPath) return ::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode);
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whether stderr is a terminal for a progress display: not when the data go
// to standard output on that same terminal, where the bar would be drawn
// over them.
bool ProgressTerminal(bool outStream) {
  if (::isatty(STDERR_FILENO) == 0) return false;
  if (!outStream || ::isatty(STDOUT_FILENO) == 0) return true;
  struct stat out {}, err {};
  if (::fstat(STDOUT_FILENO, &out) != 0 || ::fstat(STDERR_FILENO, &err) != 0) return false;
  return out.st_rdev != err.st_rdev;
}

// The run's clash check when standard input or output stands for a file. A
// stream redirected from or to a regular file is that file (so "< a.txt"
// with OUTPUT a.txt, or ">> a.txt" with INPUT a.txt, is refused); a pipe or
// a terminal is no file of the run.
FileClash StreamClash(const Store& store, const FileArguments& f) {
  const bool inStream = f.paths[0] == kStreamPath, outStream = f.paths[1] == kStreamPath;
  const std::string input = !inStream ? f.paths[0] : RegularFile(STDIN_FILENO) ? "/dev/stdin" : "";
  const std::string output = !outStream ? f.paths[1] : RegularFile(STDOUT_FILENO) ? "/dev/stdout" : "";
  auto same = [](const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && SameFilePath(a, b);
  };
  if (same(input, output)) return FileClash::OutputIsInput;
  if (NeedsSideFile(store) && !outStream) {
    const std::string side = JoinPath(store.OutputFolder, SideFileName(store.OutputFileName));
    if (same(side, input)) return FileClash::SideFileIsInput;
    if (same(side, output)) return FileClash::SideFileIsOutput;
  }
  return FileClash::None;
}

// Creates the --rejects file, refusing a path that is a file of the run.
void OpenRejects(LineReportFile& file, const std::string& path, const Store& store, const FileArguments& f) {
  std::vector<std::string> runFiles;
  for (const std::string& p : f.paths) {
    if (p != kStreamPath) runFiles.push_back(p);
  }
  if (f.paths[1] != kStreamPath && NeedsSideFile(store)) {
    runFiles.push_back(JoinPath(store.OutputFolder, SideFileName(store.OutputFileName)));
  }
  for (const std::string& p : runFiles) {
    if (SameFilePath(path, p)) throw ToolError{kExitFile, "--rejects: " + path + " is a file of the run"};
  }
  if (const int e = file.Create(path)) throw ToolError{kExitFile, "--rejects: " + SystemReason(e) + ": " + path};
}

std::string RunFile(ParsedArguments& arguments, ToolContext& context) {
#ifdef ZOMERAK_HAS_EPSG
  // --from EPSG:CODE and --to EPSG:CODE become entries held for this run only.
  WithEpsgSystems(arguments, context);
#endif
  FileArguments f = Parse(arguments);
  const bool inStream = f.paths[0] == kStreamPath, outStream = f.paths[1] == kStreamPath;
  // Folder and name as the desktop's choosers give them.
  const PathParts in = FolderAndNameOf(f.paths[0]), out = FolderAndNameOf(f.paths[1]);
  Store& store = context.LoadStore();
  f.from = ResolveMapSystem("--from", *f.fromText, store);
  f.to = ResolveMapSystem("--to", *f.toText, store);
  if (f.toZone) CheckZoneOfTo("file", *f.toZone, *f.to, store);
  SetMasks(store, f);
  if (outStream && NeedsSideFile(store)) {
    throw ToolError{kExitUsage, "file: a pts output from another type needs a .STR side file named after "
                                "the output file: give OUTPUT a file name instead of -"};
  }
  store.InputFolder = in.folder;
  store.InputFileName = in.name;
  store.OutputFolder = out.folder;
  store.OutputFileName = out.name;
  const FileClash clash = inStream || outStream ? StreamClash(store, f) : FindFileClash(store);
  if (clash != FileClash::None) throw ToolError{kExitFile, FileClashMessage(clash, store, "\n")};
  if (!outStream) {
    if (const std::optional<std::string> side = SideFileOfAnotherOutput(store)) {
      throw ToolError{kExitFile, SharedSideFileText(store, *side, "\n") + "\n\n" + kTryAnotherOutput};
    }
  }
  if (f.lineFeedOnly) store.CrLf.assign(1, '\n');
  FileMessages messages(context.messages(), f.newHeader, f.stopOnUnsolved);
  PrepareConversion(store, f, messages);
  // The run follows the store the arguments set, and --stop-on-unsolved;
  // the geoid models are read now, before any file is made.
  RunOptions options;
  WithGridFiles([&] { options = RunOptionsFrom(store); });
  LineReportFile rejects;
  if (f.rejects) OpenRejects(rejects, *f.rejects, store, f);

  const bool showProgress = ProgressTerminal(outStream);
  TerminalProgress bar(!InputHasLength(f.paths[0]));
  NoProgress none;
  SignalledStop events(showProgress ? &bar : nullptr, messages.line);
  SystemClock clock;
  const auto start = std::chrono::steady_clock::now();
  EngineServices services{messages, showProgress ? static_cast<ProgressSink&>(bar) : none, events, clock,
                          &messages.line};
  if (inStream) services.inputDescriptor = STDIN_FILENO;
  if (outStream) services.outputDescriptor = STDOUT_FILENO;
  if (f.rejects) services.rejects = &rejects;
  services.stopDescriptor = events.descriptor();
  options.unsolved = f.stopOnUnsolved ? UnsolvedPoint::Stop : UnsolvedPoint::GoOn;
  options.jobs = f.jobs;
  const ProcessResult r = ProcessFile(store, options, services);
  messages.line = 0;
  const int rejectsError = rejects.Close();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (r.outcome == RunOutcome::Cancelled) throw ToolError{kExitFile, ""};  // the message is on stderr
  MessageService& report = context.messages();
  report.Notice(CountsLine(r, seconds), "", MessageIcon::Information);
  if (const std::string note = EndMarkNote(r); !note.empty()) report.Notice(note, "", MessageIcon::Information);
  if (const std::string list = ReportLines(r, f.rejects.has_value()); !list.empty()) {
    report.Notice(list, "", MessageIcon::Information);
  }
  if (ConvertedNothing(r)) {
    report.Notice(std::string(kNothingConverted) + " Check --in-type and, for txt, --in-mask.", "",
               MessageIcon::Warning);
  }
  if (rejectsError != 0) {
    throw ToolError{kExitFile, "--rejects: " + SystemReason(rejectsError) + ": " + *f.rejects};
  }
  if (const int status = ExitStatusOf(r); status != kExitOk) throw ToolError{status, ""};
  return "";
}

}  // namespace

Command FileCommand() {
  return Command{FileDeclarations(), RunFile};
}

}  // namespace zomerak::convert
