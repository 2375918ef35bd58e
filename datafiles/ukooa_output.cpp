/*
 * Places generated header blocks and the closing record among the records of a UKOOA output. Start
 * chooses between copying and generating headers, HeaderRecord applies that choice to the input's
 * header records, and WriteLine releases a held-back block ahead of the next text. Start must run
 * first, since the choice begins as copying.
 */
#include "datafiles/ukooa_output.h"

#include <string>

#include "conversion/file_types.h"
#include "core/projection.h"
#include "core/projections.h"
#include "datafiles/ukooa_file.h"
#include "datafiles/ukooa_header.h"

namespace zomerak {

namespace {

constexpr std::string_view kNewHeaderQuestion = "Create new UKOOA P1/90";
constexpr std::string_view kNewHeaderQuestionEnd = "Header Records";

}  // namespace

void UkooaOutput::WriteLine(std::string_view text) {
  if (pending_ && line_ != nullptr) {
    // Cleared before the call because WriteUkooaHeader writes through line.output, which leads
    // back here when that is this stage; a flag still set would start the block again without end.
    pending_ = false;
    WriteUkooaHeader(*line_);
  }
  file_.WriteLine(text);
}

void UkooaOutput::Start(LineContext& line) {
  line_ = &line;
  const Store& store = line.store;
  if (line.run.options.inputFileType == kUkooaFile) {
    std::string question(kNewHeaderQuestion);
    question += store.CrLf;
    question += kNewHeaderQuestionEnd;
    createNew_ = line.messages.Question(question, "", MessageIcon::Information) == Answer::Yes;
  } else {
    createNew_ = true;
    StartBlock(line);
  }
}

void UkooaOutput::Finish(LineContext& line) {
  line_ = &line;
  WriteLine(UkooaClosingRecord());
}

void UkooaOutput::HeaderRecord(LineContext& line) {
  if (!createNew_) {
    CopyRawLine(line);
    return;
  }
  if (newBlock_) {
    StartBlock(line);
    line.copied = true;  // the block's generated header stands in for it
    // Later header records of the run write nothing until OtherRecord sets this again: H, H, S, H
    // starts two blocks.
    newBlock_ = false;
  }
}

void UkooaOutput::ReadElsewhere(LineContext& line) {
  if (line.run.options.inputFileType == kUkooaFile) OtherRecord();
}

void UkooaOutput::StartBlock(LineContext& line) {
  line_ = &line;
  if (UsesZones(line.store.ToSystem)) {
    pending_ = true;
  } else {
    WriteUkooaHeader(line);
  }
}

std::unique_ptr<OutputStage> UkooaOutputStage(LineSink& file) { return std::make_unique<UkooaOutput>(file); }

UkooaOutput* UkooaOutputOf(const LineContext& line) { return dynamic_cast<UkooaOutput*>(&line.output); }

}  // namespace zomerak
