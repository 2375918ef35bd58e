// The Manual Input dialog driven through its widgets: keys typed into its
// fields, clicks on its captions and buttons, choices in its lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "conversion/number_reader.h"
#include "core/angles.h"
#include "ui/manual_form.h"
#include "ui_fixtures.h"

namespace zomerak::testing {
namespace {

struct Dialog {
  Store store = SurveyStore();
  TestServices services;
  QPointer<ManualForm> form;

  explicit Dialog(int screenHeight = 1024, std::int16_t from = 1, std::int16_t to = 2) {
    services.screen.size = {1280, screenHeight};
    store.FromSystemIndex = from;
    store.ToSystemIndex = to;
    form = new ManualForm(store, services.all);
    form->show();
    QApplication::setActiveWindow(form);
  }
  ~Dialog() { delete form.data(); }

  QLineEdit* text(int i) const { return form->findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(i)); }
  QLabel* label(int i) const { return form->findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(i)); }
  QLabel* marker(int i) const { return form->findChild<QLabel*>(QStringLiteral("Label3(%1)").arg(i)); }
  QComboBox* list(const char* name) const { return form->findChild<QComboBox*>(name); }
  QPushButton* button(const char* name) const { return form->findChild<QPushButton*>(name); }
  QRadioButton* height(int i) const {
    return form->findChild<QRadioButton*>(QStringLiteral("GeoidHgt(%1)").arg(i));
  }

  // Replaces a field's text the way a user does: select all, type.
  void Type(int field, const char* typed) const {
    QLineEdit* t = text(field);
    t->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(t, Qt::Key_Backspace);
    QTest::keyClicks(t, typed);
  }
  void Calculate() const { QTest::mouseClick(button("CalcButn"), Qt::LeftButton); }
  int visibleMarker() const {
    int shown = 0;
    for (int m = 1; m <= 3; ++m) {
      if (marker(m)->isVisible()) shown = shown == 0 ? m : -1;
    }
    return shown;
  }
  std::string fromText(int i) const { return text(i)->text().toStdString(); }
  std::string toValue(int i) const { return label(i)->text().toStdString(); }
  double number(const std::string& s) const { return LeadingNumber(s); }
};

TEST(ManualForm, CaptionsAndNamesOfTheDialog) {
  Dialog d;
  EXPECT_EQ(d.form->objectName().toStdString(), "Manual_form");
  EXPECT_EQ(d.form->windowTitle().toStdString(), "Zomerak - Manual Input ");
  EXPECT_FALSE(d.form->isModal());
  const char* const from[] = {"&Latitude",     "L&ongitude",    "&Easting ",     "&Northing",
                              "&Height",       "Geocentric &X", "Geocentric &Y", "Geocentric &Z",
                              "Point Scale",   "Grid Conv",     "T&M Zone"};
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(d.label(i)->text().toStdString(), from[i]) << i;
  const char* const to[] = {"Latitude",     "Longitude",    "Easting ",    "Northing",
                            "Height",       "Geocentric X", "Geocentric Y", "Geocentric Z",
                            "Point Scale",  "Grid Conv",    "TM Zone"};
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(d.label(11 + i)->text().toStdString(), to[i]) << 11 + i;
  EXPECT_EQ(d.label(35)->text().toStdString(), "&From:");
  EXPECT_EQ(d.label(36)->text().toStdString(), "&To:");
  EXPECT_EQ(d.label(37)->text().toStdString(), "Length &Unit:");
  EXPECT_EQ(d.button("CalcButn")->text().toStdString(), "&Calculate");
  EXPECT_EQ(d.button("ExitButn")->text().toStdString(), "&Quit");
  EXPECT_EQ(d.height(0)->text().toStdString(), "&Spheroidal");
  EXPECT_EQ(d.height(1)->text().toStdString(), "&Geoidal");
  EXPECT_TRUE(d.height(0)->isChecked());
  EXPECT_EQ(d.form->findChild<QLabel*>("Label2")->text().toStdString(),
            "Angle format is DDD.MMSSssss, west longitudes are negative");
  EXPECT_NE(d.form->findChild<QWidget*>("Frame1(1)"), nullptr);
  EXPECT_NE(d.form->findChild<QWidget*>("Frame1(9)"), nullptr);
  EXPECT_NE(d.form->findChild<QWidget*>("Frame2"), nullptr);
  EXPECT_EQ(d.list("FromMapList")->count(), 30);
  EXPECT_EQ(d.list("UnitList")->count(), 4);
}

