// The spheroid and map-system editors driven through their widgets: keys
// typed into their fields, the focus moved on with Tab, entries picked from
// their lists, their buttons clicked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <optional>

#include "dialog_fixtures.h"
#include "ui/editor_fields.h"
#include "core/projections.h"

namespace zomerak::testing {
namespace {

std::string Text(const QLineEdit* f) { return f->text().toStdString(); }

// ---------------------------------------------------------------------------
// Sph_param_form

struct LimitCase {
  const char* source;
  // The number of the Text1 control: 1 is the semi-major axis, 2 the inverse flattening, 3 to 5
  // the shifts, 6 to 8 the rotations and 9 the scale.
  int field;
  const char* typed;
  const char* shown;  // nullptr: refused with the LIMITS message
};

// The limits themselves are accepted, so the rows come in pairs, one on a limit and one just past
// it. Accepted text is rewritten in the field's pattern: -999998.999996 rounds at five decimals to
// -999999.00000, which is still on the limit.
const LimitCase kLimits[] = {
    {"lowest semi-major axis", 1, "6300000", "6300000.000"},
    {"highest semi-major axis", 1, "6500000", "6500000.000"},
    {"semi-major axis a centimetre below the range", 1, "6299999.99", nullptr},
    {"semi-major axis a millimetre above the range", 1, "6500000.001", nullptr},
    {"blank inside the number is ignored", 1, "63 78137", "6378137.000"},
    {"lowest inverse flattening", 2, "250", "250"},
    {"highest inverse flattening", 2, "350", "350"},
    {"inverse flattening just below", 2, "249.9999", nullptr},
    {"inverse flattening just above", 2, "350.0001", nullptr},
    {"empty inverse flattening reads 0", 2, "", nullptr},
    {"full inverse flattening kept", 2, "298.257223563", "298.257223563"},
    {"lowest shift", 3, "-999999", "-999999.000"},
    {"shift beyond the lowest", 4, "-1000000", nullptr},
    {"highest shift", 5, "999999", "999999.000"},
    {"lone minus reads 0", 5, "-", "0.000"},
    {"rotation rounded to five decimals", 7, "0.123456", "0.12346"},
    {"rotation half rounds away from zero", 6, "-0.000005", "-0.00001"},
    {"scale rounded to five decimals", 9, "-999998.999996", "-999999.00000"},
    {"scale just above", 9, "999999.00001", nullptr},
};

// A fresh editor is opened for each row, because a refused text stays in its field and keeps the
// focus there, which would disturb the row after it.
TEST(SpheroidEditor, LeavingAFieldChecksItsLimitsAndShowsItsPattern) {
  for (const LimitCase& c : kLimits) {
    SCOPED_TRACE(c.source);
    SpheroidEditor e;
    TypeInto(e.field(c.field), c.typed);
    // The check belongs to losing the focus, not to typing, so the Tab key has to be sent before
    // there is anything to look at.
    e.Leave(c.field);
    if (c.shown == nullptr) {
      EXPECT_EQ(e.limitMessages(), 1);
      EXPECT_TRUE(e.field(c.field)->hasFocus());  // the focus is put back
      EXPECT_EQ(Text(e.field(c.field)), c.typed);  // the text stays as typed
    } else {
      // The whole log must be empty here, not just the count of limit messages, so that a message
      // with another text or icon fails the row as well.
      EXPECT_TRUE(e.messages.log.empty());
      EXPECT_FALSE(e.field(c.field)->hasFocus());
      EXPECT_EQ(Text(e.field(c.field)), c.shown);
    }
  }
}

TEST(SpheroidEditor, LettersCannotBeTypedIntoANumberField) {
  SpheroidEditor e;
  // Keys are judged one by one, without regard to their place in the number: a, E and x are
  // dropped, while the minus in the middle and the last blank stay, which leaves "12-3.5 ".
  TypeInto(e.field(3), "1a2E-3x.5 ");
  EXPECT_EQ(Text(e.field(3)), "12-3.5 ");
}

TEST(SpheroidEditor, OpeningShowsTheEntryInTheDisplayPatterns) {
  // Entry numbers start at 1 and list positions at 0, so entry 2 is expected at position 1. The
  // same step of one runs through the other tests of both editors.
  SpheroidEditor e(2);  // Airy 1830 with the OSGB 36 shift
  EXPECT_EQ(e.form->objectName().toStdString(), "Sph_param_form");
  EXPECT_EQ(e.form->windowTitle().toStdString(), "Spheroid Parameters");
  EXPECT_EQ(e.form->selectionList()->count(), kTableSize);
  EXPECT_EQ(e.form->selectionList()->currentIndex(), 1);
  EXPECT_EQ(e.form->selectionList()->currentText().toStdString(),
            "Airy 1830                           ");  // all 36 characters
  // The empty first element is a filler that lets the index of the array be the number of the
  // Text1 control, 1 to 9.
  const char* shown[] = {"", "6377563.396", "299.3249646", "446.448", "-125.157", "542.060",
                         "0.15020", "0.24700", "0.84210", "-20.48940"};
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(Text(e.field(i)), shown[i]) << i;
}

TEST(SpheroidEditor, SemiMajorAxisShowsTheLengthDecimalsAndFlatteningInFull) {
  struct Row {
    const char* source;
    std::int16_t decimals;
    const char* axis;
  } rows[] = {{"three length decimals", 3, "6378137.000"}, {"no length decimals", 0, "6378137"},
              {"eight length decimals", 8, "6378137.00000000"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    SpheroidEditor e;
    // The constructor has already shown a dialog with the survey's own precision. The new decimals
    // take effect in this order: set the count, rebuild the formats from it, then open again so
    // that the fields are filled with them.
    e.store.LengthDecimals = r.decimals;
    SetPrecisionFormats(e.store);
    e.Open();
    EXPECT_EQ(Text(e.field(1)), r.axis);
    // The inverse flattening has no length pattern and must read the same in all three rows,
    // whatever the count of decimals.
    EXPECT_EQ(Text(e.field(2)), "298.257223563");
  }
}

// Entries the user only looks at: each field shows its stored number with
// every digit it needs (the pattern's decimals at least), and "&Ok" stores
// the entry back unchanged.
struct LookedAtCase {
  const char* source;
  std::int16_t lengthDecimals;
  int field;
  double stored;
  const char* shown;
};

// The shown text depends on whether the pattern's text reads back as the stored number. With three
// decimals -0.1234 would become -0.123, so the full text is shown, while 1.5 survives as 1.500 and
// keeps the pattern.
const LookedAtCase kLookedAt[] = {
    {"fault fixed: Airy a = 6377563.396 with no length decimals (was stored as 6377563)", 0, 1,
     6377563.396, "6377563.396"},
    {"fault fixed: a 0.06155 m shift with no length decimals (was stored as 0)", 0, 3, 0.06155, "0.06155"},
    {"a -0.1234 m shift with three length decimals (was stored as -0.123)", 3, 3, -0.1234, "-0.1234"},
    {"a rotation of 0.1234567 arc-seconds (was stored as 0.12346)", 3, 7, 0.1234567, "0.1234567"},
    {"a scale of 2.000004 ppm (was stored as 2)", 3, 9, 2.000004, "2.000004"},
    {"a number the pattern holds keeps the pattern", 3, 4, 1.5, "1.500"},
    {"an inverse flattening one unit in the last place above 298.257223563", 3, 2, 298.2572235630001,
     "298.2572235630001"},
};

TEST(SpheroidEditor, AnEntryOnlyLookedAtIsShownInFullAndStoredBackUnchanged) {
  for (const LookedAtCase& c : kLookedAt) {
    SCOPED_TRACE(c.source);
    SpheroidEditor e(3);
    e.store.LengthDecimals = c.lengthDecimals;
    SetPrecisionFormats(e.store);
    // The number is planted in the master table before Open, which copies that table over the
    // working copy; planted in the working copy, it would be lost. The snapshot that follows is
    // taken with the planted number in it.
    SpheroidValue(e.store.Spheroids[2], c.field) = c.stored;
    const Spheroid before = e.store.Spheroids[2];
    e.Open();
    EXPECT_EQ(Text(e.field(c.field)), c.shown);
    // Passing through every field on the way to "&Ok" changes nothing either.
    for (int i = 1; i <= 9; ++i) e.field(i)->setFocus(Qt::TabFocusReason);
    // Moving on to the button makes field 9 lose the focus too, so the last field of the loop is
    // left like the others before the texts are compared.
    e.form->okButton()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Text(e.field(c.field)), c.shown);
    QTest::mouseClick(e.form->okButton(), Qt::LeftButton);
    EXPECT_EQ(e.form->result(), QDialog::Accepted);
    // The bytes are compared rather than the numbers, so even a change that == overlooks, such as
    // zero turning into negative zero, fails the row.
    EXPECT_EQ(std::memcmp(&e.store.Spheroids[2], &before, sizeof(Spheroid)), 0);
  }
}

// A right-aligned field narrower than its text showed the text's end: the
// Amersfoort rX -0.406857330322398 read ".406857330322398". Every number
// shows whole, sign and all, in both editors.
struct WholeNumberCase {
  const char* source;
  // Chooses the editor, and with it the meaning of field: number 3 is a shift in the spheroid
  // editor and a longitude in the map-system editor.
  bool spheroidEditor;
  int field;
  double stored;
  const char* shown;
};

const WholeNumberCase kWholeNumbers[] = {
    {"Amersfoort rX", true, 6, -0.406857330322398, "-0.406857330322398"},
    {"Amersfoort rZ", true, 8, -1.8703473836068, "-1.8703473836068"},
    {"a translation with many digits", true, 3, -123456.78901234567, "-123456.78901234567"},
    {"a scale difference with many digits", true, 9, -0.10000000000000002, "-0.10000000000000002"},
    {"a west longitude with many digits", false, 3, -123.45678901234567, "-123.45678901234567"},
    {"a false northing below the equator", false, 5, -10000000.12345679, "-10000000.12345679"},
    {"a tiny negative rotation", false, 7, -1.5e-7, "-0.00000015"},
};

TEST(Editors, NegativeNumbersShowWholeWithTheirSign) {
  for (const WholeNumberCase& c : kWholeNumbers) {
    SCOPED_TRACE(c.source);
    QLineEdit* f = nullptr;
    // The editors are declared outside the branches because f points into the dialog, which the
    // fixture deletes when it goes out of scope. A fixture cannot be copied, so the one needed is
    // built in place with emplace.
    std::optional<SpheroidEditor> sph;
    std::optional<MapEditor> map;
    if (c.spheroidEditor) {
      sph.emplace(3);
      SpheroidValue(sph->store.Spheroids[2], c.field) = c.stored;
      sph->Open();
      f = sph->field(c.field);
    } else {
      // The fixture makes entry 6 a Skew Orthomorphic. With a projection that hides the rotation,
      // the row for field 7 would measure a field that is not on show.
      map.emplace(6);  // Skew Orthomorphic: the rotation shows
      map->store.MapSystems[5].*MapFieldMember(c.field) = c.stored;
      map->Open();
      f = map->field(c.field);
    }
    // Pending layout and resize events are handled first, so that the width measured below is the
    // one the field has on the screen.
    QApplication::processEvents();
    EXPECT_EQ(Text(f), c.shown);
    EXPECT_GE(f->width(), WholeTextWidth(*f, f->text())) << "the field is " << f->width() << " px wide";
  }
}

TEST(SpheroidEditor, OnlyTheNumbersTypedOverAreStoredInTheirPattern) {
  SpheroidEditor e(3);
  // The seven numbers stand in the order of fields 3 to 9, so element 0 is field 3, element 3 is
  // field 6 and element 6 is field 9. Each nonzero one has more decimals than its pattern keeps.
  e.store.Spheroids[2].toWgs84 = {-0.1234, 1.23456, 0, 0.1234567, 0, 0, 2.000004};
  e.Open();
  // The text typed is the number already stored, yet it counts as typed: it is put into the
  // pattern and stored as -0.123. What matters is that the field was edited, not that its value
  // differs.
  TypeInto(e.field(3), "-0.1234");
  TypeInto(e.field(6), "0.123456");
  e.Leave(6);
  QTest::mouseClick(e.form->okButton(), Qt::LeftButton);
  EXPECT_EQ(e.form->result(), QDialog::Accepted);
  const auto& shift = e.store.Spheroids[2].toWgs84;
  EXPECT_EQ(shift[0], -0.123) << "typed: three length decimals";
  EXPECT_EQ(shift[3], 0.12346) << "typed: five decimals";
  EXPECT_EQ(shift[1], 1.23456) << "not typed";
  EXPECT_EQ(shift[6], 2.000004) << "not typed";
}

TEST(SpheroidEditor, PickingAnotherEntryStoresTheShownOneAndShowsThePicked) {
  SpheroidEditor e(1);
  TypeInto(e.field(3), "12.3456");
  // The click into the list leaves the field, then the list opens.
  QTest::mouseClick(e.form->selectionList()->lineEdit(), Qt::LeftButton);
  EXPECT_EQ(Text(e.field(3)), "12.346");
  PickFromList(e.form->selectionList(), 2);
  // The fixture passes its index to the dialog, and the pick has to show up in it: list position 2
  // is entry 3. Reading it after the dialog closes is how the last entry shown is remembered.
  EXPECT_EQ(e.index, 3);
  // The number stored is the rounded one the field showed, 12.346, not the 12.3456 that was typed.
  EXPECT_EQ(e.store.SpheroidEditCopy[0].toWgs84[0], 12.346);
  EXPECT_EQ(Text(e.field(1)), "6378388.000");                 // International 1924
  EXPECT_EQ(Text(e.field(3)), "-87.000");
  EXPECT_EQ(e.form->selectionList()->currentIndex(), 2);
  // The master table changes only on "&Ok".
  EXPECT_EQ(e.store.Spheroids[0].toWgs84[0], 0.0);
  QTest::mouseClick(e.form->okButton(), Qt::LeftButton);
  EXPECT_EQ(e.store.Spheroids[0].toWgs84[0], 12.346);
  EXPECT_EQ(e.index, 3);  // the next opening starts here
}

TEST(SpheroidEditor, ATypedNameIsTrimmedAndCutTo36AndReplacesItsListItemWhenLeft) {
  struct Row {
    const char* source;
    const char* typed;
    const char* stored;
  } rows[] = {
      {"forty characters cut to 36", "Clarke 1880 (Benoit) modified for Ghana",
       "Clarke 1880 (Benoit) modified for Gh"},
      {"blanks around removed, padded to 36", "  Bessel 1841  ", "Bessel 1841                         "},
      {"all blanks give an empty name", "   ", "                                    "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    SpheroidEditor e(4);
    TypeInto(e.form->selectionList(), r.typed);
    // The working copy follows the typing at once, before the name box is left; the list item is
    // replaced later, when the focus moves on.
    EXPECT_EQ(TextOf(e.store.SpheroidEditCopy[3].name), r.stored);
    QTest::keyClick(e.form->selectionList(), Qt::Key_Tab);  // leave the list
    EXPECT_EQ(e.form->selectionList()->itemText(3).toStdString(), r.stored);
    EXPECT_EQ(e.form->selectionList()->currentIndex(), 3);
    // An editable combo box can add typed text as a new item. The count must stay at the table
    // size, or list positions would no longer match the entries.
    EXPECT_EQ(e.form->selectionList()->count(), kTableSize);
    QTest::mouseClick(e.form->okButton(), Qt::LeftButton);
    EXPECT_EQ(TextOf(e.store.Spheroids[3].name), r.stored);
  }
}

TEST(SpheroidEditor, ValueOutsideItsLimitsIsNotStoredByOkFromTheKeyboard) {
  // Alt+O clicks "&Ok" without moving the focus out of the field: the field
  // is checked as if left, and the dialog stays open.
  SpheroidEditor e;
  TypeInto(e.field(1), "1000");
  e.form->okButton()->click();
  EXPECT_EQ(e.limitMessages(), 1);
  EXPECT_TRUE(e.form->isVisible());
  EXPECT_TRUE(e.field(1)->hasFocus());
  // A refused Ok must not copy even part of the working copy, so the master table still has the
  // axis it opened with.
  EXPECT_EQ(e.store.Spheroids[0].semiMajorAxis, 6378137.0);
  // Refused again, told once for the same text, told again for a new one.
  e.form->okButton()->click();
  EXPECT_TRUE(e.form->isVisible());
  EXPECT_EQ(e.limitMessages(), 1);
  TypeInto(e.field(1), "2000");
  e.form->okButton()->click();
  EXPECT_TRUE(e.form->isVisible());
  EXPECT_EQ(e.limitMessages(), 2);
  // Put right, Ok from the keyboard stores it.
  TypeInto(e.field(1), "6378206.4");
  e.form->okButton()->click();
  EXPECT_FALSE(e.form->isVisible());
  EXPECT_EQ(e.store.Spheroids[0].semiMajorAxis, 6378206.4);
}

TEST(SpheroidEditor, ValueOutsideItsLimitsKeepsTheEntryWhenAnotherIsPicked) {
  // The list opened without the field losing the focus first.
  SpheroidEditor e(2);
  TypeInto(e.field(4), "-1000000");
  PickFromList(e.form->selectionList(), 5);
  EXPECT_EQ(e.limitMessages(), 1);
  // The refused pick is undone as a whole: the index stays at 2, the list goes back to position 1
  // and the field keeps its text for correction, while the working copy still holds the last good
  // shift.
  EXPECT_EQ(e.index, 2);
  EXPECT_EQ(e.form->selectionList()->currentIndex(), 1);
  EXPECT_EQ(Text(e.field(4)), "-1000000");
  EXPECT_EQ(e.store.SpheroidEditCopy[1].toWgs84[1], -125.157);
}

TEST(SpheroidEditor, NumbersNotTypedDoNotHoldUpOk) {
  // A spare entry of zeros, outside every limit, shown and accepted as it is.
  SpheroidEditor e(7);
  // The axis of 0 lies far below the lower limit of 6300000. It is accepted because limits are
  // checked for typed texts, not for numbers that were merely shown; otherwise a spare entry could
  // not be left with Ok.
  e.store.Spheroids[6] = BlankSpheroid();
  e.Open();
  EXPECT_EQ(Text(e.field(1)), "0.000");
  QTest::mouseClick(e.form->okButton(), Qt::LeftButton);
  EXPECT_EQ(e.limitMessages(), 0);
  EXPECT_FALSE(e.form->isVisible());
  EXPECT_EQ(e.store.Spheroids[6].semiMajorAxis, 0.0);
}

TEST(SpheroidEditor, EditMenuEntryFillsTheWorkingCopyAndStartsAtTheLastEntry) {
  struct Row {
    const char* source;
    std::int16_t index;
    int shownPosition;
  } rows[] = {{"first opening of the run (index 0)", 0, 0},
              {"last entry shown before", 3, 2},
              {"damaged index", 31, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    Store store = SurveyStore();
    // An axis of 1 would be shown as 1.000. Seeing that text would mean the dialog opened on the
    // old working copy instead of one filled from the master table.
    store.SpheroidEditCopy[0].semiMajorAxis = 1;  // stale working copy
    std::int16_t index = r.index;
    RecordingMessages messages;
    RecordingBusy busy;
    int shownPosition = -1;
    std::string shownAxis;
    // RunSpheroidEditor does not return until its modal dialog closes, so what is to happen inside
    // the dialog is queued beforehand. The timer fires in the dialog's own event loop, reads the
    // fields and clicks Ok to end the run.
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<SphParamForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      shownPosition = form->selectionList()->currentIndex();
      shownAxis = Indexed<QLineEdit>(form, "Text1", 1)->text().toStdString();
      form->okButton()->click();
    });
    EXPECT_TRUE(RunSpheroidEditor(store, index, messages, busy, nullptr));
    EXPECT_EQ(shownPosition, r.shownPosition);
    EXPECT_NE(shownAxis, "1.000");
    EXPECT_EQ(store.Spheroids[0].semiMajorAxis, 6378137.0);
    EXPECT_FALSE(busy.busy);
    // That busy is off at the end would also hold if it had never been switched. The count of
    // changes shows that it was used in between.
    EXPECT_GT(busy.changes, 0);
  }
}

// ---------------------------------------------------------------------------
// map_param_form

struct VisibilityCase {
  const char* source;
  std::int16_t projection;
  // The first four flags stand for fields 6 to 9 in this order, each together with its label; the
  // last is the frame around the zone fields. Fields 2 to 5 have no flag because they show with
  // every projection.
  bool scale, rotation, lambert1, lambert2, zoneFrame;
  int marked;  // the projection button marked, 0 for none
};

// A projection outside the table leaves no rule for hiding numbers, so the four fields stay
// visible, but the zone frame is hidden and no button is marked.
const VisibilityCase kVisibility[] = {
    {"Transverse Mercator", 1, true, false, false, false, true, 1},
    {"Mercator", 2, true, false, false, false, false, 2},
    {"Lambert Conic 1 parallel", 3, true, false, false, false, false, 3},
    {"Lambert Conic 2 parallels", 4, false, false, true, true, false, 4},
    {"Stereographic", 5, true, false, false, false, false, 5},
    {"Gnomic", 6, true, false, false, false, false, 6},
    {"Skew Orthomorphic", 7, true, true, false, false, false, 7},
    {"Cassini-Soldner", 8, true, false, false, false, false, 8},
    {"New Zealand Map Grid", 9, false, false, false, false, false, 9},
    {"damaged entry, projection 0: every number shown, no button", 0, true, true, true, true, false, 0},
    {"damaged entry, projection 12", 12, true, true, true, true, false, 0},
};

TEST(MapSystemEditor, ProjectionDecidesWhichFieldsAreShown) {
  for (const VisibilityCase& c : kVisibility) {
    SCOPED_TRACE(c.source);
    MapEditor e(9);
    e.store.MapSystems[8].projection = c.projection;
    e.Open();
    const bool shown[] = {c.scale, c.rotation, c.lambert1, c.lambert2};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(e.field(6 + k)->isVisible(), shown[k]) << 6 + k;
      EXPECT_EQ(e.fieldLabel(6 + k)->isVisible(), shown[k]) << 6 + k;
    }
    for (int i = 2; i <= 5; ++i) EXPECT_TRUE(e.field(i)->isVisible()) << i;
    EXPECT_EQ(e.form->zoneFrame()->isVisible(), c.zoneFrame);
    for (int b = 1; b <= 9; ++b) EXPECT_EQ(e.projectionButton(b)->isChecked(), b == c.marked) << b;
    // A damaged projection is kept as it is until a button is clicked.
    e.Ok();
    // Ok must not derive the projection from the buttons: with none marked, the damaged 0 or 12
    // has to come back as it was.
    EXPECT_EQ(e.store.MapSystems[8].projection, c.projection);
  }
}

// The editor has one button per row of the projection table, captioned as
// the row, and clicking it shows exactly the fields the row uses: a tenth
// projection (Albers) gets its button and its fields with no code of its own.
TEST(MapSystemEditor, EveryProjectionOfTheTableHasItsButtonAndFields) {
  MapEditor e(1);
  // The pattern is anchored to names that begin with Option1, which leaves out the zone buttons,
  // named Option2. A row without a button, or a button without a row, changes the count.
  EXPECT_EQ(e.form->findChildren<QRadioButton*>(QRegularExpression(QStringLiteral("^Option1"))).size(),
            static_cast<qsizetype>(Projections().size()));
  for (const ProjectionRow& row : Projections()) {
    SCOPED_TRACE(row.caption);
    // The number in a button's name is the projection's code, not its place in the table, so
    // reordering the rows does not change which button is found.
    QRadioButton* button = e.projectionButton(static_cast<int>(row.code));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromLatin1(row.caption));
    ClickMark(button);
    EXPECT_EQ(e.form->entry().projection, static_cast<std::int16_t>(row.code));
    // One flag of the row governs both parallels, so it is listed twice, for fields 8 and 9. The
    // dialog stays open through the loop, which means a click must also hide what the projection
    // before it had shown.
    const bool shown[] = {row.fields.scaleFactor, row.fields.rotation, row.fields.parallels, row.fields.parallels};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(e.field(6 + k)->isVisible(), shown[k]) << 6 + k;
      EXPECT_EQ(e.fieldLabel(6 + k)->isVisible(), shown[k]) << 6 + k;
    }
    for (int i = 2; i <= 5; ++i) EXPECT_TRUE(e.field(i)->isVisible()) << i;
    EXPECT_EQ(e.form->zoneFrame()->isVisible(), row.fields.zones);
  }
}

