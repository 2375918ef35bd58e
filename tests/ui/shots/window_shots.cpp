// Saves a picture of every window of the desktop program, for looking at
// them at the default font: window_shots <folder> [help folder].
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "conversion/config_file.h"
#ifdef ZOMERAK_HAS_EPSG
#include "ui/epsg_dialog.h"
#endif
#include "ui/conv_pts_form.h"
#include "ui/help_viewer.h"
#include "ui/map_param_form.h"
#include "ui/qt_services.h"
#include "ui/sph_param_form.h"
#include "ui/main_window.h"
#include "ui/manual_form.h"
#include "ui/run_summary_dialog.h"
#include "ui/settings_forms.h"
#include "ui/small_windows.h"
#include "ui/user_copy.h"
#include "ui/text_editor_window.h"
#include "ui/window_places.h"
#include "modal_script.h"
#include "ui_fixtures.h"

using namespace zomerak;

namespace {

// Shows each window with sample data, lets Qt lay it out and saves its picture as a PNG in one
// folder. The main program builds a survey store and recording services and opens the windows on
// them in turn, with the forms as children of one main window. The editors and the EPSG dialog are
// drawn on the tables of a configuration file beside the program, and left out when that file is
// missing or does not decode. The pictures of a running conversion come from a real run, whose
// pending-events service grabs the windows at a chosen turn.
void Save(QWidget& w, const QString& folder, const QString& name) {
  w.show();
  QApplication::processEvents();
  w.grab().save(QDir(folder).filePath(name + ".png"));
}

// The window's turn of a long conversion: at one turn halfway or so, the
// progress window and the main window as they are then, live.
class ShotsMidRun : public PendingEvents {
 public:
  // Turns count from 1, because the counter goes up before it is compared. With 800, calls 1 to
  // 799 return at once, call 800 takes the pictures and later calls pass by again. A run with
  // fewer turns leaves no pictures.
  ShotsMidRun(QString folder, int atTurn) : folder_(std::move(folder)), atTurn_(atTurn) {}
  RunRequest Process() override {
    if (++turns_ != atTurn_) return RunRequest::Continue;
    const QDir folder(folder_);
    // The conversion opens its own progress window and this class holds no pointer to it, so the
    // windows are looked up in the application's list: the progress window by its object name, the
    // main window by its type.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      if (w->objectName() == QLatin1String("ProgressBar")) w->grab().save(folder.filePath("progress_mid_run.png"));
      if (qobject_cast<MainWindow*>(w) != nullptr) w->grab().save(folder.filePath("main_window_mid_run.png"));
    }
    return RunRequest::Continue;
  }

 private:
  QString folder_;
  int atTurn_;
  int turns_ = 0;
};

