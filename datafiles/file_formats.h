// The data-file formats the engine runs: one row per file type (the codes
// and texts of conversion/file_types.h), with its line reader and writer and,
// for a format whose output needs more than its point lines, the stage that
// wraps its output for the run.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "datafiles/run_state.h"

namespace zomerak {

using LineRoutine = void (*)(LineContext&);

// What an output format adds to a run beyond its lines: it stands between
// the writers and the output file (every line of the run passes through its
// WriteLine), starts before the first line and finishes after the last.
class OutputStage : public LineSink {
 public:
  // Before the first input line; may write to the output or ask the user.
  virtual void Start(LineContext& line) = 0;
  // After the last line of a run that did not fail.
  virtual void Finish(LineContext& line) = 0;
  // In input order, for a line that a worker gave to the reader without the
  // stage: what the reader would have told the stage of it.
  virtual void ReadElsewhere(LineContext& line) { (void)line; }
};

struct FileFormat {
  std::int16_t code;
  // Reads line.rawLine / line.text into FromPoint (FileType code's lines).
  LineRoutine reader;
  // Builds line.outputLine from ToPoint.
  LineRoutine writer;
  // The format holds records that are no points (titles, headers): its
  // reader copies them into an output of the same type, and drops them
  // without a word otherwise.
  bool ownRecords;
  // The stage of an output of this type over the file's sink; nullptr: none.
  std::unique_ptr<OutputStage> (*outputStage)(LineSink& file);
  // What an output line of this type takes from the lines before it (a
  // running number, a pen code), put in input order after the writer:
  // the writer calls it itself when line.inOrder; otherwise the engine
  // calls it with the line's outputLine and scratch as the writer left
  // them. nullptr: every output line stands alone.
  LineRoutine settle = nullptr;
  // Input lines that this output's stage handles itself (it may replace
  // them by lines of its own): never given to a worker, converted in input
  // order. nullptr: none.
  bool (*stageLine)(const RunOptions& options, std::string_view rawLine) = nullptr;
};

// Every format, in the order of FileTypeRows().
std::span<const FileFormat> FileFormats();

// The row of a type code; the text data file's for a code that is no row's.
const FileFormat& FormatOf(std::int16_t fileType);

}  // namespace zomerak
