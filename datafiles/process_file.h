// ProcessFile, the batch conversion of one data file: each input line is read
// by the reader of the input type into FromPoint, carried through WGS-84 into
// ToSystem as ToPoint, and written by the writer of the output type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/run_options.h"
#include "conversion/store.h"
#include "core/message_service.h"
#include "datafiles/engine_services.h"
#include "datafiles/file_clash.h"
#include "datafiles/line_report.h"
#include "datafiles/run_state.h"
#include "datafiles/run_tally.h"

namespace zomerak {

// What the engine calls while a run goes. A run on several workers (the
// options' jobs) calls every member below (messages, progress, events,
// points, rejects, currentLine) and the clock from one thread at a time, in
// input order, but not always from the thread that called ProcessFile: a
// caller whose services belong to a window thread passes them on to it.
// Workers themselves call none of them.
struct EngineServices {
  MessageService& messages;
  ProgressSink& progress;
  PendingEvents& events;
  Clock& clock;
  // When set, the engine keeps here the number (from 1) of the input line it
  // is converting, so that a message service can name the line.
  std::int64_t* currentLine = nullptr;
  // When set, receives every point written (for the desktop's plot).
  PointSink* points = nullptr;
  // When set, receives every line not converted as a point with its reason,
  // all of them, as the run goes (ProcessResult keeps only the first ones).
  LineReportSink* rejects = nullptr;
  // Open descriptors read or written instead of the input or output file
  // (the command line's standard input and output); -1: the files the store
  // names. The engine neither opens nor closes them, and compares no path
  // with them (the caller checks that they are no file of the run); a
  // points-file output that needs its side file cannot go to a descriptor.
  int inputDescriptor = -1;
  int outputDescriptor = -1;
  // A descriptor that becomes readable when the user asks the run to stop
  // (the command line's signal handler writes to it), so that a wait for
  // the next line of a pipe or terminal ends at once; -1: none.
  int stopDescriptor = -1;
};

// The names a run's messages give to descriptors.
inline constexpr const char* kStandardInputName = "standard input";
inline constexpr const char* kStandardOutputName = "standard output";
inline constexpr const char* kNoSideFileForStream =
    "A points file made from another type needs a .STR side file named after the output file;\r"
    "standard output has no name.";

// Said after a failed run whose output was to be put in place at its end.
inline constexpr const char* kOutputKept = "The OUTPUT file was left as it was before the run.";

// The title of the engine's error messages.
inline constexpr const char* kEngineErrorTitle = "ZOMERAK Error";

// Converts InputFolder/InputFileName into OutputFolder/OutputFileName (an
// existing output file is replaced when the run ends, see OutputFile, and a
// failed run replaces nothing; a run whose output or side file would
// be its input, or whose side file would be its output, is refused as a
// Cancelled run with FileClashMessage shown and nothing opened) with the
// file types, field masks, units, height convention, angle form, fixed zone,
// policy for unsolved points and number of workers of options (RunOptionsFrom the store when
// the run was asked for: the run never reads them from the store) and the
// prepared FromSystem and ToSystem of the store.
// Failures to open or create a file are shown (messages) and give Cancelled
// with CancelFlag set; a failure to read or write during the run stops it,
// is shown naming the file and the system's reason, closes the files and
// gives Failed, also with CancelFlag set. Everything else (bad numbers,
// arithmetic faults, unsolvable points) is handled line by line; an
// exception from a service or a worker ends the run as Failed, its text
// shown. With several workers, blocks of whole lines are converted side by
// side and written in input order; what the files, the report and the
// counts get is the same, byte for byte, for any number of workers.
ProcessResult ProcessFile(Store& store, const RunOptions& options, const EngineServices& services);

// For tests: blocks of at most lines lines (0: the engine's own size), so
// that a run on workers cuts a small file into many blocks.
void SetBlockLinesForTests(std::size_t lines);

// What became of one line given to ProcessLine.
enum class LineOutcome {
  NotPoint,       // the reader found no point (it may have copied the line); line.notPoint may say why
  Written,        // the point was converted and written
  WrittenFailed,  // written, but a value did not fit its field (line.failure says which)
  Failed,         // a step of the conversion failed: nothing written (line.failure says why)
  Unsolved,       // GridToGeo could not solve the grid point: nothing written
};

// One line whose text is longer than three characters and not a comment:
// clears FromPoint's numbers and the line's outcome fields, reads, converts
// and writes it (ConvertLine, then the output line to line.output). A point whose reading, datum shift, zone or projection
// fails, or whose grid position cannot be solved, is never written with
// stale, partial or unsolved values. A line without a digit is no point: it
// goes to the reader only where the format copies lines that are not points
// (coast, field and UKOOA files into their own type), and is never failed.
LineOutcome ProcessLine(LineContext& line);
// ProcessLine without the last step: a point's line is left in
// line.outputLine (Written, WrittenFailed), not written.
LineOutcome ConvertLine(LineContext& line);

}  // namespace zomerak