TEST(MapSystemEditor, ClickingAProjectionSetsItAndItsFields) {
  MapEditor e(1);
  ClickMark(e.projectionButton(4));
  EXPECT_FALSE(e.field(6)->isVisible());
  EXPECT_TRUE(e.field(8)->isVisible());
  EXPECT_FALSE(e.form->zoneFrame()->isVisible());
  // entry() is read while the dialog is still open: the click has already changed the entry being
  // edited, though the master table waits for Ok.
  EXPECT_EQ(e.form->entry().projection, kLambertConic2);
  ClickMark(e.projectionButton(7));
  EXPECT_TRUE(e.field(7)->isVisible());
  e.Ok();
  EXPECT_EQ(e.store.MapSystems[0].projection, kSkewOrthomorphic);
}

TEST(MapSystemEditor, SwitchingFromTransverseMercatorToLambertKeepsHiddenValues) {
  MapEditor e(1);
  EXPECT_TRUE(e.field(6)->isVisible());
  EXPECT_TRUE(e.form->zoneFrame()->isVisible());
  // Position 4 is entry 5, which the fixture sets up as a Lambert Conic with parallels -36 and
  // -38. Entry 1 is put aside with its scale factor and zone rule, and the one Ok further down
  // stores both entries.
  PickFromList(e.form->selectionList(), 4);
  EXPECT_EQ(e.store.MapSystemEditIndex, 5);
  EXPECT_FALSE(e.field(6)->isVisible());
  EXPECT_FALSE(e.form->zoneFrame()->isVisible());
  EXPECT_TRUE(e.field(8)->isVisible());
  EXPECT_TRUE(e.field(9)->isVisible());
  EXPECT_EQ(Text(e.field(8)), "-36");
  e.Ok();
  // Entry 1's Lambert latitudes and entry 5's scale factor and zone rule,
  // hidden in turn, come through unchanged.
  EXPECT_EQ(e.store.MapSystems[0].scaleFactor, 0.9996);
  EXPECT_EQ(e.store.MapSystems[0].zoneWidth, 6.0);
  EXPECT_EQ(e.store.MapSystems[4].scaleFactor, 1.0);
  EXPECT_EQ(e.store.MapSystems[4].zone0Longitude, -177.0);
  EXPECT_EQ(e.store.MapSystems[4].lambertLatitude2, -38.0);
}