// Converts a text data file of 200,000 points from the Process menu with the
// dialogs answered Ok, taking the shots above at the run's 800th turn.
void ShootConversionMidRun(const Store& tables, const QString& folder) {
  // The 800th turn is reached before the end if the run gives a turn at least once in 250 points
  // on average (200,000 / 800). A smaller count here needs a smaller turn below.
  constexpr int kPoints = 200000;
  QTemporaryDir dir;
  // The places file is one setting for the whole program, so the former path is held here and set
  // again after the conversion.
  const QString places = WindowPlacesFile();
  SetWindowPlacesFile(dir.filePath("places.ini"));  // the user's layouts stay untouched
  const QString in = dir.filePath("long.txt");
  {
    // The inner block closes the file, so the buffered lines are on disk before the conversion
    // opens it.
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly)) return;
    for (int i = 0; i < kPoints; ++i) file.write(QStringLiteral("P%1, -31.5730, 115.5000, 1.5\r\n").arg(i).toLatin1());
  }
  testing::TestServices services;
  // The chooser hands these out in order: the first request gets the input file, the second the
  // output file, and a further one would be a cancel.
  services.chooser.answers = {in.toStdString(), dir.filePath("long.out.txt").toStdString()};
  ShotsMidRun shots(folder, 800);
  // The same doubles as in services.all, except that the pictures' class takes the place of the
  // pending-events service. The order must follow the members of UiServices.
  UiServices all{services.messages, services.busy, services.chooser, services.help,
                 services.editor,   shots,          services.beeper,  services.screen};
  // Works on a copy, so that the changed index stays out of the caller's store.
  Store store = tables;
  store.ToSystemIndex = 1;
  MainWindow window(store, all);
  window.show();
  testing::ModalScript script;
  const auto pressOk = [](QDialog& d) {
    if (auto* ok = d.findChild<QPushButton*>(QStringLiteral("Command1(0)"))) ok->click();
  };
  // The answers are queued before the menu item is triggered, since trigger() returns only after
  // the dialogs and the run are over.
  script.Then("File_Conv_Form", pressOk);
  script.Then("Conv_Pts_Form", pressOk);
  window.menuItem(MenuGroup::Calc, 5)->trigger();  // "&Text Data File"
  SetWindowPlacesFile(places);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The first argument is the picture folder, the second the help folder. Without the second the
  // help pictures are left out.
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
  AboutBox about(nullptr, ConfigInUseText("/usr/share/zomerak/ZOMERAK.CFG", "/home/ann/.config/Zomerak/ZOMERAK.CFG"));
  Save(about, folder, "about");
  ProgressWindow progress;
  progress.Start(-1, 100, 37);
  Save(progress, folder, "progress");
  auto* manual = new ManualForm(store, services.all, &main);
  Save(*manual, folder, "manual_input");
  // 300 by 130 pixels enlarged to 900 by 390 is three times both ways. Both sizes must change
  // together, because scaled() does not keep the proportions by itself.
  manual->grab(QRect(10, 70, 300, 130)).scaled(900, 390).save(QDir(folder).filePath("manual_input_zoom.png"));
  // The services hold the screen by reference, so the new size reaches the form built next, while
  // the one above was built for 1280 by 1024.
  services.screen.size = {800, 600};
  auto* small = new ManualForm(store, services.all, &main);
  Save(*small, folder, "manual_input_small_screen");
  auto* parameters = new ConvPtsForm(store, services.messages, &main);
  Save(*parameters, folder, "conversion_parameters");
  auto* precision = new PrecisionForm(store, &main);
  Save(*precision, folder, "precision");
  auto* units = new MetricUnitsForm(store, &main);
  Save(*units, folder, "metric_units");
  // The sample figures agree with each other: 1200 written, 1 skipped and 4 failed make 1205 lines
  // read. The 4 include the unsolved one, as in the reports below: three failed and one unsolved.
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
  // The editors and the EPSG dialog on the shipped tables, beside the program.
  QFile shipped(QDir(QCoreApplication::applicationDirPath()).filePath("ZOMERAK.CFG"));
  if (shipped.open(QIODevice::ReadOnly)) {
    const QByteArray raw = shipped.readAll();
    // Decodes into a copy, because the conversion at the end still runs on the survey store.
    Store tables = store;
    if (DecodeConfig(std::vector<std::uint8_t>(raw.begin(), raw.end()), tables) == CfgDecode::Ok) {
      // The edit copy is filled from the decoded tables before an editor opens, and again before
      // the next one, so that nothing left there by the first shows in the second.
      tables.SpheroidEditCopy = tables.Spheroids;
      std::int16_t amersfoort = 18;
      SphParamForm spheroids(tables, amersfoort, messages, &main);
      Save(spheroids, folder, "spheroid_editor_amersfoort");
      // The NTF entry, with the grid that serves its datum where installed.
      tables.SpheroidEditCopy = tables.Spheroids;
      std::int16_t ntf = 16;
      SphParamForm ntfEditor(tables, ntf, messages, &main);
      Save(ntfEditor, folder, "spheroid_editor_ntf");
      // Where the button is missing or hidden nothing is clicked, and the next picture shows the
      // same editor as the one before.
      if (QPushButton* attach = ntfEditor.findChild<QPushButton*>(QStringLiteral("attachGrid"))) {
        if (attach->isVisible()) attach->click();
      }
      Save(ntfEditor, folder, "spheroid_editor_ntf_grid");
      tables.MapSystemEditCopy = tables.MapSystems;
      tables.MapSystemEditIndex = 30;
      MapParamForm maps(tables, messages, &main);
      Save(maps, folder, "map_system_editor");
#ifdef ZOMERAK_HAS_EPSG
      for (const char* code : {"27700", "28992"}) {
        EpsgDialog epsg(EpsgUse::MapSystem, tables.Spheroids, tables.MapSystems, 1, 30, messages, &main);
        epsg.searchField()->setText(QString::fromLatin1(code));
        epsg.Search();
        epsg.results()->selectRow(0);
        Save(epsg, folder, QStringLiteral("epsg_map_system_%1").arg(QString::fromLatin1(code)));
        const epsg::Outcome built = epsg::Catalogue().Build(28992);
        if (std::string(code) == "28992" && built.definition) {
          // The question "Use" asks before the datum replaces entry 18.
          QTimer::singleShot(500, [&folder] {
            // Question() below blocks until its box is closed, so the picture is taken by a timer
            // that fires in the box's own event loop. Closing the box here is what lets the
            // program go on.
            if (QWidget* box = QApplication::activeModalWidget()) {
              box->grab().save(QDir(folder).filePath("epsg_replace_question.png"));
              box->close();
            }
          });
          QtMessageService boxes;
          boxes.Question(ReplaceSpheroidQuestion(tables.Spheroids, tables.MapSystems, 18, built.definition->spheroid, 30),
                         "", MessageIcon::Warning);
        }
      }
#endif
    }
  }
  ShootConversionMidRun(store, folder);
  if (!help.isEmpty()) {
    HelpViewer viewer(help);
    viewer.ShowContents();
    Save(viewer, folder, "help_contents");
    viewer.ShowPage("data_files.html");
    Save(viewer, folder, "help_formats");
  }
  return 0;
}
