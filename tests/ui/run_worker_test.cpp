// A run on a thread of its own: what the engine tells its services there
// reaches the window's services on the window thread, in the order it was
// told, questions come back with the window's answer, and the window's turn
// or Cancel stops the run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "datafiles/run_points.h"
#include "ui/run_worker.h"

namespace zomerak::testing {
namespace {

// The window's side of a run: every call noted in order, each with whether
// it came on the window thread.
struct WindowLog {
  std::vector<std::string> calls;
  int offWindowThread = 0;
  void Note(std::string call) {
    if (QThread::currentThread() != qApp->thread()) ++offWindowThread;
    calls.push_back(std::move(call));
  }
};

class LoggedMessages : public MessageService {
 public:
  explicit LoggedMessages(WindowLog& log, const RunPoints& points) : log_(log), points_(points) {}
  void Notice(std::string_view text, std::string_view, MessageIcon) override {
    log_.Note("Notice " + std::string(text));
  }
  Answer Question(std::string_view text, std::string_view, MessageIcon) override {
    log_.Note("Question " + std::string(text) + " after " + std::to_string(points_.points().size()) + " points");
    return answer;
  }
  void End() override { log_.Note("End"); }
  Answer answer = Answer::No;

 private:
  WindowLog& log_;
  const RunPoints& points_;
};

class LoggedProgress : public ProgressSink {
 public:
  explicit LoggedProgress(WindowLog& log) : log_(log) {}
  void Start(int minimum, int maximum, int value) override {
    log_.Note("Start " + std::to_string(minimum) + " " + std::to_string(maximum) + " " + std::to_string(value));
  }
  void SetValue(int value) override {
    log_.Note("Value " + std::to_string(value));
    if (onValue) onValue(value);
  }
  void Finish() override { log_.Note("Finish"); }
  std::function<void(int)> onValue;

 private:
  WindowLog& log_;
};

class LoggedEvents : public PendingEvents {
 public:
  explicit LoggedEvents(WindowLog& log) : log_(log) {}
  RunRequest Process() override {
    ++turns;
    log_.Note("Turn " + std::to_string(turns));
    if (onTurn) return onTurn(turns);
    return RunRequest::Continue;
  }
  int turns = 0;
  std::function<RunRequest(int)> onTurn;

 private:
  WindowLog& log_;
};

// A point sink that notes, per point, whether it came on the window thread.
class ThreadCheckedPoints : public PointSink {
 public:
  explicit ThreadCheckedPoints(WindowLog& log) : log_(log) {}
  void Add(std::int64_t line, double east, double north, bool converted) override {
    if (QThread::currentThread() != qApp->thread()) ++log_.offWindowThread;
    kept.Add(line, east, north, converted);
  }
  RunPoints kept;

