// The spheroid entries' grids with the configuration: read from its
// companion when it is loaded, written beside it under the same lock,
// removed when no entry has one, and merged with another writer's changes
// together with the spheroid entry each belongs to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "conversion/config_file.h"
#include "conversion/config_merge.h"
#include "conversion/grid_companion.h"
#include "support/file_bytes.h"
#include "support/recording_messages.h"

namespace zomerak {
namespace {

namespace fs = std::filesystem;
using testing::RecordedMessage;
using testing::RecordingMessages;

// Fills each slot of both tables, so a merge or a companion always has a distinct entry to match.
// Slots count from 0 but names and spheroidIndex count from 1: slot 0 is "Spheroid 1" with a
// semi-major axis of 6378000, and map system slot 0 refers to spheroid 1. No grid is attached
// here; tests add their own.
Store Tables() {
  Store s;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kTableSize); ++i) {
    SetText(s.Spheroids[i].name, "Spheroid " + std::to_string(i + 1));
    s.Spheroids[i].semiMajorAxis = 6378000.0 + static_cast<double>(i);
    s.Spheroids[i].inverseFlattening = 298.25;
    SetText(s.MapSystems[i].name, "Map system " + std::to_string(i + 1));
    s.MapSystems[i].projection = 1;
    s.MapSystems[i].spheroidIndex = static_cast<std::int16_t>(i + 1);
    s.MapSystems[i].scaleFactor = 0.9996;
  }
  return s;
}

// Only the first two fields depend on the file name and the numbers are fixed, so two of these
// attachments are equal exactly when their file names are. That lets a test compare a whole
// attachment by naming its file.
GridAttachment Grid(const std::string& file) {
  return {file, "Target of " + file, 6378137, 298.257222101, {1, 2, 3, 0.1, 0.2, 0.3, 0.5}};
}

constexpr auto kSph = ConfigEntryKind::Spheroid;

