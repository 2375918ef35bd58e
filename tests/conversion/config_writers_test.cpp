// Two writers of one configuration: the merge of what each changed since it
// read the file, the lock that makes them take turns, and writes through a
// symbolic link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "conversion/config_file.h"
#include "conversion/config_lock.h"
#include "conversion/config_merge.h"
#include "support/file_bytes.h"
#include "support/recording_messages.h"

namespace zomerak {
namespace {

namespace fs = std::filesystem;
using testing::RecordedMessage;
using testing::RecordingMessages;
using Bytes = std::vector<std::uint8_t>;

// Checks what becomes of two copies of one configuration that drift apart. The merge cases stay in
// memory: a base and two edited copies go through MergeConfig, and the merged store and the
// conflict list are compared with what the rule calls for. The fixture's tests use a scratch
// folder: they write the filled tables, read them into one or more stores, save edits and read the
// file back. Where two writers compete, both must read before either saves; a store read later
// would already hold the other's change, leaving nothing to merge.
Store Tables() {
  Store s;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kTableSize); ++i) {
    SetText(s.Spheroids[i].name, "Spheroid " + std::to_string(i + 1));
    s.Spheroids[i].semiMajorAxis = 6378000.0 + static_cast<double>(i);
    s.Spheroids[i].inverseFlattening = 298.25;
    SetText(s.MapSystems[i].name, "Map system " + std::to_string(i + 1));
    s.MapSystems[i].projection = 1;
    // System indexes count from 1, so element 0 refers to spheroid 1 and each map system gets the
    // spheroid of its own number.
    s.MapSystems[i].spheroidIndex = static_cast<std::int16_t>(i + 1);
    s.MapSystems[i].scaleFactor = 0.9996;
  }
  s.FromSystemIndex = 2;
  // The settings cases later change this 3 to 9 on one side and 12 on the other, so both differ
  // from the base.
  s.ToSystemIndex = 3;
  return s;
}

// The index counts from 1, as in a MergeConflict: 30 changes element 29. An index of 0 would
// become a huge unsigned value, far outside the table.
void Rename(Store& s, ConfigEntryKind kind, int index, const std::string& name) {
  const auto i = static_cast<std::size_t>(index - 1);
  if (kind == ConfigEntryKind::Spheroid) {
    SetText(s.Spheroids[i].name, name);
  } else {
    SetText(s.MapSystems[i].name, name);
  }
}

std::string NameOf(const Store& s, ConfigEntryKind kind, int index) {
  const auto i = static_cast<std::size_t>(index - 1);
  return kind == ConfigEntryKind::Spheroid ? TrimmedText(s.Spheroids[i].name) : TrimmedText(s.MapSystems[i].name);
}

constexpr auto kSph = ConfigEntryKind::Spheroid;
constexpr auto kMap = ConfigEntryKind::MapSystem;

