// Every way out of a dialog but its "&Ok": "&Cancel", the Escape key and the
// window's close control, one row per dialog and way. Each dialog is opened
// as the program opens it, edited the way a user would, left, and then held
// to what it promises for that way out.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <memory>

#include "core/map_system_setup.h"
#include "dialog_fixtures.h"
#include "ui/manual_form.h"
#include "ui/settings_forms.h"

namespace zomerak::testing {
namespace {

enum class Way {
  Cancel,        // a click on "&Cancel"
  Escape,        // Escape typed into a control of the dialog
  EscapeOnOk,    // Escape typed while "&Ok" has the focus
  CloseControl,  // the window's close control
};

// A dialog open with the user's edits made, ready to be left.
class EditedDialog {
 public:
  virtual ~EditedDialog() = default;
  virtual QDialog* dialog() const = 0;
  // The control Escape is typed into.
  virtual QWidget* escapeTarget() const = 0;
  virtual QPushButton* ok() const { return Child<QPushButton>(dialog(), kOkName); }
  virtual QPushButton* cancel() const { return Child<QPushButton>(dialog(), kCancelName); }
  // The checks of what the dialog promises once left by way.
  virtual void CheckPromise(Way way) = 0;
};

void Leave(const EditedDialog& d, Way way) {
  switch (way) {
    case Way::Cancel:
      QTest::mouseClick(d.cancel(), Qt::LeftButton);
      break;
    case Way::Escape:
      QTest::keyClick(d.escapeTarget(), Qt::Key_Escape);
      break;
    case Way::EscapeOnOk:
      d.ok()->setFocus();
      QTest::keyClick(d.ok(), Qt::Key_Escape);
      break;
    case Way::CloseControl:
      d.dialog()->close();
      break;
  }
}

// "Spheroid Parameters" on entry 3: renamed, the inverse flattening typed and
// left, a shift typed. Every way out leaves the master table as it was.
class SpheroidEdits : public EditedDialog {
 public:
  SpheroidEdits() {
    TypeInto(e_.form->selectionList(), "Renamed spheroid");
    TypeInto(e_.field(2), "300");
    e_.Leave(2);
    TypeInto(e_.field(5), "17");
  }
  QDialog* dialog() const override { return e_.form; }
  QWidget* escapeTarget() const override { return e_.field(5); }  // a number field
  QPushButton* ok() const override { return e_.form->okButton(); }
  QPushButton* cancel() const override { return e_.form->cancelButton(); }
  void CheckPromise(Way) override {
    EXPECT_FALSE(e_.form->isVisible());
    EXPECT_EQ(e_.form->result(), QDialog::Rejected);
    EXPECT_TRUE(SameBytes(e_.store.Spheroids, before_));
    // The next opening shows the old name in the list.
    e_.Open();
    EXPECT_EQ(e_.form->selectionList()->itemText(2).toStdString(), TextOf(before_[2].name));
    EXPECT_EQ(e_.field(2)->text().toStdString(), "297");
  }

 private:
  SpheroidEditor e_{3};
  const SpheroidTable before_ = e_.store.Spheroids;
};

// "Spheroid Parameters" with a number outside its field's limits typed and
// not left: no way out is held up by it or reports it.
class SpheroidOutsideLimits : public EditedDialog {
 public:
  SpheroidOutsideLimits() { TypeInto(e_.field(2), "12"); }
  QDialog* dialog() const override { return e_.form; }
  QWidget* escapeTarget() const override { return e_.field(2); }
  QPushButton* ok() const override { return e_.form->okButton(); }
  QPushButton* cancel() const override { return e_.form->cancelButton(); }
  void CheckPromise(Way) override {
    EXPECT_EQ(e_.limitMessages(), 0);
    EXPECT_FALSE(e_.form->isVisible());
    EXPECT_TRUE(SameBytes(e_.store.Spheroids, before_));
  }

 private:
  SpheroidEditor e_;
  const SpheroidTable before_ = e_.store.Spheroids;
};

// "Mapping System Definition" on entry 1 with the false northing typed.
// "&Cancel" and Escape ask whether to save (answered No here; the editors'
// tests answer Yes); the close control drops the edits without asking.
class MapSystemEdits : public EditedDialog {
 public:
  MapSystemEdits() {
    TypeInto(e_.field(5), "10000000");
    e_.messages.answers.push_back(Answer::No);
  }
  QDialog* dialog() const override { return e_.form; }
  QWidget* escapeTarget() const override { return e_.field(5); }
  void CheckPromise(Way way) override {
    EXPECT_EQ(e_.questions(), way == Way::CloseControl ? 0 : 1);
    EXPECT_FALSE(e_.form->isVisible());
    EXPECT_TRUE(SameBytes(e_.store.MapSystems, before_));
  }