TEST(MapSystemEditor, FixedDisablesTheZoneFieldsButKeepsTheirNumbers) {
  MapEditor e(1);
  EXPECT_TRUE(e.zoneButton(0)->isChecked());
  EXPECT_TRUE(e.field(10)->isEnabled());
  // Button 0 stands for automatic zones and button 1 for a fixed one. The choice is stored in
  // autoZone alone; zone 0 and the zone width keep their numbers, so switching back loses nothing.
  ClickMark(e.zoneButton(1));
  EXPECT_FALSE(e.field(10)->isEnabled());
  EXPECT_FALSE(e.field(11)->isEnabled());
  EXPECT_EQ(Text(e.field(10)), "-177");
  EXPECT_EQ(Text(e.field(11)), "6");
  e.Ok();
  EXPECT_EQ(e.store.MapSystems[0].autoZone, kFalse16);
  EXPECT_EQ(e.store.MapSystems[0].zone0Longitude, -177.0);
  EXPECT_EQ(e.store.MapSystems[0].zoneWidth, 6.0);
}

struct NumberCase {
  const char* source;
  const char* typed;
  const char* shown;  // what the field holds after the typing
  double stored;
};

// Refused keys leave no gap, so typing 1e5 gives 15 and not 100000. Reading stops where the text
// ceases to be a number, as at the second point of 1.2.3, and unlike in the spheroid editor a huge
// value is accepted.
const NumberCase kNumbers[] = {
    {"blank inside the number", "12 5.5", "12 5.5", 125.5},
    {"lone minus sign", "-", "-", 0},
    {"letters cannot be typed", "1a2b", "12", 12},
    {"exponent letter cannot be typed", "1e5", "15", 15},
    {"second point ends the number", "1.2.3", "1.2.3", 1.2},
    {"no range check", "-99999999", "-99999999", -99999999},
};

