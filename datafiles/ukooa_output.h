// The stage of a UKOOA P1/90 output (the UKOOA row of file_formats.h): the
// generated header block, written at the start or held back for the first
// point, one block per run of header records of a UKOOA input when the user
// asks for new ones, and the closing record.
#pragma once

#include <memory>

#include "datafiles/file_formats.h"

namespace zomerak {

class UkooaOutput final : public OutputStage {
 public:
  explicit UkooaOutput(LineSink& file) : file_(file) {}

  // Passes text to the file, after a header block held back, if any.
  void WriteLine(std::string_view text) override;
  // From a UKOOA input, asks whether to make new header records; from any
  // other input, starts the block.
  void Start(LineContext& line) override;
  // A block still held back (no point was converted), then the closing
  // record: "EOF", 77 blanks and character 26.
  void Finish(LineContext& line) override;

  // A header record ("H") of a UKOOA input: copied to the output, or, when
  // the user asked for new header records, the first of each run of them
  // starts a block (line.copied: the block stands in for it) and the others
  // are dropped.
  void HeaderRecord(LineContext& line);
  // Any other record of the input ends a run of header records.
  void OtherRecord() { newBlock_ = true; }
  // A record a worker read: from a UKOOA input, one that is no header
  // record (those the stage reads itself, IsUkooaStageLine).
  void ReadElsewhere(LineContext& line) override;

 private:
  // Writes a block at once, or holds it back until the first point when the
  // TO system has automatic zones, so that its zone and central meridian are
  // those of the records.
  void StartBlock(LineContext& line);

  LineSink& file_;
  LineContext* line_ = nullptr;  // the run's line, for a block held back
  bool createNew_ = false;       // header records are generated, not copied
  bool newBlock_ = true;         // the next header record starts a block
  bool pending_ = false;         // a block waits for the first point's zone
};

// The UKOOA row's stage over file.
std::unique_ptr<OutputStage> UkooaOutputStage(LineSink& file);

// The run's UKOOA stage, when line's output has one; nullptr otherwise.
UkooaOutput* UkooaOutputOf(const LineContext& line);

}  // namespace zomerak
