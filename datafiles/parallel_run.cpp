#include "datafiles/parallel_run.h"

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/text_helpers.h"

// How the work is shared out. Three stages run over blocks of whole lines:
//  1. reading (one at a time, in input order): the next lines of the input
//     are copied into a free block, up to its size or to a read of a pipe
//     that returned less than asked (its lines then go out before the wait);
//  2. converting (any number at once): a worker reads, converts and builds
//     the output lines of every line of the block with its own copy of the
//     store and of the run state, and keeps what became of each line;
//  3. writing (one at a time, in input order): the block's lines go to the
//     files, each after what its line takes from the lines before it (the
//     running point numbers, the pen code of a run's first point, the TO zone
//     a UKOOA header block shows) is settled, and are counted and reported;
//     the user's stop is looked at here.
// A line whose conversion asked the user something, or told something (an
// unsolved point, a fault), or that an output stage handles itself (a UKOOA
// header record), is done again by the writing stage in input order, as
// the plain run does it, with the real services; what its worker made of
// it is dropped. The blocks in flight are bounded by the pipeline's tokens,
// so memory stays flat and a slow writer holds the readers and workers back.

namespace zomerak {
namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kBlockLines = 4096;
constexpr unsigned kBlocksPerWorker = 2;
constexpr std::int16_t kNoCoastCode = std::numeric_limits<std::int16_t>::min();
constexpr std::size_t kNoText = std::numeric_limits<std::size_t>::max();

std::atomic<std::size_t> testBlockLines{0};

enum class LineKind : std::uint8_t {
  Short,      // too short for data, or a comment
  EndMark,    // the end mark: the last line of its block and of the run
  Converted,  // a worker converted it
  InOrder,    // converted again by the writing stage
};

// One line of a block and what its worker made of it.
struct LineRecord {
  // Set by the reading stage.
  std::size_t begin = 0, end = 0;  // the raw line in Block::input
  std::int64_t position = 0;       // input bytes taken up to its end
  // Set by a worker.
  LineKind kind = LineKind::Short;
  LineOutcome outcome = LineOutcome::NotPoint;
  bool copied = false;
  bool digits = false;  // as LineFate's
  bool read = false;
  bool zoneChosen = false;
  std::int16_t coastCode = kNoCoastCode;  // the pen code its reader set; kNoCoastCode: none
  std::size_t outputLines = 0;            // lines it gave the output: copies, then its point's line
  std::size_t sideBegin = 0, sideEnd = 0;  // its side-file entry after the number, in Block::side
  std::string_view reason;                 // a text that outlives the run, or
  std::size_t reasonBegin = kNoText, reasonEnd = 0;  // one kept in Block::reasons
  double toOrigin = 0;  // ToSystem's central meridian after it, when zoneChosen
  double east = 0, north = 0;
};

// A block of whole lines, reused from run to run of the pipeline's tokens.
struct Block {
  Block(std::size_t bytes, std::size_t lines, bool sideFile) {
    input.reserve(bytes + 256);
    records.reserve(lines);
    output.reserve(2 * bytes);
    outputEnds.reserve(lines);
    if (sideFile) side.reserve(bytes);
  }
  void Clear() {
    input.clear();
    records.clear();
    output.clear();
    outputEnds.clear();
    side.clear();
    reasons.clear();
    drained = endMark = false;
    linesAfterEndMark = 0;
  }
  std::string_view Raw(const LineRecord& r) const { return std::string_view(input).substr(r.begin, r.end - r.begin); }
  std::string_view OutputLine(std::size_t i) const {
    const std::size_t from = i == 0 ? 0 : outputEnds[i - 1];
    return std::string_view(output).substr(from, outputEnds[i] - from);
  }
  std::string_view Reason(const LineRecord& r) const {
    if (r.reasonBegin == kNoText) return r.reason;
    return std::string_view(reasons).substr(r.reasonBegin, r.reasonEnd - r.reasonBegin);
  }