 private:
  MapEditor e_{1};
  const MapSystemTable before_ = e_.store.MapSystems;
};

// "Conversion Parameters" with both systems, the unit and the heights
// changed: the conversion is abandoned (CancelFlag) and nothing is taken.
class ParameterEdits : public EditedDialog {
 public:
  ParameterEdits() {
    testing::RecordingMessages quiet;
    p_.store.FromSystem = PrepareMapSystem(p_.store.MapSystems[2], p_.store.Spheroids, quiet);
    p_.store.MetresPerUnit = 0.5;
    before_ = p_.store;
    p_.Open();
    ChooseDown(p_.mapList(0), 3);
    ChooseDown(p_.mapList(1), 1);
    ChooseDown(p_.unitList(0), 2);
    ClickMark(p_.heightButton(1));
  }
  QDialog* dialog() const override { return p_.form; }
  QWidget* escapeTarget() const override { return p_.mapList(0); }
  void CheckPromise(Way) override {
    EXPECT_FALSE(p_.form->isVisible());
    EXPECT_EQ(p_.store.CancelFlag, kTrue16);
    EXPECT_EQ(p_.store.FromSystemIndex, before_.FromSystemIndex);
    EXPECT_EQ(p_.store.ToSystemIndex, before_.ToSystemIndex);
    EXPECT_EQ(p_.store.MetresPerUnit, 0.5);
    EXPECT_EQ(p_.store.UnitsPerMetre, before_.UnitsPerMetre);
    EXPECT_EQ(p_.store.GeoidalHeights, kFalse16);
    EXPECT_TRUE(p_.store.FromSystem == before_.FromSystem);
    EXPECT_TRUE(p_.store.ToSystem == before_.ToSystem);
  }

 private:
  Parameters p_;
  Store before_;
};

// "Text Data File Format" with an output item marked: the conversion is
// abandoned, and the masks keep their last rebuild.
class FormatEdits : public EditedDialog {
 public:
  FormatEdits() {
    f_.store.CancelFlag = kTrue16;  // cleared on opening
    f_.Open();
    EXPECT_EQ(f_.store.CancelFlag, kFalse16);
    ClickMark(f_.outputCheck(2));
  }
  QDialog* dialog() const override { return f_.form; }
  QWidget* escapeTarget() const override { return f_.outputCheck(0); }
  void CheckPromise(Way) override {
    EXPECT_FALSE(f_.form->isVisible());
    EXPECT_EQ(f_.store.CancelFlag, kTrue16);
    EXPECT_EQ(f_.store.OutputFieldMask, 51 + 4);  // the last rebuild stays
  }

 private:
  Format f_{3, 3, 51, 51};
};

// "File Format Interchange" with other types marked: the types stay (the
// damaged input type 0 corrected on opening) and the conversion is abandoned.
class InterchangeEdits : public EditedDialog {
 public:
  InterchangeEdits() {
    x_.Open();
    ClickMark(x_.fromOption(5));
    ClickMark(x_.toOption(5));
  }
  QDialog* dialog() const override { return x_.form; }
  QWidget* escapeTarget() const override { return x_.toOption(5); }
  void CheckPromise(Way) override {
    EXPECT_FALSE(x_.form->isVisible());
    EXPECT_EQ(x_.store.InputFileType, 1);  // corrected on opening
    EXPECT_EQ(x_.store.OutputFileType, 4);
    EXPECT_EQ(x_.store.CancelFlag, kTrue16);
  }

 private:
  Interchange x_{0, 4};
};

// A dialog of its own store whose Escape goes to the dialog itself.
template <typename Form>
class OwnDialog : public EditedDialog {
 public:
  QDialog* dialog() const override { return f_.form; }
  QWidget* escapeTarget() const override { return f_.form; }

