// zomerak-convert file: one data file through ProcessFile, exactly as the
// desktop's Process command runs it once its dialogs are answered.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

constexpr std::string_view kFileHelpStart =
    "usage: zomerak-convert [--config FILE] [--length-decimals N] [--seconds-decimals N]\n"
    "                       [--angles packed|degrees]\n"
    "         file --from SYSTEM --to SYSTEM --in-type T --out-type T\n"
    "              [--in-unit U] [--out-unit U] [--geoidal] [--zone Z] [--to-zone Z]\n"
    "              [--from-heights spheroidal|MODEL] [--to-heights spheroidal|MODEL]\n"
    "              [--in-mask M] [--out-mask M] [--new-header] [--stop-on-unsolved]\n"
    "              [--lf] [--rejects FILE] INPUT OUTPUT\n"
    "\n"
    "Converts the data file INPUT from one map system into another and writes\n"
    "OUTPUT, replacing it when it exists; the bytes are those the desktop program\n"
    "writes. INPUT - reads standard input, OUTPUT - writes standard output (the\n"
    "same bytes as a file would get); messages and the summary go to stderr.\n"
    "OUTPUT (and its .STR side file) is written as OUTPUT.partial-PID beside it\n"
    "and put in place when the run ends, stopped runs included; a run that fails\n"
    "or is killed leaves OUTPUT as it was (a killed run also leaves its\n"
    ".partial-PID file). A symbolic link's target is replaced and keeps its\n"
    "permissions; a FIFO or device is written directly. When INPUT is a pipe or\n"
    "a terminal, each line is converted and written out as it arrives.\n"
    "\n"
    "  --from SYSTEM, --to SYSTEM  the map systems: an index 1..30 or a part of\n"
    "                  one entry's name (\"list\" shows them), or EPSG:CODE for a\n"
    "                  projected system of the EPSG dataset, for this run only\n";
// Then "--in-type T, --out-type T" with every type's name and kind.
constexpr std::string_view kFileHelpOptions =
    "  --in-unit U, --out-unit U  metres (default), feet, yards or chains, under\n"
    "                  the configuration's definition of the foot\n"
    "  --geoidal       heights are geoidal: they keep their value\n"
    "  --from-heights spheroidal|MODEL, --to-heights spheroidal|MODEL\n"
    "                  what the input and the output heights are measured from:\n"
    "                  spheroidal, their system's own spheroid (the default), or\n"
    "                  the geoid model MODEL (as egm96_15, a GTX file): H = h - N,\n"
    "                  h the WGS 84 spheroidal height and N the model's at the\n"
    "                  point; X, Y, Z stay spheroidal. A model is refused with\n"
    "                  --geoidal. A point outside a datum grid or geoid model is\n"
    "                  failed with that reason; a grid file that is not found or\n"
    "                  is damaged refuses the run (status 4)\n"
    "  --zone Z        the Transverse Mercator zone of the input grid points;\n"
    "                  required when the FROM system has automatic zones and the\n"
    "                  input holds eastings and northings (pts, cst, fld, xyz,\n"
    "                  uko, or txt with 4 in its mask)\n"
    "  --to-zone Z     keep every output point in zone Z of a TO system with\n"
    "                  automatic zones, instead of the zone of its longitude, so\n"
    "                  that a file across a zone edge stays in one zone\n"
    "  --in-mask M, --out-mask M  items of text data lines, a sum of 1 name,\n"
    "                  2 latitude and longitude, 4 easting and northing, 8 X Y Z,\n"
    "                  16 height, 32 rest of line (default: the type's preset, or\n"
    "                  51 for txt and uko); a txt input mask must hold a\n"
    "                  position (2, 4 or 8)\n"
    "  --new-header    UKOOA to UKOOA: generate the header records instead of\n"
    "                  copying them\n"
    "  --stop-on-unsolved  stop at the first grid point that cannot be solved\n"
    "                  (that line is not written either); by default it is\n"
    "                  left out, reported with its line number, and the run\n"
    "                  goes on\n"
    "  --lf            end the written lines with LF alone instead of CR LF\n"
    "  --rejects FILE  write every line not converted as a point to FILE, one\n"
    "                  a line: its number, a tab and the reason\n"
    "\n"
    "Lines of each type (columns counted from 1; lengths in the unit chosen):\n";
// Then every type's lines, the text data file's first: its layout names the
// items the others are described by.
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

constexpr std::size_t kHelpWidth = 78;        // the longest line of an option's text
constexpr std::size_t kHelpTextColumn = 18;    // where its continuation lines start

// An option's text after its head, broken between words into lines of at
// most kHelpWidth characters, the later ones indented to kHelpTextColumn.
std::string WrappedItem(std::string_view head, std::string_view text) {
  std::string out(head);
  std::size_t lineLength = head.size();
  bool lineStart = true;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
    if (!lineStart && lineLength + 1 + word.size() > kHelpWidth) {
      out += '\n';
      out.append(kHelpTextColumn, ' ');
      lineLength = kHelpTextColumn;
      lineStart = true;
    }
    if (!lineStart) {
      out += ' ';
      ++lineLength;
    }
    out += word;
    lineLength += word.size();
    lineStart = false;
  }
  out += '\n';
  return out;
}

