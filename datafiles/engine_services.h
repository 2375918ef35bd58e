// What the batch engine needs from its surroundings besides MessageService:
// a progress display, a hook that lets the user interface handle pending
// events during a long run, and a clock for the dates and times written into
// UKOOA P1/90 records. The desktop program implements them with windows, the
// command-line tool with stderr, the tests with recording doubles.
#pragma once

#include <cstdint>
#include <string_view>

namespace zomerak {

// The progress display of one run. Values are percentages of the input read.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // The run starts: a bar from minimum to maximum showing value.
  virtual void Start(int minimum, int maximum, int value) = 0;
  virtual void SetValue(int value) = 0;
  // The run ended, whatever the reason.
  virtual void Finish() = 0;
};

// Whether the run goes on after the user interface had its turn.
enum class RunRequest { Continue, Stop };

// The user interface's turn, every 101 lines written, in input order: where
// it can ask the run to stop. (The desktop's run has a thread of its own, so
// its windows repaint meanwhile; the turn only passes on what they asked.)
class PendingEvents {
 public:
  virtual ~PendingEvents() = default;
  // Takes what the user interface asked meanwhile. Stop ends the run after
  // the current line, as a No to "Continue with Process?" does (the desktop
  // program answers Stop when its main window is closed during a run and the
  // user agrees to end the conversion).
  virtual RunRequest Process() = 0;
};

// Local civil date and time.
struct LocalTime {
  int year;    // four digits
  int month;   // 1..12
  int day;     // 1..31
  int hour;    // 0..23
  int minute;  // 0..59
  int second;  // 0..59 (60 in a leap second)
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
};

// Receives every point line of a run as it is written, for a plot of the
// run. Not called at all when the engine is given none, so a run that keeps
// no points costs nothing.
class PointSink {
 public:
  virtual ~PointSink() = default;
  // line: the input line's number (from 1); east, north: the TO grid point in
  // metres; converted: false for a point written with a field it did not fit
  // (a point that failed or was not solved is written nowhere and not given).
  virtual void Add(std::int64_t line, double east, double north, bool converted) = 0;
};

// Receives every line of a run that was not converted as a point, with its
// reason, as the run goes: a full list of a file's rejects costs no memory.
class LineReportSink {
 public:
  virtual ~LineReportSink() = default;
  // line: the input line's number (from 1); reason: one line of text.
  virtual void Report(std::int64_t line, std::string_view reason) = 0;
};

// Implementations for callers without a display.
class NoProgress final : public ProgressSink {
 public:
  void Start(int, int, int) override {}
  void SetValue(int) override {}
  void Finish() override {}
};

class NoPendingEvents final : public PendingEvents {
 public:
  RunRequest Process() override { return RunRequest::Continue; }
};

// The system's local time (localtime_r).
class SystemClock final : public Clock {
 public:
  LocalTime Now() override;
};

}  // namespace zomerak
