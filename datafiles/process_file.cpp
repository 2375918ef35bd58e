#include "datafiles/process_file.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "conversion/datum.h"
#include "conversion/file_types.h"
#include "core/projection.h"
#include "datafiles/coast_file.h"
#include "datafiles/field_file.h"
#include "datafiles/line_files.h"
#include "datafiles/points_file.h"
#include "datafiles/text_data_file.h"
#include "datafiles/text_helpers.h"
#include "datafiles/ukooa_file.h"
#include "datafiles/ukooa_header.h"
#include "datafiles/xyz_file.h"

namespace zomerak {
namespace {

constexpr std::size_t kShortLine = 3;  // a line text of this length or less is no data
constexpr char kCommentMark = ';';
constexpr std::string_view kEndMark = "EOF";
constexpr int kEventInterval = 100;  // events are processed when the counter passes this
constexpr double kProgressPerBlock = 12800;  // 100 percent x 128-byte blocks
constexpr std::int64_t kProgressBlock = 128;
constexpr std::string_view kSideFileExtension = ".STR";
constexpr std::string_view kNewHeaderQuestion = "Create new UKOOA P1/90";
constexpr std::string_view kNewHeaderQuestionEnd = "Header Records";

using LineRoutine = void (*)(LineContext&);

LineRoutine ReaderOf(std::int16_t type) {
  switch (type) {
    case kPointsFile: return ReadPointsLine;
    case kCoastFile: return ReadCoastLine;
    case kUkooaFile: return ReadUkooaLine;
    case kFieldFile: return ReadFieldLine;
    case kXyzPointsFile: return ReadXyzLine;
    default: return ReadTextLine;
  }
}

LineRoutine WriterOf(std::int16_t type) {
  switch (type) {
    case kPointsFile: return WritePointsLine;
    case kCoastFile: return WriteCoastLine;
    case kUkooaFile: return WriteUkooaLine;
    case kFieldFile: return WriteFieldLine;
    case kXyzPointsFile: return WriteXyzLine;
    default: return WriteTextLine;
  }
}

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

}  // namespace

std::string SideFileName(std::string_view outputFileName) {
  const std::size_t dot = outputFileName.find('.');
  std::string name(dot == std::string_view::npos || dot == 0 ? outputFileName : outputFileName.substr(0, dot));
  name += kSideFileExtension;
  return name;
}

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
  const LineRoutine reader = ReaderOf(s.InputFileType);
  RunStep([&] { reader(line); });
  if (!line.LineValid) return LineOutcome::NotPoint;
  // A failed step leaves ToPoint as the last point left it: writing it would
  // give this line another point's position.
  if (line.failure.empty() &&
      !RunStep([&] { TransformDatum(s.FromPoint, s.FromSystem, s.ToPoint, s.ToSystem, s.GeoidalHeights); },
               s.FromPoint, s.ToPoint)) {
    line.failure = kDatumFailed;
  }
  if (line.failure.empty() && !s.FixedToZone && !RunStep([&] {
        std::int16_t zone = 0;
        ZoneFromLongitude(s.ToSystem, s.ToPoint.longitude, zone);
      })) {
    line.failure = kZoneFailed;
  }
  if (line.failure.empty() && !RunStep([&] { GeoToGrid(s.ToPoint, s.ToSystem); }, s.ToPoint)) {
    line.failure = kProjectionFailed;
  }
  if (!line.failure.empty()) return LineOutcome::Failed;
  line.outputLine.clear();
  const LineRoutine writer = WriterOf(s.OutputFileType);
  RunStep([&] { writer(line); });
  line.output.WriteLine(line.outputLine);
  return line.failure.empty() ? LineOutcome::Written : LineOutcome::WrittenFailed;
}

