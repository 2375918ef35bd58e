// A file conversion run on a thread of its own while the window thread
// keeps serving its windows: the services the engine calls on the run's
// side (from any thread but the window thread) pass what they are told to
// the window thread's own services, in the order they were told it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/message_service.h"
#include "datafiles/engine_services.h"
#include "datafiles/run_points.h"

class QObject;

namespace zomerak {

// The window thread's services that a run reaches; each is called on the
// window thread only.
struct WindowSide {
  MessageService& messages;
  ProgressSink& progress;
  PendingEvents& events;      // its Stop ends the run after the line in progress
  PointSink* points = nullptr;  // none: the run's points go nowhere
};

// How many points the run side gathers before it hands them on: the plot
// needs them only when the run has ended, and one hand-over per point would
// cost more than converting it.
inline constexpr std::size_t kPointsPerHandOver = 4096;

// One run. Made, run and dropped on the window thread; the services it
// gives the engine (messages, progress, events, points) may be called from
// any other thread, one call at a time:
// - a notice or question waits for the window's answer (the window thread
//   shows it in its own event loop);
// - progress and points go to the window without waiting; the points
//   gathered so far, and the last progress value, reach the window before
//   any message that follows them;
// - events take the window's turn at the engine's pace without waiting for
//   it: the window's turn n is taken while the run goes on, and the run's
//   turn n + 1 waits until it has been taken, so a Stop the window answers
//   ends the run within one more turn.
class WorkerRun {
 public:
  explicit WorkerRun(WindowSide window);
  ~WorkerRun();
  WorkerRun(const WorkerRun&) = delete;
  WorkerRun& operator=(const WorkerRun&) = delete;

  MessageService& messages();
  ProgressSink& progress();
  PendingEvents& events();
  PointSink* points();  // nullptr when the window side has none

  // Asks the run to stop after its line in progress: the next turn of
  // events() answers Stop. From any thread.
  void RequestStop() { stop_.store(true); }
  bool stopRequested() const { return stop_.load(); }

  // Runs job on a thread of its own and returns when it has ended, with
  // everything the run told the window delivered. The window thread serves
  // its events meanwhile (a local event loop). job gives true when the run
  // went through its whole input: the bar is then shown full before the
  // progress display is finished. An exception thrown by job is thrown
  // again here. Window thread only; once per WorkerRun.
  void Run(const std::function<bool()>& job);

 private:
  class Messages;
  class Progress;
  class Events;
  class Points;

  bool OnWindowThread() const { return std::this_thread::get_id() == windowThread_; }
  // Runs call on the window thread: at once from there, else queued, and
  // waiting for it when wait is true.
  void ToWindow(std::function<void()> call, bool wait);
  // The points gathered so far and a pending progress value, on their way.
  void HandOver();

  WindowSide window_;
  std::thread::id windowThread_;
  std::unique_ptr<QObject> receiver_;  // lives on the window thread
  std::unique_ptr<Messages> messages_;
  std::unique_ptr<Progress> progress_;
  std::unique_ptr<Events> events_;
  std::unique_ptr<Points> points_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};

  // The window's turn taken at the engine's last call of events(), until
  // the window thread has taken it.
  std::mutex turnMutex_;
  std::condition_variable turnTaken_;
  bool turnPending_ = false;
};

}  // namespace zomerak
