// The Process menu's file conversions: a menu item fixes the input and
// output file types (or the File Format Interchange dialog chooses them), the
// user picks the input file, the text-line layouts when a text data file is
// involved, the conversion parameters and the output file, and ProcessFile
// converts the file with the progress window showing, on a thread of its
// own while the windows stay live (ui/run_worker.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/file_types.h"
#include "conversion/store.h"
#include "datafiles/engine_services.h"
#include "datafiles/process_file.h"
#include "datafiles/run_points.h"
#include "ui/field_layouts.h"
#include "ui/services.h"

class QWidget;

namespace zomerak {

// Calc_menu items that convert files: from kFirstFileTypeItem one type on
// both sides, in the order of the table of file types (3..8 for its six
// rows), then after a separator "&Mixed File Format".
inline constexpr int kFirstFileTypeItem = 3;
inline constexpr int kLastFileTypeItem = kFirstFileTypeItem + kFileTypeCount - 1;
inline constexpr int kMixedFileFormatItem = kLastFileTypeItem + 2;

// What the command needs from around it.
struct ProcessCommandServices {
  MessageService& messages;
  BusyPointer& busy;
  FileChooser& chooser;
  Beeper& beeper;
  // Called on the window thread at the run's pace (every 101 lines); its
  // Stop ends the run after the line in progress.
  PendingEvents& events;
  // Called on the window thread. A ProgressWindow's Cancel stops the run
  // after its line in progress.
  ProgressSink& progress;
  // Read on the run's thread (for UKOOA dates and times): it must be safe
  // to read from any thread, as SystemClock is.
  Clock& clock;
  // Called with true just before ProcessFile starts and with false when it
  // has ended: the main window turns its menus off meanwhile, so that no
  // second command starts while the engine's shared state is in use.
  std::function<void(bool running)> running;
  // When set, the end-of-run summary (RunSummaryDialog) is shown after a run
  // that converted anything, and its "Open output" opens the output here.
  TextEditorService* editor = nullptr;
  // The summary's "Show points"; empty: the button is disabled.
  std::function<void()> showPoints{};
  // When set, receives the run's points on the window thread, in batches
  // (ProcessCommand sets it).
  PointSink* points = nullptr;
  // The line layouts of each file type, which a run takes for its two types
  // and keeps again (also in the per-user settings file) when it starts.
  // None: the command reads them from that file and writes them back there.
  FieldLayouts* layouts = nullptr;
};

// The chooser filters of a file type: title (*.EXT) with *.EXT, then
// "Any File (*.*)" with *.*.
std::vector<FileFilter> ChooserFilters(std::int16_t fileType);

// A file name cut before its first "." (the whole name without one; empty
// when it begins with ".").
std::string BaseName(std::string_view fileName);

// The question asked before the run replaces an output file that is there
// already, lines joined by lineBreak: "survey.PTS already exists.", "Do you
// want to replace it?".
std::string ReplaceFileQuestion(std::string_view fileName, std::string_view lineBreak);

// What one run did, for the status bar: points written, points not solved
// and the output file. Empty for a run that converted nothing (a file that
// could not be opened) or that failed (the engine has said why).
std::string RunSummary(const ProcessResult& result, const Store& store);

// Runs Calc_menu(index) for the file items 3..8 and 10, with the dialogs
// modal to parent. The result of ProcessFile, or nothing when the command
// ended before it (a cancel, the refusal of a run that would overwrite its
// own input or side file, a No to replacing a side file, another index). A
// command that ends before the run leaves every setting of the store, and
// the layouts kept, as they were when it began.
std::optional<ProcessResult> RunProcessCommand(int index, Store& store,
                                               ProcessCommandServices& services, QWidget* parent);

// The Process command with the points of its last run, which the main
// window's plot ("Show points") reads, and the line layouts of each file
// type, read from the per-user settings file when it is made. A command that
// ends before a run keeps the points of the run before.
class ProcessCommand {
 public:
  ProcessCommand() : layouts_(FieldLayouts::Load()) {}
  // RunProcessCommand, the run's points and layouts kept here.
  std::optional<ProcessResult> Run(int index, Store& store, ProcessCommandServices& services, QWidget* parent);
  const RunPoints& lastRunPoints() const { return points_; }
  RunPoints& lastRunPoints() { return points_; }
  // How many runs have started: which run lastRunPoints holds.
  std::uint64_t runsStarted() const { return runsStarted_; }
  const FieldLayouts& layouts() const { return layouts_; }

 private:
  RunPoints points_;
  std::uint64_t runsStarted_ = 0;
  FieldLayouts layouts_;
};

}  // namespace zomerak