  std::int64_t firstLine = 0;  // the number of its first line
  std::string input;
  std::vector<LineRecord> records;
  bool drained = false;  // the reading stage may wait after it: written out at once
  bool endMark = false;  // its last line is the end mark
  std::int64_t linesAfterEndMark = 0;
  std::string output;
  std::vector<std::size_t> outputEnds;  // where each output line ends in output
  std::string side;
  std::string reasons;
  // Each hand-over of a block from stage to stage is marked by a release
  // store and an acquire load. The pipeline orders the stages already; the
  // marks make that order visible to the thread checker, which does not see
  // inside the library.
  std::atomic<int> handedOver{0};
};

// A stage's turn, marked for the thread checker (see Block::handedOver): the
// start of each turn acquires what the run set up before the pipeline and
// what the stage's last turn left; its end, however it ends, releases it.
class Turn {
 public:
  Turn(std::atomic<std::int64_t>& turns, const std::atomic<bool>& begun) : turns_(turns) {
    begun.load(std::memory_order_acquire);
    turns_.load(std::memory_order_acquire);
  }
  ~Turn() { turns_.fetch_add(1, std::memory_order_release); }
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;

 private:
  std::atomic<std::int64_t>& turns_;
};

// Objects the stages take one of and give back: count made at the start,
// and one more made by make should none be free all the same, so that a
// pool never runs dry. Once no stage runs, the destructor settles each
// object (Settle: what its last stage left is seen before it is freed).
template <typename T>
class Pool {
 public:
  using Make = std::function<std::unique_ptr<T>()>;
  Pool(unsigned count, Make make) : make_(std::move(make)) {
    all_.reserve(count);
    free_.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
      all_.push_back(make_());
      free_.push_back(all_.back().get());
    }
  }
  ~Pool() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& o : all_) Settle(*o);
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  T* Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (free_.empty()) {
      all_.push_back(make_());
      return all_.back().get();
    }
    T* o = free_.back();
    free_.pop_back();
    return o;
  }
  void Give(T* o) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(o);
  }

 private:
  Make make_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<T>> all_;
  std::vector<T*> free_;
};

// A block as its last stage left it (see Block::handedOver).
void Settle(const Block& b) { b.handedOver.load(std::memory_order_acquire); }

// The blocks of a run: as many as the pipeline has tokens, which bounds the
// blocks in flight.
using BlockPool = Pool<Block>;

// A worker's messages: none reaches the user from a worker. A line that
// has something to say or ask is done again in input order.
class HeldMessages final : public MessageService {
 public:
  void Notice(std::string_view, std::string_view, MessageIcon) override { spoke = true; }
  Answer Question(std::string_view, std::string_view, MessageIcon) override {
    spoke = true;
    return Answer::Yes;
  }
  void End() override { spoke = true; }
  bool spoke = false;
};

// The output lines of a worker go into the block it converts.
class BlockSink final : public LineSink {
 public:
  void WriteLine(std::string_view text) override {
    block->output.append(text);
    block->outputEnds.push_back(block->output.size());
  }
  Block* block = nullptr;
};

// Takes the side-file entries that a worker's writer leaves in scratch.
class NoLines final : public LineSink {
 public:
  void WriteLine(std::string_view) override {}
};

// A clock a worker never reads: times go into records in input order.
class NoClock final : public Clock {
 public:
  LocalTime Now() override { return LocalTime{2000, 1, 1, 0, 0, 0}; }
};

// What one worker converts with: its own store (working points and systems;
// the grids and prepared systems inside are shared, read only), run state
// and line.
struct Worker {
  Worker(const Store& caller, const RunOptions& options, bool sideFile)
      : store(caller),
        run(StartRun(options)),
        line{store, run, messages, clock, sink, sideFile ? &noSide : nullptr, {}, {}, true, {}, {}, false, false, {},
             {}} {
    line.inOrder = false;
    line.outputLine.reserve(256);
    line.scratch.reserve(128);
  }
  Store store;
  RunState run;
  HeldMessages messages;
  NoClock clock;
  BlockSink sink;
  NoLines noSide;
  LineContext line;
};

