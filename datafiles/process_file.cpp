#include "datafiles/process_file.h"

#include <cmath>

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
constexpr char kEndCharacter = 26;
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
  if (text.size() == 1 && text[0] == kEndCharacter) return true;
  if (!text.empty() && text.back() == kEndCharacter) text = TrimBlanks(text.substr(0, text.size() - 1));
  return text == kEndMark;
}

}  // namespace

std::string SideFileName(std::string_view outputFileName) {
  const std::size_t dot = outputFileName.find('.');
  std::string name(dot == std::string_view::npos || dot == 0 ? outputFileName : outputFileName.substr(0, dot));
  name += kSideFileExtension;
  return name;
}

bool ProcessLine(LineContext& line) {
  Store& s = line.store;
  PointRecord& from = s.FromPoint;
  from.east = from.north = from.height = 0;
  from.latitude = from.longitude = 0;
  from.x = from.y = from.z = 0;
  line.LineValid = true;
  const LineRoutine reader = ReaderOf(s.InputFileType);
  RunStep([&] { reader(line); });
  if (!line.LineValid) return false;
  RunStep([&] { TransformDatum(s.FromPoint, s.FromSystem, s.ToPoint, s.ToSystem, s.GeoidalHeights); },
          s.FromPoint, s.ToPoint);
  RunStep([&] {
    std::int16_t zone = 0;
    ZoneFromLongitude(s.ToSystem, s.ToPoint.longitude, zone);
  });
  RunStep([&] { GeoToGrid(s.ToPoint, s.ToSystem); }, s.ToPoint);
  line.outputLine.clear();
  const LineRoutine writer = WriterOf(s.OutputFileType);
  RunStep([&] { writer(line); });
  line.output.WriteLine(line.outputLine);
  return true;
}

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

  const std::string inputPath = JoinPath(store.InputFolder, store.InputFileName);
  LineReader input;
  if (const int e = input.Open(inputPath)) return cancel(FileMessage(store, e, "Accessing INPUT file: ", inputPath));
  const std::int64_t inputLength = input.Size();

  const std::string outputPath = JoinPath(store.OutputFolder, store.OutputFileName);
  LineWriter output;
  if (const int e = output.Create(outputPath)) {
    input.Close();
    return cancel(FileMessage(store, e, "Cannot create OUTPUT file:", outputPath));
  }

  LineWriter side;
  std::string sidePath;
  if (store.OutputFileType == kPointsFile && store.InputFileType != kPointsFile) {
    sidePath = JoinPath(store.OutputFolder, SideFileName(store.OutputFileName));
    if (const int e = side.Create(sidePath)) {
      output.Close();
      input.Close();
      return cancel(FileMessage(store, e, "Cannot create Creating .STR OUTPUT file:", sidePath));
    }
  }
  store.CancelFlag = kFalse16;

  LineContext line{store, run, messages, services.clock, output, side.isOpen() ? &side : nullptr, {}, {}, true, {}, {}};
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
      WriteUkooaHeader(line);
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

  {
    ProgressShown shown(services.progress);
    double lastProgress = 0;
    int eventCounter = 0;
    std::string_view raw;
    while (input.Next(raw)) {
      ++result.linesRead;
      if (services.currentLine != nullptr) *services.currentLine = result.linesRead;
      if (inputLength > 0) {
        const double p = kProgressPerBlock * static_cast<double>(input.Position() / kProgressBlock) /
                         static_cast<double>(inputLength);
        if (std::fabs(p - lastProgress) > 1) {
          lastProgress = std::nearbyint(p);
          services.progress.SetValue(static_cast<int>(std::fmin(lastProgress, 100)));
        }
      }
      const std::string_view text = TrimBlanks(raw);
      if (IsEndMark(text)) break;
      if (text.size() > kShortLine && text[0] != kCommentMark) {
        line.rawLine = raw;
        line.text = text;
        if (ProcessLine(line)) ++result.pointsWritten;
      }
      checkWriters();
      if (failure != 0) break;
      if (store.StopRequested != 0) {
        result.outcome = RunOutcome::Stopped;
        break;
      }
      if (++eventCounter > kEventInterval) {
        eventCounter = 0;
        if (services.events.Process() == RunRequest::Stop) {
          result.outcome = RunOutcome::Stopped;
          break;
        }
      }
    }
    if (failure == 0 && input.error() != 0) {
      failure = input.error();
      failureWhat = "Cannot read INPUT file:";
      failurePath = &inputPath;
    }
    if (failure == 0 && store.OutputFileType == kUkooaFile) output.WriteLine(UkooaClosingRecord());
    input.Close();
    output.Close();
    side.Close();
    checkWriters();
  }
  result.pointsUnsolved = run.pointsUnsolved;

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
