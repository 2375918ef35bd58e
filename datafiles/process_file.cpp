#include "datafiles/process_file.h"

#include <chrono>
#include <cmath>
#include <optional>

#include "conversion/datum.h"
#include "conversion/datum_grid.h"
#include "core/projection.h"
#include "datafiles/file_formats.h"
#include "datafiles/line_files.h"
#include "datafiles/line_report.h"
#include "datafiles/output_file.h"
#include "datafiles/text_helpers.h"

namespace zomerak {
namespace {

constexpr std::size_t kShortLine = 3;  // a line text of this length or less is no data
constexpr char kCommentMark = ';';
constexpr std::string_view kEndMark = "EOF";
constexpr int kEventInterval = 100;  // events are processed when the counter passes this
constexpr double kProgressPerBlock = 12800;  // 100 percent x 128-byte blocks
constexpr std::int64_t kProgressBlock = 128;

// Hides the progress display however the run ends.
class ProgressShown {
 public:
  explicit ProgressShown(ProgressSink& sink) : sink_(sink) { sink_.Start(-1, 100, 0); }
  ~ProgressShown() { sink_.Finish(); }
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;

 private:
  ProgressSink& sink_;
};

// The engine's message: the system's reason, what failed and the path, each
// on its own line.
std::string FileMessage(const Store& store, int error, std::string_view what, std::string_view path,
                        std::string_view after = {}) {
  std::string m = SystemReason(error);
  m += store.CrLf;
  m += what;
  m += store.CrLf;
  m += path;
  m += store.CrLf;
  if (!after.empty()) {
    m += store.CrLf;
    m += after;
  }
  return m;
}

// "EOF", character 26 alone, or the closing record of a UKOOA file ("EOF",
// blanks, character 26): the closing record this program writes must end
// the input when the file is read back, not pass for a position record "E".
bool IsEndMark(std::string_view text) {
  if (text.size() == 1 && text[0] == kEndOfFileCharacter) return true;
  if (!text.empty() && text.back() == kEndOfFileCharacter) text = TrimBlanks(text.substr(0, text.size() - 1));
  return text == kEndMark;
}

// Whether the reader of the input type may copy a line that is no point to
// the output (title, header and other records of its own format).
bool ReaderMayCopy(const RunState& run) {
  return run.options.inputFileType == run.options.outputFileType && run.inputFormat->ownRecords;
}

}  // namespace

LineOutcome ProcessLine(LineContext& line) {
  Store& s = line.store;
  PointRecord& from = s.FromPoint;
  from.east = from.north = from.height = 0;
  from.latitude = from.longitude = 0;
  from.x = from.y = from.z = 0;
  line.LineValid = true;
  line.copied = false;
  line.unsolved = false;
  line.failure = {};
  line.notPoint = {};
  // A column header ("Name, Lat, Lon") read as a point would be a point at
  // 0, 0, or an inverse that asks whether to go on.
  const bool digits = HasDigit(line.text);
  const std::string_view noNumber = IsBlankText(line.text) ? std::string_view{} : kNoNumber;
  if (!digits && !ReaderMayCopy(line.run)) {
    line.LineValid = false;
    line.notPoint = noNumber;
    return LineOutcome::NotPoint;
  }
  const LineRoutine reader = line.run.inputFormat->reader;
  RunStep([&] { reader(line); });
  if (!digits && !line.copied) {
    line.LineValid = false;
    line.failure = {};
    line.notPoint = noNumber;
  }
  if (!line.LineValid) return LineOutcome::NotPoint;
  // Not a converted point: the last iterate is no position of this line.
  if (line.failure.empty() && line.unsolved) return LineOutcome::Unsolved;
  // A failed step leaves ToPoint as the last point left it: writing it would
  // give this line another point's position.
  if (line.failure.empty()) {
    try {
      if (!RunStep([&] { TransformDatum(s.FromPoint, s.FromSystem, s.ToPoint, s.ToSystem, line.run.options.heights); },
                   s.FromPoint, s.ToPoint)) {
        line.failure = kDatumFailed;
      }
    } catch (const OutsideGrid& outside) {
      // The datum step leaves both points as they were.
      line.failure = outside.reason;
    }
  }
  if (line.failure.empty() && !line.run.options.fixedToZone && !RunStep([&] {
        ZoneFromLongitude(s.ToSystem, s.ToPoint.longitude);
      })) {
    line.failure = kZoneFailed;
  }
  if (line.failure.empty() && !RunStep([&] { GeoToGrid(s.ToPoint, s.ToSystem); }, s.ToPoint)) {
    line.failure = kProjectionFailed;
  }
  if (!line.failure.empty()) return LineOutcome::Failed;
  line.outputLine.clear();
  const LineRoutine writer = line.run.outputFormat->writer;
  RunStep([&] { writer(line); });
  line.output.WriteLine(line.outputLine);
  return line.failure.empty() ? LineOutcome::Written : LineOutcome::WrittenFailed;
}

namespace {

// Counting the lines left after a stop takes at most this long: a stop
// must end the run within a second.
constexpr auto kCountingTime = std::chrono::milliseconds(500);
constexpr std::int64_t kLinesBetweenClockReads = 4096;

// Which lines of the rest of the input CountRestOfInput counts.
enum class RestLines {
  UpToEndMark,   // every line up to the end of the data, the end mark included
  AfterEndMark,  // to the end of the input, the lines that hold anything but blanks, end marks aside
};

// Counts the lines after the current one, not converted. Nothing when the
// input is no regular file (a pipe or a terminal may never end), or when
// a deadline is given and the counting passes it.
std::optional<std::int64_t> CountRestOfInput(
    LineReader& input, RestLines which,
    std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt) {
  if (!input.regular()) return std::nullopt;
  std::int64_t read = 0;
  std::int64_t counted = 0;
  std::string_view rest;
  while (input.Next(rest)) {
    ++read;
    const std::string_view text = TrimBlanks(rest);
    const bool endMark = IsEndMark(text);
    if (which == RestLines::UpToEndMark) {
      ++counted;
      if (endMark) break;
    } else if (!text.empty() && !endMark) {
      ++counted;
    }
    if (deadline && read % kLinesBetweenClockReads == 0 && std::chrono::steady_clock::now() > *deadline) {
      return std::nullopt;
    }
  }
  return counted;
}

// The files of a run and the names its messages give them.
struct RunFiles {
  std::string inputPath;
  std::string outputPath;
  std::string sidePath;  // empty when the run has no side file
  LineReader input;
  LineWriter output;
  LineWriter side;
  OutputFile outputFile;  // put in place when the run ends
  OutputFile sideFile;
};

// The failure that stops the run: the first file that failed, and how.
struct FileFailure {
  int error = 0;
  std::string_view what;
  const std::string* path = nullptr;