TEST(MapSystemEditor, NumbersAreReadByTheirLeadingNumber) {
  for (const NumberCase& c : kNumbers) {
    SCOPED_TRACE(c.source);
    MapEditor e(2);
    TypeInto(e.field(4), c.typed);
    EXPECT_EQ(Text(e.field(4)), c.shown);
    e.Ok();
    EXPECT_EQ(e.store.MapSystems[1].falseEasting, c.stored);
  }
}

struct ShownNumberCase {
  const char* source;
  double stored;
  const char* shown;
};

const ShownNumberCase kShownNumbers[] = {
    {"plain general form", 0.9996012717, "0.9996012717"},
    {"whole number", 400000, "400000"},
    {"small number the general form writes with an exponent", 1.5e-7, "0.00000015"},
    {"large number the general form writes with an exponent", 1.25e16, "12500000000000000"},
    {"negative small number", -2e-6, "-0.000002"},
    {"a third needs seventeen digits (fifteen were stored as 0.333333333333333)", 1.0 / 3.0,
     "0.3333333333333333"},
    {"a scale factor one unit in the last place above 0.9996", 0.9996000000000002, "0.9996000000000002"},
    {"sixteen digits", 0.9996012717000001, "0.9996012717000001"},
};

TEST(MapSystemEditor, NumbersAreShownWithoutExponentAndStoredBackUnchanged) {
  for (const ShownNumberCase& c : kShownNumbers) {
    SCOPED_TRACE(c.source);
    MapEditor e(2);
    e.store.MapSystems[1].scaleFactor = c.stored;
    e.Open();
    EXPECT_EQ(Text(e.field(6)), c.shown);
    // This checks the table row itself: if the expected text did not denote the stored double, the
    // comparison after Ok would prove nothing about the text shown.
    EXPECT_EQ(std::stod(c.shown), c.stored) << "the text holds the number exactly";
    e.Ok();
    EXPECT_EQ(e.store.MapSystems[1].scaleFactor, c.stored);
  }
}

