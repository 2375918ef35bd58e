#include "ui/run_worker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <string>
#include <utility>

namespace zomerak {

// Notices and questions wait for the window's answer: the engine's "Continue
// with Process?" decides whether the run goes on.
class WorkerRun::Messages final : public MessageService {
 public:
  explicit Messages(WorkerRun& run) : run_(run) {}
  // The texts are views of the caller's: they stay valid while it waits.
  void Notice(std::string_view text, std::string_view title, MessageIcon icon) override {
    run_.HandOver();
    run_.ToWindow([&] { run_.window_.messages.Notice(text, title, icon); }, true);
  }
  Answer Question(std::string_view text, std::string_view title, MessageIcon icon) override {
    run_.HandOver();
    Answer answer = Answer::No;
    run_.ToWindow([&] { answer = run_.window_.messages.Question(text, title, icon); }, true);
    return answer;
  }
  void End() override {
    run_.HandOver();
    run_.ToWindow([&] { run_.window_.messages.End(); }, true);
  }

 private:
  WorkerRun& run_;
};

// Start and values go on at once; a value the window has not shown yet is
// replaced by a newer one rather than queued behind it. The engine's Finish
// waits for the end of the job, which knows whether the bar is to be full.
class WorkerRun::Progress final : public ProgressSink {
 public:
  explicit Progress(WorkerRun& run) : run_(run) {}
  void Start(int minimum, int maximum, int value) override {
    started_ = true;
    maximum_ = maximum;
    run_.ToWindow([this, minimum, maximum, value] { run_.window_.progress.Start(minimum, maximum, value); }, false);
  }
  void SetValue(int value) override {
    value_.store(value);
    if (posted_.exchange(true)) return;
    run_.ToWindow(
        [this] {
          posted_.store(false);
          run_.window_.progress.SetValue(value_.load());
        },
        false);
  }
  void Finish() override { finishAsked_ = true; }

  // The job has ended: the bar full when the run went through its whole
  // input, then the display finished.
  void End(bool whole) {
    if (started_ && whole) SetValue(maximum_);
    if (started_ || finishAsked_) run_.ToWindow([this] { run_.window_.progress.Finish(); }, false);
  }

 private:
  WorkerRun& run_;
  bool started_ = false;
  bool finishAsked_ = false;
  int maximum_ = 0;
  std::atomic<int> value_{0};
  std::atomic<bool> posted_{false};
};

// The window's turn, taken on the window thread one turn behind the run
// (see WorkerRun): a Stop it answers, or RequestStop, stops the run at its
// next turn.
class WorkerRun::Events final : public PendingEvents {
 public:
  explicit Events(WorkerRun& run) : run_(run) {}
  RunRequest Process() override {
    if (run_.OnWindowThread()) {
      TakeTurn();
      return run_.stopRequested() ? RunRequest::Stop : RunRequest::Continue;
    }
    {
      std::unique_lock lock(run_.turnMutex_);
      run_.turnTaken_.wait(lock, [this] { return !run_.turnPending_; });
      if (run_.stopRequested()) return RunRequest::Stop;
      run_.turnPending_ = true;
    }
    run_.ToWindow(
        [this] {
          TakeTurn();
          {
            std::lock_guard lock(run_.turnMutex_);
            run_.turnPending_ = false;
          }
          run_.turnTaken_.notify_all();
        },
        false);
    return RunRequest::Continue;
  }

 private:
  void TakeTurn() {
    if (run_.window_.events.Process() == RunRequest::Stop) run_.RequestStop();
  }
  WorkerRun& run_;
};

// Points are gathered and handed on in batches.
class WorkerRun::Points final : public PointSink {
 public:
  explicit Points(WorkerRun& run) : run_(run) { batch_.reserve(kPointsPerHandOver); }
  void Add(std::int64_t line, double east, double north, bool converted) override {
    batch_.push_back(RunPoint{line, east, north, converted});
    if (batch_.size() >= kPointsPerHandOver) HandOver();
  }
  void HandOver() {
    if (batch_.empty()) return;
    std::vector<RunPoint> batch;
    batch.reserve(kPointsPerHandOver);
    batch.swap(batch_);
    run_.ToWindow(
        [this, batch = std::move(batch)] {
          for (const RunPoint& p : batch) run_.window_.points->Add(p.line, p.east, p.north, p.converted);
        },
        false);
  }

 private:
  WorkerRun& run_;
  std::vector<RunPoint> batch_;
};

WorkerRun::WorkerRun(WindowSide window)
    : window_(window),
      windowThread_(std::this_thread::get_id()),
      receiver_(std::make_unique<QObject>()),
      messages_(std::make_unique<Messages>(*this)),
      progress_(std::make_unique<Progress>(*this)),
      events_(std::make_unique<Events>(*this)),
      points_(std::make_unique<Points>(*this)) {}

WorkerRun::~WorkerRun() = default;

MessageService& WorkerRun::messages() { return *messages_; }
ProgressSink& WorkerRun::progress() { return *progress_; }
PendingEvents& WorkerRun::events() { return *events_; }
PointSink* WorkerRun::points() { return window_.points != nullptr ? points_.get() : nullptr; }

void WorkerRun::ToWindow(std::function<void()> call, bool wait) {
  if (OnWindowThread()) {
    call();
    return;
  }
  QMetaObject::invokeMethod(receiver_.get(), std::move(call),
                            wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void WorkerRun::HandOver() {
  if (window_.points != nullptr) points_->HandOver();
}

// A std::thread, not a QThread: the run needs no event loop of its own, as
// nothing is ever sent to it (everything goes from it to the window
// thread), and a joined std::thread ends the run plainly, with an exception
// handed back through an exception_ptr.
void WorkerRun::Run(const std::function<bool()>& job) {
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread worker([&] {
    bool whole = false;
    try {
      whole = job();
    } catch (...) {
      failure = std::current_exception();
    }
    HandOver();
    progress_->End(whole && failure == nullptr);
    finished_.store(true);
    QMetaObject::invokeMethod(receiver_.get(), [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  while (!finished_.load()) {
    loop.exec();
    if (!finished_.load()) {
      // The program's event loops were told to end: the run is stopped, and
      // its last calls are still served.
      RequestStop();
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
  worker.join();
  // Whatever the run told the window and it has not taken yet.
  QCoreApplication::sendPostedEvents(receiver_.get());
  if (failure != nullptr) std::rethrow_exception(failure);
}

}  // namespace zomerak
