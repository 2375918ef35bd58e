// The Manual Input dialog driven through its widgets: keys typed into its
// fields, clicks on its captions and buttons, choices in its lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "conversion/number_reader.h"
#include "core/angles.h"
#include "core/map_system_setup.h"
#include "ui/conv_pts_form.h"
#include "named_controls.h"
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
  // A choice in the unit list, as a click on one of its items makes it.
  void ChooseUnit(int position) const {
    QComboBox* units = list("UnitList");
    units->setCurrentIndex(position);
    emit units->activated(position);
  }
  // A choice in a map-system list, as a click on one of its items makes it.
  void ChooseSystem(const char* listName, int position) const {
    QComboBox* systems = list(listName);
    systems->setCurrentIndex(position);
    emit systems->activated(position);
  }
  // Steps through a map-system list with a key, as a user holding it down.
  void Step(const char* listName, Qt::Key key, int times) const {
    QComboBox* systems = list(listName);
    systems->setFocus(Qt::TabFocusReason);
    for (int k = 0; k < times; ++k) QTest::keyClick(systems, key);
  }
  // The "Map System" line "Co&py Both Columns" puts on the clipboard.
  std::string copiedSystems() const {
    QTest::mouseClick(button("CopyButn"), Qt::LeftButton);
    return QGuiApplication::clipboard()->text().split('\n').value(1).toStdString();
  }
  // Every value the dialog shows, FROM fields and TO labels.
  std::vector<std::string> shownValues() const {
    std::vector<std::string> v;
    for (int i = 0; i <= 8; ++i) v.push_back(fromText(i));
    for (int i = 22; i <= 34; ++i) v.push_back(toValue(i));
    return v;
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

// A file run between two changes of the unit: the Conversion Parameters
// dialog leaves the input file's unit in the store, which the dialog must not
// take for the unit its height is written in.
struct FileRunUnitCase {
  const char* source;
  int unitBefore;   // unit list position chosen before the run
  const char* height;
  int fileUnit;     // "From &Units" of the file run
  int unitAfter;    // unit list position chosen after the run
  const char* shown;
};

const FileRunUnitCase kFileRunUnits[] = {
    {"fault fixed: 10 m after a run read in feet is 10.936 yd (was 3.333 yd)", 0, "10", 1, 2, "10.936"},
    {"10 m after a run read in chains is 32.808 International ft", 0, "10", 3, 1, "32.808"},
    {"100 ft after a run read in yards is 30.480 m", 1, "100", 2, 0, "30.480"},
    {"a run in metres: 5 chains is 110.000 yd", 3, "5", 0, 2, "110.000"},
};

TEST(ManualForm, UnitChangeAfterAFileRunReexpressesTheHeightFromTheUnitShown) {
  for (const FileRunUnitCase& c : kFileRunUnits) {
    SCOPED_TRACE(c.source);
    Dialog d;
    if (c.unitBefore != 0) d.ChooseUnit(c.unitBefore);
    d.Type(4, c.height);
    d.Calculate();
    {
      ConvPtsForm run(d.store, d.services.messages);
      Indexed<QComboBox>(run, "UnitList", 0)->setCurrentIndex(c.fileUnit);  // FROM units
      Indexed<QComboBox>(run, "UnitList", 1)->setCurrentIndex(c.fileUnit);  // TO units
      QTest::mouseClick(Child<QPushButton>(run, kOkName), Qt::LeftButton);
    }
    d.ChooseUnit(c.unitAfter);
    EXPECT_EQ(d.fromText(4), c.shown);
  }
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

// Longitudes are shown in -180..+180, west negative, in both columns,
// however the point was typed. FROM UTM, TO World Mercator, both on WGS 84:
// the TO longitude is the FROM one.
struct LongitudeCase {
  const char* source;
  const char* typed;
  const char* shown;
};

const LongitudeCase kLongitudes[] = {
    {"fault fixed: -354.3 (5 deg 30 min east) was shown as -354.3", "-354.3", "5.300000000"},
    {"354.3 east is 5 deg 30 min west", "354.3", "-5.300000000"},
    {"a west longitude stays west", "-0.3", "-0.300000000"},
    {"an east longitude stays east", "12.153", "12.153000000"},
    {"190 east is 170 west", "190", "-170.000000000"},
    {"-180 and 180 are the one meridian, shown as 180", "-180", "180.000000000"},
    {"a full turn west of 10 east", "-350", "10.000000000"},
};

TEST(ManualForm, LongitudesAreShownBetweenMinus180And180) {
  for (const LongitudeCase& c : kLongitudes) {
    SCOPED_TRACE(c.source);
    Dialog d(1024, 1, 3);
    d.Type(0, "10");
    d.Type(1, c.typed);
    d.Calculate();
    EXPECT_EQ(d.fromText(1), c.shown);
    EXPECT_EQ(d.toValue(25), c.shown);
  }
}

TEST(ManualForm, GridPointWestOfGreenwichShowsAWestLongitude) {
  // Fault fixed: grid input in UTM zone 30 (central meridian 3 W) was shown near
  // 356 E, because only a typed west longitude turned the display west.
  Dialog d(1024, 1, 3);
  d.Type(2, "400000");
  d.Type(3, "1000000");
  d.Type(8, "30");
  d.Calculate();
  ASSERT_EQ(d.form->inputMode(), 2);
  const double from = DmsToDeg(d.number(d.fromText(1)));
  EXPECT_LT(from, -3.0);   // west of the central meridian
  EXPECT_GT(from, -4.0);   // within 100 km of it at 9 N
  EXPECT_NEAR(DmsToDeg(d.number(d.toValue(25))), from, 1e-9);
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
  QTest::keyClick(from, Qt::Key_Return);
  EXPECT_EQ(d.store.FromSystemIndex, 3);
  EXPECT_FALSE(d.label(10)->isVisible());
  EXPECT_FALSE(d.text(8)->isVisible());

  QComboBox* to = d.list("ToMapList");
  to->setFocus();
  QTest::keyClick(to, Qt::Key_Down);
  QTest::keyClick(to, Qt::Key_Down);  // UTM on ED 50
  QTest::keyClick(to, Qt::Key_Return);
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

// A map system whose cone cannot be built, chosen in either list: its
// message once, and the dialog goes on with the systems it had.
struct ImpossibleLambertCase {
  const char* source;
  const char* list;
  std::int16_t projection;
  double latitude1, latitude2;  // origin latitude (one parallel) or the two parallels
  const char* message;
};

const ImpossibleLambertCase kImpossibleLamberts[] = {
    {"FROM: one parallel on the equator", "FromMapList", kLambertConic1, 0, 0, kLambert1Illegal},
    {"TO: one parallel on the equator", "ToMapList", kLambertConic1, 0, 0, kLambert1Illegal},
    {"FROM: two equal parallels", "FromMapList", kLambertConic2, 30, 30, kLambert2Illegal},
    {"TO: two equal parallels", "ToMapList", kLambertConic2, -45, -45, kLambert2Illegal},
};

TEST(ManualForm, AnImpossibleLambertSystemIsRefusedAndTheDialogKeepsRunning) {
  for (const ImpossibleLambertCase& c : kImpossibleLamberts) {
    SCOPED_TRACE(c.source);
    Dialog d;
    MapSystem& bad = d.store.MapSystems[5];
    bad.projection = c.projection;
    bad.autoZone = kFalse16;
    bad.originLatitude = c.latitude1;
    bad.lambertLatitude1 = c.latitude1;
    bad.lambertLatitude2 = c.latitude2;
    const std::string toLatitude = d.toValue(24);
    const std::int16_t fromBefore = d.store.FromSystemIndex;
    const std::int16_t toBefore = d.store.ToSystemIndex;
    d.ChooseSystem(c.list, 5);
    ASSERT_EQ(d.services.messages.log.size(), 1u);
    const RecordedMessage& m = d.services.messages.log[0];
    EXPECT_EQ(m.kind, RecordedMessage::Notice);
    EXPECT_EQ(m.text, c.message);
    EXPECT_EQ(m.title, kIllegalValueTitle);
    ASSERT_FALSE(d.form.isNull());
    EXPECT_TRUE(d.form->isVisible());
    EXPECT_EQ(d.store.FromSystemIndex, fromBefore);
    EXPECT_EQ(d.store.ToSystemIndex, toBefore);
    EXPECT_EQ(d.list("FromMapList")->currentIndex(), fromBefore - 1) << "the list shows the system in use";
    EXPECT_EQ(d.list("ToMapList")->currentIndex(), toBefore - 1);
    EXPECT_EQ(d.toValue(24), toLatitude);
    EXPECT_EQ(d.store.FormReady, kTrue16);
    // And the dialog still computes.
    d.Type(0, "51.3");
    d.Calculate();
    EXPECT_EQ(d.services.messages.log.size(), 1u);
    EXPECT_EQ(d.fromText(0), "51.300000000");
  }
}

// Points the computation cannot show: one plain message, and every field
// keeps a readable value.
struct FarOffCase {
  const char* source;
  int fields[3];  // typed fields, -1 for none
  const char* typed[3];
  const char* message;
};

const FarOffCase kFarOff[] = {
    {"fault fixed: a far-off easting raised three boxes", {2, 3, 8}, {"50000000", "5000000", "55"},
     kGridPointNotSolved},
    {"fault fixed: an easting of 1e300 filled a field with 300 digits", {2, 3, -1}, {"1e300", "0", ""},
     kGridPointNotSolved},
    {"a height of 2e15 m, which the datum shift still carries", {0, 4, -1}, {"10", "2e15", ""},
     kPointTooFarOff},
};

TEST(ManualForm, APointThatCannotBeShownGivesOneMessageAndReadableFields) {
  for (const FarOffCase& c : kFarOff) {
    SCOPED_TRACE(c.source);
    Dialog d;
    const std::string toEast = d.toValue(26);
    // Put in without leaving a field, which would compute each time: one
    // computation, one message.
    for (int k = 0; k < 3; ++k) {
      if (c.fields[k] >= 0) d.text(c.fields[k])->setText(QString::fromLatin1(c.typed[k]));
    }
    d.Calculate();
    ASSERT_EQ(d.services.messages.log.size(), 1u);
    EXPECT_EQ(d.services.messages.log[0].kind, RecordedMessage::Notice);
    EXPECT_EQ(d.services.messages.log[0].text, c.message);
    for (int k = 0; k < 3; ++k) {
      if (c.fields[k] >= 0) {
        EXPECT_EQ(d.fromText(c.fields[k]), c.typed[k]) << "kept as typed";
      }
    }
    for (int i = 0; i <= 8; ++i) EXPECT_LT(d.fromText(i).size(), 24u) << "Text1(" << i << ")";
    for (int i = 24; i <= 34; ++i) EXPECT_LT(d.toValue(i).size(), 24u) << "Label1(" << i << ")";
    EXPECT_EQ(d.toValue(26), toEast) << "the TO column keeps the last point shown";
  }
}

TEST(ManualForm, TabRunsFromTheFromSystemThroughThePointToTheButtons) {
  // Fault fixed: Tab ran From, To, Length Unit and only then Latitude.
  Dialog d;
  d.list("FromMapList")->setFocus(Qt::TabFocusReason);
  const char* const expected[] = {"FromMapList", "Text1(0)", "Text1(1)", "Text1(2)", "Text1(3)",
                                  "Text1(4)",    "Text1(5)", "Text1(6)", "Text1(7)", "Text1(8)",
                                  "ToMapList",   "UnitList", "GeoidHgt(0)", "CalcButn", "ExitButn"};
  for (const char* name : expected) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName().toStdString(), name);
    QTest::keyClick(focus, Qt::Key_Tab);
  }
}

TEST(ManualForm, CopyPutsBothColumnsOnTheClipboardAsATable) {
  Dialog d;  // FROM UTM with zones, TO the British grid without
  QTest::mouseClick(d.button("CopyButn"), Qt::LeftButton);
  const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
  ASSERT_EQ(lines.size(), 15);  // heading, systems, eleven rows, unit, and after the final line feed nothing
  EXPECT_EQ(lines[0].toStdString(), "\tFROM\tTO");
  EXPECT_EQ(lines[1].toStdString(), "Map System\tUTM (WGS 84)\tBritish National Grid");
  EXPECT_EQ(lines[2].toStdString(), "Latitude (DDD.MMSS)\t" + d.fromText(0) + "\t" + d.toValue(24));
  EXPECT_EQ(lines[5].toStdString(), "Northing\t" + d.fromText(3) + "\t" + d.toValue(27));
  EXPECT_EQ(lines[10].toStdString(), "Point Scale\t" + d.toValue(22) + "\t" + d.toValue(32));
  EXPECT_EQ(lines[12].toStdString(), "TM Zone\t31\t") << "the TO system has no zones";
  EXPECT_EQ(lines[13].toStdString(), "Length Unit\tMetres\tMetres");
  // Each value can also be selected on its own.
  EXPECT_TRUE(d.label(24)->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
}

struct PasteIntoCase {
  const char* source;
  int field;
  const char* clipboard;
  std::vector<std::pair<int, const char*>> filled;  // field, text
  int mode;
};

const PasteIntoCase kPasteInto[] = {
    {"lat, lon into the latitude", 0, "51.3, -0.3", {{0, "51.3"}, {1, "-0.3"}}, 1},
    {"lat lon height into the longitude", 1, "-37.3\t145\t100", {{0, "-37.3"}, {1, "145"}, {4, "100"}}, 1},
    {"E N into the northing", 3, "400000 100000", {{2, "400000"}, {3, "100000"}}, 2},
    {"X Y Z into geocentric Y", 6, "6378137, 0, 0", {{5, "6378137"}, {6, "0"}, {7, "0"}}, 3},
    {"marked angles into the latitude", 0, "37\xC2\xB0" "30'S 145\xC2\xB0" "E", {{0, "-37.3"}, {1, "145"}}, 1},
    {"a lone number is an ordinary paste", 1, "12.5", {{1, "12.5"}}, 1},
    {"two numbers are not X, Y and Z", 5, "1, 2", {{5, "1, 2"}}, 3},
};

TEST(ManualForm, APastedPointFillsItsGroup) {
  for (const PasteIntoCase& c : kPasteInto) {
    SCOPED_TRACE(c.source);
    Dialog d;
    QLineEdit* t = d.text(c.field);
    t->setFocus(Qt::MouseFocusReason);
    t->selectAll();
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    for (const auto& [field, text] : c.filled) EXPECT_EQ(d.fromText(field), text) << "Text1(" << field << ")";
    EXPECT_EQ(d.form->inputMode(), c.mode);
  }
}

TEST(ManualForm, SwapCarriesTheToPointIntoTheFromFieldsAndComputesBack) {
  Dialog d;  // UTM on WGS 84 to the British National Grid on Airy 1830
  d.Type(0, "52");
  d.Type(1, "-1.3");
  d.Type(4, "50");
  d.Calculate();
  const std::string toLatitude = d.toValue(24), toLongitude = d.toValue(25), toHeight = d.toValue(28);
  const double fromEast = d.number(d.fromText(2)), fromNorth = d.number(d.fromText(3));
  QTest::mouseClick(d.button("SwapButn"), Qt::LeftButton);
  EXPECT_EQ(d.list("FromMapList")->currentIndex(), 1);
  EXPECT_EQ(d.list("ToMapList")->currentIndex(), 0);
  EXPECT_EQ(d.store.FromSystemIndex, 2);
  EXPECT_EQ(d.store.ToSystemIndex, 1);
  EXPECT_EQ(d.form->inputMode(), 1);
  EXPECT_EQ(d.fromText(0), toLatitude);
  EXPECT_EQ(d.fromText(1), toLongitude);
  EXPECT_EQ(d.fromText(4), toHeight);
  // Back through the datum shift: the first point again, to the rounding of
  // the shown seconds (five decimals, 0.15 mm) and of the shift (sub-mm).
  EXPECT_NEAR(DmsToDeg(d.number(d.toValue(24))), 52, 0.001 / 3600);
  EXPECT_NEAR(DmsToDeg(d.number(d.toValue(25))), -1.5, 0.001 / 3600);
  EXPECT_NEAR(d.number(d.toValue(26)), fromEast, 0.005);
  EXPECT_NEAR(d.number(d.toValue(27)), fromNorth, 0.005);
  EXPECT_NEAR(d.number(d.toValue(28)), 50, 0.005);
}

// An ED 50 grid point computed, then a list choice the computation refuses
// or fails: one message, and the lists, the store and every field go back
// to the systems the values shown belong to.
void MakeImpossibleLambert(MapSystem& m) {
  m.projection = kLambertConic1;
  m.autoZone = kFalse16;
  m.originLatitude = 0;
  m.lambertLatitude1 = 0;
}

struct RefusedChoiceCase {
  const char* source;
  const char* list;
  int position;
  void (*spoil)(Store&);  // entry 6 made unusable; nullptr for none
  const char* zone;        // typed into the zone field before the choice; nullptr for none
  const char* message;     // the start of the one notice
};

const RefusedChoiceCase kRefusedChoices[] = {
    {"fault fixed: OSGB36 cannot solve the ED50 point, yet its list kept OSGB36", "FromMapList", 1, nullptr,
     nullptr, kGridPointNotSolved},
    {"an impossible Lambert definition as FROM", "FromMapList", 5,
     [](Store& s) { MakeImpossibleLambert(s.MapSystems[5]); }, nullptr, kLambert1Illegal},
    {"an impossible Lambert definition as TO", "ToMapList", 5,
     [](Store& s) { MakeImpossibleLambert(s.MapSystems[5]); }, nullptr, kLambert1Illegal},
    {"fault fixed: a damaged entry naming spheroid 0 kept its name in the list", "FromMapList", 5,
     [](Store& s) { s.MapSystems[5].spheroidIndex = 0; }, nullptr, "Map system \"Spare entry 6\""},
    {"fault fixed: a zone beyond 16 bits refused, yet the TO list kept the new system", "ToMapList", 2,
     nullptr, "99999", "TM zone 99999"},
};

TEST(ManualForm, ARefusedChoiceTakesTheListsBackToTheSystemsShown) {
  for (const RefusedChoiceCase& c : kRefusedChoices) {
    SCOPED_TRACE(c.source);
    Dialog d(1024, 4, 1);  // FROM UTM on ED 50, TO UTM on WGS 84
    if (c.spoil != nullptr) c.spoil(d.store);
    d.Type(2, "500000");
    d.Type(3, "6000000");
    d.Type(8, "31");
    d.Calculate();
    ASSERT_TRUE(d.services.messages.log.empty());
    if (c.zone != nullptr) d.text(8)->setText(QString::fromLatin1(c.zone));
    const std::vector<std::string> shown = d.shownValues();
    const std::string systems = d.copiedSystems();
    ASSERT_EQ(systems, "Map System\tUTM (ED 50)\tUTM (WGS 84)");

    d.ChooseSystem(c.list, c.position);
    ASSERT_EQ(d.services.messages.log.size(), 1u);
    EXPECT_EQ(d.services.messages.log[0].kind, RecordedMessage::Notice);
    EXPECT_EQ(d.services.messages.log[0].text.rfind(c.message, 0), 0u) << d.services.messages.log[0].text;
    EXPECT_EQ(d.list("FromMapList")->currentIndex(), 3);
    EXPECT_EQ(d.list("ToMapList")->currentIndex(), 0);
    EXPECT_EQ(d.store.FromSystemIndex, 4);
    EXPECT_EQ(d.store.ToSystemIndex, 1);
    EXPECT_EQ(d.shownValues(), shown);
    EXPECT_EQ(d.copiedSystems(), systems) << "the names copied are those of the values";
    EXPECT_EQ(d.store.FormReady, kTrue16);

    // The dialog goes on in the systems shown: the same point again, silently.
    d.text(8)->setText(QStringLiteral("31"));
    d.Calculate();
    EXPECT_EQ(d.services.messages.log.size(), 1u);
    EXPECT_EQ(d.toValue(24), shown[9 + 2]);  // TO latitude
    EXPECT_EQ(d.toValue(26), shown[9 + 4]);  // TO easting
  }
}

TEST(ManualForm, ARefusedSwapLeavesTheFromFieldsWithTheirSystem) {
  // Fault fixed: the lists went back but the FROM fields kept the TO point.
  Dialog d;  // UTM on WGS 84 to the British National Grid
  d.Type(2, "510000");
  d.Type(3, "5700000");
  d.Calculate();
  // The British grid edited into an impossible cone while the dialog is
  // open: the swap prepares it afresh as the FROM system.
  MakeImpossibleLambert(d.store.MapSystems[1]);
  const std::vector<std::string> shown = d.shownValues();
  QTest::mouseClick(d.button("SwapButn"), Qt::LeftButton);
  ASSERT_EQ(d.services.messages.log.size(), 1u);
  EXPECT_EQ(d.services.messages.log[0].text, kLambert1Illegal);
  EXPECT_EQ(d.list("FromMapList")->currentIndex(), 0);
  EXPECT_EQ(d.list("ToMapList")->currentIndex(), 1);
  EXPECT_EQ(d.shownValues(), shown);
  EXPECT_EQ(d.form->inputMode(), 2);
  EXPECT_EQ(d.visibleMarker(), 2);
}

TEST(ManualForm, ArrowKeysComputeOnlyWhereTheChoiceRests) {
  Dialog d(1024, 4, 1);
  for (int i = 4; i <= 7; ++i) MakeImpossibleLambert(d.store.MapSystems[i]);  // entries 5..8
  d.Type(2, "500000");
  d.Type(3, "6000000");
  d.Calculate();
  const int busyBefore = d.services.busy.changes;

  // Fault fixed: every entry passed raised its message.
  d.Step("FromMapList", Qt::Key_Down, 4);
  EXPECT_TRUE(d.services.messages.log.empty());
  EXPECT_EQ(d.services.busy.changes, busyBefore) << "nothing computed while stepping";
  EXPECT_EQ(d.store.FromSystemIndex, 4);
  ASSERT_TRUE(d.form->listChoicePending());
  d.form->SettleListChoice();  // the rest of kListSettleMs, at once
  EXPECT_EQ(d.services.messages.log.size(), 1u) << "one message for the choice it rests on";
  EXPECT_FALSE(d.form->listChoicePending());
  EXPECT_EQ(d.list("FromMapList")->currentIndex(), 3);

  // Past the refused entries to a usable one, settled by the timer itself.
  d.Step("FromMapList", Qt::Key_Down, 6);
  EXPECT_EQ(d.list("FromMapList")->currentIndex(), 9);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !d.form->listChoicePending(); }, 20 * kListSettleMs));
  EXPECT_EQ(d.services.messages.log.size(), 1u);
  EXPECT_EQ(d.store.FromSystemIndex, 10);
  EXPECT_EQ(d.list("FromMapList")->currentIndex(), 9);
}

