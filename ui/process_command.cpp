#include "ui/process_command.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <system_error>

#include "conversion/file_system.h"
#include "conversion/file_types.h"
#include "conversion/grid_file_error.h"
#include "conversion/grid_search.h"
#include "conversion/run_grids.h"
#include "conversion/run_options.h"
#include "datafiles/line_files.h"
#include "datafiles/shared_side_file.h"
#include "ui/conv_pts_form.h"
#include "ui/file_conv_form.h"
#include "ui/file_xchg_form.h"
#include "ui/qt_text.h"
#include "ui/run_summary_dialog.h"
#include "ui/run_worker.h"
#include "ui/small_windows.h"

namespace zomerak {

namespace {

constexpr const char* kInputTitle = "Input File";
constexpr const char* kSaveTitle = "Save File As";
constexpr const char* kAnyFileDescription = "Any File (*.*)";
constexpr const char* kAnyFilePattern = "*.*";

// Shows a dialog modally, with the busy pointer while it loads.
template <typename Form, typename... Args>
void ShowModal(BusyPointer& busy, Args&&... args) {
  std::optional<Form> form;
  {
    BusyScope loading(busy);
    form.emplace(std::forward<Args>(args)...);
  }
  form->exec();
}

// For the run: the caller's running hook turns off every window that could
// start a second command meanwhile (the menus, the Manual Input and settings
// dialogs). The progress window is not modal: the main window must still
// take its close control, which asks whether to stop the run.
class RunScope {
 public:
  explicit RunScope(ProcessCommandServices& services)
      : services_(services), window_(dynamic_cast<QWidget*>(&services.progress)) {
    if (services_.running) services_.running(true);
  }
  ~RunScope() {
    if (services_.running) services_.running(false);
    if (window_ != nullptr) window_->hide();
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  ProcessCommandServices& services_;
  QWidget* window_;
};

enum class FileSide { Input, Output };

// Asks for the input file to open or the output file to save, of the type
// the store gives that side, starting in the side's last folder (the output
// in the input's folder while it has none); the output is proposed under the
// input's base name, or under again when it is given. Sets FileExtension to
// the type's, and the side's folder and file name on a choice. On none, sets
// CancelFlag and returns false. The save chooser asks nothing about a file
// that is there already: the command asks once it knows the run may write it.
bool ChooseDataFile(FileSide side, Store& store, FileChooser& chooser, const std::string* again = nullptr) {
  const bool output = side == FileSide::Output;
  const std::int16_t type = output ? store.OutputFileType : store.InputFileType;
  std::string& folder = output ? store.OutputFolder : store.InputFolder;
  std::string& fileName = output ? store.OutputFileName : store.InputFileName;
  store.FileExtension = std::string(FileTypeInfo(type).extension);
  store.CancelFlag = kFalse16;
  FileChoice choice;
  choice.title = output ? kSaveTitle : kInputTitle;
  choice.startFolder = folder;
  choice.filters = ChooserFilters(type);
  choice.hideReadOnly = true;
  std::optional<std::string> path;
  if (output) {
    if (QString::fromStdString(folder).trimmed().isEmpty()) choice.startFolder = store.InputFolder;
    choice.initialName = again != nullptr ? *again : BaseName(store.InputFileName) + store.FileExtension;
    choice.confirmOverwrite = false;
    choice.refuseReadOnly = true;
    path = chooser.ChooseSave(choice);
  } else {
    choice.initialName = "*" + store.FileExtension;
    path = chooser.ChooseOpen(choice);
  }
  if (!path) {
    store.CancelFlag = kTrue16;
    return false;
  }
  // A chooser's path is absolute: its folder as the store keeps it.
  PathParts chosen = FolderAndNameOf(*path);
  folder = std::move(chosen.folder);
  fileName = std::move(chosen.name);
  return true;
}

// Asks for the output file until the user picks one the run may write.
// A file the run must never write (the input, or a string side file that
// would replace the input or the output) is refused first, before any
// question, and ends the command. The side file of another output is
// replaced only when the user says so, else the command ends; an output that
// is there already likewise, but No opens the chooser again on its name, as
// a save chooser does. False when the command ends.
bool ChooseOutputFile(Store& store, ProcessCommandServices& services) {
  std::optional<std::string> again;
  for (;;) {
    if (!ChooseDataFile(FileSide::Output, store, services.chooser, again ? &*again : nullptr)) return false;
    if (const FileClash clash = FindFileClash(store); clash != FileClash::None) {
      services.messages.Notice(FileClashMessage(clash, store, store.CrLf), kErrorTitle, MessageIcon::Warning);
      return false;
    }
    // A side file there without its output is another output's
    // (site.north.pts and site.south.pts share site.STR).
    if (const std::optional<std::string> side = SideFileOfAnotherOutput(store)) {
      std::string question = SharedSideFileText(store, *side, store.CrLf);
      question += store.CrLf;
      question += store.CrLf;
      question += ReplaceSideFileQuestion(*side);
      return services.messages.Question(question, "", MessageIcon::Warning) == Answer::Yes;
    }
    std::error_code e;
    if (!std::filesystem::exists(JoinPath(store.OutputFolder, store.OutputFileName), e)) return true;
    if (services.messages.Question(ReplaceFileQuestion(store.OutputFileName, store.CrLf), kSaveTitle,
                                   MessageIcon::Warning) == Answer::Yes) {
      return true;
    }
    again = store.OutputFileName;
  }
}

// What ProcessFile writes into the store: the flags and the working
// records, as the run's last line left them.
void KeepWhatTheRunWrote(Store& store, const Store& run) {
  store.CancelFlag = run.CancelFlag;
  store.StopRequested = run.StopRequested;
  store.FromSystem = run.FromSystem;
  store.ToSystem = run.ToSystem;
  store.FromPoint = run.FromPoint;
  store.ToPoint = run.ToPoint;
}

// Runs ProcessFile on a thread of its own (WorkerRun) while the window
// thread serves the windows: the progress window's Cancel and the caller's
// pending-events hook stop it after its line in progress.
// The run works on its own copy of the store, taken here: the windows stay
// live during a run, and nothing one of them changes meanwhile may reach
// the run halfway through its file. What the run writes (its flags and the
// working records) is put back into the store once it has ended, on the
// window thread.
ProcessResult RunOnWorker(Store& store, const RunOptions& options, ProcessCommandServices& services,
                          LineReportSink* rejects) {
  WorkerRun worker({services.messages, services.progress, services.events, services.points});
  auto* window = dynamic_cast<ProgressWindow*>(&services.progress);
  struct CancelHookup {
    QMetaObject::Connection connection;
    ~CancelHookup() { QObject::disconnect(connection); }
  } cancel;
  if (window != nullptr) {
    cancel.connection =
        QObject::connect(window, &ProgressWindow::stopAsked, window, [&worker] { worker.RequestStop(); });
  }
  Store runStore = store;
  // The clock is read on the run's side: SystemClock (localtime_r) may be
  // read from any thread. rejects is the command's own file, which nothing
  // else touches until the run has ended.
  EngineServices engine{worker.messages(), worker.progress(), worker.events(), services.clock, nullptr,
                        worker.points()};
  engine.rejects = rejects;
  ProcessResult result;
  worker.Run([&] {
    result = ProcessFile(runStore, options, engine);
    return result.outcome == RunOutcome::Completed;
  });
  KeepWhatTheRunWrote(store, runStore);
  return result;
}

}  // namespace

std::vector<FileFilter> ChooserFilters(std::int16_t fileType) {
  const FileTypeText info = FileTypeInfo(fileType);
  const std::string extension(info.extension);
  return {{std::string(info.title) + " (*" + extension + ")", "*" + extension},
          {kAnyFileDescription, kAnyFilePattern}};
}

std::string BaseName(std::string_view fileName) {
  return std::string(fileName.substr(0, fileName.find('.')));
}

std::string ReplaceFileQuestion(std::string_view fileName, std::string_view lineBreak) {
  std::string q(fileName);
  q += " already exists.";
  q += lineBreak;
  q += "Do you want to replace it?";
  return q;
}

std::string RunSummary(const ProcessResult& result, const Store& store) {
  if (result.outcome != RunOutcome::Completed && result.outcome != RunOutcome::Stopped) return {};
  std::string s = result.outcome == RunOutcome::Stopped ? "Stopped: " : "";
  s += std::to_string(result.pointsWritten);
  s += result.pointsWritten == 1 ? " point written, " : " points written, ";
  s += std::to_string(result.pointsUnsolved);
  s += " unsolved, to ";
  s += JoinPath(store.OutputFolder, store.OutputFileName);
  return s;
}

std::optional<ProcessResult> RunProcessCommand(int index, Store& store,
                                               ProcessCommandServices& services, QWidget* parent) {
  // The normal pointer again however the command ends.
  struct NormalPointerAtEnd {
    BusyPointer& busy;
    ~NormalPointerAtEnd() { busy.SetBusy(false); }
  } normalAtEnd{services.busy};

  // A command that ends before its run changes nothing: masks, types,
  // folders and conversion parameters chosen in its dialogs would otherwise
  // shape the next run (named lines read as garbage after a cancelled
  // text-format dialog).
  struct SettingsBack {
    Store& store;
    const Store before;
    bool keep = false;
    ~SettingsBack() {
      if (keep) return;
      store = before;
      store.CancelFlag = kTrue16;
    }
  } settingsBack{store, store};

  if (index >= kFirstFileTypeItem && index <= kLastFileTypeItem) {
    const std::int16_t type = FileTypeRows()[static_cast<std::size_t>(index - kFirstFileTypeItem)].code;
    store.InputFileType = type;
    store.OutputFileType = type;
  } else if (index == kMixedFileFormatItem) {
    ShowModal<FileXchgForm>(services.busy, store, parent);
    if (store.CancelFlag != 0) return std::nullopt;
  } else {
    settingsBack.keep = true;  // not a file conversion: nothing was changed
    return std::nullopt;
  }

  // Each side lays its lines out as its type's last run did (a preset for
  // the types whose layout is fixed).
  FieldLayouts fromFile;
  if (services.layouts == nullptr) fromFile = FieldLayouts::Load();
  FieldLayouts& layouts = services.layouts != nullptr ? *services.layouts : fromFile;
  layouts.ApplyTo(store);

  if (!ChooseDataFile(FileSide::Input, store, services.chooser)) return std::nullopt;

  // The line layouts, then the conversion parameters.
  if (store.InputFileType == kTextFile || store.OutputFileType == kTextFile) {
    ShowModal<FileConvForm>(services.busy, store, services.beeper, parent);
    if (store.CancelFlag != 0) return std::nullopt;
  }
  store.CancelFlag = kFalse16;
  ShowModal<ConvPtsForm>(services.busy, store, services.messages, parent);
  if (store.CancelFlag != 0) return std::nullopt;

  if (!ChooseOutputFile(store, services)) return std::nullopt;

  // The run's options, its geoid models read: one that cannot be had (its
  // file gone since the parameters were chosen) stops the run before it
  // starts, as a cancel does.
  RunOptions options;
  try {
    options = RunOptionsFrom(store);
  } catch (const GridNotFound& missing) {
    services.messages.Notice(missing.what(), "", MessageIcon::Warning);
    return std::nullopt;
  } catch (const GridFileError& damaged) {
    services.messages.Notice(damaged.what(), "", MessageIcon::Warning);
    return std::nullopt;
  } catch (const HeightsRefused& refused) {
    services.messages.Notice(refused.what(), "", MessageIcon::Warning);
    return std::nullopt;
  }

  settingsBack.keep = true;
  // The layouts of this run's two types, for their next runs.
  layouts.KeepFrom(store);
  layouts.Save();
  // Every line not converted, kept in a temporary file for the summary's
  // "Save list"; without one the summary saves the lines it lists.
  LineReportFile allReports;
  const bool keepReports = services.editor != nullptr && allReports.CreateTemporary() == 0;
  std::optional<ProcessResult> result;
  {
    BusyScope busy(services.busy);
    RunScope run(services);
    result = RunOnWorker(store, options, services, keepReports ? &allReports : nullptr);
  }
  // The plot lists the lines it does not place from the run's report.
  if (auto* kept = dynamic_cast<RunPoints*>(services.points)) kept->KeepReports(result->reports, result->reportsLeftOut);
  if (services.editor != nullptr && result->outcome != RunOutcome::Cancelled) {
    const bool kept = keepReports && allReports.Flush() == 0;
    RunSummaryDialog summary(*result, JoinPath(store.OutputFolder, store.OutputFileName), *services.editor,
                             services.showPoints,
                             RunSummarySave{&services.chooser, &services.messages, kept ? &allReports : nullptr},
                             parent);
    summary.exec();
  }
  return result;
}

std::optional<ProcessResult> ProcessCommand::Run(int index, Store& store, ProcessCommandServices& services,
                                                 QWidget* parent) {
  // The points are dropped only when a run starts, so that a cancelled
  // command leaves the plot of the last run, and they are complete before
  // the summary's "Show points" can be pressed.
  ProcessCommandServices mine = services;
  mine.points = &points_;
  mine.layouts = &layouts_;
  mine.running = [this, &services](bool running) {
    if (running) {
      points_.Clear();
      ++runsStarted_;
    }
    if (services.running) services.running(running);
  };
  return RunProcessCommand(index, store, mine, parent);
}

}  // namespace zomerak
