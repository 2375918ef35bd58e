// ProcessFile, the batch conversion of one data file: each input line is read
// by the reader of the input type into FromPoint, carried through WGS-84 into
// ToSystem as ToPoint, and written by the writer of the output type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/store.h"
#include "core/message_service.h"
#include "datafiles/engine_services.h"
#include "datafiles/line_report.h"
#include "datafiles/run_state.h"

namespace zomerak {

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

// The refusal of an output file that is the input file, and its advice.
inline constexpr const char* kOutputIsInput = "Output file cannot be input file";
inline constexpr const char* kTryAnotherOutput = "Try again with a different output file";

// Said after a failed run whose output was to be put in place at its end.
inline constexpr const char* kOutputKept = "The OUTPUT file was left as it was before the run.";

// The title of the engine's error messages.
inline constexpr const char* kEngineErrorTitle = "ZOMERAK Error";

// Converts InputFolder/InputFileName into OutputFolder/OutputFileName (an
// existing output file is replaced when the run ends, see OutputFile, and a
// failed run replaces nothing; a run whose output or side file would
// be its input, or whose side file would be its output, is refused as a
// Cancelled run with FileClashMessage shown and nothing opened) with the file types, field masks, units,
// height convention and the prepared FromSystem and ToSystem of the store.
// Failures to open or create a file are shown (messages) and give Cancelled
// with CancelFlag set; a failure to read or write during the run stops it,
// is shown naming the file and the system's reason, closes the files and
// gives Failed, also with CancelFlag set. Everything else (bad numbers,
// arithmetic faults, unsolvable points) is handled line by line.
ProcessResult ProcessFile(Store& store, const EngineServices& services);

// Whether the run writes a string side file: a points-file output made from
// another type.
bool NeedsSideFile(const Store& store);

// The name of the string side file of a points-file output: the output name
// cut before its first "." (unless that is its first character) + ".STR".
std::string SideFileName(std::string_view outputFileName);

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
// and writes it. A point whose reading, datum shift, zone or projection
// fails, or whose grid position cannot be solved, is never written with
// stale, partial or unsolved values. A line without a digit is no point: it
// goes to the reader only where the format copies lines that are not points
// (coast, field and UKOOA files into their own type), and is never failed.
LineOutcome ProcessLine(LineContext& line);

// Whether the run's output or its string side file would be one of the
// files it reads or writes: by the file itself when both exist, otherwise by
// the path after resolving ".", ".." and links, without regard to letter
// case only in a folder whose file system folds it.
enum class FileClash { None, OutputIsInput, SideFileIsInput, SideFileIsOutput };
FileClash FindFileClash(const Store& store);
// The refusal of a clash, lines joined by lineBreak: the output-is-input
// message, or which side file would replace which file.
std::string FileClashMessage(FileClash clash, const Store& store, std::string_view lineBreak);
// Whether two paths name the same file, as FindFileClash compares them.
bool SameFilePath(const std::string& a, const std::string& b);
// Whether names in folder that differ only in letter case name one file
// (FAT, exFAT, NTFS, SMB shares, case-folding ext4 folders).
bool FolderFoldsCase(const std::string& folder);

}  // namespace zomerak