TEST(ManualForm, OpeningComputesTheFromSystemsOriginInBothSystems) {
  Dialog d;
  EXPECT_EQ(d.list("FromMapList")->currentIndex(), 0);
  EXPECT_EQ(d.list("ToMapList")->currentIndex(), 1);
  EXPECT_EQ(d.list("UnitList")->currentText().toStdString(), "Metres");
  // Origin of entry 1 (latitude 0, longitude 3 E, false easting 500000) at height 0.
  EXPECT_EQ(d.fromText(0), "0.000000000");
  EXPECT_EQ(d.fromText(1), "3.000000000");
  EXPECT_EQ(d.fromText(2), "500000.000");
  EXPECT_EQ(d.fromText(4), "0.000");
  EXPECT_EQ(d.fromText(8), "31");
  for (int i = 24; i <= 33; ++i) EXPECT_FALSE(d.label(i)->text().isEmpty()) << i;
  EXPECT_EQ(d.visibleMarker(), 1);
  EXPECT_EQ(d.store.FormReady, kTrue16);
  EXPECT_FALSE(d.services.busy.busy);
}

struct TypingCase {
  const char* source;
  int field;
  int marker;  // 0: the marker stays where it was (latitude-longitude)
};

const TypingCase kTyping[] = {
    {"latitude", 0, 1},   {"longitude", 1, 1},    {"easting", 2, 2},
    {"northing", 3, 2},   {"height does not move the marker", 4, 0},
    {"geocentric X", 5, 3}, {"geocentric Y", 6, 3}, {"geocentric Z", 7, 3},
    {"zone does not move the marker", 8, 0},
};

TEST(ManualForm, TypingIntoAFieldMovesTheMarkerToItsGroupWithoutComputing) {
  for (const TypingCase& c : kTyping) {
    SCOPED_TRACE(c.source);
    Dialog d;
    const int busyBefore = d.services.busy.changes;
    const std::string toLatitude = d.toValue(24);
    d.Type(c.field, "12");
    EXPECT_EQ(d.visibleMarker(), c.marker == 0 ? 1 : c.marker);
    EXPECT_EQ(d.form->inputMode(), c.marker == 0 ? 1 : c.marker);
    EXPECT_EQ(d.services.busy.changes, busyBefore);
    EXPECT_EQ(d.toValue(24), toLatitude);
  }
}

TEST(ManualForm, LeavingAFieldComputesFromItsGroup) {
  Dialog d;
  d.Type(0, "51.3");
  QTest::mouseClick(d.text(1), Qt::LeftButton);  // focus moves on: the field is left
  EXPECT_EQ(d.fromText(0), "51.300000000");
  // The TO latitude follows, a few seconds of arc away on the other datum.
  EXPECT_NEAR(DmsToDeg(d.number(d.toValue(24))), 51.5, 5.0 / 3600);
  // Geocentric input: each field left computes; X typed last puts the point
  // on the equator at longitude 0 on the spheroid.
  d.Type(6, "0");
  d.Type(7, "0");
  d.Type(5, "6378137");
  QTest::mouseClick(d.text(4), Qt::LeftButton);
  EXPECT_EQ(d.form->inputMode(), 3);
  EXPECT_EQ(d.fromText(0), "0.000000000");
  EXPECT_EQ(d.fromText(1), "0.000000000");
  EXPECT_EQ(d.fromText(4), "0.000");
}

TEST(ManualForm, ComputedTextsDoNotChangeTheInputMode) {
  Dialog d;
  d.Type(2, "510000");
  d.Calculate();
  EXPECT_EQ(d.form->inputMode(), 2);
  EXPECT_EQ(d.visibleMarker(), 2);
  EXPECT_EQ(d.fromText(2), "510000.000");
  EXPECT_GT(d.number(d.fromText(1)), 3.0);  // east of the central meridian
}

