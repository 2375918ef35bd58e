// The desktop program's configuration at start-up and close, against a
// program folder of the test's own while another program (an import)
// writes the same file, and with a damaged number in the file.
#include <gtest/gtest.h>

#include <QApplication>

#include <limits>
#include <memory>

#include "conversion/config_file.h"
#include "ui/main_window.h"
#include "ui/startup.h"
#include "ui_fixtures.h"

namespace zomerak::testing {
namespace {

// What another program writes into the file while the desktop program is
// open: it reads the file, renames map system `index` and writes it back.
void OtherProgramRenames(const ProgramFolder& folder, int index, const std::string& name) {
  Store other;
  ASSERT_EQ(LoadConfig(folder.config(), other).status, CfgLoadStatus::Ok);
  other.AppFolder = folder.path();
  SetText(other.MapSystems[static_cast<std::size_t>(index - 1)].name, name);
  RecordingMessages quiet;
  ASSERT_TRUE(WriteConfig(other, quiet));
}

// Start-up as the program runs it, without the splash window (which would
// stay over the windows of later tests).
std::unique_ptr<MainWindow> Start(Store& store, const ProgramFolder& folder, TestServices& services) {
  if (PrepareRun(store, folder.path(), services.messages, services.busy, services.screen) != StartupOutcome::Ready) {
    return nullptr;
  }
  auto window = std::make_unique<MainWindow>(store, services.all);
  window->show();
  return window;
}

std::string MapSystemNameOnDisk(const ProgramFolder& folder, int index) {
  Store s;
  if (LoadConfig(folder.config(), s).status != CfgLoadStatus::Ok) return "(unreadable)";
  return TrimmedText(s.MapSystems[static_cast<std::size_t>(index - 1)].name);
}

TEST(ConfigAtClose, FaultFixedAnEntryImportedWhileOpenSurvivesTheClose) {
  // The window used to write the tables it read at start over the file.
  ProgramFolder folder;
  WriteBytes(folder.config(), EncodeConfig(SurveyStore()));
  TestServices services;
  Store store;
  auto window = Start(store, folder, services);
  ASSERT_NE(window, nullptr);
  OtherProgramRenames(folder, 30, "Imported while open");
  SetText(store.MapSystems[2].name, "Edited in the editor");
  window->close();
  EXPECT_EQ(MapSystemNameOnDisk(folder, 30), "Imported while open");
  EXPECT_EQ(MapSystemNameOnDisk(folder, 3), "Edited in the editor");
  EXPECT_TRUE(services.messages.log.empty()) << "nothing to ask: each entry changed on one side only";
  EXPECT_EQ(folder.entries(), 1) << "no lock file left";
}

TEST(ConfigAtClose, AnEntryChangedBothWaysIsAskedAbout) {
  for (const Answer answer : {Answer::Yes, Answer::No}) {
    SCOPED_TRACE(answer == Answer::Yes ? "keep mine" : "keep the file's");
    ProgramFolder folder;
    WriteBytes(folder.config(), EncodeConfig(SurveyStore()));
    TestServices services;
    Store store;
    auto window = Start(store, folder, services);
    ASSERT_NE(window, nullptr);
    OtherProgramRenames(folder, 30, "Theirs");
    SetText(store.MapSystems[29].name, "Mine");
    services.messages.answers = {answer};
    window->close();
    ASSERT_EQ(services.messages.Count(RecordedMessage::Question), 1);
    EXPECT_EQ(services.messages.log[0].text.rfind("Map system 30 was changed in ZOMERAK.CFG by another program", 0),
              0u)
        << services.messages.log[0].text;
    EXPECT_EQ(MapSystemNameOnDisk(folder, 30), answer == Answer::Yes ? "Mine" : "Theirs");
  }
}

TEST(ConfigAtStart, FaultFixedADamagedNumberIsNamedAndSetToZero) {
  // Today the window opens without a word and the editors show or use the
  // NaN as it is.
  ProgramFolder folder;
  Store damaged = SurveyStore();
  damaged.MapSystems[3].falseNorthing = std::numeric_limits<double>::quiet_NaN();
  damaged.Spheroids[1].toWgs84[6] = -std::numeric_limits<double>::infinity();
  WriteBytes(folder.config(), EncodeConfig(damaged));
  TestServices services;
  Store store;
  auto window = Start(store, folder, services);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->MendDamagedEntries());
  ASSERT_EQ(services.messages.log.size(), 1u);
  const RecordedMessage& m = services.messages.log[0];
  EXPECT_EQ(m.kind, RecordedMessage::Notice);
  EXPECT_EQ(m.title, "Zomerak Error");
  const std::string map4 = "map system 4 \"" + TrimmedText(damaged.MapSystems[3].name) +
                           "\": false northing is not a number (NaN)";
  const std::string spheroid2 = "spheroid 2 \"" + TrimmedText(damaged.Spheroids[1].name) +
                                "\": scale ppm is infinite (-inf)";
  EXPECT_NE(m.text.find(map4), std::string::npos) << m.text;
  EXPECT_NE(m.text.find(spheroid2), std::string::npos) << m.text;
  EXPECT_EQ(store.MapSystems[3].falseNorthing, 0);
  EXPECT_EQ(store.Spheroids[1].toWgs84[6], 0);
  EXPECT_EQ(store.MapSystems[3].falseEasting, damaged.MapSystems[3].falseEasting) << "only the damaged field";

  // A sound file has nothing to say.
  services.messages.log.clear();
  EXPECT_FALSE(window->MendDamagedEntries());
  EXPECT_TRUE(services.messages.log.empty());
}

}  // namespace
}  // namespace zomerak::testing
