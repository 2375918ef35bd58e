// The EPSG search dialog and the editors' "EPSG..." buttons, offscreen, on
// the shipped tables: what the list says, what "Use" hands over, and that the
// editors' own Ok and Cancel decide what reaches the tables.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "conversion/config_file.h"
#include "conversion/spheroid_match.h"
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
  testing::RecordingMessages messages;
  EpsgDialog d(EpsgUse::MapSystem, store.Spheroids, store.MapSystems, 1, 30, messages);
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
  testing::RecordingMessages messages;
  EpsgDialog d(EpsgUse::Spheroid, store.Spheroids, store.MapSystems, 1, 0, messages);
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
  testing::RecordingMessages messages;
  EpsgDialog d(EpsgUse::Spheroid, store.Spheroids, store.MapSystems, 1, 0, messages);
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

// Opens the map-system editor on entry 30 of the shipped tables and runs
// the EPSG dialog on code with script; true when the dialog ran.
bool ImportIntoMapSystem30(Store& store, testing::RecordingMessages& messages, const QString& code,
                           const std::function<void(EpsgDialog&)>& script, QDialog::DialogCode ending) {
  store.MapSystemEditCopy = store.MapSystems;
  store.MapSystemEditIndex = 30;
  MapParamForm form(store, messages);
  testing::ModalScript modal;
  modal.Then("epsg_dialog", [&](QDialog& dialog) {
    auto& d = static_cast<EpsgDialog&>(dialog);
    FindAndChoose(d, code);
    script(d);
  });
  form.findChild<QPushButton*>(QStringLiteral("EpsgButton"))->click();
  if (!modal.done()) return false;
  testing::Child<QPushButton>(form, ending == QDialog::Accepted ? testing::kOkName : testing::kCancelName)->click();
  return true;
}

bool SameSpheroids(const SpheroidTable& a, const SpheroidTable& b) {
  return std::memcmp(a.data(), b.data(), sizeof(SpheroidTable)) == 0;
}

