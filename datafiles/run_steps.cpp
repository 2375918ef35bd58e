#include "datafiles/run_steps.h"

#include <cmath>

#include "datafiles/line_report.h"
#include "datafiles/text_helpers.h"

namespace zomerak {
namespace {

constexpr std::size_t kShortLine = 3;  // a line text of this length or less is no data
constexpr char kCommentMark = ';';
constexpr std::string_view kEndMark = "EOF";
constexpr int kEventInterval = 100;  // events are processed when the counter passes this
constexpr double kProgressPerBlock = 12800;  // 100 percent x 128-byte blocks
constexpr std::int64_t kProgressBlock = 128;
constexpr std::int64_t kLinesBetweenClockReads = 4096;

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

}  // namespace

// The closing record this program writes must end the input when the file
// is read back, not pass for a position record "E".
bool IsEndMark(std::string_view text) {
  if (text.size() == 1 && text[0] == kEndOfFileCharacter) return true;
  if (!text.empty() && text.back() == kEndOfFileCharacter) text = TrimBlanks(text.substr(0, text.size() - 1));
  return text == kEndMark;
}

bool IsDataLine(std::string_view text) { return text.size() > kShortLine && text[0] != kCommentMark; }

std::string_view ShortLineReason(std::string_view text) {
  if (IsBlankText(text) || text[0] == kCommentMark) return {};
  return HasDigit(text) ? kTooShort : kNoNumber;
}

std::optional<std::int64_t> CountRestOfInput(LineReader& input, RestLines which,
                                             std::optional<std::chrono::steady_clock::time_point> deadline) {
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

void FileFailure::NoteException(std::string_view text) {
  if (failed()) return;
  reason = "The conversion failed: ";
  reason += text.empty() ? std::string_view("an unknown error") : text;
}

void NoteWriterFailure(const RunFiles& files, FileFailure& failure) {
  if (failure.failed()) return;
  if (files.output.failed()) {
    failure.Note(files.output.error(), "Cannot write OUTPUT file:", files.outputPath);
  } else if (files.side.failed()) {
    failure.Note(files.side.error(), "Cannot write .STR OUTPUT file:", files.sidePath);
  }
}

void ProgressMeter::Show(std::int64_t position) {
  if (inputLength_ <= 0) return;
  const double p =
      kProgressPerBlock * static_cast<double>(position / kProgressBlock) / static_cast<double>(inputLength_);
  if (std::fabs(p - last_) > 1) {
    last_ = std::nearbyint(p);
    sink_.SetValue(static_cast<int>(std::fmin(last_, 100)));
  }
}

bool StopCheck::StopAsked(const Store& store) {
  if (store.StopRequested != 0) return true;
  if (++counter_ > kEventInterval || everyLine_) {
    counter_ = 0;
    if (events_.Process() == RunRequest::Stop) return true;
  }
  return false;
}

LineFate FateOf(LineOutcome outcome, const LineContext& line) {
  LineFate fate{outcome, line.copied, HasDigit(line.text), {}, line.store.ToPoint.east, line.store.ToPoint.north};
  switch (outcome) {
    case LineOutcome::NotPoint: fate.reason = line.copied ? line.notPoint : NotPointReason(line); break;
    case LineOutcome::Written:
    case LineOutcome::Unsolved: break;
    case LineOutcome::WrittenFailed:
    case LineOutcome::Failed: fate.reason = line.failure; break;
  }
  return fate;
}

void TallyLine(const LineFate& fate, std::int64_t number, std::int64_t outputEnd,
               const EngineServices& services, RunTally& tally) {
  switch (fate.outcome) {
    case LineOutcome::NotPoint:
      if (fate.copied) {
        tally.Wrote(number, outputEnd, Fate::Copied);
        if (!fate.reason.empty()) tally.Report(number, fate.reason);
      } else {
        tally.NotPoint(number, fate.digits, fate.reason);
      }
      break;
    case LineOutcome::Written:
      tally.Wrote(number, outputEnd, Fate::Point);
      if (services.points != nullptr) services.points->Add(number, fate.east, fate.north, true);
      break;
    case LineOutcome::Unsolved: tally.Unsolved(number); break;
    case LineOutcome::WrittenFailed:
      tally.Wrote(number, outputEnd, Fate::FailedWritten);
      tally.Report(number, fate.reason);
      if (services.points != nullptr) services.points->Add(number, fate.east, fate.north, false);
      break;
    case LineOutcome::Failed: tally.Failed(number, fate.reason); break;
  }
}

}  // namespace zomerak
