// Start-up against a program folder of the test's own: the configuration
// file's failures reach the user as their messages and write nothing; a
// sound file survives a run without changes byte for byte.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "conversion/config_file.h"
#include "ui/main_window.h"
#include "ui/manual_form.h"
#include "ui/startup.h"
#include "ui_fixtures.h"

namespace zomerak::testing {
namespace {

// Starts the program on a temporary folder holding an encoded survey store, sound or spoilt in a
// known way, and compares the messages, the store and the bytes on disk with what is expected. The
// broken variants are cut or altered from the sound bytes made here. StartProgram gives a main
// window, or null when the run ends, while PrepareRun serves the tests that need no window. The
// configuration is written when the main window closes, so the tests of writing close it before
// they read the file back.
std::vector<std::uint8_t> SoundConfig() { return EncodeConfig(SurveyStore()); }

struct BrokenConfig {
  const char* source;
  std::optional<std::vector<std::uint8_t>> bytes;  // nothing: no file at all
  const char* message;
};

// Each altered variant begins from fresh sound bytes, so that it carries one fault alone. The
// missing file and the empty file are kept apart, since they lead to different messages.
std::vector<BrokenConfig> BrokenConfigs() {
  std::vector<std::uint8_t> badMagic = SoundConfig();
  badMagic[0] = 0x47;
  std::vector<std::uint8_t> shortTable = SoundConfig();
  shortTable.resize(14000);  // ends inside the UKOOA header table
  std::vector<std::uint8_t> halfFoot = SoundConfig();
  // The foot field is two bytes long. One byte more than the short form is therefore neither the
  // short file, which is accepted, nor the full one.
  halfFoot.resize(kCfgSizeWithoutFoot + 1);
  return {
      {"no file in the program's folder", std::nullopt, kCfgNotFound},
      {"first four bytes not 46 E6 0D 00, the rest sound", badMagic, kCfgCorrupted},
      {"file ends before the UKOOA table is complete", shortTable, kCfgCorrupted},
      {"empty file", std::vector<std::uint8_t>{}, kCfgCorrupted},
      {"file ends inside the foot field", halfFoot, kCfgCorrupted},
  };
}

TEST(Startup, ConfigurationFailuresShowTheirMessageEndAndWriteNothing) {
  for (const BrokenConfig& c : BrokenConfigs()) {
    SCOPED_TRACE(c.source);
    ProgramFolder folder;
    if (c.bytes) WriteBytes(folder.config(), *c.bytes);
    TestServices services;
    Store store;
    auto window = StartProgram(store, folder.path(), services.all);
    EXPECT_EQ(window, nullptr);
    // Two records, the notice and then the end of the run. ASSERT stops the test here if there are
    // fewer, before the indexing below goes past the log.
    ASSERT_EQ(services.messages.log.size(), 2u);
    EXPECT_EQ(services.messages.log[0].kind, RecordedMessage::Notice);
    EXPECT_EQ(services.messages.log[0].text, c.message);
    EXPECT_EQ(services.messages.log[0].title, "Zomerak Error");
    EXPECT_EQ(services.messages.log[0].icon, MessageIcon::Warning);
    EXPECT_EQ(services.messages.log[1].kind, RecordedMessage::End);
    EXPECT_FALSE(services.busy.busy);
    // The count shows that the failed start leaves no new file behind: one entry where a file was
    // given, none where there was none.
    EXPECT_EQ(folder.entries(), c.bytes ? 1 : 0);
    if (c.bytes) {
      EXPECT_EQ(ReadBytes(folder.config()), *c.bytes);
    }
  }
}

struct ScreenCase {
  const char* source;
  int height;
  // Tells whether start-up gets past the screen check. The run ends in either case, for want of a
  // configuration file.
  bool runs;
};

// A pixel counts as 15 twips: 466 pixels make 6990 and 467 make 7005, so the limit of 7000 falls
// between these two heights.
const ScreenCase kScreens[] = {
    {"350 pixels, below 7000 twips", 350, false},
    {"466 pixels, 6990 twips", 466, false},
    {"467 pixels, the first height of 7000 twips and more", 467, true},
    {"480 pixels", 480, true},
};

TEST(Startup, ScreenBelowSevenThousandTwipsEndsBeforeTheFileIsRead) {
  for (const ScreenCase& c : kScreens) {
    SCOPED_TRACE(c.source);
    ProgramFolder folder;  // no configuration file: its message tells that it was read
    TestServices services;
    services.screen.size = {640, c.height};
    Store store;
    // The outcome is Ended for each height, so the first message has to tell which check ended the
    // run.
    const StartupOutcome outcome =
        PrepareRun(store, folder.path(), services.messages, services.busy, services.screen);
    EXPECT_EQ(outcome, StartupOutcome::Ended);
    ASSERT_FALSE(services.messages.log.empty());
    if (c.runs) {
      EXPECT_EQ(services.messages.log[0].text, kCfgNotFound);
    } else {
      EXPECT_EQ(services.messages.log[0].text, kScreenTooSmall);
      EXPECT_EQ(services.messages.log[0].title, "Zomerak");
      EXPECT_EQ(services.messages.log[0].icon, MessageIcon::Error);
      ASSERT_EQ(services.messages.log.size(), 2u);
      EXPECT_EQ(services.messages.log[1].kind, RecordedMessage::End);
    }
  }
}

TEST(Startup, ProgramFolderIsKeptWithoutTrailingSeparators) {
  ProgramFolder folder;
  WriteBytes(folder.config(), SoundConfig());
  const struct Row {
    const char* source;
    std::string given, kept;
  } rows[] = {
      {"as the launcher gives it", folder.path(), folder.path()},
      {"one trailing separator", folder.path() + "/", folder.path()},
      {"two trailing separators", folder.path() + "//", folder.path()},
      {"the root stays the root (no configuration there: the run ends)", "/", "/"},
      {"the root written twice is the root", "//", "/"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    TestServices services;
    Store store;
    // The outcome is left aside on purpose: the rows for the root end without a configuration, and
    // the folder must have been stored by then all the same.
    PrepareRun(store, r.given, services.messages, services.busy, services.screen);
    EXPECT_EQ(store.AppFolder, r.kept);
  }
}

TEST(Startup, StartAndCloseWithoutChangeGivesTheSameFile) {
  ProgramFolder folder;
  const std::vector<std::uint8_t> original = SoundConfig();
  WriteBytes(folder.config(), original);
  TestServices services;
  Store store;
  auto window = StartProgram(store, folder.path(), services.all);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(services.busy.busy);
  EXPECT_TRUE(services.messages.log.empty());
  window->close();
  // Compares whole files, so a field that decodes to one value and encodes to another would show
  // here even if no setting looks changed.
  EXPECT_EQ(ReadBytes(folder.config()), original);
  EXPECT_EQ(folder.entries(), 1);
}

TEST(Startup, ShortFileWithoutFootFieldLoadsTheInternationalFootAndGainsTheField) {
  ProgramFolder folder;
  Store written = SurveyStore();
  written.FootDefinition = 3;  // must not survive: the short file has no foot field
  std::vector<std::uint8_t> bytes = EncodeConfig(written);
  // Cuts off the foot field, and with it the 3 set above. The load must then give definition 0, a
  // foot of 0.3048 metres, rather than keep a value from elsewhere.
  bytes.resize(kCfgSizeWithoutFoot);
  WriteBytes(folder.config(), bytes);
  TestServices services;
  Store store;
  auto window = StartProgram(store, folder.path(), services.all);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(services.messages.log.empty());
  EXPECT_EQ(store.FootDefinition, 0);
  EXPECT_EQ(store.FootLength, 0.3048);
  window->close();
  const std::vector<std::uint8_t> after = ReadBytes(folder.config());
  // The size is asserted first because the comparison below runs over the length of the short file
  // and reads as many bytes from the new one. The old bytes must be its unchanged beginning,
  // followed by a foot field of zero.
  ASSERT_EQ(after.size(), kCfgSize);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), after.begin()));
  EXPECT_EQ(after[kCfgSizeWithoutFoot], 0);
  EXPECT_EQ(after[kCfgSizeWithoutFoot + 1], 0);
}