// A worker holds nothing a later stage reads.
void Settle(const Worker&) {}

// One worker for each thread that converts, made from the store as the run
// started (the store itself changes as lines are written).
using WorkerPool = Pool<Worker>;

bool Writes(LineOutcome outcome) { return outcome == LineOutcome::Written || outcome == LineOutcome::WrittenFailed; }

// The converting stage for one block.
void ConvertBlock(Worker& w, Block& b, bool sideFile) {
  LineContext& line = w.line;
  const RunOptions& options = w.run.options;
  const auto stageLine = w.run.outputFormat->stageLine;
  w.sink.block = &b;
  for (std::size_t i = 0; i < b.records.size(); ++i) {
    LineRecord& r = b.records[i];
    if (b.endMark && i + 1 == b.records.size()) {
      r.kind = LineKind::EndMark;
      continue;
    }
    const std::string_view raw = b.Raw(r);
    const std::string_view text = TrimBlanks(raw);
    if (!IsDataLine(text)) {
      r.kind = LineKind::Short;
      r.reason = ShortLineReason(text);
      r.digits = HasDigit(text);
      continue;
    }
    if (stageLine != nullptr && stageLine(options, raw)) {
      r.kind = LineKind::InOrder;
      continue;
    }
    const std::size_t outputBefore = b.outputEnds.size();
    const std::size_t outputBytes = b.output.size();
    w.messages.spoke = false;
    w.run.CoastCode = kNoCoastCode;
    line.rawLine = raw;
    line.text = text;
    LineOutcome outcome = LineOutcome::NotPoint;
    try {
      outcome = ConvertLine(line);
    } catch (const ProgramEnded&) {
      w.messages.spoke = true;
    }
    if (w.messages.spoke) {
      b.outputEnds.resize(outputBefore);
      b.output.resize(outputBytes);
      r.kind = LineKind::InOrder;
      continue;
    }
    const LineFate fate = FateOf(outcome, line);
    r.kind = LineKind::Converted;
    r.outcome = outcome;
    r.copied = fate.copied;
    r.digits = fate.digits;
    r.read = line.read;
    r.zoneChosen = line.zoneChosen;
    r.toOrigin = w.store.ToSystem.originLongitude;
    r.coastCode = w.run.CoastCode;
    r.east = fate.east;
    r.north = fate.north;
    if (!fate.reason.empty() && fate.reason.data() == w.run.failureText.data()) {
      // The worker's reason buffer serves its next line.
      r.reasonBegin = b.reasons.size();
      b.reasons.append(fate.reason);
      r.reasonEnd = b.reasons.size();
    } else {
      r.reason = fate.reason;
    }
    if (Writes(outcome)) {
      w.sink.WriteLine(line.outputLine);
      if (sideFile) {
        r.sideBegin = b.side.size();
        b.side.append(line.scratch);
        r.sideEnd = b.side.size();
      }
    }
    r.outputLines = b.outputEnds.size() - outputBefore;
  }
}

// The reading and writing stages, with what each keeps from block to block.
class Stages {
 public:
  Stages(RunParts& run, std::size_t blockLines)
      : run_(run),
        blockLines_(blockLines),
        settle_(run.line.run.outputFormat->settle),
        meter_(run.services.progress, run.files.input.Size()),
        stopCheck_(run.services.events, !run.files.input.regular()) {}

