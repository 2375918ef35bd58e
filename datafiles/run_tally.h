// The counts of a run and the lines it did not convert as points, kept as
// the lines reach the output file (RunTally), and what the run's summary
// says of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/line_report.h"

namespace zomerak {

enum class RunOutcome {
  Completed,  // the whole input was read (or up to its "EOF" mark) and written
  Stopped,    // the user stopped the run; the lines written so far are complete
  Cancelled,  // a file could not be opened or created; nothing was converted
  Failed,     // reading the input or writing an output failed; the run stopped there
};

// The counts of a run always reconcile:
//   linesRead = pointsWritten + linesCopied + linesSkipped + pointsFailed
// and the lines after a stop are counted in linesNotRead (never read).
struct ProcessResult {
  RunOutcome outcome = RunOutcome::Completed;
  std::int64_t linesRead = 0;       // input lines, the "EOF" line included
  std::int64_t pointsWritten = 0;   // points written to the output, every one converted
  std::int64_t linesCopied = 0;     // non-point lines copied through to the output
  std::int64_t linesSkipped = 0;    // lines dropped as not points (comments, blanks, "EOF", headers)
  std::int64_t linesNotPoints = 0;  // of those, lines holding a number that no reader took as a point
  std::int64_t pointsFailed = 0;    // point lines not written as converted (a step failed, or unsolved)
  std::int64_t pointsUnsolved = 0;  // of those, grid points GridToGeo could not solve (written nowhere)
  std::int64_t linesNotRead = 0;    // lines left unread after a stop, when known
  bool restNotRead = false;  // a stop left the rest of a pipe or terminal unread and uncounted
  // An "EOF" line or character 26 that ended the data before the end of the
  // file: its line (0: none), and the lines after it that hold anything but
  // blanks (-1: not counted, the input being no regular file).
  std::int64_t endMarkLine = 0;
  std::int64_t linesAfterEndMark = 0;
  // The lines not converted as points (failed, unsolved, cut short, column
  // headers, lines that are no point of the input type), in input order,
  // at most kMaxLineReports of them; reportsLeftOut counts the rest. The
  // lines lost by a write failure come last.
  std::vector<LineReport> reports;
  std::int64_t reportsLeftOut = 0;
  std::string message;  // what was shown for Cancelled and Failed
};
inline constexpr std::size_t kMaxLineReports = 1000;

// Whether a run that went to the end of its input converted no point although the input
// had lines that looked like data (failed, unsolved, or holding a number but
// no point): the file type or the layout chosen is then likely wrong.
bool ConvertedNothing(const ProcessResult& result);
// What is said of such a run.
inline constexpr std::string_view kNothingConverted =
    "No point was converted: the file type or the layout of the lines may be wrong.";

// What became of a line that wrote to the output: known once the writer's
// buffer reaches the file.
enum class Fate : std::uint8_t { Point, FailedWritten, Copied };

// Counts a run's lines into its result. Lines that wrote nothing are counted
// at once; those whose output is still in the writer's buffer when the file
// has all their lines (Settle), or as lost after a write failure (Lost).
class RunTally {
 public:
  RunTally(ProcessResult& result, LineReportSink* sink);

  // Names line with reason in the result (up to kMaxLineReports) and the sink.
  void Report(std::int64_t line, std::string_view reason);
  void Skipped() { ++result_.linesSkipped; }
  // A line no reader took as a point, named when reason is not empty.
  void NotPoint(std::int64_t line, std::string_view text, std::string_view reason);
  // The same, told whether the line's text holds a digit.
  void NotPoint(std::int64_t line, bool digits, std::string_view reason);
  void Failed(std::int64_t line, std::string_view reason);
  void Unsolved(std::int64_t line);
  // A line whose output ends at the output's outputEnd-th line.
  void Wrote(std::int64_t line, std::int64_t outputEnd, Fate fate) {
    pending_.push_back(PendingLine{line, outputEnd, fate});
  }
  // Counts the lines whose output is whole in the file.
  void Settle(std::int64_t linesInFile);
  // After a write failure: the lines still pending never reached the file.
  void Lost();

 private:
  struct PendingLine {
    std::int64_t line;
    std::int64_t outputEnd;  // the output's linesTaken after this line
    Fate fate;
  };
  void Count(const PendingLine& p);

  ProcessResult& result_;
  LineReportSink* sink_;
  std::vector<PendingLine> pending_;
  std::size_t head_ = 0;
};

}  // namespace zomerak