TEST(Startup, RepairedSettingsAndEmptiedFoldersAreWhatIsWrittenAtExit) {
  ProgramFolder folder;
  Store damaged = SurveyStore();
  // The values are out of range on both sides: 31 and 0 must each come back as system 1, and 9 and
  // -1 decimals as the formats with three and nine places.
  damaged.FromSystemIndex = 31;
  damaged.ToSystemIndex = 0;
  damaged.LengthDecimals = 9;
  damaged.SecondsDecimals = -1;
  damaged.FootDefinition = 7;
  damaged.InputFolder = "/home/surveyor/jobs/2024/harbour-extension";
  damaged.OutputFolder = "/tmp";
  WriteBytes(folder.config(), EncodeConfig(damaged));
  TestServices services;
  Store store;
  auto window = StartProgram(store, folder.path(), services.all);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(store.FromSystemIndex, 1);
  EXPECT_EQ(store.ToSystemIndex, 1);
  EXPECT_EQ(store.LengthFormat, "0.000");
  EXPECT_EQ(store.AngleFormat, "0.000000000");
  EXPECT_TRUE(store.InputFolder.empty());
  window->close();
  // Apart from the two indices the expected file is the plain survey store, so the decimals, the
  // foot and both folders must be back at that store's values or the bytes differ.
  Store expected = SurveyStore();
  expected.FromSystemIndex = 1;
  expected.ToSystemIndex = 1;
  EXPECT_EQ(ReadBytes(folder.config()), EncodeConfig(expected));
}

TEST(Startup, ClosingTheMainWindowWithManualInputOpenStillWrites) {
  ProgramFolder folder;
  WriteBytes(folder.config(), SoundConfig());
  TestServices services;
  Store store;
  auto window = StartProgram(store, folder.path(), services.all);
  ASSERT_NE(window, nullptr);
  window->menuItem(MenuGroup::Calc, 1)->trigger();
  ASSERT_NE(window->manualForm(), nullptr);
  // The dialog's lists are what FromSystemIndex and ToSystemIndex follow.
  auto* toList = window->manualForm()->findChild<QComboBox*>("ToMapList");
  // The survey store starts with system 2 as the target, so two steps down lead to 4.
  QTest::keyClick(toList, Qt::Key_Down);
  QTest::keyClick(toList, Qt::Key_Down);
  QTest::keyClick(toList, Qt::Key_Return);  // a stepped-to choice computes on Enter
  EXPECT_EQ(store.ToSystemIndex, 4);
  window->close();
  Store written;
  // Reads the choice back from disk, which shows that it was stored although the dialog was still
  // open when the main window closed.
  ASSERT_EQ(DecodeConfig(ReadBytes(folder.config()), written), CfgDecode::Ok);
  EXPECT_EQ(written.ToSystemIndex, 4);
  // The editor service must hear of the program's end exactly once, not once for each window that
  // closes.
  EXPECT_EQ(services.editor.endings, 1);
}

}  // namespace
}  // namespace zomerak::testing