// The help: the types as the table of file types lists them.
std::string_view FileHelp() {
  static const std::string help = [] {
    std::string h(kFileHelpStart);
    std::string types;
    for (const FileTypeText& t : FileTypeRows()) {
      if (!types.empty()) types += ", ";
      types += std::string(t.name) + " (" + std::string(t.kind) + ")";
    }
    types += "; their lines are shown below";
    h += WrappedItem("  --in-type T, --out-type T  ", types);
    h += kFileHelpOptions;
    h += FileTypeInfo(kTextFile).linesHelp;
    for (const FileTypeText& t : FileTypeRows()) {
      if (t.code != kTextFile) h += t.linesHelp;
    }
    h += kFileHelpEnd;
    return h;
  }();
  return help;
}

// How many of the lines not converted as points stderr lists.
constexpr std::size_t kListedLines = 20;

constexpr std::uint16_t kPositionBits = kLatLonField | kEastNorthField | kXyzField;

// The mask given, else the type's preset, else the default layout.
std::uint16_t MaskOf(const std::optional<std::uint16_t>& given, const FileTypeText& type) {
  return given.value_or(type.presetMask.value_or(kDefaultFieldMask));
}

constexpr std::array<std::string_view, kUnitCount> kUnitOptions = {"metres", "feet", "yards", "chains"};

const FileTypeText& TypeOf(std::string_view option, std::string_view text) {
  std::string names;
  for (const FileTypeText& t : FileTypeRows()) {
    if (t.name == text) return t;
    if (!names.empty()) names += ", ";
    names += t.name;
  }
  throw ToolError{kExitUsage, std::string(option) + ": \"" + std::string(text) + "\" is not one of " + names};
}

std::int16_t UnitOf(std::string_view option, std::string_view text) {
  for (std::size_t i = 0; i < kUnitOptions.size(); ++i) {
    if (text == kUnitOptions[i]) return static_cast<std::int16_t>(i);
  }
  throw ToolError{kExitUsage, std::string(option) + ": \"" + std::string(text) +
                                  "\" is not one of metres, feet, yards, chains"};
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
  std::vector<std::string> paths;
};

FileArguments Parse(std::span<const std::string> args) {
  FileArguments f;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw ToolError{kExitUsage, a + " needs a value"};
      return args[++i];
    };
    if (a == "--from") {
      f.fromText = value();
    } else if (a == "--to") {
      f.toText = value();
    } else if (a == "--to-zone") {
      f.toZone = ParseInteger(a, value(), -32768, 32767);
    } else if (a == "--lf") {
      f.lineFeedOnly = true;
    } else if (a == "--in-type") {
      f.inType = &TypeOf(a, value());
    } else if (a == "--out-type") {
      f.outType = &TypeOf(a, value());
    } else if (a == "--in-unit") {
      f.inUnit = UnitOf(a, value());
    } else if (a == "--out-unit") {
      f.outUnit = UnitOf(a, value());
    } else if (a == "--geoidal") {
      f.geoidal = true;
    } else if (a == "--from-heights") {
      f.fromModel = HeightModelArgument(a, value());
    } else if (a == "--to-heights") {
      f.toModel = HeightModelArgument(a, value());
    } else if (a == "--zone") {
      f.zone = WholeNumberText(a, value());
    } else if (a == "--in-mask") {
      f.inMask = static_cast<std::uint16_t>(ParseInteger(a, value(), 0, kAllFields));
    } else if (a == "--out-mask") {
      f.outMask = static_cast<std::uint16_t>(ParseInteger(a, value(), 0, kAllFields));
    } else if (a == "--new-header") {
      f.newHeader = true;
    } else if (a == "--stop-on-unsolved") {
      f.stopOnUnsolved = true;
    } else if (a == "--rejects") {
      f.rejects = value();
    } else if (a.size() > 1 && a[0] == '-') {
      throw ToolError{kExitUsage, "file: unknown option \"" + a + "\" (see file --help)"};
    } else {
      f.paths.push_back(a);
    }
  }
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
volatile std::sig_atomic_t stopSignalled = 0;
int stopPipe[2] = {-1, -1};  // the handler writes to [1]; the engine waits on [0]

extern "C" void OnStopSignal(int) {
  stopSignalled = 1;
  const int saved = errno;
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
    return stopSignalled != 0 ? RunRequest::Stop : RunRequest::Continue;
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

std::string RunFile(std::span<const std::string> arguments, ToolContext& context) {
#ifdef ZOMERAK_HAS_EPSG
  // --from EPSG:CODE and --to EPSG:CODE become entries held for this run only.
  const std::vector<std::string> withEpsg = WithEpsgSystems(arguments, context);
  arguments = withEpsg;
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
  return Command{"file", "convert a data file between map systems and formats", FileHelp(), RunFile};
}

}  // namespace zomerak::convert