  void Note(int e, std::string_view failedWhat, const std::string& failedPath) {
    if (error != 0 || e == 0) return;
    error = e;
    what = failedWhat;
    path = &failedPath;
  }
};

// The first failure of the output or the side file, unless one is known.
void NoteWriterFailure(const RunFiles& files, FileFailure& failure) {
  if (failure.error != 0) return;
  if (files.output.failed()) {
    failure.Note(files.output.error(), "Cannot write OUTPUT file:", files.outputPath);
  } else if (files.side.failed()) {
    failure.Note(files.side.error(), "Cannot write .STR OUTPUT file:", files.sidePath);
  }
}


// Why the run cannot start although its files may open: a side file that
// standard output cannot have, or an output or side file whose creation
// would empty a file the run needs. Nothing when it can start.
std::optional<std::string> RefusalBeforeOpening(const Store& store, bool sideFile, const EngineServices& services) {
  const bool inputAdopted = services.inputDescriptor >= 0;
  const bool outputAdopted = services.outputDescriptor >= 0;
  if (outputAdopted && sideFile) return std::string(kNoSideFileForStream);
  if (!inputAdopted && !outputAdopted) {
    if (const FileClash clash = FindFileClash(store, sideFile); clash != FileClash::None) {
      return FileClashMessage(clash, store, store.CrLf);
    }
  }
  return std::nullopt;
}

// Opens the input and creates the output and the side file (or takes the
// descriptors given instead). On failure closes what it opened and gives
// the message to show.
std::optional<std::string> OpenRunFiles(RunFiles& files, const Store& store, bool sideFile,
                                        const EngineServices& services) {
  const bool inputAdopted = services.inputDescriptor >= 0;
  const bool outputAdopted = services.outputDescriptor >= 0;
  files.inputPath =
      inputAdopted ? std::string(kStandardInputName) : JoinPath(store.InputFolder, store.InputFileName);
  if (inputAdopted) {
    files.input.Adopt(services.inputDescriptor);
  } else if (const int e = files.input.Open(files.inputPath)) {
    return FileMessage(store, e, "Accessing INPUT file: ", files.inputPath);
  }

  // A live feed: what is converted goes out before the wait for more.
  files.input.WaitWith(services.stopDescriptor, [&files] {
    files.output.WriteOut();
    files.side.WriteOut();
  });

  // Both files are checked before either is made, and nothing is replaced
  // before the run ends (FinishRun).
  constexpr const char* kCannotCreate = "Cannot create OUTPUT file:";
  constexpr const char* kCannotCreateSide = "Cannot create Creating .STR OUTPUT file:";
  files.outputPath =
      outputAdopted ? std::string(kStandardOutputName) : JoinPath(store.OutputFolder, store.OutputFileName);
  if (sideFile) files.sidePath = JoinPath(store.OutputFolder, SideFileName(store.OutputFileName));
  const auto refuse = [&](int e, const char* what, const std::string& path) {
    files.input.Close();
    return FileMessage(store, e, what, path);
  };
  if (!outputAdopted) {
    if (const int e = files.outputFile.Prepare(files.outputPath)) return refuse(e, kCannotCreate, files.outputPath);
  }
  if (!files.sidePath.empty()) {
    if (const int e = files.sideFile.Prepare(files.sidePath)) return refuse(e, kCannotCreateSide, files.sidePath);
  }

  // Lines end as the store's line break does: CR LF, or LF alone.
  const bool lineFeedOnly = store.CrLf == "\n";
  files.output.SetLineFeedOnly(lineFeedOnly);
  files.side.SetLineFeedOnly(lineFeedOnly);
  if (outputAdopted) {
    files.output.Adopt(services.outputDescriptor);
  } else {
    const int fd = files.outputFile.Open();
    if (fd < 0) return refuse(-fd, kCannotCreate, files.outputPath);
    files.output.Attach(fd);
  }
  if (!files.sidePath.empty()) {
    const int fd = files.sideFile.Open();
    if (fd < 0) {
      files.output.Close();
      files.outputFile.Discard();
      return refuse(-fd, kCannotCreateSide, files.sidePath);
    }
    files.side.Attach(fd);
  }
  return std::nullopt;
}

// The share of the input read, shown in whole percents when it has moved by
// more than one.
class ProgressMeter {
 public:
  ProgressMeter(ProgressSink& sink, std::int64_t inputLength) : sink_(sink), inputLength_(inputLength) {}