TEST(MapSystemEditor, ANewNameIsStoredWhenAnotherEntryIsPickedWithoutLeavingTheNameBox) {
  MapEditor e(5);
  TypeInto(e.form->selectionList(), "  Lambert Conic (New South Wales)  ");
  PickFromList(e.form->selectionList(), 7);
  EXPECT_EQ(e.store.MapSystemEditIndex, 8);
  EXPECT_EQ(TextOf(e.store.MapSystemEditCopy[4].name), "Lambert Conic (New South Wales)     ");
  // Picking another entry finishes the name as leaving the box would: blanks trimmed, padded to
  // 36, and the item of entry 5 replaced although the list already stands on entry 8.
  EXPECT_EQ(e.form->selectionList()->itemText(4).toStdString(), "Lambert Conic (New South Wales)     ");
  EXPECT_EQ(e.form->selectionList()->currentIndex(), 7);
  EXPECT_EQ(e.form->selectionList()->count(), kTableSize);
  EXPECT_EQ(Text(e.field(2)), "0");  // entry 8 shown
}

TEST(MapSystemEditor, LeavingTheNameBoxReplacesTheListItemAndCutsTo36) {
  MapEditor e(3);
  TypeInto(e.form->selectionList(), "Mercator of the whole world on WGS 84 datum");
  QTest::keyClick(e.form->selectionList(), Qt::Key_Tab);
  EXPECT_EQ(e.form->selectionList()->itemText(2).toStdString(), "Mercator of the whole world on WGS 8");
  EXPECT_EQ(e.form->selectionList()->currentIndex(), 2);
  EXPECT_EQ(TextOf(e.store.MapSystemEditCopy[2].name), "Mercator of the whole world on WGS 8");
}