TEST(ManualForm, ClickingACaptionSelectsItsGroupAndComputes) {
  Dialog d;
  const int busyBefore = d.services.busy.changes;
  QTest::mouseClick(d.label(6), Qt::LeftButton);  // "Geocentric &Y"
  EXPECT_EQ(d.form->inputMode(), 3);
  EXPECT_EQ(d.visibleMarker(), 3);
  EXPECT_GT(d.services.busy.changes, busyBefore);
  QTest::mouseClick(d.label(3), Qt::LeftButton);  // "&Northing"
  EXPECT_EQ(d.form->inputMode(), 2);
  QTest::mouseClick(d.label(22), Qt::LeftButton);  // a value: the mode stays
  EXPECT_EQ(d.form->inputMode(), 2);
}

TEST(ManualForm, ChangingTheUnitReexpressesEveryLengthFromLatitudeAndLongitude) {
  Dialog d;
  d.Type(4, "100");
  d.Type(2, "510000");  // grid input selected; the unit change goes back to latitude-longitude
  d.Calculate();
  const double eastMetres = d.number(d.fromText(2));
  const double toEastMetres = d.number(d.toValue(26));
  QComboBox* units = d.list("UnitList");
  units->setFocus();
  QTest::keyClick(units, Qt::Key_Down);  // "Feet"
  ASSERT_EQ(units->currentText().toStdString(), "Feet");
  EXPECT_EQ(d.form->inputMode(), 1);
  EXPECT_EQ(d.visibleMarker(), 1);
  EXPECT_EQ(d.fromText(4), "328.084");  // 100 m in International feet
  EXPECT_NEAR(d.number(d.fromText(2)), eastMetres / 0.3048, 0.002);
  EXPECT_NEAR(d.number(d.toValue(26)), toEastMetres / 0.3048, 0.005);
  EXPECT_EQ(d.store.MetresPerUnit, 0.3048);
}

TEST(ManualForm, WestLongitudesStayNegativeUntilAnEastOneIsTyped) {
  Dialog d;
  d.Type(1, "-0.3");
  d.Calculate();
  EXPECT_EQ(d.fromText(1), "-0.300000000");
  EXPECT_EQ(d.toValue(25).front(), '-');
  // A grid input keeps the west form.
  d.Type(2, "400000");
  d.Calculate();
  EXPECT_EQ(d.form->inputMode(), 2);
  EXPECT_EQ(d.fromText(1).front(), '-');
  EXPECT_EQ(d.toValue(25).front(), '-');
  // A geographic input with an east longitude turns both back.
  d.Type(1, "1.3");
  d.Calculate();
  EXPECT_EQ(d.fromText(1), "1.300000000");
  EXPECT_NE(d.toValue(25).front(), '-');
}

TEST(ManualForm, ZoneFieldsShowOnlyForZonedTransverseMercator) {
  Dialog d;  // FROM UTM with zones, TO the British grid without
  EXPECT_TRUE(d.label(10)->isVisible());
  EXPECT_TRUE(d.text(8)->isVisible());
  EXPECT_FALSE(d.label(21)->isVisible());
  EXPECT_FALSE(d.label(34)->isVisible());

  QComboBox* from = d.list("FromMapList");
  from->setFocus();
  QTest::keyClick(from, Qt::Key_Down);
  QTest::keyClick(from, Qt::Key_Down);  // World Mercator
  EXPECT_EQ(d.store.FromSystemIndex, 3);
  EXPECT_FALSE(d.label(10)->isVisible());
  EXPECT_FALSE(d.text(8)->isVisible());

  QComboBox* to = d.list("ToMapList");
  to->setFocus();
  QTest::keyClick(to, Qt::Key_Down);
  QTest::keyClick(to, Qt::Key_Down);  // UTM on ED 50
  EXPECT_EQ(d.store.ToSystemIndex, 4);
  EXPECT_TRUE(d.label(21)->isVisible());
  EXPECT_TRUE(d.label(34)->isVisible());
  EXPECT_EQ(d.toValue(34), "31");  // longitude 3 E
}