  void Show(std::int64_t position) {
    if (inputLength_ <= 0) return;
    const double p = kProgressPerBlock * static_cast<double>(position / kProgressBlock) /
                     static_cast<double>(inputLength_);
    if (std::fabs(p - last_) > 1) {
      last_ = std::nearbyint(p);
      sink_.SetValue(static_cast<int>(std::fmin(last_, 100)));
    }
  }

 private:
  ProgressSink& sink_;
  std::int64_t inputLength_;
  double last_ = 0;
};

// A line of data: longer than a few characters and no comment.
bool IsDataLine(std::string_view text) { return text.size() > kShortLine && text[0] != kCommentMark; }

// Why a line too short for data is dropped; empty for a blank line or a
// comment, which are dropped without a word.
std::string_view ShortLineReason(std::string_view text) {
  if (IsBlankText(text) || text[0] == kCommentMark) return {};
  return HasDigit(text) ? kTooShort : kNoNumber;
}

// Why a line that no reader took and that was not copied is dropped: the
// reader's reason, or for the formats whose every line is a point, that it
// is none; empty for a record of another kind (a coast title, a UKOOA or
// field-file record that holds no point), dropped without a word.
std::string_view NotPointReason(const LineContext& line) {
  if (!line.notPoint.empty()) return line.notPoint;
  if (!HasDigit(line.text)) return {};  // spacing only: a blank line
  if (line.run.inputFormat->ownRecords) return {};
  return kNotLaidOut;
}

// Counts and reports what became of line number, and hands a written point
// to the plot.
void TallyLine(LineOutcome outcome, std::int64_t number, const LineContext& line, std::int64_t outputEnd,
               const EngineServices& services, RunTally& tally) {
  const double east = line.store.ToPoint.east;
  const double north = line.store.ToPoint.north;
  switch (outcome) {
    case LineOutcome::NotPoint:
      if (line.copied) {
        tally.Wrote(number, outputEnd, Fate::Copied);
        if (!line.notPoint.empty()) tally.Report(number, line.notPoint);
      } else {
        tally.NotPoint(number, line.text, NotPointReason(line));
      }
      break;
    case LineOutcome::Written:
      tally.Wrote(number, outputEnd, Fate::Point);
      if (services.points != nullptr) services.points->Add(number, east, north, true);
      break;
    case LineOutcome::Unsolved: tally.Unsolved(number); break;
    case LineOutcome::WrittenFailed:
      tally.Wrote(number, outputEnd, Fate::FailedWritten);
      tally.Report(number, line.failure);
      if (services.points != nullptr) services.points->Add(number, east, north, false);
      break;
    case LineOutcome::Failed: tally.Failed(number, line.failure); break;
  }
}

// Whether the user has asked the run to stop: at once through the store's
// flag, or through the pending events, looked at every kEventInterval lines,
// or after every line (everyLine) when lines may come slowly from a stream.
class StopCheck {
 public:
  StopCheck(PendingEvents& events, bool everyLine) : events_(events), everyLine_(everyLine) {}