 protected:
  DialogFixture<Form> f_;
};

// "Precision Settings" with the length decimals moved to 0: nothing stored.
class PrecisionEdits : public OwnDialog<PrecisionForm> {
 public:
  PrecisionEdits() {
    f_.Show(f_.store);
    QTest::keyClick(Child<QScrollBar>(f_.form.data(), QStringLiteral("HScroll1")), Qt::Key_Home);
  }
  QPushButton* cancel() const override { return Child<QPushButton>(f_.form.data(), QStringLiteral("Command1(2)")); }
  void CheckPromise(Way) override {
    EXPECT_FALSE(f_.form->isVisible());
    EXPECT_EQ(f_.store.LengthDecimals, 3);
  }
};

// "Metric Conversion Units" with the Indian foot chosen: the choice is
// stored at once, the lengths only by "&Ok".
class MetricUnitsEdits : public OwnDialog<MetricUnitsForm> {
 public:
  MetricUnitsEdits() {
    f_.Show(f_.store);
    QTest::mouseClick(Child<QRadioButton>(f_.form.data(), QStringLiteral("Option1(3)")), Qt::LeftButton);
  }
  void CheckPromise(Way) override {
    EXPECT_EQ(f_.store.FootDefinition, 3);
    EXPECT_EQ(f_.store.FootLength, 0.3048);
  }
};

// "Manual Input": Escape answers "&Quit".
class ManualInputOpen : public OwnDialog<ManualForm> {
 public:
  ManualInputOpen() { f_.Show(f_.store, f_.services.all); }
  void CheckPromise(Way) override { EXPECT_FALSE(f_.form->isVisible()); }
};

template <typename D>
std::unique_ptr<EditedDialog> Open() {
  return std::make_unique<D>();
}

struct LeavingCase {
  const char* source;
  std::unique_ptr<EditedDialog> (*open)();
  Way way;
};

const LeavingCase kLeaving[] = {
    {"Spheroid Parameters, Cancel clicked", Open<SpheroidEdits>, Way::Cancel},
    {"Spheroid Parameters, Escape in a number field", Open<SpheroidEdits>, Way::Escape},
    {"Spheroid Parameters, Escape on the Ok button", Open<SpheroidEdits>, Way::EscapeOnOk},
    {"Spheroid Parameters, the close control", Open<SpheroidEdits>, Way::CloseControl},
    {"Spheroid Parameters, Cancel is never held up by a value outside its limits", Open<SpheroidOutsideLimits>,
     Way::Cancel},
    {"Spheroid Parameters, nor is Escape in that field", Open<SpheroidOutsideLimits>, Way::Escape},
    {"Spheroid Parameters, nor is the close control", Open<SpheroidOutsideLimits>, Way::CloseControl},
    {"Mapping System Definition, Cancel answered No", Open<MapSystemEdits>, Way::Cancel},
    {"Mapping System Definition, Escape answered No", Open<MapSystemEdits>, Way::Escape},
    {"Mapping System Definition, the close control asks nothing", Open<MapSystemEdits>, Way::CloseControl},
    {"Conversion Parameters, Cancel", Open<ParameterEdits>, Way::Cancel},
    {"Conversion Parameters, the close control", Open<ParameterEdits>, Way::CloseControl},
    {"Conversion Parameters, Escape", Open<ParameterEdits>, Way::Escape},
    {"Text Data File Format, Cancel", Open<FormatEdits>, Way::Cancel},
    {"Text Data File Format, Escape", Open<FormatEdits>, Way::Escape},
    {"Text Data File Format, the close control", Open<FormatEdits>, Way::CloseControl},
    {"File Format Interchange, Cancel", Open<InterchangeEdits>, Way::Cancel},
    {"File Format Interchange, Escape", Open<InterchangeEdits>, Way::Escape},
    {"File Format Interchange, the close control", Open<InterchangeEdits>, Way::CloseControl},
    {"Precision Settings, Cancel", Open<PrecisionEdits>, Way::Cancel},
    {"Precision Settings, Escape", Open<PrecisionEdits>, Way::Escape},
    {"Metric Conversion Units, the close control keeps the old lengths but the new choice",
     Open<MetricUnitsEdits>, Way::CloseControl},
    {"Manual Input, Escape answers Quit and closes the dialog", Open<ManualInputOpen>, Way::Escape},
};

TEST(LeavingADialog, EveryWayOutButOkKeepsWhatTheDialogPromises) {
  for (const LeavingCase& c : kLeaving) {
    SCOPED_TRACE(c.source);
    const std::unique_ptr<EditedDialog> d = c.open();
    Leave(*d, c.way);
    d->CheckPromise(c.way);
  }
}

}  // namespace
}  // namespace zomerak::testing