TEST(ManualForm, TypedZoneGivesTheCentralMeridianOfGridInput) {
  Dialog d;
  d.Type(2, "500000");
  d.Type(3, "0");
  d.Type(8, "32");
  d.Calculate();
  EXPECT_EQ(d.fromText(1), "9.000000000");  // central meridian of zone 32
  EXPECT_EQ(d.fromText(8), "32");
}

TEST(ManualForm, GeoidalHeightsKeepTheHeightAcrossTheDatumShift) {
  Dialog d;
  d.Type(0, "52");
  d.Type(1, "-1");
  d.Type(4, "50");
  d.Calculate();
  EXPECT_NE(d.toValue(28), "50.000");  // spheroidal: the Airy spheroid's height differs
  // Clicked on the option's circle, where a user clicks.
  QTest::mouseClick(d.height(1), Qt::LeftButton, {}, QPoint(6, d.height(1)->height() / 2));
  EXPECT_EQ(d.store.GeoidalHeights, kTrue16);
  EXPECT_EQ(d.toValue(28), "50.000");
  QTest::mouseClick(d.height(0), Qt::LeftButton, {}, QPoint(6, d.height(0)->height() / 2));
  EXPECT_NE(d.toValue(28), "50.000");
}

TEST(ManualForm, EscapeAnswersQuitAndClosesTheDialog) {
  Dialog d;
  QTest::keyClick(d.form, Qt::Key_Escape);
  EXPECT_FALSE(d.form->isVisible());
}

struct LayoutCase {
  const char* source;
  int screenHeight;  // pixels of 15 twips
  int rowHeight;
  int groupGap;
};

const LayoutCase kLayouts[] = {
    {"1024 pixels: 300-twip rows, 4-pixel gaps", 1024, 20, 4},
    {"615 pixels, 9225 twips: still the tall rows", 615, 20, 4},
    {"614 pixels, 9210 twips: 285-twip rows, 3-pixel gaps", 614, 19, 3},
    {"480 pixels", 480, 19, 3},
};

TEST(ManualForm, RowsOverlapByOnePixelAndGroupsStandApart) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.source);
    Dialog d(c.screenHeight);
    EXPECT_EQ(d.form->layoutRules().rowHeight, c.rowHeight);
    EXPECT_EQ(d.form->layoutRules().groupGap, c.groupGap);
    const int groupStarts[] = {2, 5, 8, 10};
    QWidget* fromValues[] = {d.text(0), d.text(1), d.text(2), d.text(3), d.text(4), d.text(5),
                             d.text(6), d.text(7), d.label(22), d.label(23), d.text(8)};
    for (int side = 0; side < 2; ++side) {
      for (int r = 0; r < 11; ++r) {
        QLabel* caption = d.label(side == 0 ? r : 11 + r);
        QWidget* value = side == 0 ? fromValues[r] : d.label(r < 8 ? 24 + r : 32 + (r - 8));
        EXPECT_EQ(caption->height(), c.rowHeight) << r;
        EXPECT_EQ(value->height(), c.rowHeight) << r;
        EXPECT_EQ(value->y(), caption->y()) << r;
        EXPECT_EQ(value->x(), caption->geometry().right()) << r;  // one pixel into the caption
        if (r == 0) continue;
        QLabel* above = d.label(side == 0 ? r - 1 : 10 + r);
        const bool newGroup = std::find(std::begin(groupStarts), std::end(groupStarts), r) != std::end(groupStarts);
        if (newGroup) {
          EXPECT_EQ(caption->y(), above->y() + c.rowHeight + c.groupGap) << r;
        } else {
          EXPECT_EQ(caption->y(), above->geometry().bottom()) << r;  // shared border line
        }
      }
    }
    // The markers stand beside their groups.
    EXPECT_EQ(d.marker(1)->y(), d.label(0)->y());
    EXPECT_EQ(d.marker(1)->geometry().bottom(), d.label(1)->geometry().bottom());
    EXPECT_EQ(d.marker(3)->y(), d.label(5)->y());
    EXPECT_EQ(d.marker(3)->geometry().bottom(), d.label(7)->geometry().bottom());
  }
}

}  // namespace
}  // namespace zomerak::testing