// A system whose datum an entry holds already (imported numbers off in
// their last bits before they were rounded): that entry is proposed, "Use"
// asks nothing, and after "&Ok" the map system uses it while every spheroid
// entry stays as it was.
TEST(MapEditorEpsgButton, TheEntryHoldingTheDatumIsProposedAndKept) {
  const struct {
    const char* code;
    int entry;
  } cases[] = {{"27700", 10}, {"27572", 16}, {"2193", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Store store = ShippedStore();
    const Store before = store;
    testing::RecordingMessages messages;
    int proposed = 0;
    int expected = c.entry;
    QString note;
    ASSERT_TRUE(ImportIntoMapSystem30(
        store, messages, QString::fromLatin1(c.code),
        [&](EpsgDialog& d) {
          proposed = d.spheroidEntries()->currentIndex() + 1;
          note = d.entryNote()->text();
          d.useButton()->click();
          ASSERT_EQ(d.result(), QDialog::Accepted);
          // NZGD2000: the first shipped GRS 80 entry with a zero shift.
          if (expected == 0) expected = EntryWithSameDatum(before.Spheroids, d.chosen().spheroid);
        },
        QDialog::Accepted));
    ASSERT_NE(expected, 0) << "a GRS 80 datum without shift is shipped";
    EXPECT_EQ(proposed, expected);
    EXPECT_TRUE(note.contains(QStringLiteral("holds this datum"))) << note.toStdString();
    EXPECT_EQ(messages.Count(testing::RecordedMessage::Question), 0);
    EXPECT_EQ(store.MapSystems[29].spheroidIndex, expected);
    EXPECT_TRUE(SameSpheroids(store.Spheroids, before.Spheroids));
  }
}

// A datum no entry holds goes into the proposed entry (the first no map
// system uses: AGD84) only when the user says Yes to the question naming
// that entry; No keeps the dialog open for another choice, and the question
// for an entry map systems use names them.
TEST(MapEditorEpsgButton, AnotherDatumReplacesAnEntryOnlyWhenTheUserSaysSo) {
  Store store = ShippedStore();
  const Store before = store;
  testing::RecordingMessages messages;
  messages.answers = {Answer::No, Answer::Yes};
  const int amersfoort = 18;  // shipped with EPSG:15934, not EPSG:28992's EPSG:4833
  const std::vector<int> users = MapSystemsUsing(before.MapSystems, amersfoort, 30);
  ASSERT_FALSE(users.empty());
  int proposed = 0;
  ASSERT_TRUE(ImportIntoMapSystem30(
      store, messages, QStringLiteral("28992"),
      [&](EpsgDialog& d) {
        proposed = d.spheroidEntries()->currentIndex() + 1;
        EXPECT_TRUE(d.entryNote()->text().contains(QStringLiteral("no map system uses it")))
            << d.entryNote()->text().toStdString();
        d.useButton()->click();  // answered No
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_TRUE(d.isVisible());
        d.spheroidEntries()->setCurrentIndex(amersfoort - 1);
        d.useButton()->click();  // answered Yes
        EXPECT_EQ(d.result(), QDialog::Accepted);
      },
      QDialog::Accepted));
  EXPECT_EQ(proposed, 9);
  EXPECT_EQ(TrimmedText(before.Spheroids[8].name), "ANS / AGD84");
  ASSERT_EQ(messages.Count(testing::RecordedMessage::Question), 2);
  const std::string& first = messages.log[0].text;
  EXPECT_NE(first.find("Spheroid entry 9, ANS / AGD84, holds other numbers than the EPSG datum Amersfoort."), std::string::npos) << first;
  EXPECT_NE(first.find("No map system uses it."), std::string::npos) << first;
  const std::string& second = messages.log[1].text;
  EXPECT_NE(second.find("Spheroid entry 18, " + TrimmedText(before.Spheroids[17].name)), std::string::npos)
      << second;
  EXPECT_NE(second.find(MapSystemListText(before.MapSystems, users) + (users.size() > 1 ? " use" : " uses") +
                        " it and would take the new datum."),
            std::string::npos)
      << second;
  EXPECT_NE(second.find("Replace entry 18 by Amersfoort?"), std::string::npos) << second;
  // Only the entry agreed to changed.
  EXPECT_EQ(store.MapSystems[29].spheroidIndex, amersfoort);
  EXPECT_EQ(TrimmedText(store.Spheroids[17].name), "Amersfoort");
  EXPECT_EQ(store.Spheroids[17].toWgs84[0], 565.4171);
  SpheroidTable expected = before.Spheroids;
  expected[17] = store.Spheroids[17];
  EXPECT_TRUE(SameSpheroids(store.Spheroids, expected));
}

// Two imports in one opening into two entries: both reach the table on Ok.
TEST(MapEditorEpsgButton, TwoImportsKeepBothSpheroids) {
  Store store = ShippedStore();
  store.MapSystemEditCopy = store.MapSystems;
  store.MapSystemEditIndex = 29;
  testing::RecordingMessages messages;
  MapParamForm form(store, messages);
  int entries[2] = {};
  const char* codes[2] = {"28992", "2100"};
  for (int k = 0; k < 2; ++k) {
    if (k == 1) {
      form.selectionList()->setCurrentIndex(29);
      emit form.selectionList()->activated(29);
    }
    testing::ModalScript modal;
    modal.Then("epsg_dialog", [&](QDialog& dialog) {
      auto& d = static_cast<EpsgDialog&>(dialog);
      FindAndChoose(d, QString::fromLatin1(codes[k]));
      entries[k] = d.spheroidEntries()->currentIndex() + 1;
      d.useButton()->click();
    });
    form.findChild<QPushButton*>(QStringLiteral("EpsgButton"))->click();
    ASSERT_TRUE(modal.done());
  }
  ASSERT_NE(entries[0], entries[1]);
  testing::Child<QPushButton>(form, testing::kOkName)->click();
  EXPECT_EQ(store.MapSystems[28].spheroidIndex, entries[0]);
  EXPECT_EQ(store.MapSystems[29].spheroidIndex, entries[1]);
  EXPECT_EQ(store.Spheroids[entries[0] - 1].toWgs84[0], 565.4171);
  EXPECT_EQ(store.Spheroids[entries[1] - 1].toWgs84[0], -199.87);
}

// The spheroid editor asks before the datum replaces the entry it shows,
// naming the map systems that use it; No leaves the entry as it was.
TEST(SpheroidEditorEpsgButton, AsksBeforeReplacingTheEntryShown) {
  Store store = ShippedStore();
  store.SpheroidEditCopy = store.Spheroids;
  const Store before = store;
  std::int16_t index = 10;  // OSGB36
  testing::RecordingMessages messages;
  messages.answers = {Answer::No};
  SphParamForm form(store, index, messages);
  testing::ModalScript script;
  script.Then("epsg_dialog", [&](QDialog& dialog) {
    auto& d = static_cast<EpsgDialog&>(dialog);
    FindAndChoose(d, QStringLiteral("28992"));
    d.useButton()->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.reject();
  });
  form.findChild<QPushButton*>(QStringLiteral("EpsgButton"))->click();
  ASSERT_TRUE(script.done());
  ASSERT_EQ(messages.Count(testing::RecordedMessage::Question), 1);
  const std::string& q = messages.log[0].text;
  EXPECT_NE(q.find("Spheroid entry 10, Airy 1830 / OSGB36, holds other numbers than the EPSG datum Amersfoort."), std::string::npos)
      << q;
  EXPECT_NE(q.find(MapSystemListText(before.MapSystems, MapSystemsUsing(before.MapSystems, 10))), std::string::npos)
      << q;
  form.okButton()->click();
  EXPECT_TRUE(SameSpheroids(store.Spheroids, before.Spheroids));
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