TEST(MapSystemEditor, EscapeAsksTheSaveQuestionNoKeepsTheMasterTableYesKeepsEveryChange) {
  for (Answer answer : {Answer::No, Answer::Yes}) {
    SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
    MapEditor e(2);
    const MapSystemTable before = e.store.MapSystems;
    // The changes are spread over two entries, the number in entry 2 and the projection, spheroid
    // and name in entry 6, so that Yes has to store the whole working copy and not just the entry
    // on show.
    TypeInto(e.field(4), "450000");
    PickFromList(e.form->selectionList(), 5);  // entry 6
    ClickMark(e.projectionButton(8));
    e.form->spheroidList()->setFocus();
    QTest::keyClick(e.form->spheroidList(), Qt::Key_Down);  // spheroid 2
    TypeInto(e.form->selectionList(), "Cassini (Airy)");
    // The answer is queued before Escape is pressed, because the question is asked and answered
    // while that key is being handled.
    e.messages.answers.push_back(answer);
    QTest::keyClick(e.field(3), Qt::Key_Escape);
    // An assertion that stops the test is needed here, since the lines below read the last message
    // of the log, which must not be empty.
    ASSERT_EQ(e.questions(), 1);
    EXPECT_EQ(e.messages.log.back().text, "Do you want to SAVE\r\nMap System changes?");
    EXPECT_EQ(e.messages.log.back().title, "");
    EXPECT_EQ(e.messages.log.back().icon, MessageIcon::Information);
    EXPECT_FALSE(e.form->isVisible());
    if (answer == Answer::No) {
      EXPECT_TRUE(SameBytes(e.store.MapSystems, before));
    } else {
      EXPECT_EQ(e.store.MapSystems[1].falseEasting, 450000.0);
      EXPECT_EQ(e.store.MapSystems[5].projection, kCassiniSoldner);
      EXPECT_EQ(e.store.MapSystems[5].spheroidIndex, 2);
      EXPECT_EQ(TrimmedText(e.store.MapSystems[5].name), "Cassini (Airy)");
      for (int i = 0; i < kTableSize; ++i) {
        // Entries 2 and 6 were edited on purpose; the other entries must match the snapshot byte
        // for byte.
        if (i == 1 || i == 5) continue;
        EXPECT_EQ(std::memcmp(&e.store.MapSystems[i], &before[i], sizeof(MapSystem)), 0) << i;
      }
    }
    // The entry last shown is kept apart from the table of systems, so it moves to 6 even when the
    // answer is No and the table stays as it was.
    EXPECT_EQ(e.store.MapSystemEditIndex, 6);  // kept for the next opening
  }
}

