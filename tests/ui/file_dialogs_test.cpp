// The dialogs of a file conversion driven through their widgets: Conversion
// Parameters, Text Data File Format and File Format Interchange.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstring>

#include "core/angles.h"
#include "core/map_system_setup.h"
#include "dialog_fixtures.h"

namespace zomerak::testing {
namespace {

// ---------------------------------------------------------------------------
// Conv_Pts_Form

TEST(ConversionParameters, CaptionsAndOpeningState) {
  Parameters p;
  // Set before Open, because the mark checked further down has to come from the store and not from
  // a click.
  p.store.GeoidalHeights = kTrue16;
  p.Open();
  EXPECT_EQ(p.form->objectName().toStdString(), "Conv_Pts_Form");
  EXPECT_EQ(p.form->windowTitle().toStdString(), "Conversion Parameters");
  EXPECT_FALSE(p.form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(p.form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  const char* labels[] = {"&From System:", "&To System:", "From &Units: ", "To U&nits:", "From &Zone:"};
  // text() returns the raw caption, so each & that marks a shortcut letter is compared too, and so
  // is the blank after "From &Units:".
  for (int i = 0; i <= 4; ++i) {
    EXPECT_EQ(p.form->findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(i))->text().toStdString(), labels[i]);
  }
  // The store counts systems from 1 and the list from 0, so entry n stands at position n - 1.
  EXPECT_EQ(p.mapList(0)->currentIndex(), 0);  // FromSystemIndex 1
  EXPECT_EQ(p.mapList(1)->currentIndex(), 1);  // ToSystemIndex 2
  EXPECT_EQ(p.unitList(0)->currentText().toStdString(), "Metres");
  EXPECT_EQ(p.unitList(1)->currentText().toStdString(), "Metres");
  EXPECT_TRUE(p.heightButton(1)->isChecked());
  EXPECT_TRUE(p.ok()->isDefault());
  // Entry 1 has its origin on 3 E: zone 31 is proposed.
  EXPECT_TRUE(p.form->zoneField()->isVisible());
  EXPECT_EQ(p.form->zoneField()->text().toStdString(), "31");
}

// Starts on a system without a zone, then walks the FROM list with the arrow keys and watches the
// field come and go. The label has to follow the field.
TEST(ConversionParameters, ZoneFieldShowsOnlyForAZonedFromSystem) {
  Parameters p;
  p.store.FromSystemIndex = 2;  // British National Grid: fixed central meridian
  p.Open();
  EXPECT_FALSE(p.form->zoneField()->isVisible());
  EXPECT_FALSE(p.form->zoneLabel()->isVisible());
  // Two steps down from entry 2 is entry 4, itself a UTM system. The TO list thus holds a zoned
  // system while the zone field stays hidden.
  ChooseDown(p.mapList(1), 2);  // the TO list changes nothing
  EXPECT_FALSE(p.form->zoneField()->isVisible());
  p.mapList(0)->setFocus();
  QTest::keyClick(p.mapList(0), Qt::Key_Up);  // entry 1, UTM
  EXPECT_TRUE(p.form->zoneField()->isVisible());
  EXPECT_TRUE(p.form->zoneLabel()->isVisible());
  QTest::keyClick(p.mapList(0), Qt::Key_Down);
  QTest::keyClick(p.mapList(0), Qt::Key_Down);  // entry 3, Mercator
  EXPECT_FALSE(p.form->zoneField()->isVisible());
}

// Changing the FROM list proposes the zone of the system chosen, as the
// opening does; the old zone was kept before and put the points one or more
// zones off.
struct ZoneProposalCase {
  const char* source;
  // Counted from 1, unlike the list position in the next field: opening 1 with chosen 4 goes from
  // entry 1 to entry 5.
  std::int16_t opening;  // FromSystemIndex
  int chosen;            // list position chosen afterwards
  // With nullptr the proposal made at the opening is left standing until the list changes.
  const char* typed;     // typed into the zone before the change, or nullptr
  const char* proposed;
};

// The last row needs its typed 40: both systems propose 31, so without other text in between a
// field that was never refreshed would pass as well.
const ZoneProposalCase kZoneProposals[] = {
    {"UTM on 3 E to UTM on 153 E: zone 56, not 31", 1, 4, nullptr, "56"},
    {"UTM on 153 E to UTM on 3 E: zone 31, not 56", 5, 0, nullptr, "31"},
    {"a typed zone gives way to the new system's", 1, 4, "33", "56"},
    {"UTM to UTM on ED 50 on the same meridian: 31 again", 1, 3, "40", "31"},
};

// Checks the text in the field first and then, after OK, the longitude worked out from it, so a
// proposal that is shown but not used fails too.
TEST(ConversionParameters, ChangingTheFromSystemProposesItsZoneAgain) {
  for (const ZoneProposalCase& c : kZoneProposals) {
    SCOPED_TRACE(c.source);
    Parameters p;
    p.store.FromSystemIndex = c.opening;
    p.Open();
    if (c.typed != nullptr) {
      // Selecting the whole text makes the typed digits replace the proposal; otherwise they would
      // be added to it.
      p.form->zoneField()->setFocus();
      p.form->zoneField()->selectAll();
      QTest::keyClicks(p.form->zoneField(), c.typed);
    }
    // setCurrentIndex emits currentIndexChanged but not activated, which Qt keeps for a choice by
    // the user. A form listening for activated alone would keep the old zone here.
    p.mapList(0)->setCurrentIndex(c.chosen);
    EXPECT_EQ(p.form->zoneField()->text().toStdString(), c.proposed);
    p.Ok();
    // The central meridian of the proposed zone, (zone - 1) * 6 - 177 degrees.
    const double zone = std::stod(c.proposed);
    // Zone 56 gives 55 * 6 - 177 = 153 degrees and zone 31 gives 30 * 6 - 177 = 3. The store holds
    // radians, hence the factor before comparing.
    EXPECT_NEAR(p.store.FromSystem.originLongitude * DegPerRad, (zone - 1) * 6 - 177, 1e-9);
  }
}

// The refusal has to be complete: one message, the form still open, and nothing in the store
// changed, whichever of the two lists holds the bad system.
TEST(ConversionParameters, AnImpossibleLambertSystemIsRefusedAndTheDialogStaysOpen) {
  // Entry 7: Lambert Conic with its one standard parallel on the equator.
  struct Case {
    const char* source;
    int list;
  } cases[] = {{"as the FROM system", 0}, {"as the TO system", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parameters p;
    // A reference into the store's own table, changed before Open so that the dialog works with
    // the altered entry. Index 6 is entry 7.
    MapSystem& bad = p.store.MapSystems[6];
    bad.projection = kLambertConic1;
    bad.autoZone = kFalse16;
    bad.originLatitude = 0;
    const PreparedSystem fromBefore = p.store.FromSystem;
    p.Open();
    p.mapList(c.list)->setCurrentIndex(6);
    p.Ok();
    // ASSERT and not EXPECT, since the lines below read log[0], which does not exist when no
    // message came.
    ASSERT_EQ(p.messages.log.size(), 1u);
    EXPECT_EQ(p.messages.log[0].text, kLambert1Illegal);
    EXPECT_EQ(p.messages.log[0].title, kIllegalValueTitle);
    EXPECT_EQ(p.messages.Count(RecordedMessage::End), 0) << "the program keeps running";
    EXPECT_TRUE(p.form->isVisible()) << "another system can be chosen";
    EXPECT_EQ(p.store.FromSystemIndex, 1);
    EXPECT_EQ(p.store.ToSystemIndex, 2);
    // In the TO row the FROM list stays on entry 1, so the index check cannot tell whether the
    // FROM system was taken over alone. This comparison can.
    EXPECT_TRUE(p.store.FromSystem == fromBefore);
    EXPECT_EQ(p.store.CancelFlag, kFalse16);
  }
}

struct UnitCase {
  const char* source;
  // The rows show the order of the list: 0 metres, 1 feet, 2 yards, 3 chains.
  int from, to;  // steps down from "Metres"
  // The first factor belongs to the unit of the input file, the second to that of the output file.
  // Feet in and metres out give 0.3048 and 1; metres in and chains out give 1 and 1 / 20.1168.
  double metresPerUnit, unitsPerMetre;
};

// The international foot and yard are 0.3048 m and 0.9144 m exactly (the
// 1959 international yard and pound agreement); Gunter's chain is 22 yards,
// 20.1168 m. Within 1e-12 of a unit: the program derives the yard from the
// foot, which may land one rounding away from the decimal figure.
TEST(ConversionParameters, UnitsOfTheInputAndOutputFileDiffer) {
  const UnitCase cases[] = {
      {"feet in, metres out (international foot)", 1, 0, 0.3048, 1},
      {"metres in, chains out (Gunter's chain)", 0, 3, 1, 1 / 20.1168},
      {"yards in, feet out (international yard and foot)", 2, 1, 0.9144, 1 / 0.3048},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.source);
    Parameters p;
    p.Open();
    ChooseDown(p.unitList(0), c.from);
    ChooseDown(p.unitList(1), c.to);
    p.Ok();
    EXPECT_FALSE(p.form->isVisible());
    EXPECT_NEAR(p.store.MetresPerUnit, c.metresPerUnit, 1e-12);
    EXPECT_NEAR(p.store.UnitsPerMetre, c.unitsPerMetre, 1e-12);
  }
}

struct ZoneCase {
  const char* source;
  const char* typed;
  int zone;  // its central meridian is (zone - 1) * 6 - 177 degrees
};

// The two halves are needed together: rounding halves up would turn 54.5 into 55, and rounding
// them down would turn 55.5 into 55. Only halves to even gives 56 and 54.
TEST(ConversionParameters, ZoneTextIsRoundedToTheNearestZoneHalvesToEven) {
  const ZoneCase cases[] = {
      {"55.5 rounds up to the even 56", "55.5", 56},
      {"54.5 rounds down to the even 54", "54.5", 54},
      {"the proposal kept", "31", 31},
      {"blank inside", "3 2", 32},
      {"trailing text ignored", "40 (Perth)", 40},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.source);
    Parameters p;
    p.Open();
    TypeInto(p.form->zoneField(), c.typed);
    p.Ok();
    EXPECT_FALSE(p.form->isVisible());
    // Zone 32, typed as "3 2", gives 31 * 6 - 177 = 9 degrees. The sum is done in whole degrees
    // and turned into radians last.
    EXPECT_NEAR(p.store.FromSystem.originLongitude, ((c.zone - 1) * 6 - 177) * RadPerDeg, 1e-12);
    EXPECT_EQ(p.store.FromSystem.prepared, kTrue16);
    EXPECT_EQ(p.store.ToSystem.prepared, kTrue16);
  }
}

// A round trip: entry 5 has its origin on 153 E, which gives (153 + 177) / 6 + 1 = 56, and OK with
// the proposal untouched has to lead back to 153 degrees.
TEST(ConversionParameters, ProposedZoneIsTheZoneOfTheOriginLongitude) {
  Parameters p;
  p.store.FromSystemIndex = 5;
  p.Open();
  EXPECT_EQ(p.form->zoneField()->text().toStdString(), "56");
  p.Ok();
  EXPECT_NEAR(p.store.FromSystem.originLongitude, 153 * RadPerDeg, 1e-12);
}

TEST(ConversionParameters, ZoneTextBeyondSixteenBitsIsRefusedAndTheDialogStaysOpen) {
  // A signed sixteen-bit number runs from -32768 to 32767. 32767.5 is within half a step of the
  // top but rounds to the even 32768, one too many, so the range has to hold after rounding. 1e999
  // is beyond even a double.
  const char* cases[] = {"40000", "32767.5", "-32769", "1e999"};
  for (const char* typed : cases) {
    SCOPED_TRACE(typed);
    Parameters p;
    p.Open();
    const PreparedSystem fromBefore = p.store.FromSystem;
    TypeInto(p.form->zoneField(), typed);
    // Feet are chosen along with the bad zone, so that a unit taken over before the refusal would
    // show as something other than 1.0 below.
    ChooseDown(p.unitList(0), 1);
    p.Ok();
    ASSERT_EQ(p.messages.log.size(), 1u);
    // The message quotes the text as it was typed, not a number read from it.
    EXPECT_EQ(p.messages.log[0].text, std::string("TM zone ") + typed + kZoneNotAZone);
    EXPECT_EQ(p.messages.log[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(p.form->isVisible());
    EXPECT_EQ(p.store.MetresPerUnit, 1.0);  // nothing taken over
    EXPECT_TRUE(p.store.FromSystem == fromBefore);
    EXPECT_EQ(p.store.CancelFlag, kFalse16);
    // Put right, the same dialog goes on.
    TypeInto(p.form->zoneField(), "-32768");
    p.Ok();
    EXPECT_FALSE(p.form->isVisible());
    // The feet chosen before the refusal are still selected in the open dialog and are taken over
    // now.
    EXPECT_EQ(p.store.MetresPerUnit, p.store.FootLength);
  }
}

TEST(ConversionParameters, OkTakesOverSystemsAndHeightsAndLeavesCancelFlagAlone) {
  Parameters p;
  p.store.CancelFlag = kFalse16;
  p.Open();
  ChooseDown(p.mapList(0), 2);  // entry 3, Mercator
  ChooseDown(p.mapList(1), 2);  // entry 4, UTM (ED 50)
  ClickMark(p.heightButton(1));
  p.Ok();
  EXPECT_EQ(p.store.FromSystemIndex, 3);
  EXPECT_EQ(p.store.ToSystemIndex, 4);
  EXPECT_EQ(p.store.GeoidalHeights, kTrue16);
  EXPECT_EQ(TrimmedText(p.store.FromSystem.name), "World Mercator (WGS 84)");
  // ED 50 lies on the International ellipsoid of 1924, which has this semi-major axis. A TO system
  // prepared with the WGS 84 figure would differ by 251 m.
  EXPECT_EQ(p.store.ToSystem.semiMajorAxis, 6378388.0);  // prepared with its spheroid
  EXPECT_EQ(p.store.CancelFlag, kFalse16);
  EXPECT_TRUE(p.messages.log.empty());
}

TEST(ConversionParameters, SystemThatCannotBePreparedIsReportedAndTheDialogStaysOpen) {
  Parameters p;
  p.Open();
  // Four steps down from entry 2. Its spheroid number is one past the end of the range named in
  // the message.
  ChooseDown(p.mapList(1), 4);  // entry 6, spheroid 31
  p.Ok();
  ASSERT_EQ(p.messages.log.size(), 1u);
  // Only this part of the text is compared, so the words around it may change without breaking the
  // test.
  EXPECT_NE(p.messages.log[0].text.find("outside 1..30"), std::string::npos);
  EXPECT_TRUE(p.form->isVisible());
  EXPECT_EQ(p.store.ToSystemIndex, 2);
}

// ---------------------------------------------------------------------------
// File_Conv_Form

struct PreviewCase {
  const char* source;
  // One bit for each item: 1 name, 2 latitude and longitude, 4 east and north, 8 geocentric X, Y,
  // Z, 16 height, 32 rest of line. The default 51 is 1 + 2 + 16 + 32, and the field-file preset 21
  // is 1 + 4 + 16.
  std::uint16_t mask;
  const char* preview;
};

TEST(TextDataFormat, LinePreviewOfAMask) {
  const PreviewCase cases[] = {
      {"the default layout", 51, "Name, Latitude, Longitude, Height, RestOfLine.."},
      {"name alone", 1, "Name"},
      {"nothing", 0, ""},
      {"every item: height before the geocentric coordinates", 63,
       "Name, Latitude, Longitude, East, North, Height, Xg, Yg, Zg, RestOfLine.."},
      {"geocentric alone, no final comma", 8, "Xg, Yg, Zg"},
      {"the field-file preset", 21, "Name, East, North, Height"},
      {"rest of line alone", 32, "RestOfLine.."},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(LineFormatText(c.mask), c.preview);
  }
}

TEST(TextDataFormat, CaptionsOfTheDialog) {
  // The arguments are the input type, the output type, the input mask and the output mask. Type 3
  // is the text data file.
  Format f(3, 3, 51, 51);
  f.Open();
  EXPECT_EQ(f.form->objectName().toStdString(), "File_Conv_Form");
  EXPECT_EQ(f.form->windowTitle().toStdString(), "Text Data File Format");
  EXPECT_EQ(f.form->inputFrame()->title().toStdString(), "&Input Format");
  EXPECT_EQ(f.form->outputFrame()->title().toStdString(), "O&utput Format");
  EXPECT_EQ(f.label(5)->text().toStdString(), "Note: Commas separate items.  Angle format is DDD.MMSSss");
  EXPECT_EQ(f.label(2)->text().toStdString(), "Input file data line format:");
  EXPECT_EQ(f.label(3)->text().toStdString(), "Output file data line format:");
  const char* out[] = {"&Point Name", "&Latitude, Longitude", "&Easting, Northing",
                       "&Geocentric X, Y, Z", "&Height", "&Rest of Line"};
  // The boxes stand in the order of the mask bits, box i for the value 1 << i. The preview line
  // differs from this order by putting the height before the geocentric coordinates.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.outputCheck(i)->text().toStdString(), out[i]);
}

TEST(TextDataFormat, FirstOpeningAfterStartUpShowsTheDefaultLayout) {
  // Masks of 0 on both sides stand for a store in which no layout has been chosen yet; the opening
  // itself writes 51 into them, before OK is pressed.
  Format f(3, 3, 0, 0);
  f.Open();
  EXPECT_EQ(f.store.InputFieldMask, 51);
  EXPECT_EQ(f.store.OutputFieldMask, 51);
  EXPECT_EQ(f.inputPreview(), "Name, Latitude, Longitude, Height, RestOfLine..");
  EXPECT_EQ(f.outputPreview(), "Name, Latitude, Longitude, Height, RestOfLine..");
  EXPECT_TRUE(f.inputOption(0)->isChecked());
  EXPECT_TRUE(f.inputCheck(1)->isChecked());
  EXPECT_FALSE(f.outputCheck(2)->isChecked());
  EXPECT_EQ(f.store.FormReady, kTrue16);
  EXPECT_EQ(f.beeper.beeps, 0);
}

// A line with a name but no position survives OK and is replaced only when the dialog opens again,
// so the conversion that follows OK still gets the layout as chosen.
TEST(TextDataFormat, OutputWithOnlyTheNameIsReplacedByTheDefaultAtTheNextOpening) {
  Format f(3, 3, 51, 51);
  f.Open();
  // Takes 2, 16 and 32 off 51, which leaves 1.
  for (int i : {1, 4, 5}) ClickMark(f.outputCheck(i));
  EXPECT_EQ(f.store.OutputFieldMask, 1);
  EXPECT_EQ(f.outputPreview(), "Name");
  QTest::mouseClick(f.ok(), Qt::LeftButton);
  EXPECT_EQ(f.store.CancelFlag, kFalse16);
  EXPECT_EQ(f.store.OutputFieldMask, 1);
  f.Open();
  EXPECT_EQ(f.store.OutputFieldMask, 51);
  EXPECT_EQ(f.outputPreview(), "Name, Latitude, Longitude, Height, RestOfLine..");
}

TEST(TextDataFormat, OutputWithNothingCheckedIsAnEmptyLine) {
  Format f(3, 3, 51, 51);
  f.Open();
  // Unchecks exactly the four items of 51. The mask and the preview follow each click, with no OK
  // in between; the six clicks below then add up to 63.
  for (int i : {0, 1, 4, 5}) ClickMark(f.outputCheck(i));
  EXPECT_EQ(f.store.OutputFieldMask, 0);
  EXPECT_EQ(f.outputPreview(), "");
  for (int i = 0; i < 6; ++i) ClickMark(f.outputCheck(i));
  EXPECT_EQ(f.store.OutputFieldMask, 63);
  EXPECT_EQ(f.outputPreview(), "Name, Latitude, Longitude, East, North, Height, Xg, Yg, Zg, RestOfLine..");
}

// Follows one dialog through three states, with the beep count running on, so each step depends on
// the ones before it.
TEST(TextDataFormat, GeocentricInputTakesTheHeightOffWithABeep) {
  Format f(3, 3, 51, 51);
  f.Open();
  ClickMark(f.inputOption(2));  // geocentric, with the height checked
  EXPECT_FALSE(f.inputCheck(1)->isChecked());
  EXPECT_EQ(f.beeper.beeps, 1);
  // The option swaps 2 for 8 in the mask, 51 to 57, and the height taken off makes it 41.
  EXPECT_EQ(f.store.InputFieldMask, 1 + 8 + 32);
  EXPECT_EQ(f.inputPreview(), "Name, Xg, Yg, Zg, RestOfLine..");
  ClickMark(f.inputCheck(1));  // the height again: undone at once
  EXPECT_FALSE(f.inputCheck(1)->isChecked());
  EXPECT_EQ(f.beeper.beeps, 2);
  EXPECT_EQ(f.store.InputFieldMask, 1 + 8 + 32);
  // The height does not come back by itself with the new option. It has to be clicked again, which
  // is now accepted and leaves the count at 2.
  ClickMark(f.inputOption(1));  // easting and northing take a height
  ClickMark(f.inputCheck(1));
  EXPECT_TRUE(f.inputCheck(1)->isChecked());
  EXPECT_EQ(f.beeper.beeps, 2);
  EXPECT_EQ(f.store.InputFieldMask, 1 + 4 + 16 + 32);
  EXPECT_EQ(f.inputPreview(), "Name, East, North, Height, RestOfLine..");
}

// The same rule applies to a mask already in the store: 8 + 16 loses its 16 while the widgets are
// being set. One beep and no more, although both the option and the box are filled in from the
// mask.
TEST(TextDataFormat, OpeningWithGeocentricAndHeightBeepsOnce) {
  Format f(3, 1, 8 + 16, 52);
  f.Open();
  EXPECT_EQ(f.beeper.beeps, 1);
  EXPECT_FALSE(f.inputCheck(1)->isChecked());
  EXPECT_TRUE(f.inputOption(2)->isChecked());
  EXPECT_EQ(f.store.InputFieldMask, 8);
}

// The input mask 52 is 4 + 16 + 32, a height without geocentric coordinates, so it gives no cause
// for a beep of its own.
TEST(TextDataFormat, OutputMaskIsKeptByTheOtherSideAndBeepsNever) {
  // Output geocentric with height is allowed: only the input carries one
  // height at most.
  Format f(1, 3, 52, 8 + 16);
  f.Open();
  EXPECT_EQ(f.beeper.beeps, 0);
  EXPECT_EQ(f.store.OutputFieldMask, 24);
  EXPECT_EQ(f.outputPreview(), "Height, Xg, Yg, Zg");
}

TEST(TextDataFormat, OnlyTheFramesOfTextDataFilesAreShown) {
  struct Row {
    const char* source;
    std::int16_t in, out;
    bool inputShown, outputShown;
  } rows[] = {{"text to text", 3, 3, true, true},
              {"points file to text: the output frame moves left", 1, 3, false, true},
              {"text to UKOOA", 3, 4, true, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    Format both(3, 3, 51, 51);
    both.Open();
    // A dialog showing both frames supplies the left edge to compare with, so no pixel position is
    // written into the test.
    const int leftX = both.form->inputFrame()->x();
    Format f(r.in, r.out, 51, 51);
    f.Open();
    EXPECT_EQ(f.form->inputFrame()->isVisible(), r.inputShown);
    // Labels 0 and 2 belong to the input side, 1 and 3 to the output side, and each pair has to be
    // shown or hidden with its frame.
    EXPECT_EQ(f.label(0)->isVisible(), r.inputShown);
    EXPECT_EQ(f.label(2)->isVisible(), r.inputShown);
    EXPECT_EQ(f.form->outputFrame()->isVisible(), r.outputShown);
    EXPECT_EQ(f.label(1)->isVisible(), r.outputShown);
    EXPECT_EQ(f.label(3)->isVisible(), r.outputShown);
    if (!r.inputShown) {
      EXPECT_EQ(f.form->outputFrame()->x(), leftX);
    }
    // Both previews are worked out, shown or not.
    EXPECT_EQ(f.inputPreview(), "Name, Latitude, Longitude, Height, RestOfLine..");
    EXPECT_EQ(f.outputPreview(), "Name, Latitude, Longitude, Height, RestOfLine..");
  }
}

// ---------------------------------------------------------------------------
// File_Xchg_Form

TEST(FileInterchange, CaptionsOfTheDialog) {
  Interchange x(1, 1);
  x.Open();
  EXPECT_EQ(x.form->objectName().toStdString(), "File_Xchg_Form");
  EXPECT_EQ(x.form->windowTitle().toStdString(), "File Format Interchange");
  const char* captions[] = {"", "&Varnoth PTS File", "Selvan &CST File", "Text &Data File",
                            "&UKOOA P1/90 File", "Varnoth &FLD File", "&X Y Z PTS File"};
  // File types count from 1, so the blank first caption only fills index 0.
  for (int t = 1; t <= 6; ++t) {
    EXPECT_EQ(x.fromOption(t)->text().toStdString(), captions[t]);
    EXPECT_EQ(x.toOption(t)->text().toStdString(), captions[t]);
    // The form keeps each type's option under the name the tests use.
    EXPECT_EQ(x.form->fromOption(t), x.fromOption(t));
    EXPECT_EQ(x.form->fromOption(t)->objectName().toStdString(), "From_Opt(" + std::to_string(t) + ")");
  }
}

// A type outside 1 to 6 falls back to 1, each side by itself: in the last row the damaged 9
// becomes 1 while the output keeps its 6.
TEST(FileInterchange, ProposesTheLastTypesAndTypeOneBeforeAnyConversion) {
  struct Row {
    const char* source;
    std::int16_t in, out;
    int markedFrom, markedTo;
  } rows[] = {{"before any conversion (types 0)", 0, 0, 1, 1},
              {"last conversion UKOOA to text", 4, 3, 4, 3},
              {"damaged type 9", 9, 6, 1, 6}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    Interchange x(r.in, r.out);
    x.Open();
    // Goes through all six options on both sides, so a second mark left on in either group would
    // fail as well.
    for (int t = 1; t <= 6; ++t) {
      EXPECT_EQ(x.fromOption(t)->isChecked(), t == r.markedFrom) << t;
      EXPECT_EQ(x.toOption(t)->isChecked(), t == r.markedTo) << t;
    }
  }
}

TEST(FileInterchange, TheFirstOpeningOfARunProposesTheFirstTypes) {
  // Fault fixed: a fresh store proposed Text/Text, which no one had chosen.
  Store fresh;
  // The form is built but not shown here, so the marks have to be set by its construction.
  // QPointer turns null should the form be destroyed earlier, and the delete at the end then does
  // nothing.
  QPointer<FileXchgForm> form = new FileXchgForm(fresh);
  EXPECT_TRUE(Indexed<QRadioButton>(form.data(), "From_Opt", 1)->isChecked());
  EXPECT_TRUE(Indexed<QRadioButton>(form.data(), "To_Opt", 1)->isChecked());
  EXPECT_FALSE(Indexed<QRadioButton>(form.data(), "From_Opt", 3)->isChecked());
  delete form.data();
}

TEST(FileInterchange, OkTakesTheMarkedTypesAndClearsCancelFlag) {
  Interchange x(1, 1);
  // Set beforehand, so that the kFalse16 found at the end can only come from the dialog.
  x.store.CancelFlag = kTrue16;
  x.Open();
  // Two different types, neither of them the one proposed, so that swapped sides or an ignored
  // click would show.
  ClickMark(x.fromOption(2));
  ClickMark(x.toOption(3));
  QTest::mouseClick(x.ok(), Qt::LeftButton);
  EXPECT_EQ(x.store.InputFileType, 2);
  EXPECT_EQ(x.store.OutputFileType, 3);
  EXPECT_EQ(x.store.CancelFlag, kFalse16);
}

}  // namespace
}  // namespace zomerak::testing