  bool StopAsked(const Store& store) {
    if (store.StopRequested != 0) return true;
    if (++counter_ > kEventInterval || everyLine_) {
      counter_ = 0;
      if (events_.Process() == RunRequest::Stop) return true;
    }
    return false;
  }

 private:
  PendingEvents& events_;
  bool everyLine_;
  int counter_ = 0;
};

// Reads, converts and writes the input line by line up to its end or end
// mark, a file failure or the user's stop. Gives whether the user stopped it.
bool ConvertLines(RunFiles& files, LineContext& line, const EngineServices& services, ProcessResult& result,
                  RunTally& tally, FileFailure& failure) {
  ProgressMeter meter(services.progress, files.input.Size());
  StopCheck stopCheck(services.events, !files.input.regular());
  std::string_view raw;
  while (files.input.Next(raw)) {
    const std::int64_t number = ++result.linesRead;
    if (services.currentLine != nullptr) *services.currentLine = number;
    meter.Show(files.input.Position());
    if (number == 1) raw = WithoutByteOrderMark(raw);
    const std::string_view text = TrimBlanks(raw);
    if (IsEndMark(text)) {
      tally.Skipped();
      result.endMarkLine = number;
      result.linesAfterEndMark = CountRestOfInput(files.input, RestLines::AfterEndMark).value_or(-1);
      break;
    }
    if (IsDataLine(text)) {
      line.rawLine = raw;
      line.text = text;
      const LineOutcome outcome = ProcessLine(line);
      TallyLine(outcome, number, line, files.output.linesTaken(), services, tally);
    } else {
      tally.NotPoint(number, text, ShortLineReason(text));
    }
    tally.Settle(files.output.linesInFile());
    NoteWriterFailure(files, failure);
    if (failure.error != 0) return false;
    if (stopCheck.StopAsked(line.store)) return true;
  }
  return files.input.interrupted();
}

// After the last line: a read failure noted, the lines left after a stop
// counted, the output format's stage finished, the files closed and every pending line
// settled. The output and side file are put in place unless the run failed:
// a failed run leaves the files it would have replaced as they were and
// removes what it wrote.
void FinishRun(RunFiles& files, LineContext& line, OutputStage* stage, bool stopped, ProcessResult& result, RunTally& tally,
               FileFailure& failure) {
  failure.Note(files.input.error(), "Cannot read INPUT file:", files.inputPath);
  if (stopped && failure.error == 0) {
    const std::optional<std::int64_t> left = CountRestOfInput(
        files.input, RestLines::UpToEndMark, std::chrono::steady_clock::now() + kCountingTime);
    result.linesNotRead = left.value_or(0);
    result.restNotRead = !left.has_value();
  }
  if (failure.error == 0 && stage != nullptr) stage->Finish(line);
  files.input.Close();
  files.output.Close();
  files.side.Close();
  NoteWriterFailure(files, failure);
  tally.Settle(files.output.linesInFile());
  tally.Lost();
  if (failure.error == 0) {
    failure.Note(files.outputFile.Commit(), "Cannot replace OUTPUT file:", files.outputPath);
    failure.Note(files.sideFile.Commit(), "Cannot replace .STR OUTPUT file:", files.sidePath);
  }
  files.outputFile.Discard();
  files.sideFile.Discard();
}

// The message of a failure that stopped the run, with how far it came and,
// for an output replaced only at the end, that it was not.
std::string FailureMessage(const Store& store, const FileFailure& failure, std::int64_t linesRead,
                           bool outputKept) {
  std::string after = "The conversion stopped after ";
  after += std::to_string(linesRead);
  after += linesRead == 1 ? " input line." : " input lines.";
  if (outputKept) {
    after += store.CrLf;
    after += kOutputKept;
  }
  return FileMessage(store, failure.error, failure.what, *failure.path, after);
}

}  // namespace

ProcessResult ProcessFile(Store& store, const RunOptions& options, const EngineServices& services) {
  ProcessResult result;
  MessageService& messages = services.messages;
  store.CancelFlag = kFalse16;
  store.StopRequested = kFalse16;
  RunState run = StartRun(options);
  const bool sideFile = NeedsSideFile(options.inputFileType, options.outputFileType);

  const auto cancel = [&](std::string message) {
    messages.Notice(message, kEngineErrorTitle, MessageIcon::Warning);
    store.CancelFlag = kTrue16;
    result.outcome = RunOutcome::Cancelled;
    result.message = std::move(message);
    return result;
  };
  if (std::optional<std::string> refusal = RefusalBeforeOpening(store, sideFile, services)) {
    return cancel(std::move(*refusal));
  }
  RunFiles files;
  if (std::optional<std::string> refusal = OpenRunFiles(files, store, sideFile, services)) {
    return cancel(std::move(*refusal));
  }
  store.CancelFlag = kFalse16;

  // An output format with a stage has every output line pass through it.
  const FileFormat& output = *run.outputFormat;
  const std::unique_ptr<OutputStage> stage =
      output.outputStage != nullptr ? output.outputStage(files.output) : nullptr;
  LineSink& outputSink = stage != nullptr ? static_cast<LineSink&>(*stage) : files.output;
  LineContext line{store, run, messages, services.clock, outputSink, files.side.isOpen() ? &files.side : nullptr,
                   {}, {}, true, {}, {}, false, false, {}, {}};
  line.outputLine.reserve(256);
  line.scratch.reserve(128);
  if (stage != nullptr) stage->Start(line);

  RunTally tally(result, services.rejects);
  FileFailure failure;
  bool stopped = false;
  {
    ProgressShown shown(services.progress);
    stopped = ConvertLines(files, line, services, result, tally, failure);
    FinishRun(files, line, stage.get(), stopped, result, tally, failure);
  }
  if (stopped) result.outcome = RunOutcome::Stopped;

  if (failure.error != 0) {
    result.message = FailureMessage(store, failure, result.linesRead,
                                    services.outputDescriptor < 0 && !files.outputFile.direct() &&
                                        !files.outputFile.committed());
    messages.Notice(result.message, kEngineErrorTitle, MessageIcon::Warning);
    store.CancelFlag = kTrue16;
    result.outcome = RunOutcome::Failed;
  }
  return result;
}

}  // namespace zomerak