TEST(MapSystemEditor, SpheroidIndexOutsideTheTableIsShownAsNoneAndKept) {
  struct Row {
    const char* source;
    std::int16_t index;
  } rows[] = {{"no spheroid (0)", 0}, {"beyond the table (31)", 31}, {"negative (-4)", -4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    MapEditor e(3);
    e.store.MapSystems[2].spheroidIndex = r.index;
    e.Open();
    // Position -1 is how a combo box says that nothing is selected. Showing the first spheroid
    // instead would suggest a choice the entry does not hold, and Ok might then store it.
    EXPECT_EQ(e.form->spheroidList()->currentIndex(), -1);
    e.Ok();
    EXPECT_EQ(e.store.MapSystems[2].spheroidIndex, r.index);
  }
  // Picking a spheroid puts it right.
  MapEditor e(3);
  e.store.MapSystems[2].spheroidIndex = 31;
  e.Open();
  e.form->spheroidList()->setFocus();
  // From no selection the Down key goes to position 0, which is stored as spheroid 1.
  QTest::keyClick(e.form->spheroidList(), Qt::Key_Down);
  e.Ok();
  EXPECT_EQ(e.store.MapSystems[2].spheroidIndex, 1);
}

TEST(MapSystemEditor, ASpheroidRenamedInTheSpheroidEditorIsListedAtTheNextOpening) {
  MapEditor e(2);
  e.form->close();
  SpheroidEditor s(2);
  TypeInto(s.form->selectionList(), "Airy 1830 (renamed)");
  QTest::mouseClick(s.form->okButton(), Qt::LeftButton);
  // The two fixtures have separate stores, so the renamed table is carried across by hand. Open
  // then builds a new dialog, and that is when the spheroid list is filled from the table.
  e.store.Spheroids = s.store.Spheroids;
  e.Open();
  EXPECT_EQ(e.form->spheroidList()->itemText(1).toStdString(), "Airy 1830 (renamed)                 ");
  EXPECT_EQ(e.form->spheroidList()->currentIndex(), 1);
}

TEST(MapSystemEditor, EditMenuEntryCopiesBackOnOkOnly) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "Ok" : "close control");
    Store store = SurveyStore();
    // Entry numbers start at 1, so 0 names no entry, and the dialog is expected to fall back to
    // list position 0.
    store.MapSystemEditIndex = 0;  // damaged: entry 1 opens
    RecordingMessages messages;
    RecordingBusy busy;
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<MapParamForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->selectionList()->currentIndex(), 0);
      TypeInto(Indexed<QLineEdit>(form, "Text1", 4), "123");
      if (ok) {
        Child<QPushButton>(form, kOkName)->click();
      } else {
        form->close();
      }
    });
    // The return value tells Ok from the other way out. The same 123 is typed both times, so the
    // false easting shows whether it was copied back: 123 after Ok, and still 500000 after
    // closing.
    EXPECT_EQ(RunMapSystemEditor(store, messages, busy, nullptr), ok);
    EXPECT_EQ(store.MapSystems[0].falseEasting, ok ? 123.0 : 500000.0);
    EXPECT_FALSE(busy.busy);
  }
}

}  // namespace
}  // namespace zomerak::testing
