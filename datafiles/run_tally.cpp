#include "datafiles/run_tally.h"

#include "datafiles/run_state.h"
#include "datafiles/text_helpers.h"

namespace zomerak {

bool ConvertedNothing(const ProcessResult& r) {
  return r.outcome == RunOutcome::Completed && r.pointsWritten == 0 && r.pointsFailed + r.linesNotPoints > 0;
}

RunTally::RunTally(ProcessResult& result, LineReportSink* sink) : result_(result), sink_(sink) {
  pending_.reserve(1024);
}

void RunTally::Report(std::int64_t line, std::string_view reason) {
  if (sink_ != nullptr) sink_->Report(line, reason);
  if (result_.reports.size() < kMaxLineReports) {
    result_.reports.push_back(LineReport{line, std::string(reason)});
  } else {
    ++result_.reportsLeftOut;
  }
}

void RunTally::NotPoint(std::int64_t line, std::string_view text, std::string_view reason) {
  NotPoint(line, !reason.empty() && HasDigit(text), reason);
}

void RunTally::NotPoint(std::int64_t line, bool digits, std::string_view reason) {
  ++result_.linesSkipped;
  if (reason.empty()) return;
  if (digits) ++result_.linesNotPoints;
  Report(line, reason);
}

void RunTally::Failed(std::int64_t line, std::string_view reason) {
  ++result_.pointsFailed;
  Report(line, reason);
}

void RunTally::Unsolved(std::int64_t line) {
  ++result_.pointsUnsolved;
  Failed(line, kUnsolvedReason);
}

void RunTally::Settle(std::int64_t linesInFile) {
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

void RunTally::Lost() {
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

void RunTally::Count(const PendingLine& p) {
  switch (p.fate) {
    case Fate::Point: ++result_.pointsWritten; break;
    case Fate::FailedWritten: ++result_.pointsFailed; break;
    case Fate::Copied: ++result_.linesCopied; break;
  }
}

}  // namespace zomerak
