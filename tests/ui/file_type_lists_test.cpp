// The desktop's lists of data-file types follow the table of file types:
// the Edit and Process menus and the File Format Interchange dialog show its
// rows in its order, and each entry acts on its own row's type.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "conversion/file_types.h"
#include "dialog_fixtures.h"
#include "named_controls.h"
#include "ui/main_window.h"
#include "ui_fixtures.h"
#include "widget_input.h"

namespace zomerak::testing {
namespace {

struct Window {
  Store store = SurveyStore();
  TestServices services;
  MainWindow window{store, services.all};
  Window() { store.AppFolder = "/opt/zomerak"; }
};

// The captions of a menu's actions from the one at position first on, up to
// the next separator.
std::vector<std::string> CaptionsFrom(const QMenu& menu, int first) {
  std::vector<std::string> captions;
  const QList<QAction*> actions = menu.actions();
  for (int i = first; i < actions.size() && !actions[i]->isSeparator(); ++i) {
    captions.push_back(actions[i]->text().toStdString());
  }
  return captions;
}

std::vector<std::string> MenuTexts() {
  std::vector<std::string> texts;
  for (const FileTypeText& type : FileTypeRows()) texts.emplace_back(type.menuText);
  return texts;
}

TEST(FileTypeLists, BothMenusListTheTableInItsOrder) {
  Window w;
  // Edit: two editors and a separator come first; Process: Manual Input and
  // a separator; each list of types ends at a separator or the menu's end.
  EXPECT_EQ(CaptionsFrom(*w.window.menu(MenuGroup::Edit), 3), MenuTexts());
  EXPECT_EQ(CaptionsFrom(*w.window.menu(MenuGroup::Calc), 2), MenuTexts());
  // The items keep the names the program finds them by.
  int i = 0;
  for (const FileTypeText& type : FileTypeRows()) {
    EXPECT_EQ(w.window.menuItem(MenuGroup::Edit, kEditFirstDataFileItem + i)->text().toStdString(), type.menuText);
    EXPECT_EQ(w.window.menuItem(MenuGroup::Calc, kFirstFileTypeItem + i)->text().toStdString(), type.menuText);
    ++i;
  }
  EXPECT_EQ(kLastFileTypeItem, kFirstFileTypeItem + i - 1);
  EXPECT_EQ(w.window.menuItem(MenuGroup::Calc, kMixedFileFormatItem)->text().toStdString(), "&Mixed File Format");
  EXPECT_EQ(w.window.menuItem(MenuGroup::Calc, kShowPointsItem)->text().toStdString(), "Show &Points");
}

TEST(FileTypeLists, EachEditItemChoosesAFileOfItsOwnRow) {
  int i = 0;
  for (const FileTypeText& type : FileTypeRows()) {
    SCOPED_TRACE(type.title);
    Window w;
    w.window.menuItem(MenuGroup::Edit, kEditFirstDataFileItem + i++)->trigger();
    ASSERT_EQ(w.services.chooser.opened.size(), 1u);
    const FileChoice& choice = w.services.chooser.opened[0];
    ASSERT_FALSE(choice.filters.empty());
    EXPECT_EQ(choice.filters[0].description,
              std::string(type.title) + " (*" + std::string(type.extension) + ")");
    EXPECT_EQ(w.store.FileExtension, type.extension);
  }
}

TEST(FileTypeLists, InterchangeDialogOffersTheTableInItsOrderOnBothSides) {
  int i = 0;
  for (const FileTypeText& type : FileTypeRows()) {
    SCOPED_TRACE(type.title);
    Interchange x(kPointsFile, kPointsFile);
    x.Open();
    for (const char* frame : {"Frame1(0)", "Frame1(1)"}) {
      const auto* group = Child<QGroupBox>(x.form.data(), QLatin1String(frame));
      ASSERT_NE(group, nullptr);
      ASSERT_EQ(group->layout()->count(), static_cast<int>(FileTypeRows().size()));
      const auto* option = qobject_cast<QRadioButton*>(group->layout()->itemAt(i)->widget());
      ASSERT_NE(option, nullptr);
      EXPECT_EQ(option->text().toStdString(), type.formatText);
    }
    // The option at the row's place gives the row's code.
    ClickMark(qobject_cast<QRadioButton*>(
        Child<QGroupBox>(x.form.data(), QStringLiteral("Frame1(0)"))->layout()->itemAt(i)->widget()));
    ClickMark(qobject_cast<QRadioButton*>(
        Child<QGroupBox>(x.form.data(), QStringLiteral("Frame1(1)"))->layout()->itemAt(i)->widget()));
    QTest::mouseClick(x.ok(), Qt::LeftButton);
    EXPECT_EQ(x.store.InputFileType, type.code);
    EXPECT_EQ(x.store.OutputFileType, type.code);
    ++i;
  }
}

}  // namespace
}  // namespace zomerak::testing
