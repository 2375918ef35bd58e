#include "datafiles/process_file.h"

#include <oneapi/tbb/info.h>

#include <chrono>
#include <exception>
#include <optional>

#include "conversion/datum.h"
#include "conversion/datum_grid.h"
#include "core/projection.h"
#include "datafiles/file_formats.h"
#include "datafiles/line_files.h"
#include "datafiles/line_report.h"
#include "datafiles/output_file.h"
#include "datafiles/parallel_run.h"
#include "datafiles/run_steps.h"
#include "datafiles/text_helpers.h"

namespace zomerak {
namespace {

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

// Whether the reader of the input type may copy a line that is no point to
// the output (title, header and other records of its own format).
bool ReaderMayCopy(const RunState& run) {
  return run.options.inputFileType == run.options.outputFileType && run.inputFormat->ownRecords;
}

}  // namespace

LineOutcome ConvertLine(LineContext& line) {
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
  line.read = false;
  line.zoneChosen = false;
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
  line.read = true;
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
  if (line.failure.empty() && !line.run.options.fixedToZone) {
    if (RunStep([&] { ZoneFromLongitude(s.ToSystem, s.ToPoint.longitude); })) {
      line.zoneChosen = true;
    } else {
      line.failure = kZoneFailed;
    }
  }
  if (line.failure.empty() && !RunStep([&] { GeoToGrid(s.ToPoint, s.ToSystem); }, s.ToPoint)) {
    line.failure = kProjectionFailed;
  }
  if (!line.failure.empty()) return LineOutcome::Failed;
  line.outputLine.clear();
  const LineRoutine writer = line.run.outputFormat->writer;
  RunStep([&] { writer(line); });
  return line.failure.empty() ? LineOutcome::Written : LineOutcome::WrittenFailed;
}

LineOutcome ProcessLine(LineContext& line) {
  const LineOutcome outcome = ConvertLine(line);
  if (outcome == LineOutcome::Written || outcome == LineOutcome::WrittenFailed) line.output.WriteLine(line.outputLine);
  return outcome;
}

namespace {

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

// Reads, converts and writes the input line by line up to its end or end
// mark, a file failure or the user's stop. Gives whether the user stopped it.
bool ConvertLines(RunParts& run) {
  RunFiles& files = run.files;
  LineContext& line = run.line;
  const EngineServices& services = run.services;
  ProcessResult& result = run.result;
  RunTally& tally = run.tally;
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
      TallyLine(FateOf(outcome, line), number, files.output.linesTaken(), services, tally);
    } else {
      tally.NotPoint(number, text, ShortLineReason(text));
    }
    tally.Settle(files.output.linesInFile());
    NoteWriterFailure(files, run.failure);
    if (run.failure.failed()) return false;
    if (stopCheck.StopAsked(line.store)) return true;
  }
  return files.input.interrupted();
}

// After the last line: a read failure noted, the lines left after a stop
// counted (with those a run on workers read ahead, left), the output
// format's stage finished, the files closed and every pending line settled.
// The output and side file are put in place unless the run failed: a failed
// run leaves the files it would have replaced as they were and removes what
// it wrote.
void FinishRun(RunParts& run, bool stopped, const LinesLeft& left) {
  RunFiles& files = run.files;
  ProcessResult& result = run.result;
  FileFailure& failure = run.failure;
  failure.Note(files.input.error(), "Cannot read INPUT file:", files.inputPath);
  if (stopped && !failure.failed()) {
    if (left.inputDone && files.input.regular()) {
      result.linesNotRead = left.unwritten;
      result.restNotRead = false;
    } else {
      const std::optional<std::int64_t> rest = CountRestOfInput(
          files.input, RestLines::UpToEndMark, std::chrono::steady_clock::now() + kCountingTime);
      result.linesNotRead = rest.has_value() ? left.unwritten + *rest : 0;
      result.restNotRead = !rest.has_value();
    }
  }
  if (!failure.failed() && run.stage != nullptr) run.stage->Finish(run.line);
  files.input.Close();
  files.output.Close();
  files.side.Close();
  NoteWriterFailure(files, failure);
  run.tally.Settle(files.output.linesInFile());
  run.tally.Lost();
  if (!failure.failed()) {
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
  if (failure.error == 0) {
    std::string m = failure.reason;
    m += store.CrLf;
    m += store.CrLf;
    m += after;
    return m;
  }
  return FileMessage(store, failure.error, failure.what, *failure.path, after);
}

// The number of workers a run asks for: jobs, or one per core for 0.
unsigned WorkersOf(const RunOptions& options) {
  if (options.jobs != 0) return options.jobs;
  const int cores = tbb::info::default_concurrency();
  return cores > 1 ? static_cast<unsigned>(cores) : 1;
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
  RunParts parts{files, line, stage.get(), outputSink, services, result, tally, failure};
  const unsigned workers = WorkersOf(options);
  bool stopped = false;
  LinesLeft left;
  {
    ProgressShown shown(services.progress);
    // Whatever a line's conversion throws beyond its own steps (a service
    // of the caller, memory) ends the run as a failure, on one worker or many.
    try {
      stopped = workers > 1 ? ConvertLinesOnWorkers(parts, workers, left) : ConvertLines(parts);
    } catch (const std::exception& e) {
      failure.NoteException(e.what());
    }
    FinishRun(parts, stopped, left);
  }
  if (stopped) result.outcome = RunOutcome::Stopped;

  if (failure.failed()) {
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