struct SettleActionCase {
  const char* source;
  void (*act)(const Dialog&);
};

const SettleActionCase kSettleActions[] = {
    {"Enter", [](const Dialog& d) { QTest::keyClick(d.list("ToMapList"), Qt::Key_Return); }},
    {"Co&py Both Columns names the system in the list",
     [](const Dialog& d) { EXPECT_EQ(d.copiedSystems(), "Map System\tUTM (WGS 84)\tUTM (ED 50)"); }},
    {"Calculate", [](const Dialog& d) { d.Calculate(); }},
};

TEST(ManualForm, AChoiceSteppedToIsComputedAtOnceByEnterCopyOrCalculate) {
  for (const SettleActionCase& c : kSettleActions) {
    SCOPED_TRACE(c.source);
    Dialog d;  // TO the British National Grid
    d.Step("ToMapList", Qt::Key_Down, 2);  // UTM on ED 50
    ASSERT_TRUE(d.form->listChoicePending());
    c.act(d);
    EXPECT_FALSE(d.form->listChoicePending());
    EXPECT_EQ(d.store.ToSystemIndex, 4);
    EXPECT_EQ(d.toValue(34), "31");
    EXPECT_TRUE(d.services.messages.log.empty());
  }
}

// A new FROM system starts grid input in the zone Conversion Parameters
// proposes for it: the zone of its origin longitude. Entry 6 is a zoned
// southern system with the origin longitude of each case; the grid point
// lies on the central meridian.
struct ZoneProposalCase {
  const char* source;
  const char* list;
  double originLongitude;  // of entry 6, packed degrees
  bool grid;               // grid input; otherwise latitude 51, longitude 9.1
  const char* zone;
  double longitude;        // FROM longitude shown, degrees
};