// The merge rules, one small change on each side.
TEST(ConfigMerge, EntryByEntryAndSettingsFieldByField) {
  struct Case {
    const char* rule;
    std::function<void(Store&)> ours, theirs;
    std::function<void(const Store&)> expect;
    // Compared as a whole list, so number and order count too; an empty list demands that no
    // conflict is reported.
    std::vector<std::pair<ConfigEntryKind, int>> conflicts;
  };
  const Case cases[] = {
      {"different entries: both kept", [](Store& s) { Rename(s, kMap, 3, "mine"); },
       [](Store& s) { Rename(s, kMap, 30, "theirs"); },
       [](const Store& m) {
         EXPECT_EQ(NameOf(m, kMap, 3), "mine");
         EXPECT_EQ(NameOf(m, kMap, 30), "theirs");
       },
       {}},
      {"a spheroid and a map system of the same number are different entries",
       [](Store& s) { Rename(s, kSph, 5, "mine"); }, [](Store& s) { Rename(s, kMap, 5, "theirs"); },
       [](const Store& m) {
         EXPECT_EQ(NameOf(m, kSph, 5), "mine");
         EXPECT_EQ(NameOf(m, kMap, 5), "theirs");
       },
       {}},
      {"only theirs changed a number", [](Store&) {},
       [](Store& s) { s.Spheroids[29].toWgs84[6] = 1.5; },
       [](const Store& m) { EXPECT_EQ(m.Spheroids[29].toWgs84[6], 1.5); }, {}},
      {"both the same change: no conflict", [](Store& s) { Rename(s, kMap, 7, "same"); },
       [](Store& s) { Rename(s, kMap, 7, "same"); },
       [](const Store& m) { EXPECT_EQ(NameOf(m, kMap, 7), "same"); }, {}},
      {"both changed one entry differently: a conflict, the file's until the caller keeps ours",
       [](Store& s) { Rename(s, kMap, 30, "mine"); }, [](Store& s) { Rename(s, kMap, 30, "theirs"); },
       [](const Store& m) { EXPECT_EQ(NameOf(m, kMap, 30), "theirs"); }, {{kMap, 30}}},
      {"different fields of one entry are still one entry changed twice",
       [](Store& s) { s.Spheroids[0].semiMajorAxis = 1; }, [](Store& s) { s.Spheroids[0].inverseFlattening = 2; },
       [](const Store& m) { EXPECT_EQ(m.Spheroids[0].inverseFlattening, 2); }, {{kSph, 1}}},
      {"our cleared prepared flag is no change", [](Store& s) { s.MapSystems[4].prepared = 0; },
       [](Store& s) {
         // The base already has this value, so entry 5 is unchanged on their side; their one real
         // change is in entry 10.
         s.MapSystems[4].prepared = kTrue16;
         s.MapSystems[9].falseEasting = 1;
       },
       [](const Store& m) { EXPECT_EQ(m.MapSystems[9].falseEasting, 1); }, {}},
      {"a NaN kept on both sides is no change",
       [](Store& s) { s.MapSystems[1].falseNorthing = 7; }, [](Store&) {},
       [](const Store& m) { EXPECT_EQ(m.MapSystems[1].falseNorthing, 7); }, {}},
      {"settings: each side's own change kept", [](Store& s) { s.LengthDecimals = 6; },
       [](Store& s) { s.FootDefinition = 2; },
       [](const Store& m) {
         EXPECT_EQ(m.LengthDecimals, 6);
         EXPECT_EQ(m.FootDefinition, 2);
       },
       {}},
      {"settings both changed: ours, without a conflict",
       [](Store& s) {
         s.ToSystemIndex = 9;
         SetText(s.UkooaHeaderTable[3], "mine");
       },
       [](Store& s) {
         s.ToSystemIndex = 12;
         SetText(s.UkooaHeaderTable[3], "theirs");
         // Only their side sets the folder, so it has to survive although our side wins the two
         // settings both changed.
         s.InputFolder = "/theirs";
       },
       [](const Store& m) {
         EXPECT_EQ(m.ToSystemIndex, 9);
         EXPECT_EQ(TrimmedText(m.UkooaHeaderTable[3]), "mine");
         EXPECT_EQ(m.InputFolder, "/theirs");
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    Store base = Tables();
    // Set in the base so that clearing the flag in our copy is a real difference between the
    // stores.
    base.MapSystems[4].prepared = kTrue16;
    // NaN is unequal to itself. Comparing this field with == would make entry 2 look changed in
    // both copies, and the case that edits only our falseNorthing would report a conflict.
    base.MapSystems[1].originLatitude = std::numeric_limits<double>::quiet_NaN();
    // Copied after the special values are in place, so those count as part of the base and not as
    // a change by either side.
    Store ours = base, theirs = base;
    c.ours(ours);
    c.theirs(theirs);
    const ConfigMerge m = MergeConfig(base, ours, theirs);
    c.expect(m.merged);
    std::vector<std::pair<ConfigEntryKind, int>> found;
    for (const MergeConflict& conflict : m.conflicts) found.emplace_back(conflict.kind, conflict.index);
    EXPECT_EQ(found, c.conflicts);
    // Every entry neither side touched is the base's.
    EXPECT_EQ(NameOf(m.merged, kSph, 20), "Spheroid 20");
    EXPECT_EQ(NameOf(m.merged, kMap, 20), "Map system 20");
  }
}

TEST(ConfigMerge, KeepOursPutsOurEntryBack) {
  const Store base = Tables();
  Store ours = base, theirs = base;
  Rename(ours, kSph, 4, "mine");
  Rename(theirs, kSph, 4, "theirs");
  ConfigMerge m = MergeConfig(base, ours, theirs);
  ASSERT_EQ(m.conflicts.size(), 1u);
  // The merge has left their version in the merged store; this call copies ours over that one
  // entry, using the kind and index of the conflict.
  KeepOurs(m.merged, ours, m.conflicts[0]);
  EXPECT_EQ(NameOf(m.merged, kSph, 4), "mine");
}

// Against real files in a folder of the test's own.
class ConfigWriters : public ::testing::Test {
 protected:
  ConfigWriters() : folder_(testing::MakeScratchFolder("zomerak-writers")) {}
  ~ConfigWriters() override {
    // With an error code remove_all reports failure without throwing a filesystem error; an
    // exception leaving a destructor would end the whole test run.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path Cfg() const { return folder_ / kCfgFileName; }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    // Directory order is unspecified, so the names go into a set that can be compared directly.
    // Subfolders are listed too, but not their contents.
    for (const auto& e : fs::directory_iterator(folder_)) names.insert(e.path().filename());
    return names;
  }
  // The store as a program that read the file at Cfg() holds it.
  Store Read() {
    Store s;
    // EXPECT is needed here because the ASSERT macros return without a value and work only in void
    // functions.
    EXPECT_EQ(LoadConfig(Cfg().string(), s).status, CfgLoadStatus::Ok);
    // Loading is given the file's path, but the saving calls get only the store, so the store is
    // told its folder here.
    s.AppFolder = folder_.string();
    return s;
  }
  Store OnDisk() { return Read(); }

  fs::path folder_;
  RecordingMessages messages;
};

TEST_F(ConfigWriters, FaultFixedAnEntryAnotherWriterAddedSurvivesOurWrite) {
  // Today's program read the file at start, and at close wrote its own
  // tables over whatever another writer had put there meanwhile.
  testing::WriteBytes(Cfg(), EncodeConfig(Tables()));
  Store desktop = Read();
  Store importer = Read();
  Rename(importer, kMap, 30, "Imported meanwhile");
  ASSERT_TRUE(WriteConfig(importer, messages));
  Rename(desktop, kMap, 3, "Edited in the desktop");
  desktop.LengthDecimals = 7;
  // The desktop's copy still has the old name for map system 30. Writing its tables as they stand
  // would undo the importer's change.
  ASSERT_TRUE(WriteConfig(desktop, messages));

  const Store after = OnDisk();
  EXPECT_EQ(NameOf(after, kMap, 30), "Imported meanwhile");
  EXPECT_EQ(NameOf(after, kMap, 3), "Edited in the desktop");
  EXPECT_EQ(after.LengthDecimals, 7);
  EXPECT_TRUE(messages.log.empty());
  EXPECT_EQ(Names(), std::set<std::string>{kCfgFileName}) << "no lock file or new file left behind";
}

TEST_F(ConfigWriters, BothChangedOneEntryTheDesktopAsksWhichToKeep) {
  for (const Answer answer : {Answer::Yes, Answer::No}) {
    SCOPED_TRACE(answer == Answer::Yes ? "keep mine" : "keep the file's");
    // Rewritten in each round, so the second answer starts from the plain tables and not from the
    // first round's result.
    testing::WriteBytes(Cfg(), EncodeConfig(Tables()));
    Store desktop = Read();
    Store other = Read();
    Rename(other, kMap, 30, "Theirs");
    Rename(other, kSph, 1, "Their spheroid");
    ASSERT_TRUE(WriteConfig(other, messages));
    Rename(desktop, kMap, 30, "Mine");
    // The recorder belongs to the fixture and keeps its log between rounds; without this the
    // second round would count two questions.
    messages.log.clear();
    messages.answers = {answer};
    ASSERT_TRUE(WriteConfig(desktop, messages));

    ASSERT_EQ(messages.log.size(), 1u) << "one question for the one entry both changed";
    EXPECT_EQ(messages.log[0].kind, RecordedMessage::Question);
    EXPECT_EQ(messages.log[0].text,
              "Map system 30 was changed in ZOMERAK.CFG by another program while Zomerak was open, and it was "
              "changed here too.\r\rYes: keep mine, \"Mine\".\rNo: keep the file's, \"Theirs\".");
    const Store after = OnDisk();
    EXPECT_EQ(NameOf(after, kMap, 30), answer == Answer::Yes ? "Mine" : "Theirs");
    EXPECT_EQ(NameOf(after, kSph, 1), "Their spheroid") << "changed by the other writer only";
  }
}

TEST_F(ConfigWriters, AResolverThatGivesUpWritesNothing) {
  testing::WriteBytes(Cfg(), EncodeConfig(Tables()));
  Store ours = Read();
  Store other = Read();
  Rename(other, kSph, 30, "Theirs");
  ASSERT_TRUE(WriteConfig(other, messages));
  // Taken after the other writer's save, so the later comparison shows that its change is still
  // there, byte for byte.
  const std::string before = testing::ReadFile(Cfg());
  Rename(ours, kSph, 30, "Mine");
  // This edit conflicts with nothing, yet it must not reach the file either: giving up on one
  // conflict abandons the whole save.
  Rename(ours, kMap, 29, "Also mine");
  const CfgSave save = SaveConfig(ours, messages, [](std::vector<MergeConflict>&, const Store&, const Store&) {
    return false;
  });
  EXPECT_EQ(save.status, CfgSaveStatus::Abandoned);
  ASSERT_EQ(save.conflicts.size(), 1u);
  EXPECT_EQ(EntryLabel(save.conflicts[0].kind, save.conflicts[0].index), "spheroid 30");
  EXPECT_EQ(testing::ReadFile(Cfg()), before);
  EXPECT_EQ(Names(), std::set<std::string>{kCfgFileName});
}

TEST_F(ConfigWriters, AWriterWaitsForTheLockAndTheDesktopMayWaitAgain) {
  testing::WriteBytes(Cfg(), EncodeConfig(Tables()));
  const std::string before = testing::ReadFile(Cfg());
  Store ours = Read();
  Rename(ours, kMap, 1, "Mine");
  {
    // Held until the end of this block. The saves inside run on the same thread, so however long
    // they wait, the lock cannot come free for them.
    const ConfigLock other(Cfg().string(), kCfgLockWait);
    ASSERT_EQ(other.status(), ConfigLock::Status::Held);
    const CfgSave save = SaveConfig(ours, messages, nullptr, std::chrono::milliseconds(100));
    EXPECT_EQ(save.status, CfgSaveStatus::Busy);
    EXPECT_EQ(save.lockPath, Cfg().string() + ".lock");
    EXPECT_EQ(testing::ReadFile(Cfg()), before);

    // Yes waits for another 100 ms and No gives up, so one call asks exactly twice and returns
    // false.
    messages.answers = {Answer::Yes, Answer::No};
    EXPECT_FALSE(WriteConfig(ours, messages, std::chrono::milliseconds(100)));
    ASSERT_EQ(messages.log.size(), 2u) << "asked, waited again, asked again";
    EXPECT_EQ(messages.log[0].text, BusyQuestion(Cfg().string()));
    EXPECT_EQ(testing::ReadFile(Cfg()), before);
  }
  messages.log.clear();
  EXPECT_TRUE(WriteConfig(ours, messages, std::chrono::milliseconds(100))) << "the lock is free again";
  EXPECT_EQ(NameOf(OnDisk(), kMap, 1), "Mine");
  EXPECT_EQ(Names(), std::set<std::string>{kCfgFileName});
}

TEST_F(ConfigWriters, ALockFileLeftByACrashedWriterHoldsNothing) {
  testing::WriteBytes(Cfg(), EncodeConfig(Tables()));
  // The file exists but no writer holds it. A lock judged by the file's existence alone would keep
  // this save waiting until it failed.
  testing::WriteFile(folder_ / "ZOMERAK.CFG.lock", "");
  Store ours = Read();
  Rename(ours, kMap, 1, "Mine");
  EXPECT_TRUE(WriteConfig(ours, messages, std::chrono::milliseconds(100)));
  EXPECT_EQ(NameOf(OnDisk(), kMap, 1), "Mine");
}

TEST_F(ConfigWriters, FaultFixedAWriteThroughASymbolicLinkReplacesItsTarget) {
  fs::create_directory(folder_ / "real");
  const fs::path target = folder_ / "real" / "mine.cfg";
  testing::WriteBytes(target, EncodeConfig(Tables()));
  fs::create_symlink(fs::path("real") / "mine.cfg", Cfg());  // relative, from the link's folder
  Store ours = Read();
  Rename(ours, kMap, 1, "Through the link");
  ASSERT_TRUE(WriteConfig(ours, messages));
  // Putting a new file at the link's own path would turn it into a regular file and leave the
  // target with the old tables.
  EXPECT_TRUE(fs::is_symlink(Cfg())) << "the link is still a link";
  EXPECT_EQ(fs::read_symlink(Cfg()), fs::path("real") / "mine.cfg");
  Store written;
  // Reads the target by its own path, because a read through Cfg() would succeed even if the link
  // had been replaced.
  ASSERT_EQ(LoadConfig(target.string(), written).status, CfgLoadStatus::Ok);
  EXPECT_EQ(NameOf(written, kMap, 1), "Through the link");
  // The link's text is relative, so it has to be joined to the link's folder, not the working
  // directory, to give this full path.
  EXPECT_EQ(WriteTarget(Cfg().string()), target.string());
}

}  // namespace
}  // namespace zomerak
