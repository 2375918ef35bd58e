// The pieces of ProcessFile that its plain run (one line after another) and
// its run on several workers (parallel_run.h) share: the run's files, how a
// line's text is classed, the tally of one line, progress and the user's stop.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/engine_services.h"
#include "datafiles/file_formats.h"
#include "datafiles/line_files.h"
#include "datafiles/output_file.h"
#include "datafiles/process_file.h"
#include "datafiles/run_state.h"
#include "datafiles/run_tally.h"

namespace zomerak {

// "EOF", character 26 alone, or the closing record of a UKOOA file ("EOF",
// blanks, character 26), text without its outer blanks.
bool IsEndMark(std::string_view text);
// A line of data: longer than a few characters and no comment.
bool IsDataLine(std::string_view text);
// Why a line too short for data is dropped; empty for a blank line or a
// comment, which are dropped without a word.
std::string_view ShortLineReason(std::string_view text);

// Which lines of the rest of the input CountRestOfInput counts.
enum class RestLines {
  UpToEndMark,   // every line up to the end of the data, the end mark included
  AfterEndMark,  // to the end of the input, the lines that hold anything but blanks, end marks aside
};
// Counting the lines left after a stop takes at most this long: a stop
// must end the run within a second.
inline constexpr auto kCountingTime = std::chrono::milliseconds(500);

// Counts the lines after the current one, not converted. Nothing when the
// input is no regular file (a pipe or a terminal may never end), or when
// a deadline is given and the counting passes it.
std::optional<std::int64_t> CountRestOfInput(
    LineReader& input, RestLines which,
    std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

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

// The failure that stops the run: the first file that failed, and how; or
// an exception that ended the conversion (reason, with no file).
struct FileFailure {
  int error = 0;
  std::string_view what;
  const std::string* path = nullptr;
  std::string reason;

  bool failed() const { return error != 0 || !reason.empty(); }
  void Note(int e, std::string_view failedWhat, const std::string& failedPath) {
    if (failed() || e == 0) return;
    error = e;
    what = failedWhat;
    path = &failedPath;
  }
  void NoteException(std::string_view text);
};

// The first failure of the output or the side file, unless one is known.
void NoteWriterFailure(const RunFiles& files, FileFailure& failure);

// The share of the input read, shown in whole percents when it has moved by
// more than one.
class ProgressMeter {
 public:
  ProgressMeter(ProgressSink& sink, std::int64_t inputLength) : sink_(sink), inputLength_(inputLength) {}
  // position: the input bytes taken by the lines done.
  void Show(std::int64_t position);

 private:
  ProgressSink& sink_;
  std::int64_t inputLength_;
  double last_ = 0;
};

// Whether the user has asked the run to stop: at once through the store's
// flag, or through the pending events, looked at every 101 lines, or after
// every line (everyLine) when lines may come slowly from a stream.
class StopCheck {
 public:
  StopCheck(PendingEvents& events, bool everyLine) : events_(events), everyLine_(everyLine) {}
  bool StopAsked(const Store& store);

 private:
  PendingEvents& events_;
  bool everyLine_;
  int counter_ = 0;
};

// What the tally needs of a line that went to ConvertLine.
struct LineFate {
  LineOutcome outcome = LineOutcome::NotPoint;
  bool copied = false;
  bool digits = false;         // the line's text, as the reader left it, holds a digit
  std::string_view reason;     // what the report says of it; empty: nothing
  double east = 0, north = 0;  // the TO point written, metres
};
LineFate FateOf(LineOutcome outcome, const LineContext& line);

// Counts and reports what became of line number, whose output ends at the
// output's outputEnd-th line, and hands a written point to the plot.
void TallyLine(const LineFate& fate, std::int64_t number, std::int64_t outputEnd,
               const EngineServices& services, RunTally& tally);

// What a run on several workers leaves of the input after a stop: lines
// read ahead and not written, and whether the reading reached the end of the
// input or its end mark (nothing more to count).
struct LinesLeft {
  std::int64_t unwritten = 0;
  bool inputDone = false;
};

// Everything one run works with, for the loops that convert its lines.
struct RunParts {
  RunFiles& files;
  LineContext& line;  // the run's own line, in input order, on the store
  OutputStage* stage;
  LineSink& output;   // the stage, or the output file
  const EngineServices& services;
  ProcessResult& result;
  RunTally& tally;
  FileFailure& failure;
};

}  // namespace zomerak
