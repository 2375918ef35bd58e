// Saves a picture of every window of the desktop program, for looking at
// them at the default font: window_shots <folder> [help folder].
#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QTimer>

#include "ui/help_viewer.h"
#include "ui/main_window.h"
#include "ui/manual_form.h"
#include "ui/run_summary_dialog.h"
#include "ui/settings_forms.h"
#include "ui/small_windows.h"
#include "ui/text_editor_window.h"
#include "ui_fixtures.h"

using namespace zomerak;

namespace {

void Save(QWidget& w, const QString& folder, const QString& name) {
  w.show();
  QApplication::processEvents();
  w.grab().save(QDir(folder).filePath(name + ".png"));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString folder = argc > 1 ? argv[1] : "/tmp/shots";
  const QString help = argc > 2 ? argv[2] : QString();
  QDir().mkpath(folder);

  Store store = testing::SurveyStore();
  store.AppFolder = "/tmp";
  testing::TestServices services;
  services.screen.size = {1280, 1024};

  MainWindow main(store, services.all);
  Save(main, folder, "main_window");
  SplashWindow* splash = new SplashWindow;
  Save(*splash, folder, "splash");
  AboutBox about;
  Save(about, folder, "about");
  ProgressWindow progress;
  progress.Start(-1, 100, 37);
  Save(progress, folder, "progress");
  auto* manual = new ManualForm(store, services.all, &main);
  Save(*manual, folder, "manual_input");
  manual->grab(QRect(10, 70, 300, 130)).scaled(900, 390).save(QDir(folder).filePath("manual_input_zoom.png"));
  services.screen.size = {800, 600};
  auto* small = new ManualForm(store, services.all, &main);
  Save(*small, folder, "manual_input_small_screen");
  auto* precision = new PrecisionForm(store, &main);
  Save(*precision, folder, "precision");
  auto* units = new MetricUnitsForm(store, &main);
  Save(*units, folder, "metric_units");
  ProcessResult run;
  run.linesRead = 1205;
  run.pointsWritten = 1200;
  run.linesSkipped = 1;
  run.pointsFailed = 4;
  run.pointsUnsolved = 1;
  run.reports = {{1, "skipped: no number (a column header?)"},
                 {17, "failed: the latitude is not an angle: minutes must be below 60"},
                 {230, "failed: the easting is not a number"},
                 {231, "unsolved: E,N cannot be solved to latitude and longitude (not written)"},
                 {1204, "failed: tabs separate the items; this format takes blanks"}};
  RunSummaryDialog summary(run, "/data/survey.txt", services.editor, [] {},
                           RunSummarySave{&services.chooser, &services.messages, nullptr});
  Save(summary, folder, "run_summary");
  testing::RecordingMessages messages;
  TextEditorWindow editor(QString(), messages);
  Save(editor, folder, "text_editor");
  if (!help.isEmpty()) {
    HelpViewer viewer(help);
    viewer.ShowContents();
    Save(viewer, folder, "help_contents");
    viewer.ShowPage("data_files.html");
    Save(viewer, folder, "help_formats");
  }
  return 0;
}
