// The main window: its menus' captions and names, the Edit menu's file
// chooser, help, and the status bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "named_controls.h"
#include "ui/main_window.h"
#include "ui_fixtures.h"

namespace zomerak::testing {
namespace {

// Triggers the main window's menu items and checks the resulting actions, the Store's fields and
// the requests recorded by TestServices. Two tables hold the expected values: kItems describes the
// menus position by position, and kEditItems what the file chooser is offered. Most tests start
// from a new Fixture, which ties one window to its own store and services. Store fields and
// chooser answers have to be set before the item that uses them is triggered.
struct MenuCase {
  MenuGroup group;
  int index;
  const char* caption;
};

// The menus as the program's menu table gives them.
const MenuCase kItems[] = {
    {MenuGroup::File, 1, "&Notepad Editor"},      {MenuGroup::File, 2, "-"},
    {MenuGroup::File, 3, "E&xit"},                {MenuGroup::Edit, 1, "&Spheroid Definitions"},
    {MenuGroup::Edit, 2, "&Map System Definitions"}, {MenuGroup::Edit, 3, "-"},
    {MenuGroup::Edit, 4, "&Varnoth Points File"}, {MenuGroup::Edit, 5, "Selva&n Coast File"},
    {MenuGroup::Edit, 6, "&Text Data File"},      {MenuGroup::Edit, 7, "&UKOOA P1/90 File"},
    {MenuGroup::Edit, 8, "Varnoth &Field File"},  {MenuGroup::Edit, 9, "&X Y Z Points File"},
    {MenuGroup::Calc, 1, "&Manual Input"},        {MenuGroup::Calc, 2, "-"},
    {MenuGroup::Calc, 3, "&Varnoth Points File"}, {MenuGroup::Calc, 4, "Selva&n Coast File"},
    {MenuGroup::Calc, 5, "&Text Data File"},      {MenuGroup::Calc, 6, "&UKOOA P1/90 File"},
    {MenuGroup::Calc, 7, "Varnoth &Field File"},  {MenuGroup::Calc, 8, "&X Y Z Points File"},
    {MenuGroup::Calc, 9, "-"},                    {MenuGroup::Calc, 10, "&Mixed File Format"},
    {MenuGroup::Calc, 11, "-"},                   {MenuGroup::Calc, 12, "Show &Points"},
    {MenuGroup::Set, 1, "&Precision"},            {MenuGroup::Set, 2, "&Metric Converion Units"},
    {MenuGroup::Help, 1, "&Index"},               {MenuGroup::Help, 2, "&Using Help"},
    {MenuGroup::Help, 3, "-"},                    {MenuGroup::Help, 4, "&About"},
};

// The member order matters: window is built from store and services, so they must be constructed
// before it and destroyed after it.
struct Fixture {
  Store store = SurveyStore();
  TestServices services;
  MainWindow window{store, services.all};
  // This runs after the window is built, so the tests that expect this folder rely on the window
  // reading AppFolder when an item is triggered, not at construction.
  Fixture() { store.AppFolder = "/opt/zomerak"; }
  // The status bar's panels, Panel1 to Panel5.
  QLabel* panel(int number) { return Child<QLabel>(window, QStringLiteral("Panel%1").arg(number)); }
};

TEST(MainWindow, MenuBarHoldsFiveMenusWithTheirCaptionsInOrder) {
  Fixture f;
  const QList<QAction*> menus = f.window.menuBar()->actions();
  // Captions and object names are separate: the menu shown as "&Process" is named "MCalc".
  const char* const captions[] = {"&File", "&Edit", "&Process", "&Settings", "&Help"};
  const char* const names[] = {"MFile", "MEdit", "MCalc", "MSet", "MHelp"};
  ASSERT_EQ(menus.size(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(menus[i]->text().toStdString(), captions[i]);
    EXPECT_EQ(menus[i]->menu()->objectName().toStdString(), names[i]);
  }
  EXPECT_EQ(f.window.windowTitle().toStdString(), "Zomerak");
  EXPECT_EQ(f.window.objectName().toStdString(), "Zomerak_form");
}

TEST(MainWindow, EveryMenuItemHasItsCaptionInItsPlace) {
  Fixture f;
  for (const MenuCase& c : kItems) {
    SCOPED_TRACE(std::string(c.caption) + " at " + std::to_string(c.index));
    QAction* item = f.window.menuItem(c.group, c.index);
    ASSERT_NE(item, nullptr);
    const QList<QAction*> shown = f.window.menu(c.group)->actions();
    // Stops the test before shown[c.index - 1] could read past the end of a short menu.
    ASSERT_GE(shown.size(), c.index);
    // Positions in the table count from 1 and the action list from 0: Edit item 4, "&Varnoth
    // Points File", must be shown[3]. Comparing pointers proves that the lookup by number and the
    // visible order agree.
    EXPECT_EQ(shown[c.index - 1], item);
    EXPECT_EQ(item->isSeparator(), std::string_view(c.caption) == "-");
    if (!item->isSeparator()) {
      EXPECT_EQ(item->text().toStdString(), c.caption);
    } else {
      // Fault fixed: a separator with text was drawn as a stray "-".
      EXPECT_TRUE(item->text().isEmpty());
    }
  }
  // The loop above would miss extra items at the end of a menu, so the sizes must match too. Each
  // comparison adds 0 or 1 to count, giving for example 3 for File and 12 for Calc.
  for (MenuGroup g : {MenuGroup::File, MenuGroup::Edit, MenuGroup::Calc, MenuGroup::Set, MenuGroup::Help}) {
    int count = 0;
    for (const MenuCase& c : kItems) count += c.group == g;
    EXPECT_EQ(f.window.menu(g)->actions().size(), count);
  }
}

// One data-file item of the Edit menu: source labels the row in a failure, index is the item's
// place counted from 1, and the other two are the description and pattern of the first filter
// offered.
struct EditCase {
  const char* source;
  int index;
  const char* firstFilter;
  const char* pattern;
};

const EditCase kEditItems[] = {
    {"Varnoth points file", 4, "Varnoth Points File (*.PTS)", "*.PTS"},
    {"coast file: the type's filter and *.CST", 5, "Selvan Coast File (*.CST)", "*.CST"},
    {"text data file", 6, "Text File (*.TXT)", "*.TXT"},
    {"UKOOA", 7, "UKOOA Data File (*.UKO)", "*.UKO"},
    {"field file", 8, "Varnoth Field File (*.FLD)", "*.FLD"},
    {"XYZ points file shares .PTS with the points file", 9, "XYZ Points File (*.PTS)", "*.PTS"},
};

TEST(MainWindow, EditDataFileItemsOfferTheTypeAndAnyFileFromTheProgramFolder) {
  for (const EditCase& c : kEditItems) {
    SCOPED_TRACE(c.source);
    // A new fixture per row keeps the recorded choices at one and undoes the InputFolder and
    // FileExtension left by the row before.
    Fixture f;
    // A folder of blanks counts as none: the chooser starts in AppFolder, and that folder is
    // stored back into InputFolder.
    f.store.InputFolder = "   ";
    // No answer is queued for the chooser, so this choice ends as a cancelled one.
    f.window.menuItem(MenuGroup::Edit, c.index)->trigger();
    ASSERT_EQ(f.services.chooser.opened.size(), 1u);
    const FileChoice& choice = f.services.chooser.opened[0];
    EXPECT_EQ(choice.title, "File to Edit");
    EXPECT_EQ(choice.startFolder, "/opt/zomerak");
    ASSERT_EQ(choice.filters.size(), 2u);
    EXPECT_EQ(choice.filters[0].description, c.firstFilter);
    EXPECT_EQ(choice.filters[0].pattern, c.pattern);
    EXPECT_EQ(choice.filters[1].description, "Any File (*.*)");
    EXPECT_EQ(choice.filters[1].pattern, "*.*");
    EXPECT_EQ(choice.initialName, c.pattern);
    EXPECT_TRUE(choice.hideReadOnly);
    EXPECT_EQ(f.store.InputFolder, "/opt/zomerak");
    // Dropping the asterisk turns "*.PTS" into ".PTS", the form the store keeps, dot included. It
    // is set even though the choice was cancelled.
    EXPECT_EQ(f.store.FileExtension, std::string(c.pattern).substr(1));
    // Cancelled: flag set, nothing opened, no message.
    EXPECT_EQ(f.store.CancelFlag, kTrue16);
    EXPECT_TRUE(f.services.editor.edited.empty());
    EXPECT_TRUE(f.services.messages.log.empty());
  }
}

TEST(MainWindow, ChosenDataFileOpensInTheEditorAndLeavesTheFolderAlone) {
  Fixture f;
  f.store.InputFolder = "/data/jobs";
  // The answer lies outside InputFolder, to show that choosing a file elsewhere does not move the
  // stored folder. Its space must reach the editor unchanged.
  f.services.chooser.answers.push_back("/data/other/coast line.CST");
  f.window.menuItem(MenuGroup::Edit, 5)->trigger();
  ASSERT_EQ(f.services.chooser.opened.size(), 1u);
  EXPECT_EQ(f.services.chooser.opened[0].startFolder, "/data/jobs");
  ASSERT_EQ(f.services.editor.edited.size(), 1u);
  EXPECT_EQ(f.services.editor.edited[0], "/data/other/coast line.CST");
  EXPECT_EQ(f.store.CancelFlag, kFalse16);
  EXPECT_EQ(f.store.InputFolder, "/data/jobs");
}

TEST(MainWindow, NotepadEditorStartsTheEditorWithoutAFile) {
  Fixture f;
  f.window.menuItem(MenuGroup::File, 1)->trigger();
  ASSERT_EQ(f.services.editor.edited.size(), 1u);
  // An empty path is how a start without a file is recorded.
  EXPECT_TRUE(f.services.editor.edited[0].empty());
}

TEST(MainWindow, HelpItemsAskForContentsAndForUsingHelpInTheProgramFolder) {
  Fixture f;
  f.window.menuItem(MenuGroup::Help, 1)->trigger();
  f.window.menuItem(MenuGroup::Help, 2)->trigger();
  ASSERT_EQ(f.services.help.requests.size(), 2u);
  // The help folder is AppFolder with "/help" added.
  EXPECT_EQ(f.services.help.requests[0].first, "/opt/zomerak/help");
  EXPECT_EQ(f.services.help.requests[0].second, HelpRequest::ContentsAndIndex);
  EXPECT_EQ(f.services.help.requests[1].second, HelpRequest::UsingHelp);
}

TEST(MainWindow, HelpKeyOpensTheContentsFromAnotherWindow) {
  Fixture f;
  f.window.show();
  // The precision dialog serves as the other window; F1 is sent to it and not to the main window.
  f.window.menuItem(MenuGroup::Set, 1)->trigger();
  QWidget* dialog = f.window.precisionForm();
  ASSERT_NE(dialog, nullptr);
  QApplication::setActiveWindow(dialog);
  QTest::keyClick(dialog, Qt::Key_F1);
  ASSERT_EQ(f.services.help.requests.size(), 1u);
  EXPECT_EQ(f.services.help.requests[0].second, HelpRequest::ContentsAndIndex);
}

TEST(MainWindow, SettingsDialogsOpenWithoutBlockingAndOnlyOnce) {
  Fixture f;
  f.window.menuItem(MenuGroup::Set, 1)->trigger();
  // The second trigger comes while the first dialog exists and must not create another, which the
  // count of PrecisionForm children below confirms.
  f.window.menuItem(MenuGroup::Set, 1)->trigger();
  f.window.menuItem(MenuGroup::Set, 2)->trigger();
  ASSERT_NE(f.window.precisionForm(), nullptr);
  ASSERT_NE(f.window.metricUnitsForm(), nullptr);
  EXPECT_FALSE(f.window.precisionForm()->isModal());
  EXPECT_FALSE(f.window.metricUnitsForm()->isModal());
  EXPECT_EQ(f.window.findChildren<PrecisionForm*>().size(), 1);
}

TEST(MainWindow, StatusBarShowsProductAndFollowsCapsLockAndInsert) {
  Fixture f;
  f.window.show();
  EXPECT_NE(f.panel(1)->text().toStdString().find("Zomerak"), std::string::npos);
  EXPECT_FALSE(f.panel(2)->text().isEmpty());
  EXPECT_FALSE(f.panel(3)->text().isEmpty());
  EXPECT_EQ(f.panel(4)->text().toStdString(), "CAPS");
  EXPECT_EQ(f.panel(5)->text().toStdString(), "INS");
  EXPECT_TRUE(f.panel(5)->isEnabled());
  EXPECT_FALSE(f.panel(4)->isEnabled());

  // The field has no parent and is a window of its own, so the panels must follow keys typed
  // outside the main window.
  QLineEdit field;
  field.show();
  QTest::keyClick(&field, Qt::Key_Insert);
  EXPECT_FALSE(f.panel(5)->isEnabled());
  QTest::keyClick(&field, Qt::Key_Insert);
  EXPECT_TRUE(f.panel(5)->isEnabled());
  QTest::keyClick(&field, Qt::Key_CapsLock);
  EXPECT_TRUE(f.panel(4)->isEnabled());
  // A lower-case letter typed without Shift shows Caps Lock is off after all.
  QTest::keyClicks(&field, "a");
  EXPECT_FALSE(f.panel(4)->isEnabled());
  QTest::keyClick(&field, Qt::Key_A, Qt::NoModifier);
  // A capital typed without Shift implies that Caps Lock is on, so the panel lights again without
  // the Caps Lock key being pressed.
  QTest::keyClick(&field, 'B', Qt::NoModifier);
  EXPECT_TRUE(f.panel(4)->isEnabled());
}

TEST(MainWindow, PictureCarriesItsToolTipAndTheProductName) {
  Fixture f;
  auto* picture = f.window.findChild<QLabel*>("Picture1");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->toolTip().toStdString(), "Mapping the Earth");
  auto* name = f.window.findChild<QLabel*>("Label4(2)");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text().toStdString(), "Zomerak");
}

TEST(MainWindow, ExitWritesTheConfigurationOnce) {
  // Declared before the fixture, so the folder outlives the window that writes into it.
  ProgramFolder folder;
  Fixture f;
  // Must be set before Exit, since the configuration is written to the folder named here.
  f.store.AppFolder = folder.path();
  f.window.show();
  f.window.menuItem(MenuGroup::File, 3)->trigger();
  EXPECT_FALSE(f.window.isVisible());
  EXPECT_EQ(ReadBytes(folder.config()), EncodeConfig(f.store));
  // The session's end after the window closed writes nothing more.
  std::remove(folder.config().c_str());
  // The call reports success although it writes nothing: with the file removed first, a second
  // write would show up as an entry in the folder.
  EXPECT_TRUE(f.window.WriteConfigOnce());
  EXPECT_EQ(folder.entries(), 0);
}

}  // namespace
}  // namespace zomerak::testing
