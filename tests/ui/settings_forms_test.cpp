// The "Precision Settings" and "Metric Conversion Units" dialogs, driven by
// keys and clicks on their controls.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "named_controls.h"
#include "ui/settings_forms.h"
#include "ui_fixtures.h"

namespace zomerak::testing {
namespace {

// Works the two settings dialogs through their named controls and compares the Store behind them
// before and after each step. Precision and Units each hold a store and a form built on it, and
// delete the form first, while the store still exists. The two dialogs store at different times:
// the precision form keeps its changes to itself until Ok, while the units form writes the chosen
// definition at the click and the lengths on Ok. A form takes its values when it is built, so the
// store has to be set before that.
struct Precision {
  Store store = SurveyStore();
  QPointer<PrecisionForm> form;
  Precision() {
    form = new PrecisionForm(store);
    form->show();
  }
  // QPointer is null if the form is already gone, and deleting null does nothing.
  ~Precision() { delete form.data(); }
  // Bars count from 1 but their value labels from 0: HScroll1 goes with Label1(0), HScroll2 with
  // Label1(1).
  QScrollBar* bar(int i) const { return Child<QScrollBar>(form, QStringLiteral("HScroll%1").arg(i)); }
  std::string shown(int i) const {
    return Child<QLabel>(form, QStringLiteral("Label1(%1)").arg(i))->text().toStdString();
  }
  // Button 0 is Ok, 1 is Default and 2 is Cancel.
  void press(int i) const {
    QTest::mouseClick(Child<QPushButton>(form, QStringLiteral("Command1(%1)").arg(i)), Qt::LeftButton);
  }
};

TEST(PrecisionSettings, TextsOfTheDialog) {
  Precision p;
  EXPECT_EQ(p.form->windowTitle().toStdString(), "Precision Settings");
  EXPECT_EQ(p.form->objectName().toStdString(), "Dec_Pts_Form");
  // Only the captions are listed; Label1(0) and Label1(1) show the changing values.
  const char* const labels[][2] = {{"Label1(2)", "Decimal places for"},
                                   {"Label1(3)", "&Length Measurments"},
                                   {"Label1(4)", "Decimal places for"},
                                   {"Label1(5)", "&Seconds of Arc"}};
  for (const auto& l : labels) EXPECT_EQ(Child<QLabel>(p.form, l[0])->text().toStdString(), l[1]);
  const char* const buttons[] = {"&Ok", "&Default", "&Cancel"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Child<QPushButton>(p.form, QStringLiteral("Command1(%1)").arg(i))->text().toStdString(), buttons[i]);
  }
  EXPECT_EQ(p.bar(1)->minimum(), 0);
  EXPECT_EQ(p.bar(1)->maximum(), 8);
  EXPECT_EQ(p.bar(2)->maximum(), 8);
  EXPECT_FALSE(p.form->isModal());
}

TEST(PrecisionSettings, OpensWithTheCurrentValuesShown) {
  Store store = SurveyStore();
  // The two ends of the range, 0 and 8, are used, so a bar with narrower limits would show another
  // value.
  store.LengthDecimals = 0;
  store.SecondsDecimals = 8;
  PrecisionForm form(store);
  EXPECT_EQ(form.findChild<QScrollBar*>("HScroll1")->value(), 0);
  EXPECT_EQ(form.findChild<QLabel*>("Label1(0)")->text().toStdString(), "0");
  EXPECT_EQ(form.findChild<QScrollBar*>("HScroll2")->value(), 8);
  EXPECT_EQ(form.findChild<QLabel*>("Label1(1)")->text().toStdString(), "8");
}

TEST(PrecisionSettings, DefaultThenCancelLeavesTheSettingsAlone) {
  Precision p;
  p.store.LengthDecimals = 6;
  p.store.SecondsDecimals = 2;
  p.store.LengthFormat = "0.000000";
  // The fixture's form was built before the store was changed and still shows the old values, so a
  // new one takes its place.
  delete p.form.data();
  p.form = new PrecisionForm(p.store);
  p.form->show();
  p.press(1);  // "&Default"
  EXPECT_EQ(p.shown(0), "3");
  EXPECT_EQ(p.shown(1), "5");
  EXPECT_TRUE(p.form->isVisible());
  EXPECT_EQ(p.store.LengthDecimals, 6);  // nothing stored yet
  p.press(2);  // "&Cancel"
  EXPECT_FALSE(p.form->isVisible());
  EXPECT_EQ(p.store.LengthDecimals, 6);
  EXPECT_EQ(p.store.SecondsDecimals, 2);
  EXPECT_EQ(p.store.LengthFormat, "0.000000");
}

TEST(PrecisionSettings, ScrollBarToEightAndOkGivesEightDecimalPattern) {
  Precision p;
  QScrollBar* lengths = p.bar(1);
  lengths->setFocus();
  // Ten steps are more than the whole range from 0 to 8, so the bar ends at 8 wherever it started.
  for (int i = 0; i < 10; ++i) QTest::keyClick(lengths, Qt::Key_Right);  // stops at 8
  EXPECT_EQ(p.shown(0), "8");
  // One step to the left gives 4, so this bar opened at 5.
  QTest::keyClick(p.bar(2), Qt::Key_Left);
  EXPECT_EQ(p.shown(1), "4");
  p.press(0);  // "&Ok"
  EXPECT_EQ(p.store.LengthDecimals, 8);
  EXPECT_EQ(p.store.LengthFormat, "0.00000000");
  EXPECT_EQ(p.store.SecondsDecimals, 4);
  // The angle pattern has eight places although the seconds have 4 decimals; it is not the seconds
  // count alone.
  EXPECT_EQ(p.store.AngleFormat, "0.00000000");
  EXPECT_FALSE(p.form->isVisible());
}

TEST(PrecisionSettings, EnterAccepts) {
  Precision p;
  QTest::keyClick(p.bar(1), Qt::Key_Home);  // 0 decimals
  // The key goes to the form and not to a button, so it is the dialog's default button that
  // answers.
  QTest::keyClick(p.form, Qt::Key_Return);
  EXPECT_EQ(p.store.LengthDecimals, 0);
  // With 0 decimals the pattern loses its point as well.
  EXPECT_EQ(p.store.LengthFormat, "0");
}

// A row's place in kYards is also the FootDefinition value and the index of its Option1 button and
// Text1 field, so the rows cannot be reordered. The yards are compared as text because their
// number of digits differs, from 0.9144 to 0.9143992043.
struct YardCase {
  const char* definition;
  const char* shown;
};

// The yard of each definition as the dialog's table gives it.
const YardCase kYards[] = {
    {"International", "0.9144"}, {"Imperial", "0.91439841"}, {"Indian", "0.91439523"},
    {"American", "0.9144018"},   {"Malay", "0.9143992043"},
};

struct Units {
  Store store = SurveyStore();
  QPointer<MetricUnitsForm> form;
  explicit Units(std::int16_t foot = 0) {
    // This comes before the form is built, since the constructor reads the definition and may
    // correct it.
    store.FootDefinition = foot;
    form = new MetricUnitsForm(store);
    form->show();
  }
  ~Units() { delete form.data(); }
  QRadioButton* option(int i) const {
    return Child<QRadioButton>(form, QStringLiteral("Option1(%1)").arg(i));
  }
};

TEST(MetricUnits, YardFieldsShowTheFiveTextsWhateverIsChosen) {
  for (std::int16_t chosen = 0; chosen < 5; ++chosen) {
    SCOPED_TRACE(kYards[chosen].definition);
    Units u(chosen);
    EXPECT_EQ(u.form->windowTitle().toStdString(), "Metric Conversion Units");
    EXPECT_TRUE(u.option(chosen)->isChecked());
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(u.option(i)->text().toStdString(), kYards[i].definition);
      auto* yard = Child<QLineEdit>(u.form, QStringLiteral("Text1(%1)").arg(i));
      EXPECT_EQ(yard->text().toStdString(), kYards[i].shown);
      EXPECT_TRUE(yard->isReadOnly());
    }
  }
}

