// The EPSG search dialog and the editors' "EPSG..." buttons, offscreen, on
// the shipped tables: what the list says, what "Use" hands over, and that the
// editors' own Ok and Cancel decide what reaches the tables.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <fstream>
#include <iterator>

#include "conversion/config_file.h"
#include "support/recording_messages.h"
#include "ui/epsg_dialog.h"
#include "ui/map_param_form.h"
#include "ui/modal_script.h"
#include "ui/named_controls.h"
#include "ui/sph_param_form.h"

namespace zomerak {
namespace {

Store ShippedStore() {
  std::ifstream in(ZOMERAK_SHIPPED_CFG, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Store store;
  EXPECT_EQ(DecodeConfig(bytes, store), CfgDecode::Ok);
  store.CrLf = "\r\n";
  return store;
}

// Types text, finds, and selects the first row.
void FindAndChoose(EpsgDialog& d, const QString& text) {
  d.searchField()->setText(text);
  d.Search();
  ASSERT_GE(d.results()->rowCount(), 1);
  d.results()->selectRow(0);
}

TEST(EpsgDialog, ListsACodeAndShowsItsCheckFigure) {
  const Store store = ShippedStore();
  EpsgDialog d(EpsgUse::MapSystem, store.Spheroids, store.MapSystems, 1);
  FindAndChoose(d, QStringLiteral("EPSG:27572"));
  EXPECT_EQ(d.results()->rowCount(), 1);
  EXPECT_EQ(d.results()->item(0, 1)->text(), QStringLiteral("NTF (Paris) / Lambert zone II"));
  EXPECT_EQ(d.results()->item(0, 3)->text(), QStringLiteral("ok"));
  EXPECT_TRUE(d.details()->toPlainText().contains(QStringLiteral("Check against PROJ: ")));
  EXPECT_TRUE(d.useButton()->isEnabled());
  d.useButton()->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.chosen().code, 27572);
}

TEST(EpsgDialog, UnsupportedOrUnshiftedSystemsCannotBeUsed) {
  const Store store = ShippedStore();
  EpsgDialog d(EpsgUse::Spheroid, store.Spheroids, store.MapSystems, 1);
  FindAndChoose(d, QStringLiteral("3857"));
  EXPECT_EQ(d.results()->item(0, 3)->text(),
            QStringLiteral("method Popular Visualisation Pseudo Mercator not supported"));
  EXPECT_TRUE(d.details()->toPlainText().startsWith(QStringLiteral("Cannot be taken")));
  EXPECT_FALSE(d.useButton()->isEnabled());

  // GDM2000 has no Helmert transformation to WGS 84 in EPSG: only with the box.
  FindAndChoose(d, QStringLiteral("3375"));
  EXPECT_FALSE(d.useButton()->isEnabled());
  EXPECT_TRUE(d.details()->toPlainText().contains(QStringLiteral("only on request")));
  d.allowNoShift()->setChecked(true);
  EXPECT_TRUE(d.useButton()->isEnabled());
  EXPECT_TRUE(d.details()->toPlainText().contains(QStringLiteral("no datum shift, taken on request")));
}

TEST(EpsgDialog, SearchByWords) {
  const Store store = ShippedStore();
  EpsgDialog d(EpsgUse::Spheroid, store.Spheroids, store.MapSystems, 1);
  d.searchField()->setText(QStringLiteral("rd new amersfoort"));
  d.Search();
  bool found = false;
  for (int r = 0; r < d.results()->rowCount(); ++r) found = found || d.results()->item(r, 0)->text() == "28992";
  EXPECT_TRUE(found);
}

// The proposed spheroid entry: one with the same numbers first (shipped
// entry 1 is WGS 84 with a zero shift), then one no map system uses, then
// the map system's own.
TEST(ProposedSpheroidEntry, IdenticalThenUnusedThenCurrent) {
  Store store = ShippedStore();
  Spheroid wgs84 = BlankSpheroid();
  wgs84.semiMajorAxis = 6378137;
  wgs84.inverseFlattening = 298.257223563;
  const int same = ProposedSpheroidEntry(store.Spheroids, store.MapSystems, wgs84, 5);
  EXPECT_EQ(store.Spheroids[same - 1].semiMajorAxis, 6378137);
  EXPECT_EQ(store.Spheroids[same - 1].inverseFlattening, 298.257223563);

  Spheroid odd = wgs84;
  odd.toWgs84[0] = 1.5;
  for (MapSystem& m : store.MapSystems) m.spheroidIndex = 1;
  EXPECT_EQ(ProposedSpheroidEntry(store.Spheroids, store.MapSystems, odd, 5), 2);
  for (int i = 0; i < kTableSize; ++i) store.MapSystems[i].spheroidIndex = static_cast<std::int16_t>(i + 1);
  EXPECT_EQ(ProposedSpheroidEntry(store.Spheroids, store.MapSystems, odd, 5), 5);
}

// The map-system editor takes the definition into its working copy; "&Ok"
// then writes the map system and its spheroid, "&Cancel" answered No neither.
TEST(MapEditorEpsgButton, OkTakesTheMapSystemAndItsSpheroid) {
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "Ok" : "Cancel, No");
    Store store = ShippedStore();
    const Store before = store;
    store.MapSystemEditCopy = store.MapSystems;
    store.MapSystemEditIndex = 30;
    testing::RecordingMessages messages;
    messages.answers.push_back(Answer::No);
    MapParamForm form(store, messages);
    int entry = 0;
    testing::ModalScript script;
    script.Then("epsg_dialog", [&](QDialog& dialog) {
      auto& d = static_cast<EpsgDialog&>(dialog);
      d.searchField()->setText(QStringLiteral("27572"));
      d.Search();
      d.results()->selectRow(0);
      entry = d.spheroidEntries()->currentIndex() + 1;
      d.useButton()->click();
    });
    auto* button = form.findChild<QPushButton*>(QStringLiteral("EpsgButton"));
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(script.done());
    ASSERT_GE(entry, 1);
    EXPECT_EQ(form.entry().projection, kLambertConic1);
    EXPECT_EQ(form.entry().spheroidIndex, entry);
    EXPECT_EQ(testing::Indexed<QLineEdit>(form, "Text1", 2)->text().isEmpty(), false);  // origin latitude
    EXPECT_EQ(store.MapSystems[29].projection, before.MapSystems[29].projection);  // not before Ok
    testing::Child<QPushButton>(form, ok ? testing::kOkName : testing::kCancelName)->click();
    if (ok) {
      EXPECT_EQ(store.MapSystems[29].projection, kLambertConic1);
      EXPECT_EQ(store.MapSystems[29].spheroidIndex, entry);
      EXPECT_EQ(store.MapSystems[29].falseNorthing, 2200000);
      EXPECT_EQ(store.Spheroids[entry - 1].semiMajorAxis, 6378249.2);
      EXPECT_EQ(store.Spheroids[entry - 1].toWgs84[0], -168);
    } else {
      EXPECT_EQ(store.MapSystems[29].projection, before.MapSystems[29].projection);
      EXPECT_EQ(store.Spheroids[entry - 1].semiMajorAxis, before.Spheroids[entry - 1].semiMajorAxis);
    }
  }
}