 private:
  WindowLog& log_;
};

struct Window {
  WindowLog log;
  ThreadCheckedPoints points{log};
  LoggedMessages messages{log, points.kept};
  LoggedProgress progress{log};
  LoggedEvents events{log};
  WorkerRun run{{messages, progress, events, &points}};
};

TEST(WorkerRun, WhatTheRunTellsReachesTheWindowThreadInOrder) {
  Window w;
  constexpr int kPoints = 10000;  // more than two hand-overs of points, and a part
  std::thread::id jobThread;
  Answer answered = Answer::Yes;
  RunRequest turn = RunRequest::Stop;
  w.run.Run([&] {
    jobThread = std::this_thread::get_id();
    w.run.progress().Start(-1, 100, 0);
    for (int i = 1; i <= kPoints; ++i) w.run.points()->Add(i, 500000.0 + i, 6500000.0, i % 2 == 0);
    turn = w.run.events().Process();
    w.run.progress().SetValue(40);
    answered = w.run.messages().Question("Continue with Process?", "", MessageIcon::Warning);
    w.run.points()->Add(kPoints + 1, 1.0, 2.0, true);
    w.run.messages().Notice("Cannot write OUTPUT file:", "ZOMERAK Error", MessageIcon::Warning);
    w.run.progress().Finish();
    return true;
  });
  EXPECT_NE(jobThread, std::this_thread::get_id());
  EXPECT_EQ(w.log.offWindowThread, 0);
  EXPECT_EQ(answered, Answer::No);  // the window's answer came back
  EXPECT_EQ(turn, RunRequest::Continue);
  // Every point told before the question was there when it was asked; the
  // bar is full at the end of a run through its whole input.
  EXPECT_EQ(w.log.calls, (std::vector<std::string>{"Start -1 100 0", "Turn 1", "Value 40",
                                                    "Question Continue with Process? after 10000 points",
                                                    "Notice Cannot write OUTPUT file:", "Value 100", "Finish"}));
  ASSERT_EQ(w.points.kept.points().size(), static_cast<std::size_t>(kPoints + 1));
  for (std::size_t i = 0; i < w.points.kept.points().size(); ++i) {
    const RunPoint& p = w.points.kept.points()[i];
    ASSERT_EQ(p.line, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(p.converted, i + 1 == kPoints + 1 || (i + 1) % 2 == 0);
  }
  EXPECT_EQ(w.points.kept.points().back().north, 2.0);
}

// A run stopped, failed or refused: the bar stays where the run left it.
// (A value the window has not shown yet gives way to a newer one, so the
// 37 of a whole run may never be shown.)
TEST(WorkerRun, TheBarIsFullOnlyAfterAWholeRun) {
  struct Row {
    const char* source;
    bool whole;
    bool throws;
    const char* lastValue;
  } rows[] = {
      {"the whole input", true, false, "Value 100"},
      {"stopped", false, false, "Value 37"},
      {"an exception in the run", true, true, "Value 37"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    Window w;
    bool thrown = false;
    try {
      w.run.Run([&] {
        w.run.progress().Start(-1, 100, 0);
        w.run.progress().SetValue(37);
        if (r.throws) throw std::runtime_error("worker gone");
        w.run.progress().Finish();
        return r.whole;
      });
    } catch (const std::runtime_error& e) {
      thrown = std::string(e.what()) == "worker gone";
    }
    EXPECT_EQ(thrown, r.throws);
    ASSERT_GE(w.log.calls.size(), 3u);
    EXPECT_EQ(w.log.calls.front(), "Start -1 100 0");
    EXPECT_EQ(w.log.calls[w.log.calls.size() - 2], r.lastValue);
    EXPECT_EQ(w.log.calls.back(), "Finish");
    EXPECT_LE(w.log.calls.size(), r.whole && !r.throws ? 4u : 3u);
    EXPECT_EQ(w.log.offWindowThread, 0);
  }
  // A run that never started its display (a file that would not open)
  // finishes none.
  Window w;
  w.run.Run([] { return false; });
  EXPECT_TRUE(w.log.calls.empty());
}

// The window's turn is taken one turn behind the run: a Stop answered at the
// window's turn n, or a Cancel pressed then, stops the run at its turn n + 1.
TEST(WorkerRun, TheWindowsStopOrCancelEndsTheRunAtItsNextTurn) {
  struct Row {
    const char* source;
    int stopAtTurn;    // the window's events answer Stop
    int cancelAtTurn;  // the window asks the run to stop (the progress window's Cancel)
    int stoppedAtCall;  // the run's call of events() that answers Stop; 0: none
  } rows[] = {
      {"the main window's close control, agreed at turn 1", 1, 0, 2},
      {"Cancel at turn 3", 0, 3, 4},
      {"no stop", 0, 0, 0},
  };
  constexpr int kCalls = 8;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    Window w;
    w.events.onTurn = [&](int turn) {
      if (turn == r.cancelAtTurn) w.run.RequestStop();
      return turn == r.stopAtTurn ? RunRequest::Stop : RunRequest::Continue;
    };
    int stoppedAt = 0;
    w.run.Run([&] {
      for (int call = 1; call <= kCalls; ++call) {
        if (w.run.events().Process() == RunRequest::Stop) {
          stoppedAt = call;
          break;
        }
      }
      return stoppedAt == 0;
    });
    EXPECT_EQ(stoppedAt, r.stoppedAtCall);
    // Every turn the run asked for was taken, none after the stop.
    EXPECT_EQ(w.events.turns, r.stoppedAtCall == 0 ? kCalls : r.stoppedAtCall - 1);
    EXPECT_EQ(w.run.stopRequested(), r.stoppedAtCall != 0);
    EXPECT_EQ(w.log.offWindowThread, 0);
  }
}

// While the run waits, the window thread goes on with its own work: a timer
// started before the run fires during it and releases the run. (A window
// thread blocked in the run would never fire it; the wait's limit only
// keeps such a fault from hanging the tests.)
TEST(WorkerRun, TheWindowThreadServesItsEventsDuringTheRun) {
  Window w;
  std::promise<void> fired;
  bool firedOnWindowThread = false;
  QTimer::singleShot(0, qApp, [&] {
    firedOnWindowThread = QThread::currentThread() == qApp->thread();
    fired.set_value();
  });
  bool released = false;
  w.run.Run([&] {
    released = fired.get_future().wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    return true;
  });
  EXPECT_TRUE(released);
  EXPECT_TRUE(firedOnWindowThread);
}

}  // namespace
}  // namespace zomerak::testing