namespace {

std::string LowerPath(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

bool SameFilePath(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ea, eb;
  const fs::path pa = fs::weakly_canonical(fs::absolute(a, ea), ea);
  const fs::path pb = fs::weakly_canonical(fs::absolute(b, eb), eb);
  if (!ea && !eb && LowerPath(pa.lexically_normal().string()) == LowerPath(pb.lexically_normal().string())) {
    return true;
  }
  if (LowerPath(fs::path(a).lexically_normal().string()) == LowerPath(fs::path(b).lexically_normal().string())) {
    return true;
  }
  std::error_code e;
  return fs::equivalent(a, b, e) && !e;
}

FileClash FindFileClash(const Store& store) {
  const std::string input = JoinPath(store.InputFolder, store.InputFileName);
  const std::string output = JoinPath(store.OutputFolder, store.OutputFileName);
  if (SameFilePath(input, output)) return FileClash::OutputIsInput;
  if (store.OutputFileType == kPointsFile && store.InputFileType != kPointsFile) {
    const std::string side = JoinPath(store.OutputFolder, SideFileName(store.OutputFileName));
    if (SameFilePath(side, input)) return FileClash::SideFileIsInput;
    if (SameFilePath(side, output)) return FileClash::SideFileIsOutput;
  }
  return FileClash::None;
}

std::string FileClashMessage(FileClash clash, const Store& store, std::string_view lineBreak) {
  std::string m;
  switch (clash) {
    case FileClash::None: return m;
    case FileClash::OutputIsInput: m = kOutputIsInput; break;
    case FileClash::SideFileIsInput:
    case FileClash::SideFileIsOutput:
      m = "The string side file ";
      m += SideFileName(store.OutputFileName);
      m += clash == FileClash::SideFileIsInput ? " would replace the input file" : " would replace the output file";
      break;
  }
  m += lineBreak;
  m += lineBreak;
  m += kTryAnotherOutput;
  return m;
}

namespace {

// The lines whose output is still in the writer's buffer: their fate is
// known only once the buffer reaches the file. Lines that wrote nothing are
// counted at once.
enum class Fate : std::uint8_t { Point, UnsolvedPoint, FailedWritten, Copied };
struct PendingLine {
  std::int64_t line;
  std::int64_t outputEnd;  // the output's linesTaken after this line
  Fate fate;
};

class RunTally {
 public:
  explicit RunTally(ProcessResult& result) : result_(result) { pending_.reserve(1024); }

  void Report(std::int64_t line, std::string_view reason) {
    if (result_.reports.size() < kMaxLineReports) {
      result_.reports.push_back(LineReport{line, std::string(reason)});
    } else {
      ++result_.reportsLeftOut;
    }
  }
  void Skipped() { ++result_.linesSkipped; }
  void Failed(std::int64_t line, std::string_view reason) {
    ++result_.pointsFailed;
    Report(line, reason);
  }
  void Wrote(std::int64_t line, std::int64_t outputEnd, Fate fate) {
    pending_.push_back(PendingLine{line, outputEnd, fate});
  }
  // Counts the lines whose output is whole in the file.
  void Settle(std::int64_t linesInFile) {
    while (head_ < pending_.size() && pending_[head_].outputEnd <= linesInFile) Count(pending_[head_++]);
    // The writer flushes before it takes a line, so the newest line is
    // nearly always still pending here: drop the counted front once it is
    // half the list, or the list would grow by a record a line for the
    // whole run (24 MB a million lines).
    if (head_ == pending_.size()) {
      pending_.clear();
      head_ = 0;
    } else if (head_ >= 512 && 2 * head_ >= pending_.size()) {
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
  }
  // After a write failure: the lines still pending never reached the file.
  void Lost() {
    for (; head_ < pending_.size(); ++head_) {
      const PendingLine& p = pending_[head_];
      if (p.fate == Fate::Copied) {
        ++result_.linesSkipped;
      } else {
        ++result_.pointsFailed;
      }
      Report(p.line, kNotWritten);
    }
    pending_.clear();
    head_ = 0;
  }

 private:
  void Count(const PendingLine& p) {
    switch (p.fate) {
      case Fate::Point: ++result_.pointsWritten; break;
      case Fate::UnsolvedPoint:
        ++result_.pointsWritten;
        ++result_.pointsUnsolved;
        break;
      case Fate::FailedWritten: ++result_.pointsFailed; break;
      case Fate::Copied: ++result_.linesCopied; break;
    }
  }

  ProcessResult& result_;
  std::vector<PendingLine> pending_;
  std::size_t head_ = 0;
};

// The lines after the current one up to the end of the data (the end mark
// included), when the run stops: counted, not converted.
std::int64_t CountLinesLeft(LineReader& input) {
  std::int64_t n = 0;
  std::string_view rest;
  while (input.Next(rest)) {
    ++n;
    if (IsEndMark(TrimBlanks(rest))) break;
  }
  return n;
}

}  // namespace

ProcessResult ProcessFile(Store& store, const EngineServices& services) {
  ProcessResult result;
  MessageService& messages = services.messages;
  store.CancelFlag = kFalse16;
  store.StopRequested = kFalse16;
  RunState run = StartRun(store);

  const auto cancel = [&](std::string message) {
    messages.Notice(message, kEngineErrorTitle, MessageIcon::Warning);
    store.CancelFlag = kTrue16;
    result.outcome = RunOutcome::Cancelled;
    result.message = std::move(message);
    return result;
  };

  const bool inputAdopted = services.inputDescriptor >= 0;
  const bool outputAdopted = services.outputDescriptor >= 0;
  const bool sideNeeded = store.OutputFileType == kPointsFile && store.InputFileType != kPointsFile;
  if (outputAdopted && sideNeeded) return cancel(kNoSideFileForStream);
  // Creating the output or the side file would empty a file the run needs.
  if (!inputAdopted && !outputAdopted) {
    if (const FileClash clash = FindFileClash(store); clash != FileClash::None) {
      return cancel(FileClashMessage(clash, store, store.CrLf));
    }
  }

  const std::string inputPath =
      inputAdopted ? std::string(kStandardInputName) : JoinPath(store.InputFolder, store.InputFileName);
  LineReader input;
  if (inputAdopted) {
    input.Adopt(services.inputDescriptor);
  } else if (const int e = input.Open(inputPath)) {
    return cancel(FileMessage(store, e, "Accessing INPUT file: ", inputPath));
  }
  const std::int64_t inputLength = input.Size();

  // Lines end as the store's line break does: CR LF, or LF alone.
  const bool lineFeedOnly = store.CrLf == "\n";
  const std::string outputPath =
      outputAdopted ? std::string(kStandardOutputName) : JoinPath(store.OutputFolder, store.OutputFileName);
  LineWriter output;
  output.SetLineFeedOnly(lineFeedOnly);
  if (outputAdopted) {
    output.Adopt(services.outputDescriptor);
  } else if (const int e = output.Create(outputPath)) {
    input.Close();
    return cancel(FileMessage(store, e, "Cannot create OUTPUT file:", outputPath));
  }

  LineWriter side;
  side.SetLineFeedOnly(lineFeedOnly);
  std::string sidePath;
  if (sideNeeded) {
    sidePath = JoinPath(store.OutputFolder, SideFileName(store.OutputFileName));
    if (const int e = side.Create(sidePath)) {
      output.Close();
      input.Close();
      return cancel(FileMessage(store, e, "Cannot create Creating .STR OUTPUT file:", sidePath));
    }
  }
  store.CancelFlag = kFalse16;

  LineContext line{store, run, messages, services.clock, output, side.isOpen() ? &side : nullptr, {}, {}, true, {}, {}, false, false, {}, {}};
  line.outputLine.reserve(256);
  line.scratch.reserve(128);

  if (store.OutputFileType == kUkooaFile) {
    if (store.InputFileType == kUkooaFile) {
      std::string question(kNewHeaderQuestion);
      question += store.CrLf;
      question += kNewHeaderQuestionEnd;
      run.CreateNewHeader = messages.Question(question, "", MessageIcon::Information) == Answer::Yes;
    } else {
      run.CreateNewHeader = true;
      StartUkooaHeader(line);
    }
  }

  // The failure that stops the run: the first file that failed, and how.
  int failure = 0;
  std::string_view failureWhat;
  const std::string* failurePath = nullptr;
  const auto checkWriters = [&] {
    if (failure != 0) return;
    if (output.failed()) {
      failure = output.error();
      failureWhat = "Cannot write OUTPUT file:";
      failurePath = &outputPath;
    } else if (side.failed()) {
      failure = side.error();
      failureWhat = "Cannot write .STR OUTPUT file:";
      failurePath = &sidePath;
    }
  };

  RunTally tally(result);
  bool stopped = false;
  {
    ProgressShown shown(services.progress);
    double lastProgress = 0;
    int eventCounter = 0;
    std::string_view raw;
    while (input.Next(raw)) {
      const std::int64_t number = ++result.linesRead;
      if (services.currentLine != nullptr) *services.currentLine = number;
      if (inputLength > 0) {
        const double p = kProgressPerBlock * static_cast<double>(input.Position() / kProgressBlock) /
                         static_cast<double>(inputLength);
        if (std::fabs(p - lastProgress) > 1) {
          lastProgress = std::nearbyint(p);
          services.progress.SetValue(static_cast<int>(std::fmin(lastProgress, 100)));
        }
      }
      const std::string_view text = TrimBlanks(raw);
      if (IsEndMark(text)) {
        tally.Skipped();
        break;
      }
      if (text.size() > kShortLine && text[0] != kCommentMark) {
        line.rawLine = raw;
        line.text = text;
        const LineOutcome outcome = ProcessLine(line);
        const double east = store.ToPoint.east;
        const double north = store.ToPoint.north;
        switch (outcome) {
          case LineOutcome::NotPoint:
            if (line.copied) {
              tally.Wrote(number, output.linesTaken(), Fate::Copied);
            } else {
              tally.Skipped();
            }
            if (!line.notPoint.empty()) tally.Report(number, line.notPoint);
            break;
          case LineOutcome::Written:
            tally.Wrote(number, output.linesTaken(), line.unsolved ? Fate::UnsolvedPoint : Fate::Point);
            if (line.unsolved) tally.Report(number, kUnsolvedReason);
            if (services.points != nullptr) services.points->Add(number, east, north, !line.unsolved);
            break;
          case LineOutcome::WrittenFailed:
            tally.Wrote(number, output.linesTaken(), Fate::FailedWritten);
            tally.Report(number, line.failure);
            if (services.points != nullptr) services.points->Add(number, east, north, false);
            break;
          case LineOutcome::Failed: tally.Failed(number, line.failure); break;
        }
      } else {
        tally.Skipped();
      }
      tally.Settle(output.linesInFile());
      checkWriters();
      if (failure != 0) break;
      if (store.StopRequested != 0) {
        stopped = true;
        break;
      }
      if (++eventCounter > kEventInterval) {
        eventCounter = 0;
        if (services.events.Process() == RunRequest::Stop) {
          stopped = true;
          break;
        }
      }
    }
    if (failure == 0 && input.error() != 0) {
      failure = input.error();
      failureWhat = "Cannot read INPUT file:";
      failurePath = &inputPath;
    }
    if (stopped && failure == 0) result.linesNotRead = CountLinesLeft(input);
    if (failure == 0 && store.OutputFileType == kUkooaFile) FinishUkooaOutput(line);
    input.Close();
    output.Close();
    side.Close();
    checkWriters();
    tally.Settle(output.linesInFile());
    tally.Lost();
  }
  if (stopped) result.outcome = RunOutcome::Stopped;

  if (failure != 0) {
    std::string after = "The conversion stopped after ";
    after += std::to_string(result.linesRead);
    after += result.linesRead == 1 ? " input line." : " input lines.";
    result.message = FileMessage(store, failure, failureWhat, *failurePath, after);
    messages.Notice(result.message, kEngineErrorTitle, MessageIcon::Warning);
    store.CancelFlag = kTrue16;
    result.outcome = RunOutcome::Failed;
  }
  return result;
}

}  // namespace zomerak