// The spheroid editor takes the datum into the entry it shows; "&Ok" writes it.
TEST(SpheroidEditorEpsgButton, OkTakesTheSpheroid) {
  Store store = ShippedStore();
  store.SpheroidEditCopy = store.Spheroids;
  std::int16_t index = 29;
  testing::RecordingMessages messages;
  SphParamForm form(store, index, messages);
  testing::ModalScript script;
  script.Then("epsg_dialog", [&](QDialog& dialog) {
    auto& d = static_cast<EpsgDialog&>(dialog);
    d.searchField()->setText(QStringLiteral("28992"));
    d.Search();
    d.results()->selectRow(0);
    d.useButton()->click();
  });
  auto* button = form.findChild<QPushButton*>(QStringLiteral("EpsgButton"));
  ASSERT_NE(button, nullptr);
  button->click();
  ASSERT_TRUE(script.done());
  EXPECT_NE(store.Spheroids[28].semiMajorAxis, 6377397.155);  // not before Ok
  form.okButton()->click();
  EXPECT_EQ(store.Spheroids[28].semiMajorAxis, 6377397.155);
  // EPSG:4833 Amersfoort to WGS 84 (4), coordinate frame rZ 1.8774: ours -1.8774.
  EXPECT_NEAR(store.Spheroids[28].toWgs84[5], -1.8774, 1e-5);
  EXPECT_EQ(TrimmedText(store.Spheroids[28].name), "Amersfoort");
}

}  // namespace
}  // namespace zomerak

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