const ZoneProposalCase kZoneProposals[] = {
    {"fault fixed: AMG kept zone 31 and put the point at 3 E, 38.5 S", "FromMapList", 147, true, "55", 147},
    {"a system centred west of Greenwich: zones count 1..60", "FromMapList", -75, true, "18", -75},
    {"a new TO system keeps the typed FROM zone", "ToMapList", 147, true, "31", 3},
    {"geographic input: the zone of the typed longitude", "FromMapList", 147, false, "32", 9.1},
};

TEST(ManualForm, ANewFromSystemProposesItsZone) {
  for (const ZoneProposalCase& c : kZoneProposals) {
    SCOPED_TRACE(c.source);
    Dialog d(1024, 1, 3);  // FROM UTM on WGS 84, TO World Mercator
    d.store.MapSystems[5] = MakeSystem(
        {"AMG", kTransverseMercator, 1, kTrue16, 0.9996, 500000, 10000000, 0, c.originLongitude});
    if (c.grid) {
      d.Type(2, "500000");
      d.Type(3, "5727000");
      d.Type(8, "31");
    } else {
      d.Type(0, "51");
      d.Type(1, "9.06");
    }
    d.Calculate();
    d.ChooseSystem(c.list, 5);
    EXPECT_TRUE(d.services.messages.log.empty());
    EXPECT_EQ(d.fromText(8), c.zone);
    EXPECT_NEAR(DmsToDeg(d.number(d.fromText(1))), c.longitude, 1e-9);
  }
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