  // The reading stage: the next block, or nullptr at the end.
  Block* Read(BlockPool& pool) {
    const Turn turn(readTurn_, begun_);
    if (inputDone_ || halted_.load(std::memory_order_acquire)) return nullptr;
    LineReader& input = run_.files.input;
    Block* b = pool.Take();
    b->Clear();
    b->firstLine = nextLine_ + 1;
    std::string_view raw;
    while (true) {
      if (!input.Next(raw)) {
        // The end, a read failure or the user's stop: FinishRun tells which.
        inputEnded_ = input.error() == 0 && !input.interrupted();
        inputDone_ = true;
        break;
      }
      if (++nextLine_ == 1) raw = WithoutByteOrderMark(raw);
      LineRecord& r = b->records.emplace_back();
      r.begin = b->input.size();
      b->input.append(raw);
      r.end = b->input.size();
      r.position = input.Position();
      if (IsEndMark(TrimBlanks(raw))) {
        b->endMark = true;
        b->linesAfterEndMark = CountRestOfInput(input, RestLines::AfterEndMark).value_or(-1);
        inputEnded_ = true;
        inputDone_ = true;
        break;
      }
      if (b->input.size() >= kBlockBytes || b->records.size() >= blockLines_) break;
      if (!input.regular() && input.Drained()) {
        b->drained = true;
        break;
      }
    }
    if (b->records.empty()) {
      pool.Give(b);
      return nullptr;
    }
    b->handedOver.store(1, std::memory_order_release);
    return b;
  }

  // The writing stage for one block.
  void Write(Block& b) {
    const Turn turn(writeTurn_, begun_);
    b.handedOver.load(std::memory_order_acquire);
    std::size_t nextOutput = 0;
    for (std::size_t i = 0; i < b.records.size(); ++i) {
      if (halted_.load(std::memory_order_relaxed)) {
        if (stopped_) ++left_.unwritten;
        continue;
      }
      WriteLine(b, b.records[i], b.firstLine + static_cast<std::int64_t>(i), nextOutput);
    }
    if (b.drained && !halted_.load(std::memory_order_relaxed)) {
      run_.files.output.WriteOut();
      run_.files.side.WriteOut();
    }
  }

  bool halted() const { return halted_.load(std::memory_order_acquire); }
  // On the calling thread: before the pipeline, and after it however it ended.
  void Begin() { begun_.store(true, std::memory_order_release); }
  void End() {
    writeTurn_.load(std::memory_order_acquire);
    readTurn_.load(std::memory_order_acquire);
  }
  bool Finish(LinesLeft& left) {
    left = left_;
    left.inputDone = inputEnded_;
    return stopped_ || run_.files.input.interrupted();
  }

 private:
  void Halt() { halted_.store(true, std::memory_order_release); }

  void WriteLine(const Block& b, const LineRecord& r, std::int64_t number, std::size_t& nextOutput) {
    RunFiles& files = run_.files;
    LineContext& line = run_.line;
    const EngineServices& services = run_.services;
    ProcessResult& result = run_.result;
    RunTally& tally = run_.tally;
    result.linesRead = number;
    if (services.currentLine != nullptr) *services.currentLine = number;
    meter_.Show(r.position);
    const std::string_view raw = b.Raw(r);
    switch (r.kind) {
      case LineKind::EndMark:
        tally.Skipped();
        result.endMarkLine = number;
        result.linesAfterEndMark = b.linesAfterEndMark;
        Halt();
        return;
      case LineKind::Short: tally.NotPoint(number, r.digits, r.reason); break;
      case LineKind::InOrder: {
        line.rawLine = raw;
        line.text = TrimBlanks(raw);
        const LineOutcome outcome = ProcessLine(line);
        TallyLine(FateOf(outcome, line), number, files.output.linesTaken(), services, tally);
        break;
      }
      case LineKind::Converted: {
        if (r.coastCode != kNoCoastCode) line.run.CoastCode = r.coastCode;
        if (r.read && run_.stage != nullptr) run_.stage->ReadElsewhere(line);
        const bool point = Writes(r.outcome);
        const std::size_t copies = r.outputLines - (point ? 1 : 0);
        for (std::size_t k = 0; k < copies; ++k) run_.output.WriteLine(b.OutputLine(nextOutput++));
        // A header block held back for the first point shows its zone.
        if (r.zoneChosen) line.store.ToSystem.originLongitude = r.toOrigin;
        if (point) {
          const std::string_view text = b.OutputLine(nextOutput++);
          if (settle_ != nullptr) {
            line.outputLine.assign(text);
            line.scratch.assign(std::string_view(b.side).substr(r.sideBegin, r.sideEnd - r.sideBegin));
            settle_(line);
            run_.output.WriteLine(line.outputLine);
          } else {
            run_.output.WriteLine(text);
          }
        }
        TallyLine(LineFate{r.outcome, r.copied, r.digits, b.Reason(r), r.east, r.north}, number,
                  files.output.linesTaken(), services, tally);
        break;
      }
    }
    tally.Settle(files.output.linesInFile());
    NoteWriterFailure(files, run_.failure);
    if (run_.failure.failed()) {
      Halt();
    } else if (stopCheck_.StopAsked(line.store)) {
      stopped_ = true;
      Halt();
    }
  }

