// Zomerak_form, the main window: the five menus through which every other
// window is reached, the status bar and the product picture. Closing it, by
// any means, writes the configuration file and ends the program; during a
// file conversion it first asks whether to stop the conversion.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <optional>

#include "conversion/config_location.h"
#include "conversion/store.h"
#include "datafiles/run_points.h"
#include "ui/process_command.h"
#include "ui/manual_form.h"
#include "ui/plot_window.h"
#include "ui/services.h"
#include "ui/settings_forms.h"

class QAction;
class QLabel;
class QMenu;

namespace zomerak {

// The menu groups and the item indices their handlers receive.
enum class MenuGroup { File, Edit, Calc, Set, Help };

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // A window that knows no more of the configuration than the store's path
  // (ConfigPath): the Settings menu has no "Restore &Shipped
  // Configuration...".
  MainWindow(Store& store, UiServices& services, QWidget* parent = nullptr);
  // A window of the configuration LocateConfig found (as start-up left it):
  // an installed program's Settings menu offers to start again from the
  // shipped configuration; a portable one has no shipped file apart from the
  // one it writes, so the item is left out.
  MainWindow(Store& store, UiServices& services, const ConfigLocation& where, QWidget* parent = nullptr);

  // The item of group whose index is index, or null.
  QAction* menuItem(MenuGroup group, int index) const;
  QMenu* menu(MenuGroup group) const;

  // Runs a menu group's click handler for item index.
  void MenuClick(MenuGroup group, int index);

  // Writes the configuration file unless it was written already in this
  // run; the session's end calls it too. Entries another program changed in
  // the file since start-up are kept; one changed both there and here is
  // asked about (WriteConfig). True when the file was written now or before.
  bool WriteConfigOnce();

  // Start-up, once the window shows: numbers of the tables that the file
  // holds damaged (NaN, infinite) are set to 0 and a notice names each
  // entry and field (MendDamagedFields). True when there were any.
  bool MendDamagedEntries();

  // The configuration file read at start (or by the last restore) and the
  // one every write goes to, full paths; the same file unless an installed
  // program started from the shipped one.
  std::string configReadPath() const;
  std::string configWritePath() const;

  // "Restore &Shipped Configuration...": asks (RestoreShippedQuestion), then
  // closes the Manual Input and settings windows, sets the user's copy aside
  // and reads the shipped file into the store (StartFromShipped); the next
  // write, at the latest when the window closes, makes a fresh copy from it.
  // True when the store was read again. Only for an installed program.
  bool RestoreShippedConfig();

  // Closes the window for a termination signal (the session's end, a
  // service manager): as the close control does, but without asking; a file
  // conversion in progress is stopped after its current line and the window
  // closes once its files are complete. Nothing while the window is already
  // closing.
  void CloseWithoutAsking();

  ManualForm* manualForm() const { return manualForm_; }
  PrecisionForm* precisionForm() const { return precisionForm_; }
  MetricUnitsForm* metricUnitsForm() const { return metricUnitsForm_; }

  // The states the status bar's last two panels show.
  bool capsLockOn() const { return capsLock_; }
  bool insertOn() const { return insert_; }

  // The points of the last file run, for "Show &Points"; a run fills them.
  RunPoints& lastRunPoints() { return processCommand_.lastRunPoints(); }
  // Turns "Show &Points" on when the last run left points, off otherwise.
  void UpdateShowPoints();
  // Brings the plot of the last run's points to the front, active, in the
  // one plot window: the open one while it shows this run, else a new one in
  // its place (nothing when there are no points). The plot has no parent, so
  // the run's summary, modal to this window, does not block it.
  void ShowPoints();
  PlotWindow* plotWindow() const { return plotWindow_; }
  ~MainWindow() override;

  // True while a file conversion runs.
  bool conversionRunning() const { return activeRun_ != nullptr; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void BuildMenus();
  void BuildStatusBar();
  void UpdateClock();
  void UpdateKeyPanels();
  void EditDataFile(std::int16_t fileType);
  void ShowHelp(HelpRequest request);
  void ShowManualInput();
  void ShowPrecision();
  void ShowMetricUnits();
  void ConvertDataFile(int index);
  void SetRunning(bool running);

  Store& store_;
  UiServices& services_;
  std::array<QMenu*, 5> menus_{};
  std::array<QLabel*, 5> panels_{};
  bool capsLock_ = false;
  bool insert_ = true;  // the keyboard starts in insert mode
  bool configWritten_ = false;
  bool closing_ = false;  // the close handler is writing the configuration
  // Where the configuration is, when start-up gave it.
  std::optional<ConfigLocation> location_;
  QPointer<ManualForm> manualForm_;
  QPointer<PrecisionForm> precisionForm_;
  QPointer<MetricUnitsForm> metricUnitsForm_;
  // The spheroid editor's entry: 0 until the first opening, then the last
  // entry shown, for the rest of the run.
  std::int16_t spheroidEditIndex_ = 0;
  // The pending-events hook of the conversion in progress (null when none
  // runs), through which closing the window stops the run; and whether the
  // window closes once the run has ended.
  class StoppableEvents* activeRun_ = nullptr;
  bool closeAfterRun_ = false;
  // The Process command, which keeps the points of its last run.
  ProcessCommand processCommand_;
  // The plot window, and the run (ProcessCommand::runsStarted) it shows.
  QPointer<PlotWindow> plotWindow_;
  std::uint64_t plotRun_ = 0;
};

// The Process menu's item that opens the plot of the last run's points.
inline constexpr int kShowPointsItem = kMixedFileFormatItem + 2;
// Edit_menu's items that open a data file of each type, from this one on in
// the order of the table of file types.
inline constexpr int kEditFirstDataFileItem = 4;
// Set_menu's item that starts again from the shipped configuration (an
// installed program's only), after a separator.
inline constexpr int kRestoreShippedItem = 4;

// The question asked when the main window is closed during a conversion.
inline constexpr const char* kStopConversionQuestion =
    "A file conversion is running.\r\rStop the conversion and close Zomerak?";

// The folder of the help pages for a program folder.
std::string HelpFolder(const Store& store);

}  // namespace zomerak
