// The six readers and writers as the batch engine calls them, one line at a
// time through ProcessLine, on arbitrary lines. The first byte picks the
// input type, the next ones the output type, the field masks and the two
// map systems of the shipped configuration; the rest is the text, cut into
// lines at CR and LF as the engine's reader cuts a file.
//
// Properties: a line the engine hands over is finished (no exception
// escapes); a line that is a point gives exactly one output line (after a
// UKOOA header block held back for the first point), in the output format's
// length and shape, with no "nan" or "inf", a field that cannot show its
// value being all asterisks and the point counted as failed; a point whose
// conversion fails writes nothing and says why; a line that looks like a
// point and is none says why; a line that is not a point is copied byte for
// byte or dropped; the working points stay finite.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <string_view>

#include "conversion/file_types.h"
#include "core/map_system_setup.h"
#include "datafiles/process_file.h"
#include "datafiles/run_state.h"
#include "datafiles/text_helpers.h"
#include "datafiles/ukooa_output.h"
#include "fuzz_support.h"

namespace zomerak::fuzz {
namespace {

class FixedClock final : public Clock {
 public:
  LocalTime Now() override { return LocalTime{2024, 3, 7, 9, 5, 3}; }
};

std::size_t ItemCount(std::string_view text) {
  std::size_t n = 0;
  while (!NextItem(text).empty()) ++n;
  return n;
}

// Whether the reader of type must take the line as a point.
bool MustBePoint(std::int16_t type, const LineContext& line, std::int16_t outputType) {
  if (!HasDigit(line.text)) return false;  // a column header or spacing: skipped, never a point
  switch (type) {
    case kXyzPointsFile: return ItemCount(line.text) >= 3;
    case kCoastFile: return false;  // decided by the pen code; checked by its shape only
    case kFieldFile: return false;
    case kUkooaFile: {
      const char c = line.rawLine.empty() ? ' ' : line.rawLine[0];
      const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      if (upper == 'H' && outputType == kUkooaFile) return false;
      return std::string_view("SGQATCVEZ").find(upper) != std::string_view::npos;
    }
    default: return true;  // points and text files: every line
  }
}

// A line the reader does not convert may only be copied unchanged, or, for
// a UKOOA header record, replaced by the generated header block.
void CheckNonPointLines(const StringLines& out, std::size_t from, const LineContext& line, std::int16_t inType,
                        std::int16_t outType) {
  for (std::size_t i = from; i < out.lines.size(); ++i) {
    const std::string& l = out.lines[i];
    if (l == line.rawLine) continue;
    Require(inType == kUkooaFile && outType == kUkooaFile && l.size() == 80,
            "a line that is not a point is copied byte for byte or dropped", l);
  }
}

// The files a line may write to, and the types it is read and written as.
struct LineFiles {
  StringLines& out;
  StringLines& side;
  bool sideOpen;
  std::int16_t inType, outType;
};

// A point written: one output line of the format's shape (after a UKOOA
// header block held back for the first point), and a side-file entry where
// one is kept.
void CheckWrittenPoint(LineContext& line, LineOutcome outcome, const LineFiles& files, std::size_t before,
                       std::size_t sideBefore) {
  const std::string_view raw = line.rawLine;
  const std::vector<std::string>& out = files.out.lines;
  Require((outcome == LineOutcome::WrittenFailed) == !line.failure.empty(),
          "a point written with a field it cannot show is counted as failed, and only then", raw);
  Require(out.size() >= before + 1, "a point gives an output line", raw);
  for (std::size_t i = before; i + 1 < out.size(); ++i) {
    Require(files.outType == kUkooaFile && out[i].size() == 80,
            "only a UKOOA header block held back for the first point comes before it", out[i]);
  }
  Require(files.outType == kUkooaFile || out.size() == before + 1, "a point gives exactly one output line", raw);
  WriterContext c;
  c.inputType = files.inType;
  c.outputMask = line.store.OutputFieldMask;
  c.pointName = &line.run.PointName;
  c.restOfLine = &line.run.RestOfLine;
  c.rawLine = raw;
  c.rawKnown = true;
  CheckWriterLine(files.outType, out.back(), c);
  if (files.sideOpen) {
    Require(files.side.lines.size() == sideBefore + 1, "a point written to a points file gets one side-file entry", raw);
    const std::string& entry = files.side.lines.back();
    const std::size_t fixed = entry.find(",0,0,5,998,\"");
    Require(fixed != std::string::npos && fixed > 0 && entry.back() == '"' &&
                entry.substr(0, fixed).find_first_not_of("0123456789") == std::string::npos,
            "side-file entry: number, 0,0,5,998 and the quoted name", entry);
  }
}

// One line of data through ProcessLine, and what it must have written.
void CheckLine(LineContext& line, const LineFiles& files) {
  const std::string_view raw = line.rawLine;
  const bool mustBePoint = MustBePoint(files.inType, line, files.outType);
  const std::size_t before = files.out.lines.size();
  const std::size_t sideBefore = files.side.lines.size();
  LineOutcome outcome = LineOutcome::NotPoint;
  try {
    outcome = ProcessLine(line);
  } catch (...) {
    Fail("a line is always finished: nothing escapes ProcessLine", raw);
  }
  const Store& store = line.store;
  Require(AllFinite(store.FromPoint) && AllFinite(store.ToPoint), "the working points stay finite", raw);
  if (outcome == LineOutcome::NotPoint) {
    Require(!mustBePoint || !line.notPoint.empty(), "a point is not lost without a word", raw);
    CheckNonPointLines(files.out, before, line, files.inType, files.outType);
    Require(files.side.lines.size() == sideBefore, "no side-file entry without a point", raw);
  } else if (outcome == LineOutcome::Failed || outcome == LineOutcome::Unsolved) {
    Require(outcome == LineOutcome::Unsolved || !line.failure.empty(), "a failed point says why", raw);
    Require(files.out.lines.size() == before && files.side.lines.size() == sideBefore, "a failed point writes nothing",
            raw);
  } else {
    CheckWrittenPoint(line, outcome, files, before, sideBefore);
  }
}

}  // namespace
}  // namespace zomerak::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zomerak;
  using namespace zomerak::fuzz;
  if (size == 0) return 0;
  const std::int16_t inType = static_cast<std::int16_t>(data[0] % 6 + 1);
  FuzzedDataProvider in(data + 1, size - 1);
  const auto outType = static_cast<std::int16_t>(in.ConsumeIntegralInRange<int>(1, 6));
  Store store = ShippedStore();
  store.InputFileType = inType;
  store.OutputFileType = outType;
  DrawConversion(in, store);
  const bool newHeader = in.ConsumeBool();
  const std::string text = in.ConsumeRemainingBytesAsString();

  QuietMessages messages;
  store.FromSystem = PrepareMapSystem(store.MapSystems[store.FromSystemIndex - 1], store.Spheroids, messages);
  store.ToSystem = PrepareMapSystem(store.MapSystems[store.ToSystemIndex - 1], store.Spheroids, messages);

  RunState run = StartRun(RunOptionsFrom(store));
  FixedClock clock;
  StringLines out;
  StringLines side;
  // A UKOOA output's lines pass through its stage, which makes the header
  // records: always from another type, from UKOOA when the answer is Yes.
  UkooaOutput ukooa(out);
  const bool ukooaOut = outType == kUkooaFile;
  const bool sideOpen = outType == kPointsFile && inType != kPointsFile;
  LineContext line{store, run, messages, clock, ukooaOut ? static_cast<LineSink&>(ukooa) : out,
                   sideOpen ? &side : nullptr, {}, {}, true, {}, {}, false, false, {}, {}};
  messages.answer = newHeader ? Answer::Yes : Answer::No;
  if (ukooaOut) ukooa.Start(line);
  const LineFiles files{out, side, sideOpen, inType, outType};

  std::string_view rest = text;
  while (!rest.empty()) {
    const std::string_view raw = NextRawLine(rest);
    const std::string_view trimmed = TrimBlanks(raw);
    if (trimmed.size() <= 3 || trimmed[0] == ';') continue;
    line.rawLine = raw;
    line.text = trimmed;
    CheckLine(line, files);
  }
  return 0;
}