  RunParts& run_;
  std::size_t blockLines_;
  LineRoutine settle_;
  ProgressMeter meter_;
  StopCheck stopCheck_;
  // The reading stage's.
  std::int64_t nextLine_ = 0;
  bool inputDone_ = false;   // nothing more to read
  bool inputEnded_ = false;  // at the end of the input or its end mark
  std::atomic<std::int64_t> readTurn_{0};
  // The writing stage's.
  bool stopped_ = false;
  LinesLeft left_;
  std::atomic<std::int64_t> writeTurn_{0};
  // Set by the writing stage: nothing more is read, converted or written.
  std::atomic<bool> halted_{false};
  std::atomic<bool> begun_{false};
};

// The converting stage: a free worker converts the block, unless the run
// is over.
void Convert(Block& b, WorkerPool& pool, const Stages& stages, bool sideFile) {
  b.handedOver.load(std::memory_order_acquire);
  struct HandOn {
    Block& b;
    ~HandOn() { b.handedOver.store(2, std::memory_order_release); }
  } handOn{b};
  if (stages.halted()) return;
  struct Held {
    WorkerPool& pool;
    Worker* worker;
    ~Held() { pool.Give(worker); }
  } held{pool, pool.Take()};
  ConvertBlock(*held.worker, b, sideFile);
}

}  // namespace

void SetBlockLinesForTests(std::size_t lines) { testBlockLines.store(lines); }

bool ConvertLinesOnWorkers(RunParts& run, unsigned workers, LinesLeft& left) {
  const RunOptions& options = run.line.run.options;
  const bool sideFile = run.files.side.isOpen();
  const std::size_t testLines = testBlockLines.load();
  const std::size_t blockLines = testLines != 0 && testLines < kBlockLines ? testLines : kBlockLines;
  const unsigned tokens = kBlocksPerWorker * workers;
  // A live feed's lines go out when a read returns less than asked (the
  // block ends there), from the writing stage.
  run.files.input.WaitWith(run.services.stopDescriptor, nullptr);
  BlockPool blocks(tokens,
                   [blockLines, sideFile] { return std::make_unique<Block>(kBlockBytes, blockLines, sideFile); });
  WorkerPool pool(workers, [store = Store(run.line.store), &options, sideFile] {
    return std::make_unique<Worker>(store, options, sideFile);
  });
  Stages stages(run, blockLines);

  // As many threads as asked for, also beyond the machine's cores.
  const tbb::global_control threads(tbb::global_control::max_allowed_parallelism, workers);
  tbb::task_arena arena(static_cast<int>(workers));
  const auto read = [&](tbb::flow_control& control) -> Block* {
    Block* b = stages.Read(blocks);
    if (b == nullptr) control.stop();
    return b;
  };
  const auto convert = [&](Block* b) {
    Convert(*b, pool, stages, sideFile);
    return b;
  };
  const auto write = [&](Block* b) {
    stages.Write(*b);
    blocks.Give(b);
  };
  stages.Begin();
  try {
    arena.execute([&] {
      tbb::parallel_pipeline(tokens, tbb::make_filter<void, Block*>(tbb::filter_mode::serial_in_order, read) &
                                         tbb::make_filter<Block*, Block*>(tbb::filter_mode::parallel, convert) &
                                         tbb::make_filter<Block*, void>(tbb::filter_mode::serial_in_order, write));
    });
  } catch (...) {
    stages.End();
    throw;
  }
  stages.End();
  return stages.Finish(left);
}

}  // namespace zomerak