// Each case is a three-way merge: ours and theirs start as copies of one base, each is edited by
// its function, and the merged store and the conflict list are checked. A grid has no conflict
// entry of its own; a clash over it is reported under its spheroid.
TEST(ConfigMergeGrids, AGridIsPartOfItsSpheroidEntry) {
  struct Case {
    const char* rule;
    std::function<void(Store&)> ours, theirs;
    std::function<void(const Store&)> expect;
    std::vector<int> conflicts;  // spheroid entries
  };
  // The base holds a.gsb in slot 0 only. Cases on slot 0 therefore change or remove an existing
  // grid, while cases on slots 2, 4 and 9 attach one where there was none.
  const Case cases[] = {
      {"only theirs attached a grid, the entry otherwise the same: theirs", [](Store&) {},
       [](Store& s) { s.Grids[4] = Grid("b.gsb"); },
       [](const Store& m) { EXPECT_EQ(m.Grids[4], Grid("b.gsb")); }, {}},
      {"only theirs removed a grid: removed", [](Store&) {}, [](Store& s) { s.Grids[0].reset(); },
       [](const Store& m) { EXPECT_FALSE(m.Grids[0].has_value()); }, {}},
      {"only ours changed a grid, theirs another entry: both",
       [](Store& s) { s.Grids[0] = Grid("mine.gsb"); }, [](Store& s) { s.Grids[9] = Grid("theirs.gsb"); },
       [](const Store& m) {
         EXPECT_EQ(m.Grids[0], Grid("mine.gsb"));
         EXPECT_EQ(m.Grids[9], Grid("theirs.gsb"));
       },
       {}},
      {"theirs replaced the spheroid, keeping no grid: the grid goes with it", [](Store&) {},
       [](Store& s) {
         // Name and grid change together on their side while ours leaves the entry alone, so the
         // whole entry comes from theirs. Keeping a.gsb here would attach it to a spheroid it was
         // not made for.
         SetText(s.Spheroids[0].name, "Imported");
         s.Grids[0].reset();
       },
       [](const Store& m) {
         EXPECT_EQ(TrimmedText(m.Spheroids[0].name), "Imported");
         EXPECT_FALSE(m.Grids[0].has_value());
       },
       {}},
      {"ours changed the grid, theirs the spheroid's name: one entry changed twice",
       [](Store& s) { s.Grids[0] = Grid("mine.gsb"); }, [](Store& s) { SetText(s.Spheroids[0].name, "Theirs"); },
       [](const Store& m) {
         // Until the conflict is answered the merged entry is theirs: the new name, with a.gsb,
         // which their side never touched. Combining "Theirs" with mine.gsb would give an entry
         // that neither side had.
         EXPECT_EQ(TrimmedText(m.Spheroids[0].name), "Theirs");
         EXPECT_EQ(m.Grids[0], Grid("a.gsb")) << "the file's entry whole, grid and all";
       },
       {1}},
      {"both changed the grid differently: a conflict, the file's until ours is kept",
       [](Store& s) { s.Grids[0] = Grid("mine.gsb"); }, [](Store& s) { s.Grids[0] = Grid("theirs.gsb"); },
       [](const Store& m) { EXPECT_EQ(m.Grids[0], Grid("theirs.gsb")); }, {1}},
      {"both the same grid: no conflict", [](Store& s) { s.Grids[2] = Grid("same.gsb"); },
       [](Store& s) { s.Grids[2] = Grid("same.gsb"); },
       [](const Store& m) { EXPECT_EQ(m.Grids[2], Grid("same.gsb")); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    Store base = Tables();
    base.Grids[0] = Grid("a.gsb");
    // The copies are taken after a.gsb is attached, so that grid is common to all three stores and
    // does not count as a change by either side.
    Store ours = base, theirs = base;
    c.ours(ours);
    c.theirs(theirs);
    ConfigMerge m = MergeConfig(base, ours, theirs);
    c.expect(m.merged);
    std::vector<int> found;
    for (const MergeConflict& conflict : m.conflicts) {
      EXPECT_EQ(conflict.kind, kSph);
      found.push_back(conflict.index);
    }
    // Comparing the whole list also catches a conflict that should not have been reported, as in
    // the cases that expect none.
    EXPECT_EQ(found, c.conflicts);
    // Keeping ours puts our spheroid and our grid back together.
    for (const MergeConflict& conflict : m.conflicts) {
      KeepOurs(m.merged, ours, conflict);
      // Conflict indexes count from 1 and the arrays from 0: the conflict {1} in the cases above
      // is about Spheroids[0] and Grids[0].
      const auto i = static_cast<std::size_t>(conflict.index - 1);
      EXPECT_EQ(m.merged.Grids[i], ours.Grids[i]);
      EXPECT_EQ(TrimmedText(m.merged.Spheroids[i].name), TrimmedText(ours.Spheroids[i].name));
    }
  }
}

// Each test runs in a scratch folder of its own, which is removed with everything in it when the
// test ends. A test plays several writers by loading several stores from this one folder.
class ConfigGrids : public ::testing::Test {
 protected:
  ConfigGrids() : folder_(testing::MakeScratchFolder("zomerak-grids")) {}
  ~ConfigGrids() override {
    // The overload taking an error code reports a failed removal instead of throwing, since an
    // exception must not leave a destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path Cfg() const { return folder_ / kCfgFileName; }
  // The name is spelled out rather than asked of GridCompanionOf, so the tests also check where
  // the companion is put.
  fs::path Companion() const { return folder_ / "ZOMERAK.GRIDS"; }
  // Lists everything in the folder, so a comparison with the expected names also fails on a
  // leftover lock or temporary file. The set makes the result independent of the order in which
  // the directory is walked.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.insert(e.path().filename());
    return names;
  }
  Store Read() {
    Store s;
    const CfgLoad load = LoadConfig(Cfg().string(), s);
    EXPECT_EQ(load.status, CfgLoadStatus::Ok);
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(load.gridWarnings.empty()) << load.gridWarnings.front();
    // Set after loading so that a later WriteConfig with this store goes back to the same folder.
    s.AppFolder = folder_.string();
    return s;
  }

  fs::path folder_;
  // The log grows over all the writes of a test, so a test that counts messages after an earlier
  // write clears it first.
  RecordingMessages messages;
};

TEST_F(ConfigGrids, WrittenBesideTheConfigurationAndReadBack) {
  testing::WriteBytes(Cfg(), EncodeConfig(Tables()));
  EXPECT_FALSE(Read().Grids[0].has_value()) << "no companion: no grids";

  Store ours = Read();
  ours.Grids[0] = Grid("ntf_r93.gsb");
  ours.Grids[29] = Grid("BETA2007.gsb");
  ASSERT_TRUE(WriteConfig(ours, messages));
  EXPECT_EQ(Names(), (std::set<std::string>{kCfgFileName, "ZOMERAK.GRIDS"}));
  // The companion's text is made from the spheroids as well as the grids, because each grid is
  // tied to the spheroid it belongs to.
  EXPECT_EQ(testing::ReadFile(Companion()), GridCompanionText(ours.Grids, ours.Spheroids));

  const Store back = Read();
  EXPECT_EQ(back.Grids, ours.Grids);
  // Beside the decoded grids the store keeps the companion's text exactly as it was read.
  EXPECT_EQ(back.GridsRead, testing::ReadFile(Companion()));
  EXPECT_TRUE(messages.log.empty());

  // The last grid gone: the companion goes too, and no empty one is made.
  Store cleared = back;
  cleared.Grids = {};
  ASSERT_TRUE(WriteConfig(cleared, messages));
  EXPECT_EQ(Names(), std::set<std::string>{kCfgFileName});
  // The second write starts with no companion on disk, so having nothing to remove must not count
  // as a failure or create a file.
  ASSERT_TRUE(WriteConfig(cleared, messages));
  EXPECT_EQ(Names(), std::set<std::string>{kCfgFileName});
  EXPECT_TRUE(messages.log.empty());
}

TEST_F(ConfigGrids, FaultFixedAGridAnotherWriterAttachedSurvivesOurWrite) {
  // The other writer changed only the companion: the configuration's bytes
  // are as we read them, yet our write must keep its grid.
  testing::WriteBytes(Cfg(), EncodeConfig(Tables()));
  // Both stores are loaded before either writes, so the desktop's store knows nothing of the grid
  // the importer attaches next.
  Store desktop = Read();
  Store importer = Read();
  importer.Grids[6] = Grid("BETA2007.gsb");
  ASSERT_TRUE(WriteConfig(importer, messages));
  desktop.Grids[0] = Grid("ntf_r93.gsb");
  // A change outside the grids goes into the same write, to show that both files take part in one
  // merge.
  desktop.LengthDecimals = 7;
  ASSERT_TRUE(WriteConfig(desktop, messages));
  EXPECT_TRUE(messages.log.empty()) << "no conflict: different entries";

  const Store after = Read();
  EXPECT_EQ(after.Grids[6], Grid("BETA2007.gsb"));
  EXPECT_EQ(after.Grids[0], Grid("ntf_r93.gsb"));
  EXPECT_EQ(after.LengthDecimals, 7);
  EXPECT_EQ(Names(), (std::set<std::string>{kCfgFileName, "ZOMERAK.GRIDS"}));
}

TEST_F(ConfigGrids, BothChangedOneEntrysGridTheDesktopAsks) {
  for (const Answer answer : {Answer::Yes, Answer::No}) {
    SCOPED_TRACE(answer == Answer::Yes ? "keep mine" : "keep the file's");
    // Each round starts from a configuration without grids. Removing a file that is not there is
    // no error for fs::remove, so the first round passes here too.
    fs::remove(Companion());
    testing::WriteBytes(Cfg(), EncodeConfig(Tables()));
    Store desktop = Read();
    Store other = Read();
    other.Grids[1] = Grid("theirs.gsb");
    ASSERT_TRUE(WriteConfig(other, messages));
    // Both stores read no grid for spheroid 2, and each now attaches a different one, so neither
    // side can win without asking.
    desktop.Grids[1] = Grid("mine.gsb");
    // The earlier write's messages are dropped so that the count below covers the desktop's write
    // alone, and the answer is queued before the question comes.
    messages.log.clear();
    messages.answers = {answer};
    ASSERT_TRUE(WriteConfig(desktop, messages));
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, RecordedMessage::Question);
    // The result is read from disk again, so it shows what was written and not what the desktop's
    // store holds.
    EXPECT_EQ(Read().Grids[1], Grid(answer == Answer::Yes ? "mine.gsb" : "theirs.gsb"));
  }
}

TEST_F(ConfigGrids, TheCompanionsProblemsAreWarningsAndTheConfigurationLoads) {
  Store tables = Tables();
  testing::WriteBytes(Cfg(), EncodeConfig(tables));
  SpheroidGrids grids{};
  grids[0] = Grid("a.gsb");
  grids[1] = Grid("b.gsb");
  // The configuration on disk was written before this line and still says "Spheroid 2". The
  // companion made below names the edited spheroid instead, so its second grid matches no entry
  // and is dropped with a warning, while the first is kept.
  SetText(tables.Spheroids[1].name, "Spheroid 2 before it was edited");
  testing::WriteFile(Companion(), GridCompanionText(grids, tables.Spheroids));

  Store s;
  const CfgLoad load = LoadConfig(Cfg().string(), s);
  ASSERT_EQ(load.status, CfgLoadStatus::Ok);
  EXPECT_EQ(s.Grids[0], Grid("a.gsb"));
  EXPECT_FALSE(s.Grids[1].has_value());
  ASSERT_EQ(load.gridWarnings.size(), 1u);
  // The warning gives the full path and the line, so a user can find the entry that was not taken.
  EXPECT_NE(load.gridWarnings[0].find(Companion().string() + ", line 4"), std::string::npos) << load.gridWarnings[0];

  // The desktop's reading shows each as a warning and goes on.
  Store desktop;
  desktop.AppFolder = folder_.string();
  ReadConfig(desktop, messages);
  ASSERT_EQ(messages.log.size(), 1u);
  EXPECT_EQ(messages.log[0].kind, RecordedMessage::Notice);
  EXPECT_EQ(messages.log[0].icon, MessageIcon::Warning);
  EXPECT_EQ(messages.log[0].text, load.gridWarnings[0]);
  EXPECT_EQ(desktop.Grids[0], Grid("a.gsb"));

  // A companion that cannot be read: no grids, and why.
  fs::remove(Companion());
  // A folder under the companion's name exists but cannot be read as a file, whatever rights the
  // test runs with.
  fs::create_directory(Companion());
  Store unreadable;
  const CfgLoad folderLoad = LoadConfig(Cfg().string(), unreadable);
  ASSERT_EQ(folderLoad.status, CfgLoadStatus::Ok);
  EXPECT_FALSE(unreadable.Grids[0].has_value());
  ASSERT_EQ(folderLoad.gridWarnings.size(), 1u);
  EXPECT_NE(folderLoad.gridWarnings[0].find(Companion().string() + " cannot be read"), std::string::npos)
      << folderLoad.gridWarnings[0];
}

TEST_F(ConfigGrids, FaultFixedACompanionThatCouldNotBeReadWasRemovedByTheNextWrite) {
  // Over the size a companion can have: not read, and so not known to hold
  // no grids. The write of the configuration leaves it exactly as it was.
  testing::WriteBytes(Cfg(), EncodeConfig(Tables()));
  // 2 << 20 is 2097152 bytes, that is 2 MiB.
  const std::string huge(2 << 20, '#');
  testing::WriteFile(Companion(), huge);
  Store s;
  const CfgLoad load = LoadConfig(Cfg().string(), s);
  ASSERT_EQ(load.status, CfgLoadStatus::Ok);
  ASSERT_EQ(load.gridWarnings.size(), 1u);
  s.AppFolder = folder_.string();
  // The store has a real change to write but no grids from the companion. Taken alone, that looks
  // like a store whose last grid was removed, the case in which a write deletes the companion.
  SetText(s.MapSystems[0].name, "Mine");
  ASSERT_TRUE(WriteConfig(s, messages));
  EXPECT_EQ(testing::ReadFile(Companion()), huge);
  Store back;
  ASSERT_EQ(LoadConfig(Cfg().string(), back).status, CfgLoadStatus::Ok);
  EXPECT_EQ(TrimmedText(back.MapSystems[0].name), "Mine");
}

TEST_F(ConfigGrids, ACompanionThatCannotBeWrittenLeavesBothFilesAsTheyWere) {
  testing::WriteBytes(Cfg(), EncodeConfig(Tables()));
  // The companion leads into a folder that does not exist.
  fs::create_symlink(folder_ / "gone" / "ZOMERAK.GRIDS", Companion());
  // Read expects no warnings, so a link that leads nowhere counts as no companion when loading;
  // only the write runs into it.
  Store ours = Read();
  const std::string before = testing::ReadFile(Cfg());
  SetText(ours.MapSystems[0].name, "Mine");
  ours.Grids[0] = Grid("a.gsb");
  // SaveConfig is called directly because its status tells how the write ended.
  const CfgSave save = SaveConfig(ours, messages, nullptr);
  EXPECT_EQ(save.status, CfgSaveStatus::Failed);
  EXPECT_EQ(testing::ReadFile(Cfg()), before) << "the configuration is not written without its companion";
  ASSERT_EQ(messages.log.size(), 1u);
  EXPECT_NE(messages.log[0].text.find(Companion().string()), std::string::npos) << messages.log[0].text;
  // Walking the folder lists the link itself even though its target is missing, so the companion's
  // name is still expected.
  EXPECT_EQ(Names(), (std::set<std::string>{kCfgFileName, "ZOMERAK.GRIDS"})) << "no new file left behind";
}

TEST_F(ConfigGrids, ThroughASymbolicLinkTheCompanionLiesBesideItsTarget) {
  fs::create_directory(folder_ / "real");
  const fs::path target = folder_ / "real" / "mine.cfg";
  testing::WriteBytes(target, EncodeConfig(Tables()));
  // A relative link target is resolved from the folder of the link, not from the current directory
  // of the test.
  fs::create_symlink(fs::path("real") / "mine.cfg", Cfg());
  // Both the folder and the stem come from the link's target: real/mine.cfg gives real/mine.GRIDS,
  // not ZOMERAK.GRIDS beside the link.
  EXPECT_EQ(GridCompanionOf(Cfg().string()), (folder_ / "real" / "mine.GRIDS").string());
  Store ours = Read();
  ours.Grids[3] = Grid("a.gsb");
  ASSERT_TRUE(WriteConfig(ours, messages));
  EXPECT_TRUE(fs::exists(folder_ / "real" / "mine.GRIDS"));
  EXPECT_FALSE(fs::exists(Companion()));
  // Loading by the target's own path must find the same companion, so both ways to the
  // configuration see the same grids.
  Store throughTarget;
  ASSERT_EQ(LoadConfig(target.string(), throughTarget).status, CfgLoadStatus::Ok);
  EXPECT_EQ(throughTarget.Grids[3], Grid("a.gsb"));
}

}  // namespace
}  // namespace zomerak
