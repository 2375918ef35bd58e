// The main window's Edit and Process items reach the definition editors and
// the file conversion: the edits land in the master tables, a conversion runs
// with the menus and the other dialogs off, its outcome is told in the status
// bar, and closing the main window during a run asks whether to stop it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QFileInfo>
#include <fstream>
#include <functional>
#include <sstream>

#include "ui/main_window.h"
#include "modal_script.h"
#include "named_controls.h"
#include "ui_fixtures.h"

namespace zomerak::testing {
namespace {

// Looks at the main window each time the engine lets the user interface
// have its turn.
class WatchingEvents : public PendingEvents {
 public:
  RunRequest Process() override {
    ++calls;
    menusEnabled = window != nullptr && window->menuBar()->isEnabled();
    manualInputEnabled = window != nullptr && window->manualForm() != nullptr && window->manualForm()->isEnabled();
    if (onTurn) onTurn(calls);
    return RunRequest::Continue;
  }
  MainWindow* window = nullptr;
  int calls = 0;
  bool menusEnabled = true;
  bool manualInputEnabled = true;
  std::function<void(int)> onTurn;
};

struct Window {
  Store store = SurveyStore();
  TestServices services;
  WatchingEvents events;
  UiServices all{services.messages, services.busy,   services.chooser, services.help,
                 services.editor,   events,          services.beeper,  services.screen};
  MainWindow window{store, all};
  ModalScript script;
  Window() {
    store.AppFolder = "/opt/zomerak";
    events.window = &window;
  }
};

// A text data file of the given number of points, and the answers that
// convert it into another text data file from the Process menu.
struct LongConversion {
  std::string in, out;
};
LongConversion ScriptLongConversion(Window& w, const QTemporaryDir& dir, int points) {
  LongConversion c{dir.path().toStdString() + "/long.txt", dir.path().toStdString() + "/long.out.txt"};
  {
    std::ofstream file(c.in, std::ios::binary);
    for (int i = 0; i < points; ++i) file << "P" << i << ", -31.5730, 115.5000, 1.5\r\n";
  }
  w.services.chooser.answers.push_back(c.in);
  w.services.chooser.answers.push_back(c.out);
  w.script.Then("File_Conv_Form", [](QDialog& d) {
    QTest::mouseClick(Child<QPushButton>(d, "Command1(0)"), Qt::LeftButton);
  });
  w.script.Then("Conv_Pts_Form", [](QDialog& d) {
    QTest::mouseClick(Child<QPushButton>(d, "Command1(0)"), Qt::LeftButton);
  });
  return c;
}

TEST(MenuHookup, SpheroidEditorOpensOnTheFirstEntryThenOnTheLastOneShown) {
  Window w;
  int firstShown = -1;
  w.script.Then("Sph_param_form", [&](QDialog& d) {
    auto* list = Child<QComboBox>(d, "sph_sel_list");
    firstShown = list->currentIndex();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);  // entry 3
    auto* axis = Child<QLineEdit>(d, "Text1(1)");
    axis->selectAll();
    QTest::keyClicks(axis, "6378249.145");
    QTest::mouseClick(Child<QPushButton>(d, "Ok_button"), Qt::LeftButton);
  });
  w.window.menuItem(MenuGroup::Edit, 1)->trigger();
  EXPECT_EQ(firstShown, 0);
  EXPECT_EQ(w.store.Spheroids[2].semiMajorAxis, 6378249.145);
  int secondShown = -1;
  w.script.Then("Sph_param_form", [&](QDialog& d) {
    secondShown = Child<QComboBox>(d, "sph_sel_list")->currentIndex();
    QTest::mouseClick(Child<QPushButton>(d, "canc_button"), Qt::LeftButton);
  });
  w.window.menuItem(MenuGroup::Edit, 1)->trigger();
  EXPECT_EQ(secondShown, 2);
  EXPECT_TRUE(w.script.done());
}

TEST(MenuHookup, MapSystemEditorChangesReachTheNextConversionsParameters) {
  Window w;
  w.script.Then("map_param_form", [](QDialog& d) {
    auto* name = Child<QComboBox>(d, "map_sel_list");
    name->setFocus();
    QTest::keyClick(name->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name->lineEdit(), "UTM zones (WGS 84)");
    QTest::mouseClick(Child<QPushButton>(d, "Command1(0)"), Qt::LeftButton);
  });
  w.window.menuItem(MenuGroup::Edit, 2)->trigger();
  EXPECT_EQ(TrimmedText(w.store.MapSystems[0].name), "UTM zones (WGS 84)");
  // The parameters dialog of a conversion lists the new name.
  std::string listed;
  w.services.chooser.answers.push_back("/nowhere/a.PTS");
  w.script.Then("Conv_Pts_Form", [&](QDialog& d) {
    listed = Child<QComboBox>(d, "MapList(0)")->itemText(0).toStdString();
    QTest::mouseClick(Child<QPushButton>(d, "Command1(1)"), Qt::LeftButton);
  });
  w.window.menuItem(MenuGroup::Calc, 3)->trigger();
  EXPECT_EQ(listed, "UTM zones (WGS 84)                  ");
  EXPECT_TRUE(w.window.statusBar()->currentMessage().isEmpty());  // cancelled: nothing said
}

TEST(MenuHookup, ConversionRunsWithTheMenusOffAndTellsItsOutcome) {
  Window w;
  QTemporaryDir dir;
  const std::string out = ScriptLongConversion(w, dir, 250).out;
  w.window.menuItem(MenuGroup::Calc, 1)->trigger();  // Manual Input stays open beside the run
  ASSERT_NE(w.window.manualForm(), nullptr);
  w.window.menuItem(MenuGroup::Calc, 5)->trigger();
  EXPECT_TRUE(w.script.done());
  ASSERT_GE(w.events.calls, 2);  // 250 lines: the user interface had its turn twice
  EXPECT_FALSE(w.events.menusEnabled);
  EXPECT_FALSE(w.events.manualInputEnabled);
  EXPECT_TRUE(w.window.menuBar()->isEnabled());
  EXPECT_TRUE(w.window.manualForm()->isEnabled());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(w.window.statusBar()->currentMessage().toStdString(),
            "250 points written, 0 unsolved, to " + out);
  // The run's points reach the main window's plot ("Show Points").
  EXPECT_EQ(w.window.lastRunPoints().points().size(), 250u);
  EXPECT_TRUE(w.window.menuItem(MenuGroup::Calc, kShowPointsItem)->isEnabled());
}

// Closing the main window while a conversion runs: the program used to end at
// once and leave a truncated output file that the user took for whole.
TEST(MenuHookup, ClosingTheMainWindowDuringAConversionAsksWhetherToStop) {
  for (Answer answer : {Answer::Yes, Answer::No}) {
    Window w;
    QTemporaryDir dir;
    w.store.AppFolder = dir.path().toStdString();
    const std::string out = ScriptLongConversion(w, dir, 1000).out;
    w.services.messages.answers.push_back(answer);
    w.window.show();
    w.events.onTurn = [&](int turn) {
      if (turn == 1) w.window.close();  // the user clicks the close control
    };
    w.window.menuItem(MenuGroup::Calc, 5)->trigger();

    int questions = 0;
    for (const auto& m : w.services.messages.log) {
      if (m.kind == RecordedMessage::Question && m.text == kStopConversionQuestion) ++questions;
    }
    EXPECT_EQ(questions, 1);
    std::ifstream written(out, std::ios::binary);
    std::stringstream text;
    text << written.rdbuf();
    const std::string s = text.str();
    const std::size_t lines = static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
    EXPECT_TRUE(s.empty() || s.back() == '\n');  // whole lines only
    if (answer == Answer::Yes) {
      // Stopped after the line in progress, files closed, then closed as
      // usual: the configuration is written.
      EXPECT_GT(lines, 0u);
      EXPECT_LT(lines, 1000u);
      EXPECT_FALSE(w.window.isVisible());
      EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(w.store.AppFolder + "/ZOMERAK.CFG")));
    } else {
      EXPECT_EQ(lines, 1000u);
      EXPECT_TRUE(w.window.isVisible());
      EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(w.store.AppFolder + "/ZOMERAK.CFG")));
    }
  }
}

// A termination signal (the session's end) during a conversion: nobody is
// there to answer, so the run stops after its line without a question, and
// the window closes and writes once the files are complete.
TEST(MenuHookup, ClosingWithoutAskingDuringAConversionStopsItAndThenCloses) {
  Window w;
  QTemporaryDir dir;
  w.store.AppFolder = dir.path().toStdString();
  const std::string out = ScriptLongConversion(w, dir, 1000).out;
  w.window.show();
  w.events.onTurn = [&](int turn) {
    if (turn == 1) w.window.CloseWithoutAsking();
  };
  w.window.menuItem(MenuGroup::Calc, 5)->trigger();
  EXPECT_EQ(w.services.messages.Count(RecordedMessage::Question), 0);
  std::ifstream written(out, std::ios::binary);
  std::stringstream text;
  text << written.rdbuf();
  const std::string s = text.str();
  const auto lines = static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
  EXPECT_TRUE(s.empty() || s.back() == '\n');  // whole lines only
  EXPECT_GT(lines, 0u);
  EXPECT_LT(lines, 1000u);
  EXPECT_FALSE(w.window.isVisible());
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(w.store.AppFolder + "/ZOMERAK.CFG")));
}

}  // namespace
}  // namespace zomerak::testing
