// Datum grids and geoid models in the dialogs: each side's heights in
// Manual Input and Conversion Parameters, and a spheroid entry's grid in the
// spheroid editor, with made-up grid files in the program's own grids folder.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <fstream>

#include "conversion/grid_fixtures.h"
#include "conversion/number_reader.h"
#include "conversion/run_grids.h"
#include "dialog_fixtures.h"
#include "ui/datum_grid_box.h"
#include "ui/height_models.h"
#include "ui/manual_form.h"

namespace zomerak::testing {
namespace {

// A program folder whose grids folder holds a made-up NTv2 grid of two
// levels (50..51 N, 8..10 E) under the given names, and a geoid model
// "test_geoid" covering the whole earth in nodes 45 by 90 degrees apart.
struct GridsFolder {
  // Deleted from disk with this object, so a dialog that reads the grids needs it alive.
  QTemporaryDir dir;
  // The subfolder is made first because an ofstream does not create folders: Write would then
  // leave no file and report nothing. Each datum grid gets the same bytes, so two grids differ in
  // name alone.
  explicit GridsFolder(const std::vector<std::string>& datumGrids = {"test_shift.gsb"}) {
    QDir(dir.path()).mkdir(QStringLiteral("grids"));
    for (const std::string& name : datumGrids) Write(name, Ntv2Bytes(TwoLevelGrid(), false));
    // Five nodes each way: latitudes -90 + 4 * 45 = 90, longitudes -180 + 4 * 90 = 180.
    Write("test_geoid.gtx", GtxBytes(-90, -180, 45, 90, 5, 5));
  }
  std::string path() const { return dir.path().toStdString(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path() + "/grids/" + name, std::ios::binary);
    out << bytes;
  }
};

std::vector<std::string> Items(const QComboBox* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->itemText(i).toStdString());
  return items;
}

// The match is exact and case-sensitive; -1 when the list has no such item.
int Position(const QComboBox* list, const char* text) { return list->findText(QString::fromLatin1(text)); }

// A question, or a notice with another icon, does not count even when it holds the words.
bool WarnedAbout(const RecordingMessages& messages, const std::string& words) {
  for (const auto& m : messages.log) {
    if (m.kind == RecordedMessage::Notice && m.icon == MessageIcon::Warning &&
        m.text.find(words) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- Manual Input

struct Manual {
  // Declared before the store and the form, so the folder is removed after both are gone.
  GridsFolder grids;
  Store store = SurveyStore();
  TestServices services;
  QPointer<ManualForm> form;

  // The store is filled before the form is made, since the form takes its grids folder and its
  // opening choices from it.
  explicit Manual(const std::string& fromModel = {}, const std::string& toModel = {}) {
    store.AppFolder = grids.path();
    store.FromHeightModel = fromModel;
    store.ToHeightModel = toModel;
    form = new ManualForm(store, services.all);
    form->show();
  }
  // The form goes first, while the store and services it was given still exist. The QPointer is
  // null if the form has already been deleted, and deleting null does nothing.
  ~Manual() { delete form.data(); }
  QComboBox* models(int side) const {
    return Child<QComboBox>(form.data(), side == 0 ? QStringLiteral("fromHeightModel") : QStringLiteral("toHeightModel"));
  }
  // Button 0 puts the model lists in force, button 1 keeps the heights as they are.
  QRadioButton* height(int i) const { return Indexed<QRadioButton>(form.data(), "GeoidHgt", i); }
  // Read back from the label's text, so it is only as exact as the digits shown.
  double toHeight() const { return LeadingNumber(Indexed<QLabel>(form.data(), "Label1", 28)->text().toStdString()); }
};

TEST(HeightModels, ManualInputListsSpheroidalThenTheModelsFoundAndKeepsEachSidesChoiceInTheStore) {
  Manual d;
  for (int side = 0; side < 2; ++side) {
    const auto items = Items(d.models(side));
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front(), kSpheroidalHeights);
    EXPECT_NE(std::find(items.begin(), items.end(), "test_geoid"), items.end()) << side;
    EXPECT_EQ(d.models(side)->currentIndex(), 0);
  }
  const double spheroidal = d.toHeight();
  // The FROM height of 0 above the model is N above WGS 84 at 0 N 3 E (the
  // FROM system's origin): the TO height rises by N, 12.0166.. m in the
  // made-up model, to the millimetres of the values shown.
  PickFromList(d.models(0), Position(d.models(0), "test_geoid"));
  EXPECT_EQ(d.store.FromHeightModel, "test_geoid");
  EXPECT_EQ(d.store.ToHeightModel, "");
  // The point in grid steps from the model's south-west corner: 3 E is 183 degrees from -180, so
  // 183 / 90 = 2.033 columns, and 0 N is 90 degrees from -90, so 90 / 45 = 2 rows. Two heights
  // rounded to the millimetre can put the difference off by 1 mm, which 2e-3 allows.
  EXPECT_NEAR(d.toHeight() - spheroidal, TestHeight(183.0 / 90, 2), 2e-3);
  // Kept heights: both lists out of force, no model in the store.
  ClickMark(d.height(1));
  EXPECT_FALSE(d.models(0)->isEnabled());
  EXPECT_FALSE(d.models(1)->isEnabled());
  EXPECT_EQ(d.store.GeoidalHeights, kTrue16);
  EXPECT_EQ(d.store.FromHeightModel, "");
  // The store's name was emptied above, so the model that comes back must be the one the form
  // still remembers.
  ClickMark(d.height(0));
  EXPECT_TRUE(d.models(0)->isEnabled());
  EXPECT_EQ(d.store.FromHeightModel, "test_geoid");
  EXPECT_EQ(d.store.GeoidalHeights, kFalse16);
  EXPECT_TRUE(d.services.messages.log.empty());
}

TEST(HeightModels, ManualInputOpensOnTheStoresModels) {
  Manual d("", "test_geoid");
  EXPECT_EQ(d.models(0)->currentText().toStdString(), kSpheroidalHeights);
  EXPECT_EQ(d.models(1)->currentText().toStdString(), "test_geoid");
}

TEST(HeightModels, ManualInputSwapsEachSidesHeightsWithItsSystem) {
  Manual d("", "test_geoid");
  const double toHeight = d.toHeight();
  // Guards the last check: a height that was near 0 from the start would pass there even if the
  // swap did nothing.
  ASSERT_GT(std::fabs(toHeight), 5);  // about -N
  QTest::mouseClick(Child<QPushButton>(d.form.data(), QStringLiteral("SwapButn")), Qt::LeftButton);
  EXPECT_EQ(d.models(0)->currentText().toStdString(), "test_geoid");
  EXPECT_EQ(d.models(1)->currentText().toStdString(), kSpheroidalHeights);
  EXPECT_EQ(d.store.FromHeightModel, "test_geoid");
  EXPECT_EQ(d.store.ToHeightModel, "");
  // Back on the spheroid the point started on, at height 0.
  EXPECT_NEAR(d.toHeight(), 0, 2e-3);  // heights shown to the millimetre
}

TEST(HeightModels, ManualInputWarnsOfAModelThatIsNotFoundInsteadOfFailing) {
  Manual d("no_such_model");
  EXPECT_TRUE(WarnedAbout(d.services.messages, "no_such_model")) << "no warning";
  // Another choice computes again.
  const std::size_t before = d.services.messages.log.size();
  // Item 0 is the spheroidal one, which needs no file. The log is compared by size because the
  // warning from opening is still in it.
  PickFromList(d.models(0), 0);
  EXPECT_EQ(d.store.FromHeightModel, "");
  EXPECT_EQ(d.services.messages.log.size(), before);
  EXPECT_FALSE(Indexed<QLabel>(d.form.data(), "Label1", 26)->text().isEmpty());
}

// ---------------------------------------------------------------- Conversion Parameters

struct GridParameters : Parameters {
  // A member of the derived struct, so the folder is removed before the base part is destroyed.
  GridsFolder grids;
  // Does not open the form: each test first puts its models and grids in the store, then calls
  // Open.
  GridParameters() { store.AppFolder = grids.path(); }
  QComboBox* models(int side) const { return form->heightModelList(side); }
};

// The two sides start as model and none and end as none and model, so a mix-up of sides or an
// unwritten side would show.
TEST(HeightModels, ConversionParametersWritesEachSidesModelOnOk) {
  GridParameters p;
  p.store.FromHeightModel = "test_geoid";
  p.Open();
  EXPECT_EQ(p.models(0)->objectName().toStdString(), "fromHeightModel");
  EXPECT_EQ(p.models(1)->objectName().toStdString(), "toHeightModel");
  EXPECT_EQ(Items(p.models(1)).front(), kSpheroidalHeights);
  EXPECT_EQ(p.models(0)->currentText().toStdString(), "test_geoid");
  PickFromList(p.models(0), 0);
  PickFromList(p.models(1), Position(p.models(1), "test_geoid"));
  p.Ok();
  EXPECT_EQ(p.form->result(), QDialog::Accepted);
  EXPECT_EQ(p.store.FromHeightModel, "");
  EXPECT_EQ(p.store.ToHeightModel, "test_geoid");
  EXPECT_EQ(p.store.GeoidalHeights, kFalse16);
}

TEST(HeightModels, ConversionParametersKeptHeightsTakeNoModel) {
  GridParameters p;
  p.store.ToHeightModel = "test_geoid";
  p.Open();
  EXPECT_TRUE(p.models(1)->isEnabled());
  // Chosen while the TO list still stands on test_geoid; Ok must empty the stored name all the
  // same.
  ClickMark(p.heightButton(1));
  EXPECT_FALSE(p.models(0)->isEnabled());
  EXPECT_FALSE(p.models(1)->isEnabled());
  p.Ok();
  EXPECT_EQ(p.form->result(), QDialog::Accepted);
  EXPECT_EQ(p.store.GeoidalHeights, kTrue16);
  EXPECT_EQ(p.store.ToHeightModel, "");
}

TEST(HeightModels, ConversionParametersRefusesAGridThatCannotBeHadWithAWarning) {
  struct Case {
    const char* what;
    std::string fromModel;
    const char* entryGrid;  // spheroid entry 1's grid file, or null
    const char* named;      // in the warning
  };
  const Case cases[] = {
      {"geoid model not found", "no_such_model", nullptr, "no_such_model"},
      {"datum grid not found", "", "no_such_grid.gsb", "no_such_grid.gsb"},
      {"datum grid damaged", "", "damaged.gsb", "damaged.gsb"},
  };
  for (const Case& c : cases) {
    GridParameters p;
    // Cut to its first 300 bytes, so the file is found by name but its content is incomplete. It
    // is written for each case, though just the last one names it.
    p.grids.Write("damaged.gsb", Ntv2Bytes(TwoLevelGrid(), false).substr(0, 300));
    p.store.FromHeightModel = c.fromModel;
    // Entry 1 is the FROM system's spheroid. The geoid case attaches nothing here, so its warning
    // can come from the height model alone.
    if (c.entryGrid != nullptr) p.store.Grids[0] = GridAttachment{c.entryGrid, "", 6378137, 298.257222101, {}};
    // Copied after the case is set up and before the form opens, to show that a refused Ok leaves
    // the stored model as it was.
    const Store before = p.store;
    p.Open();
    p.Ok();
    EXPECT_TRUE(WarnedAbout(p.messages, c.named)) << c.what;
    EXPECT_TRUE(p.form->isVisible()) << c.what;
    EXPECT_EQ(p.store.CancelFlag, kFalse16) << c.what;
    EXPECT_EQ(p.store.FromSystem.datumGrid, nullptr) << c.what;
    EXPECT_EQ(p.store.FromHeightModel, before.FromHeightModel) << c.what;
  }
}

TEST(HeightModels, ConversionParametersPreparesTheSystemsWithTheirGrids) {
  GridParameters p;
  p.store.Grids[0] = GridAttachment{"test_shift.gsb", "TESTTO", 6378137, 298.257222101, {}};
  p.Open();
  p.Ok();
  EXPECT_EQ(p.form->result(), QDialog::Accepted);
  // Stops the test on null, since the next line reads through the pointer.
  ASSERT_NE(p.store.FromSystem.datumGrid, nullptr);
  EXPECT_EQ(p.store.FromSystem.datumGrid->attachment.gridFile, "test_shift.gsb");
  EXPECT_EQ(p.store.ToSystem.datumGrid, nullptr);  // entry 2 has none
}

// ---------------------------------------------------------------- spheroid editor

struct GridEditor : SpheroidEditor {
  GridsFolder grids;
  // The base part is constructed before grids exists, so it cannot be given this folder. The body
  // therefore points the store at it and opens the editor a second time.
  explicit GridEditor(std::int16_t opening = 1, const std::vector<std::string>& files = {"test_shift.gsb"})
      : SpheroidEditor(opening), grids(files) {
    // Opened again on the folder with the grids.
    store.AppFolder = grids.path();
    Open();
  }
  DatumGridBox* box() const { return form->gridBox(); }
  QComboBox* list() const { return Child<QComboBox>(form.data(), QStringLiteral("datumGrid")); }
  // Takes the object name; a field of a series carries its index in brackets, as in
  // targetToWgs84(0).
  QLineEdit* target(const char* name) const { return Child<QLineEdit>(form.data(), QLatin1String(name)); }
  // The name must be spelled as the list shows it, capitals included.
  void Pick(const char* grid) const { PickFromList(list(), Position(list(), grid)); }
  // Clicks the real button, so the form's own checks run and may refuse.
  void Ok() const { QTest::mouseClick(form->okButton(), Qt::LeftButton); }
};

TEST(SpheroidEditorGrids, ListsNoneThenTheGridsFoundWithTheExtentOfTheOnePicked) {
  GridEditor e;
  const auto items = Items(e.list());
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.front(), kNoDatumGrid);
  EXPECT_NE(std::find(items.begin(), items.end(), "test_shift.gsb"), items.end());
  EXPECT_EQ(e.list()->currentIndex(), 0);
  // Without a grid there is no target to describe, so its fields are out of force until one is
  // picked.
  EXPECT_FALSE(e.target("targetSemiMajorAxis")->isEnabled());
  e.Pick("test_shift.gsb");
  // NTv2 counts longitudes positive to the west, so 8 E to 10 E stands in the file as -8 to -10;
  // the label shows the sign turned round.
  EXPECT_EQ(e.box()->extentLabel()->text(), QStringLiteral("50\u00B0 N to 51\u00B0 N, 8\u00B0 E to 10\u00B0 E"));
  EXPECT_TRUE(e.target("targetSemiMajorAxis")->isEnabled());
}

TEST(SpheroidEditorGrids, OkWritesTheGridsAndNoneClearsThem) {
  GridEditor e;
  e.Pick("test_shift.gsb");
  // Typed after the pick, because the target fields are disabled while no grid is chosen.
  TypeInto(e.target("targetDatum"), "TESTTO");
  TypeInto(e.target("targetToWgs84(0)"), "1.5");
  // Another entry keeps its own (no) grid; the first keeps the one picked.
  PickFromList(e.form->selectionList(), 1);
  // Going to entry 2 and back shows that the form holds a separate choice for each entry until Ok.
  EXPECT_EQ(e.list()->currentIndex(), 0);
  PickFromList(e.form->selectionList(), 0);
  EXPECT_EQ(e.list()->currentText().toStdString(), "test_shift.gsb");
  EXPECT_TRUE(e.store.Grids[0] == std::nullopt);  // nothing reaches the store before Ok
  e.Ok();
  ASSERT_TRUE(e.store.Grids[0].has_value());
  const GridAttachment& a = *e.store.Grids[0];
  EXPECT_EQ(a.gridFile, "test_shift.gsb");
  EXPECT_EQ(a.targetDatum, "TESTTO");
  // Not typed by this test: the form supplied the axis when the grid was picked.
  EXPECT_EQ(a.targetSemiMajorAxis, 6378137);
  EXPECT_EQ(a.targetToWgs84[0], 1.5);
  EXPECT_FALSE(e.store.Grids[1].has_value());

  // Opened again: shown as stored; "none" and Ok clear it.
  e.Open();
  EXPECT_EQ(e.list()->currentText().toStdString(), "test_shift.gsb");
  EXPECT_EQ(e.target("targetDatum")->text().toStdString(), "TESTTO");
  // Item 0 is the "none" item; Ok then resets the optional instead of storing an attachment with
  // an empty file name.
  PickFromList(e.list(), 0);
  e.Ok();
  EXPECT_FALSE(e.store.Grids[0].has_value());
}

TEST(SpheroidEditorGrids, CancelLeavesTheGridsAndATargetOutsideItsLimitsIsRefused) {
  GridEditor e;
  e.Pick("test_shift.gsb");
  QTest::mouseClick(e.form->cancelButton(), Qt::LeftButton);
  EXPECT_FALSE(e.store.Grids[0].has_value());

  e.Open();
  // Cancel dropped the earlier pick. Picking again also enables the axis field typed into next.
  e.Pick("test_shift.gsb");
  TypeInto(e.target("targetSemiMajorAxis"), "100");
  e.Ok();
  // One message for the one bad field; the form stays open and the store gets nothing, not even
  // the grid picked validly.
  EXPECT_EQ(e.limitMessages(), 1);
  EXPECT_TRUE(e.form->isVisible());
  EXPECT_FALSE(e.store.Grids[0].has_value());
}

TEST(SpheroidEditorGrids, AKnownGridBringsItsTargetUnderTheNameFound) {
  struct Case {
    const char* file;  // as in the grids folder
    const char* target;
    double a, invf, dx;
  };
  const Case cases[] = {
      {"chenyx06a.gsb", "CH1903+", 6377397.155, 299.1528128, 674.374},
      {"ntf_r93.gsb", "RGF93", 6378137, 298.257222101, 0},
  };
  // Both files hold the same made-up bytes, so the differing targets can come just from the file
  // name. No target field is typed into.
  for (const Case& c : cases) {
    GridEditor e(1, {c.file});
    e.Pick(c.file);
    e.Ok();
    ASSERT_TRUE(e.store.Grids[0].has_value()) << c.file;
    EXPECT_EQ(e.store.Grids[0]->gridFile, c.file);
    EXPECT_EQ(e.store.Grids[0]->targetDatum, c.target);
    // Compared exactly: the axis, flattening and shift must reach the store without rounding.
    EXPECT_EQ(e.store.Grids[0]->targetSemiMajorAxis, c.a);
    EXPECT_EQ(e.store.Grids[0]->targetInverseFlattening, c.invf);
    EXPECT_EQ(e.store.Grids[0]->targetToWgs84[0], c.dx);
  }
}

TEST(SpheroidEditorGrids, SaysWhichInstalledGridServesTheEntrysDatumAndAttachesIt) {
  // The file name is in capitals here and in small letters in the test above: the known grid is
  // recognised either way, and the store keeps the spelling found on disk.
  GridEditor e(3, {"NTF_R93.GSB"});
  // Entry 3 named as the shipped NTF entry; entry 2 a datum no grid serves.
  SetText(e.store.Spheroids[2].name, "Clarke 1880 IGN / NTF");
  // Opened again because the entry was renamed after the constructor had already opened the
  // editor.
  e.Open();
  QPushButton* attach = Child<QPushButton>(e.form.data(), QStringLiteral("attachGrid"));
  ASSERT_TRUE(attach->isVisible());
  EXPECT_TRUE(attach->isEnabled());
  EXPECT_NE(e.box()->servesNote()->text().indexOf(QStringLiteral("NTF_R93.GSB")), -1);
  QTest::mouseClick(attach, Qt::LeftButton);
  EXPECT_EQ(e.list()->currentText().toStdString(), "NTF_R93.GSB");
  // Nothing is left to attach once the grid is the entry's choice.
  EXPECT_FALSE(attach->isEnabled());
  PickFromList(e.form->selectionList(), 1);
  EXPECT_FALSE(attach->isVisible());
  // Pressed while entry 2 is shown; the grid attached to entry 3, index 2 in the store, must be
  // written all the same.
  e.Ok();
  ASSERT_TRUE(e.store.Grids[2].has_value());
  EXPECT_EQ(e.store.Grids[2]->gridFile, "NTF_R93.GSB");
  EXPECT_EQ(e.store.Grids[2]->targetDatum, "RGF93");
}

}  // namespace
}  // namespace zomerak::testing