TEST(MetricUnits, ImperialAndOkMakesTheImperialFootCurrent) {
  Units u;
  QTest::mouseClick(u.option(1), Qt::LeftButton);
  EXPECT_EQ(u.store.FootDefinition, 1);  // stored at once
  EXPECT_EQ(u.store.FootLength, 0.3048);  // the lengths follow only on Ok
  QTest::mouseClick(Child<QPushButton>(u.form, "Command1(0)"), Qt::LeftButton);
  // The foot is a third of the yard: 0.91439841 / 3 = 0.30479947.
  EXPECT_EQ(u.store.FootLength, 0.30479947);
  EXPECT_EQ(u.store.YardLength, 0.91439841);
  // A chain is 66 feet, here about 20.1168. The comparison is exact, so the expected value is
  // written as the same product and not as a rounded number.
  EXPECT_EQ(u.store.ChainLength, 0.30479947 * 66);
  EXPECT_FALSE(u.form->isVisible());
}

TEST(MetricUnits, OutOfRangeDefinitionIsClampedWhenTheDialogOpens) {
  {
    // The corrected value goes back into the store without a click: -2 becomes 0, the first
    // definition, and 9 below becomes 4, the last. The block ends this dialog before the next one
    // opens.
    Units u(-2);
    EXPECT_EQ(u.store.FootDefinition, 0);
    EXPECT_TRUE(u.option(0)->isChecked());
  }
  {
    Units u(9);
    EXPECT_EQ(u.store.FootDefinition, 4);
    EXPECT_TRUE(u.option(4)->isChecked());
  }
}

}  // namespace
}  // namespace zomerak::testing
