/*
 * Builds the main window and turns menu choices into editors, settings windows, help and file
 * conversions. The menus come from one table, and each item sends its group and index to
 * MenuClick, which passes the work on. The windows work on one shared store, so they are disabled
 * while a conversion runs. Closing during a run becomes a stop request through activeRun_, and
 * ConvertDataFile closes the window once the run has returned. Otherwise closeEvent writes the
 * configuration and ends the program.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "conversion/config_damage.h"
#include "conversion/config_file.h"
#include "conversion/file_system.h"
#include "conversion/file_types.h"
#include "ui/artwork.h"
#include "ui/help_viewer.h"
#include "ui/manual_form.h"
#include "ui/map_param_form.h"
#include "ui/plot_window.h"
#include "ui/process_command.h"
#include "ui/qt_text.h"
#include "ui/window_places.h"
#include "ui/settings_forms.h"
#include "ui/sph_param_form.h"
#include "ui/small_windows.h"
#include "ui/user_copy.h"

namespace zomerak {

namespace {

// The index is what MenuClick receives and also part of the action's object name, so separators
// need one too.
struct MenuItemText {
  int index;
  const char* caption;  // "-" is a separator
  bool installedOnly = false;  // left out of a portable program's menu
};

struct MenuText {
  MenuGroup group;
  const char* menuName;   // objectName of the menu
  const char* groupName;  // objectName of its items: groupName(index)
  const char* caption;
  std::initializer_list<MenuItemText> items;
  // The index from which the menu lists one item per file type, with the
  // type's menu text, before its items of higher index; 0: none.
  int firstFileTypeItem = 0;
};

// The indices must agree with the numbers MenuClick tests; captions can change freely. Within a
// row they have to rise, because BuildMenus places the file types by comparing indices.
const MenuText kMenus[] = {
    {MenuGroup::File, "MFile", "File_menu", "&File",
     {{1, "&Notepad Editor"}, {2, "-"}, {3, "E&xit"}}},
    {MenuGroup::Edit, "MEdit", "Edit_menu", "&Edit",
     {{1, "&Spheroid Definitions"}, {2, "&Map System Definitions"}, {3, "-"}},
     kEditFirstDataFileItem},
    {MenuGroup::Calc, "MCalc", "Calc_menu", "&Process",
     {{1, "&Manual Input"},
      {2, "-"},
      {kLastFileTypeItem + 1, "-"},
      {kMixedFileFormatItem, "&Mixed File Format"},
      {kMixedFileFormatItem + 1, "-"},
      {kShowPointsItem, "Show &Points"}},
     kFirstFileTypeItem},
    {MenuGroup::Set, "MSet", "Set_menu", "&Settings",
     {{1, "&Precision"},
      {2, "&Metric Converion Units"},
      {kRestoreShippedItem - 1, "-", true},
      {kRestoreShippedItem, kRestoreShippedCaption, true}}},
    {MenuGroup::Help, "MHelp", "Help_menu", "&Help",
     {{1, "&Index"}, {2, "&Using Help"}, {3, "-"}, {4, "&About"}}},
};

// The file types' items of a menu that lists them.
std::vector<MenuItemText> FileTypeItems(int firstIndex) {
  std::vector<MenuItemText> items;
  int index = firstIndex;
  // Only a bare pointer is kept and later read as a C string, so menuText must end in a null
  // character and outlive the building of the menus.
  for (const FileTypeText& type : FileTypeRows()) items.push_back({index++, type.menuText.data()});
  return items;
}

const char* GroupName(MenuGroup group) {
  for (const MenuText& m : kMenus) {
    if (m.group == group) return m.groupName;
  }
  return "";
}

// Used both to name the actions and to find them again, so the two cannot drift apart.
QString ItemName(MenuGroup group, int index) {
  return IndexedName(GroupName(group), index);
}

constexpr int kClockMilliseconds = 1000;

}  // namespace

std::string HelpFolder(const Store& store) {
  return JoinPath(store.AppFolder, kHelpFolderName);
}

MainWindow::MainWindow(Store& store, UiServices& services, QWidget* parent)
    : QMainWindow(parent), store_(store), services_(services) {
  // location_ stays empty here, which BuildMenus treats like a program that is not installed.
  Build();
}

MainWindow::MainWindow(Store& store, UiServices& services, const ConfigLocation& where, QWidget* parent)
    : QMainWindow(parent), store_(store), services_(services), location_(where) {
  // location_ has to be set before this call, because BuildMenus reads it to decide on the
  // installed-only items.
  Build();
}

void MainWindow::Build() {
  setObjectName(QStringLiteral("Zomerak_form"));
  setWindowTitle(QStringLiteral("Zomerak"));
  setWindowIcon(ProgramIcon());

  auto* centre = new QWidget(this);
  auto* layout = new QVBoxLayout(centre);
  auto* picture = new QLabel(centre);
  picture->setObjectName(QStringLiteral("Picture1"));
  picture->setPixmap(GlobePicture(300));
  picture->setAlignment(Qt::AlignCenter);
  picture->setToolTip(QStringLiteral("Mapping the Earth"));
  picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  layout->addWidget(picture, 1);
  QLabel* product = ProductName(28, QColor(200, 0, 0), centre);
  product->setObjectName(QStringLiteral("Label4(2)"));
  layout->addWidget(product);
  setCentralWidget(centre);

  BuildMenus();
  // Finds its item by object name, so the menus must exist by now.
  UpdateShowPoints();
  BuildStatusBar();

  // The help key opens the contents from any window of the program.
  auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
  helpKey->setContext(Qt::ApplicationShortcut);
  connect(helpKey, &QShortcut::activated, this, [this] { ShowHelp(HelpRequest::ContentsAndIndex); });

  resize(560, 470);
  CentreOnScreen(*this);
  KeepWindowPlace(*this, QStringLiteral("MainWindow"));
}

void MainWindow::BuildMenus() {
  for (const MenuText& m : kMenus) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(m.caption));
    menu->setObjectName(QLatin1String(m.menuName));
    // The enumerator's value is the array position, so a sixth menu group needs a larger menus_.
    menus_[static_cast<std::size_t>(m.group)] = menu;
    std::vector<MenuItemText> items(m.items);
    if (m.firstFileTypeItem != 0) {
      const std::vector<MenuItemText> types = FileTypeItems(m.firstFileTypeItem);
      // Looks for the first item with a higher index than the file types' first. In the Edit menu
      // that is 4 and the fixed items end at 3, so the types go at the end; in the Process menu
      // they go before the separator that follows the last type.
      const auto at = std::find_if(items.begin(), items.end(),
                                   [&](const MenuItemText& item) { return item.index > m.firstFileTypeItem; });
      items.insert(at, types.begin(), types.end());
    }
    const bool installed = location_ && location_->installed;
    for (const MenuItemText& item : items) {
      if (item.installedOnly && !installed) continue;
      QAction* action = nullptr;
      // Compared as a string_view because == on two char pointers would compare addresses, not
      // text.
      if (std::string_view(item.caption) == "-") {
        // A plain line: some styles draw a separator's text as a heading.
        action = menu->addSeparator();
      } else {
        action = menu->addAction(QString::fromLatin1(item.caption));
        // Copied into locals so that the lambda holds values; the item it comes from is gone once
        // this menu is built.
        const MenuGroup group = m.group;
        const int index = item.index;
        connect(action, &QAction::triggered, this, [this, group, index] { MenuClick(group, index); });
      }
      action->setObjectName(ItemName(m.group, item.index));
    }
  }
}

QMenu* MainWindow::menu(MenuGroup group) const { return menus_[static_cast<std::size_t>(group)]; }

// Null for an item that was left out, such as the restore item of a portable program, so callers
// must test the result.
QAction* MainWindow::menuItem(MenuGroup group, int index) const {
  return findChild<QAction*>(ItemName(group, index));
}

void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(true);
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    auto* panel = new QLabel(bar);
    panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setContentsMargins(4, 0, 4, 0);
    panels_[i] = panel;
  }
  // Panel 0 stretches at the left, where status messages cover it for a time. Panels 1 to 4 (date,
  // time, CAPS, INS) are permanent widgets, which messages do not hide.
  panels_[0]->setText(QStringLiteral("Zomerak " ZOMERAK_VERSION));
  bar->addWidget(panels_[0], 1);
  panels_[3]->setText(QStringLiteral("CAPS"));
  panels_[4]->setText(QStringLiteral("INS"));
  for (std::size_t i = 1; i < panels_.size(); ++i) {
    panels_[i]->setAlignment(Qt::AlignCenter);
    bar->addPermanentWidget(panels_[i]);
  }
  // Both updates write to the panels, so they follow the loops above; calling them here fills the
  // bar before the first timer tick.
  UpdateClock();
  UpdateKeyPanels();
  auto* clock = new QTimer(this);
  connect(clock, &QTimer::timeout, this, &MainWindow::UpdateClock);
  clock->start(kClockMilliseconds);
  // Installed on the application so that keys typed in its other windows count too. It comes last
  // because the filter updates the panels.
  qApp->installEventFilter(this);
}

void MainWindow::UpdateClock() {
  const QLocale locale;
  panels_[1]->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
  panels_[2]->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
}

void MainWindow::UpdateKeyPanels() {
  // Like a keyboard's lamps: the text is dark while the key's state is on.
  panels_[3]->setEnabled(capsLock_);
  panels_[4]->setEnabled(insert_);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Qt also delivers a key press to the native window object, which is not a widget; that delivery
  // is passed over so that it does not flip a state as well.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // A key held down repeats, and each repeat would flip the state again.
    if (!key->isAutoRepeat()) {
      if (key->key() == Qt::Key_CapsLock) {
        capsLock_ = !capsLock_;
      } else if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
        // Insert with Shift or Ctrl is commonly paste or copy and does not change the typing mode,
        // hence the test for no modifiers.
        insert_ = !insert_;
      } else if (key->text().size() == 1 && key->text()[0].isLetter() &&
                 key->text()[0].toUpper() != key->text()[0].toLower()) {
        // A typed letter tells the Caps Lock state: upper case without
        // Shift, or lower case with it.
        const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
        // "A" without Shift gives true != false, so Caps Lock is on; "A" with Shift gives true !=
        // true, so it is off; "a" with Shift gives false != true, on again. This corrects a state
        // that was wrong at start-up or changed in another program. Letters without case were
        // excluded above, as they tell nothing.
        capsLock_ = key->text()[0].isUpper() != shift;
      }
      UpdateKeyPanels();
    }
  }
  // Keys are only watched here; the base class lets the event go on to its receiver.
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::MenuClick(MenuGroup group, int index) {
  switch (group) {
    case MenuGroup::File:
      if (index == 1) {
        services_.editor.EditText({});
        // Sets the working directory to the program folder after the editor call, so relative
        // paths start from there.
        QDir::setCurrent(PathToQt(store_.AppFolder));
      } else if (index == 3) {
        close();
      }
      break;
    case MenuGroup::Edit:
      if (index == 1) {
        RunSpheroidEditor(store_, spheroidEditIndex_, services_.messages, services_.busy, this);
      } else if (index == 2) {
        RunMapSystemEditor(store_, services_.messages, services_.busy, this);
      } else if (index >= kEditFirstDataFileItem && index < kEditFirstDataFileItem + kFileTypeCount) {
        // Item 4 is row 0 of the file type table, item 5 row 1, and so on, the order in which
        // FileTypeItems numbered them.
        EditDataFile(FileTypeRows()[static_cast<std::size_t>(index - kEditFirstDataFileItem)].code);
      }
      break;
    case MenuGroup::Calc:
      if (index == 1) {
        ShowManualInput();
      } else if (index == kShowPointsItem) {
        // Tested before the range check below: this index is kMixedFileFormatItem + 2 and would
        // otherwise be taken for a separator.
        ShowPoints();
      } else if (index > kMixedFileFormatItem) {
        break;  // a separator
      } else {
        // Takes the file type items and the mixed format item; the index itself tells the Process
        // command which was chosen.
        ConvertDataFile(index);
      }
      break;
    case MenuGroup::Set:
      if (index == 1) {
        ShowPrecision();
      } else if (index == 2) {
        ShowMetricUnits();
      } else if (index == kRestoreShippedItem) {
        RestoreShippedConfig();
      }
      break;
    case MenuGroup::Help:
      if (index == 1) {
        ShowHelp(HelpRequest::ContentsAndIndex);
      } else if (index == 2) {
        ShowHelp(HelpRequest::UsingHelp);
      } else {
        AboutBox about(this, ConfigInUseText(configReadPath(), configWritePath()));
        about.exec();
      }
      break;
  }
}

void MainWindow::EditDataFile(std::int16_t fileType) {
  const FileTypeText info = FileTypeInfo(fileType);
  store_.FileExtension = std::string(info.extension);
  // A blank folder is replaced in the store itself, not just for this dialog, so later users of
  // InputFolder see the program folder too.
  if (QString::fromStdString(store_.InputFolder).trimmed().isEmpty()) {
    store_.InputFolder = store_.AppFolder;
  }
  // Cleared before the dialog and set again only on cancel, so a flag left by an earlier action
  // does not pass for this one's result.
  store_.CancelFlag = kFalse16;
  FileChoice choice;
  choice.title = "File to Edit";
  choice.startFolder = store_.InputFolder;
  choice.filters = ChooserFilters(fileType);
  choice.initialName = "*" + store_.FileExtension;
  choice.hideReadOnly = true;
  const auto path = services_.chooser.ChooseOpen(choice);
  if (!path) {
    store_.CancelFlag = kTrue16;
    return;
  }
  services_.editor.EditText(*path);
}

void MainWindow::ShowHelp(HelpRequest request) { services_.help.ShowHelp(HelpFolder(store_), request); }

void MainWindow::ShowManualInput() {
  // The form is made at first use and kept. Its QPointer turns null when the form is deleted, as
  // RestoreShippedConfig does, and the next call then makes a new one.
  if (manualForm_ == nullptr) {
    BusyScope busy(services_.busy);
    manualForm_ = new ManualForm(store_, services_, this);
  }
  manualForm_->show();
  manualForm_->raise();
  manualForm_->activateWindow();
}

// The pending-events hook of one conversion: the program's own, plus a stop
// that the main window's close control can ask for. The engine ends the run
// after the current line, with its files complete and closed.
class StoppableEvents : public PendingEvents {
 public:
  explicit StoppableEvents(PendingEvents& inner) : inner_(inner) {}
  RunRequest Process() override {
    // The inner hook runs first because a close request can arrive while it handles events.
    // Testing stop_ afterwards lets that request take effect in the same call, not one line later.
    const RunRequest r = inner_.Process();
    return stop_ ? RunRequest::Stop : r;
  }
  void RequestStop() { stop_ = true; }

 private:
  PendingEvents& inner_;
  bool stop_ = false;
};

void MainWindow::SetRunning(bool running) {
  // Nothing that changes the shared state may start while the engine uses it.
  menuBar()->setEnabled(!running);
  // The forms are made on demand, so any of them may still be null.
  for (QWidget* w : {static_cast<QWidget*>(manualForm_.data()), static_cast<QWidget*>(precisionForm_.data()),
                     static_cast<QWidget*>(metricUnitsForm_.data())}) {
    if (w != nullptr) w->setEnabled(!running);
  }
}

void MainWindow::ConvertDataFile(int index) {
  ProgressWindow progress(this);
  SystemClock clock;
  // Wraps the program's own hook for this run only, so each conversion starts with no stop
  // requested.
  StoppableEvents events(services_.pending);
  ProcessCommandServices run{services_.messages, services_.busy, services_.chooser,
                             services_.beeper,   events,         progress,
                             clock,              [this](bool running) { SetRunning(running); }};
  run.editor = &services_.editor;  // the end-of-run summary, with "Open output"
  run.showPoints = [this] { ShowPoints(); };  // and "Show points"
  // Points to a local object, so it must be null again before this function returns. While it is
  // set, closeEvent and CloseWithoutAsking ask for a stop instead of closing.
  activeRun_ = &events;
  const auto result = processCommand_.Run(index, store_, run, this);
  activeRun_ = nullptr;
  // Without a result, or with an empty summary, the status bar keeps its text.
  if (result) {
    const std::string summary = RunSummary(*result, store_);
    if (!summary.empty()) statusBar()->showMessage(FromLatin1(summary));
  }
  UpdateShowPoints();
  // Carries out a close put off during the run. activeRun_ is null by now, so closeEvent takes its
  // ordinary path without a question.
  if (closeAfterRun_) close();
}

void MainWindow::UpdateShowPoints() {
  if (QAction* item = menuItem(MenuGroup::Calc, kShowPointsItem)) {
    item->setEnabled(!lastRunPoints().points().empty());
  }
}

void MainWindow::ShowPoints() {
  if (lastRunPoints().points().empty()) return;
  // If run 3 was plotted, plotRun_ is 3 and a second request merely raises the window. Once run 4
  // has started the numbers differ, and the plot is made anew.
  if (plotWindow_ != nullptr && plotRun_ == processCommand_.runsStarted()) {
    BringToFront(*plotWindow_);
    return;
  }
  // The old window is handed over so that the new one can take its place.
  plotWindow_ = ShowPointsWindow(lastRunPoints(), nullptr, plotWindow_);
  plotRun_ = processCommand_.runsStarted();
}

// Having no parent, the plot window is not deleted by Qt along with this one. If it is already
// gone the QPointer gives null, which delete accepts.
MainWindow::~MainWindow() { delete plotWindow_.data(); }

void MainWindow::ShowPrecision() {
  if (precisionForm_ == nullptr) precisionForm_ = new PrecisionForm(store_, this);
  precisionForm_->show();
  precisionForm_->raise();
  precisionForm_->activateWindow();
}

void MainWindow::ShowMetricUnits() {
  if (metricUnitsForm_ == nullptr) metricUnitsForm_ = new MetricUnitsForm(store_, this);
  metricUnitsForm_->show();
  metricUnitsForm_->raise();
  metricUnitsForm_->activateWindow();
}

std::string MainWindow::configReadPath() const {
  // Without a known location the file read and the file written are the same.
  return location_ ? location_->readPath : ConfigPath(store_);
}

std::string MainWindow::configWritePath() const { return ConfigPath(store_); }

bool MainWindow::RestoreShippedConfig() {
  // Guards direct calls too, as the function is public and not reached through the menu alone.
  if (!location_ || !location_->installed) return false;
  if (services_.messages.Question(RestoreShippedQuestion(*location_), kRestoreShippedTitle,
                                  MessageIcon::Warning) != Answer::Yes) {
    return false;
  }
  // The windows that show the store are made again from the new one when
  // next opened; closing them first lets nothing of theirs reach it.
  for (QWidget* w : {static_cast<QWidget*>(manualForm_.data()), static_cast<QWidget*>(precisionForm_.data()),
                     static_cast<QWidget*>(metricUnitsForm_.data())}) {
    // Deleted at once rather than with deleteLater, so the forms are gone before the store is read
    // again. The QPointers become null, and the next opening makes new forms.
    delete w;
  }
  BusyScope busy(services_.busy);
  // On failure the forms stay closed, while the editor position and configWritten_ keep their
  // values.
  if (!StartFromShipped(store_, *location_, services_.messages, false)) return false;
  // The remembered entry belonged to the table just replaced, so the editor starts as on its first
  // opening.
  spheroidEditIndex_ = 0;
  // The store read now is what the next write starts from, even if the
  // session's end wrote the old one before.
  configWritten_ = false;
  statusBar()->showMessage(QStringLiteral("Started again from the shipped configuration"));
  return true;
}

void MainWindow::CloseWithoutAsking() {
  // closeEvent sets this flag before it writes, so a signal that arrives while the write reports
  // or asks something does not start a second close.
  if (closing_) return;
  if (activeRun_ != nullptr) {
    // The close is only noted here; ConvertDataFile performs it when the engine has returned.
    closeAfterRun_ = true;
    activeRun_->RequestStop();
    return;
  }
  close();
}

bool MainWindow::WriteConfigOnce() {
  if (configWritten_) return true;
  BusyScope busy(services_.busy);
  // A failed write leaves the flag false, so a later call tries again, unless closeEvent has since
  // marked the matter as settled.
  configWritten_ = WriteConfig(store_, services_.messages);
  return configWritten_;
}

bool MainWindow::MendDamagedEntries() {
  const std::string notice = MendDamagedFields(store_);
  // An empty notice means nothing was mended, and the user sees no message.
  if (notice.empty()) return false;
  services_.messages.Notice(notice, kErrorTitle, MessageIcon::Warning);
  return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (activeRun_ != nullptr) {
    // Ending now would leave a truncated output file the user takes for
    // whole: ask, and on Yes stop the run after its current line; the window
    // closes, as usual, once the files are complete.
    event->ignore();
    // On any answer but Yes the run goes on and the window stays open. On Yes it also stays for
    // now, since the event was ignored above.
    if (services_.messages.Question(kStopConversionQuestion, "", MessageIcon::Warning) == Answer::Yes) {
      closeAfterRun_ = true;
      activeRun_->RequestStop();
    }
    return;
  }
  // Otherwise never refused: the settings are written and the program ends,
  // taking every other window with it.
  closing_ = true;
  services_.editor.ProgramEnding();
  if (plotWindow_ != nullptr) plotWindow_->close();  // it has no parent to go with
  WriteConfigOnce();
  configWritten_ = true;  // a failed write was reported; the end must not retry
  event->accept();
  // Ends the event loop outright, so the program does not depend on every other window having
  // closed.
  QCoreApplication::quit();
}

}  // namespace zomerak
