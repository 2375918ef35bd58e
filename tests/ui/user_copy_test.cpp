// An installed program's own copy of the configuration for each user, as
// the windows handle it: a damaged copy at start-up is offered a start from
// the shipped file, the Settings menu starts again from the shipped file,
// and Help > About names the files. Each test installs the program below a
// prefix of its own (bin/, share/zomerak/ZOMERAK.CFG) with a home of its own.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <filesystem>

#include "conversion/config_file.h"
#include "conversion/grid_companion.h"
#include "modal_script.h"
#include "ui/main_window.h"
#include "ui/startup.h"
#include "ui/user_copy.h"
#include "ui_fixtures.h"

namespace zomerak::testing {
namespace {

namespace fs = std::filesystem;

// The survey store with its first map system renamed, so that a file tells
// which store it came from.
Store StoreNamed(const char* firstSystem) {
  Store store = SurveyStore();
  // The name is the one thing that differs from the survey store, so reading it back is enough to
  // tell the origin of a file or of a store in memory.
  SetText(store.MapSystems[0].name, firstSystem);
  return store;
}

std::string FirstSystem(const Store& store) { return TrimmedText(store.MapSystems[0].name); }

// Gives a text instead of failing when the file is missing or damaged, so that the comparison in
// the test prints what was found. A missing file reads as no bytes, which do not decode.
std::string FirstSystemOf(const std::string& path) {
  Store back;
  if (DecodeConfig(ReadBytes(path), back) != CfgDecode::Ok) return "(no configuration)";
  return FirstSystem(back);
}

// Whole file images, written to disk by the tests and compared with it afterwards. Comparing bytes
// also catches a file that was rewritten with tables that merely look the same.
const std::vector<std::uint8_t> kShipped = EncodeConfig(StoreNamed("Shipped UTM"));
const std::vector<std::uint8_t> kUsers = EncodeConfig(StoreNamed("My UTM"));

std::vector<std::uint8_t> Damaged(std::vector<std::uint8_t> bytes) {
  // The number is stored low byte first as 46 E6 0D 00. With 47 in front it reads 910919, and the
  // file is refused though the rest is sound.
  bytes[0] = 0x47;  // the magic no longer 910918
  return bytes;
}

// A program installed below root/prefix, its user's configuration folder
// root/xdg.
struct Installed {
  QTemporaryDir dir;
  // The members are initialised in the order they are declared: the root needs the temporary
  // folder, and the paths below need the root. Moving one up would build it from a string that
  // does not exist yet.
  std::string root = dir.path().toStdString();
  std::string bin = root + "/prefix/bin";
  std::string shipped = root + "/prefix/share/zomerak/ZOMERAK.CFG";
  std::string userCopy = root + "/xdg/Zomerak/ZOMERAK.CFG";
  // Makes the program's folders but not the user's, so a test without a copy of the user's own
  // begins as on a first run, with no configuration folder at all.
  Installed() {
    fs::create_directories(bin);
    fs::create_directories(fs::path(shipped).parent_path());
  }
  void WriteUserCopy(const std::vector<std::uint8_t>& bytes) const {
    fs::create_directories(fs::path(userCopy).parent_path());
    WriteBytes(userCopy, bytes);
  }
  // Both user folders are passed in, so the result does not hang on the environment of whoever
  // runs the tests. Which file is to be read depends on what exists at the time of the call, so
  // the files must be written first.
  ConfigLocation Locate() const { return LocateConfig(bin, {root + "/xdg", root + "/home"}); }
  // The files of the user's configuration folder, by name.
  std::vector<std::string> UserFiles() const {
    std::vector<std::string> names;
    const fs::path folder = fs::path(userCopy).parent_path();
    // A directory iterator throws on a missing folder; no folder simply means no files.
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      // Lock files may lie beside the configuration and say nothing about what was set aside, so
      // they are left out.
      if (name.find(".lock") == std::string::npos) names.push_back(name);
    }
    // The iterator gives no fixed order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
};

bool HasText(const RecordedMessage& m, const std::string& words) { return m.text.find(words) != std::string::npos; }

// ---------------------------------------------------------------------------
// Start-up with a damaged copy of the user's own

struct DamagedStart {
  const char* source;
  std::optional<std::vector<std::uint8_t>> userCopy;  // nothing: none
  std::vector<std::uint8_t> shipped;
  Answer answer;             // to the question, when it is asked
  bool asked;                // the question is asked
  bool runs;                 // the main window opens
  // A key, not the message itself: "user" stands for the path of the user's copy, another value
  // for the shipped file. It is left empty in the rows that ask.
  const char* endsWith;      // the message of a run that ends without asking
};

TEST(DamagedUserCopy, IsOfferedAStartFromTheShippedFileWhichIsNeverWritten) {
  const DamagedStart cases[] = {
      {"damaged copy, Yes: set aside, the shipped tables read", Damaged(kUsers), kShipped, Answer::Yes, true, true,
       ""},
      {"damaged copy, No: the run ends and the copy stays", Damaged(kUsers), kShipped, Answer::No, true, false, ""},
      {"copy cut short inside the UKOOA table, Yes",
       std::vector<std::uint8_t>(kUsers.begin(), kUsers.begin() + 14000), kShipped, Answer::Yes, true, true, ""},
      {"damaged copy and damaged shipped file: nothing to start from, ends as before", Damaged(kUsers),
       Damaged(kShipped), Answer::Yes, false, false, "user"},
      {"no copy of the user's own, the shipped file damaged: ends naming it", std::nullopt, Damaged(kShipped),
       Answer::Yes, false, false, "shipped"},
  };
  for (const DamagedStart& c : cases) {
    SCOPED_TRACE(c.source);
    Installed l;
    WriteBytes(l.shipped, c.shipped);
    if (c.userCopy) l.WriteUserCopy(*c.userCopy);
    // Not const, and passed by address: when the user agrees to start from the shipped file,
    // start-up changes the path read from in this object, which is checked further down.
    ConfigLocation where = l.Locate();
    TestServices services;
    // Queued for each row, also where no question is expected. Those rows check separately that
    // none was asked.
    services.messages.answers = {c.answer};
    Store store;
    auto window = StartProgram(store, where.programFolder, services.all, &where);
    EXPECT_EQ(window != nullptr, c.runs);
    // Stands before the branches, so that it holds for each row, whichever way the run ends.
    EXPECT_EQ(ReadBytes(l.shipped), c.shipped) << "the shipped file is never written";
    const auto& log = services.messages.log;
    ASSERT_FALSE(log.empty());

    if (!c.asked) {
      EXPECT_EQ(services.messages.Count(RecordedMessage::Question), 0);
      ASSERT_EQ(log.size(), 2u);
      const std::string& named = std::string(c.endsWith) == "user" ? l.userCopy : l.shipped;
      EXPECT_EQ(log[0].text, CfgCorruptedAt(named));
      EXPECT_EQ(log[1].kind, RecordedMessage::End);
      // With the shipped file damaged too there is nothing to start from, so the user's copy must
      // stay in its place rather than be set aside for nothing.
      if (c.userCopy) {
        EXPECT_EQ(ReadBytes(l.userCopy), *c.userCopy);
      }
      continue;
    }

    EXPECT_EQ(log[0].kind, RecordedMessage::Question);
    EXPECT_EQ(log[0].title, kErrorTitle);
    // The question must name the file that is damaged, the file to start from and the name the
    // damaged one will get, so that the user can answer knowing what happens to it.
    EXPECT_TRUE(HasText(log[0], l.userCopy)) << log[0].text;
    EXPECT_TRUE(HasText(log[0], l.shipped)) << log[0].text;
    EXPECT_TRUE(HasText(log[0], "ZOMERAK.CFG.old")) << log[0].text;
    if (!c.runs) {
      ASSERT_EQ(log.size(), 2u);
      EXPECT_EQ(log[1].kind, RecordedMessage::End);
      EXPECT_EQ(ReadBytes(l.userCopy), *c.userCopy) << "No leaves the file as it is";
      // The list shows that no .old file was made on the way to the refusal.
      EXPECT_EQ(l.UserFiles(), std::vector<std::string>{"ZOMERAK.CFG"});
      EXPECT_FALSE(services.busy.busy);
      continue;
    }

    // Yes: the damaged bytes are kept under the .old name, which a notice
    // gives; the run holds the shipped tables.
    const std::string aside = l.userCopy + ".old";
    // The two checks together show a move: the damaged bytes are under the new name, and nothing
    // is left under the old one until the window closes.
    EXPECT_EQ(ReadBytes(aside), *c.userCopy);
    EXPECT_FALSE(fs::exists(l.userCopy));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].kind, RecordedMessage::Notice);
    EXPECT_TRUE(HasText(log[1], aside)) << log[1].text;
    EXPECT_EQ(FirstSystem(store), "Shipped UTM");
    // From here on the run reads and writes different files: it has read the shipped one, while
    // the path for writing is still the user's copy. Were they the same, closing would overwrite
    // the shipped file.
    EXPECT_EQ(where.readPath, l.shipped);
    EXPECT_EQ(window->configReadPath(), l.shipped);
    EXPECT_EQ(window->configWritePath(), l.userCopy);
    EXPECT_FALSE(services.busy.busy);

    // Closing makes a new copy of the user's own from the shipped tables.
    window->close();
    EXPECT_EQ(FirstSystemOf(l.userCopy), "Shipped UTM");
    EXPECT_EQ(ReadBytes(aside), *c.userCopy) << "the damaged copy is left alone";
    EXPECT_EQ(ReadBytes(l.shipped), c.shipped);
  }
}

TEST(DamagedUserCopy, AFolderInThePlaceOfTheCopyIsNoCopyToSetAsideAndEndsAsBefore) {
  Installed l;
  WriteBytes(l.shipped, kShipped);
  // Makes a folder that bears the name of the configuration file.
  fs::create_directories(l.userCopy);
  ConfigLocation where = l.Locate();
  // The location is chosen by what exists, so the folder is taken for the copy. Reading it then
  // fails as not found, not as corrupted, and only a corrupted copy leads to the question.
  ASSERT_EQ(where.readPath, l.userCopy);
  TestServices services;
  Store store;
  EXPECT_EQ(StartProgram(store, where.programFolder, services.all, &where), nullptr);
  EXPECT_EQ(services.messages.Count(RecordedMessage::Question), 0);
  ASSERT_EQ(services.messages.log.size(), 2u);
  EXPECT_EQ(services.messages.log[0].text, CfgNotFoundAt(l.userCopy));
  EXPECT_TRUE(fs::is_directory(l.userCopy));
}

TEST(DamagedUserCopy, ASecondDamagedCopyTakesTheNextFreeNameAndItsGridsGoWithIt) {
  Installed l;
  WriteBytes(l.shipped, kShipped);
  l.WriteUserCopy(Damaged(kUsers));
  // Sound bytes, unlike the damaged ones of the present copy, so the checks below can tell the
  // earlier file from the one set aside now.
  WriteBytes(l.userCopy + ".old", kUsers);  // an earlier one, kept
  const std::string grids = GridCompanionPath(l.userCopy);
  {
    // The temporary stream closes at the end of the statement, so the line is on disk before the
    // program starts.
    std::ofstream(grids) << "1 WGS 84\n";
  }
  ConfigLocation where = l.Locate();
  // No answer is queued, so this test relies on the recording double answering Yes by default.
  TestServices services;
  Store store;
  auto window = StartProgram(store, where.programFolder, services.all, &where);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ReadBytes(l.userCopy + ".old"), kUsers) << "an earlier copy set aside is not replaced";
  EXPECT_EQ(ReadBytes(l.userCopy + ".old-2"), Damaged(kUsers));
  // The grid file takes the number of the configuration it belongs to, although its own plain .old
  // name was still free. That way the two can be matched again later.
  EXPECT_TRUE(fs::exists(grids + ".old-2"));
  ASSERT_EQ(services.messages.log.size(), 2u);
  EXPECT_TRUE(HasText(services.messages.log[1], l.userCopy + ".old-2"));
  EXPECT_TRUE(HasText(services.messages.log[1], grids + ".old-2"));
}

// ---------------------------------------------------------------------------
// Settings > Restore Shipped Configuration

struct RestoreRun {
  Installed l;
  ConfigLocation where;
  TestServices services;
  Store store;
  // Declared last and so destroyed first, while the store, the services and the location that the
  // window works with still exist.
  std::unique_ptr<MainWindow> window;
  explicit RestoreRun(bool userCopy = true) {
    // The files are written before the location is looked up and the program started, since both
    // go by what is on disk. Without a user copy the run reads the shipped file.
    WriteBytes(l.shipped, kShipped);
    if (userCopy) l.WriteUserCopy(kUsers);
    where = l.Locate();
    window = StartProgram(store, where.programFolder, services.all, &where);
  }
  QAction* item() const { return window->menuItem(MenuGroup::Set, kRestoreShippedItem); }
};

TEST(RestoreShipped, IsOfferedToAnInstalledProgramOnly) {
  RestoreRun installed;
  ASSERT_NE(installed.window, nullptr);
  ASSERT_NE(installed.item(), nullptr);
  EXPECT_EQ(installed.item()->text().toStdString(), kRestoreShippedCaption);
  const QList<QAction*> items = installed.window->menu(MenuGroup::Set)->actions();
  // Two settings, a separator and the restore item. The portable program below has just the first
  // two, so the separator must go with the item.
  ASSERT_EQ(items.size(), 4);
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_EQ(items[3], installed.item());

  // A portable program writes the one file it has: nothing to go back to.
  ProgramFolder folder;
  WriteBytes(folder.config(), kShipped);
  // With no user folders given and the configuration beside the program, the location is that of a
  // portable program. The assertion after it guards this, as the rest of the test would otherwise
  // prove nothing.
  ConfigLocation portable = LocateConfig(folder.path(), {"", ""});
  ASSERT_FALSE(portable.installed);
  TestServices services;
  Store store;
  auto window = StartProgram(store, portable.programFolder, services.all, &portable);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->menuItem(MenuGroup::Set, kRestoreShippedItem), nullptr);
  EXPECT_EQ(window->menu(MenuGroup::Set)->actions().size(), 2);
  // The call itself must refuse as well, quietly and without a question, not just the menu that
  // lacks the item.
  EXPECT_FALSE(window->RestoreShippedConfig());
  EXPECT_TRUE(services.messages.log.empty());
}

TEST(RestoreShipped, YesSetsTheCopyAsideAndClosingWritesTheShippedTablesNotTheOldOnes) {
  const struct Case {
    const char* source;
    bool userCopy;
    bool writtenBefore;  // the session's end wrote the configuration before the restore
  } cases[] = {
      {"a copy of the user's own", true, false},
      {"the session wrote the old tables already: the close writes again", true, true},
      {"no copy yet: nothing to set aside, the run's changes dropped", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    RestoreRun r(c.userCopy);
    ASSERT_NE(r.window, nullptr);
    EXPECT_EQ(FirstSystem(r.store), c.userCopy ? "My UTM" : "Shipped UTM");
    // A change of this run, and the windows that show the store.
    SetText(r.store.MapSystems[0].name, "Edited in this run");
    r.store.LengthDecimals = 6;
    // Opens the manual input and the precision window, both of which show the store that is about
    // to be replaced.
    r.window->menuItem(MenuGroup::Calc, 1)->trigger();
    r.window->menuItem(MenuGroup::Set, 1)->trigger();
    ASSERT_NE(r.window->manualForm(), nullptr);
    if (c.writtenBefore) {
      // Writes the edited tables to the user's copy and uses up the session's one write. The
      // restore has to allow another, or closing would leave no configuration of the user's own.
      ASSERT_TRUE(r.window->WriteConfigOnce());
    }
    // Read before the restore moves the file away. An empty vector marks the row in which there is
    // no copy to keep.
    const std::vector<std::uint8_t> before =
        c.userCopy || c.writtenBefore ? ReadBytes(r.l.userCopy) : std::vector<std::uint8_t>{};

    // Cleared so that the question is record 0 and the notice record 1, whatever came before.
    r.services.messages.log.clear();
    r.item()->trigger();
    const auto& log = r.services.messages.log;
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, RecordedMessage::Question);
    EXPECT_TRUE(HasText(log[0], r.l.shipped)) << log[0].text;
    // Compares two truth values: the copy must be named when there is one, and must not be named
    // when there is none to set aside.
    EXPECT_EQ(HasText(log[0], r.l.userCopy), c.userCopy || c.writtenBefore) << log[0].text;
    EXPECT_EQ(log[1].kind, RecordedMessage::Notice);

    EXPECT_EQ(FirstSystem(r.store), "Shipped UTM");
    // The shipped store has 3 decimals, against the 6 set above. The matching format shows that
    // the derived settings were worked out anew and not just the numbers loaded.
    EXPECT_EQ(r.store.LengthDecimals, 3);
    EXPECT_EQ(r.store.LengthFormat, "0.000") << "the settings are prepared as at start-up";
    EXPECT_EQ(r.window->manualForm(), nullptr) << "the windows of the old store are closed";
    EXPECT_EQ(r.window->precisionForm(), nullptr);
    EXPECT_EQ(r.window->configReadPath(), r.l.shipped);
    EXPECT_EQ(r.window->configWritePath(), r.l.userCopy);
    if (!before.empty()) {
      EXPECT_TRUE(HasText(log[1], r.l.userCopy + ".old")) << log[1].text;
      EXPECT_EQ(ReadBytes(r.l.userCopy + ".old"), before) << "the former copy is kept whole";
    }
    // Between the restore and the close there is no user copy at all; the next one is made by
    // closing the window.
    EXPECT_FALSE(fs::exists(r.l.userCopy));

    // The manual input opens on the new tables.
    r.window->menuItem(MenuGroup::Calc, 1)->trigger();
    ASSERT_NE(r.window->manualForm(), nullptr);

    r.window->close();
    // The first name would read "Edited in this run" if the close still wrote the tables held
    // before the restore.
    EXPECT_EQ(FirstSystemOf(r.l.userCopy), "Shipped UTM") << "the old in-memory tables must not come back";
    Store written;
    ASSERT_EQ(DecodeConfig(ReadBytes(r.l.userCopy), written), CfgDecode::Ok);
    EXPECT_EQ(written.LengthDecimals, 3);
    EXPECT_EQ(ReadBytes(r.l.shipped), kShipped) << "the shipped file is never written";
  }
}

TEST(RestoreShipped, NoOrAShippedFileThatCannotBeReadChangesNothing) {
  const struct Case {
    const char* source;
    Answer answer;
    bool shippedDamaged;  // after start-up
    // One message is the question alone. Two are the question and the notice that the shipped file
    // is corrupted.
    std::size_t messages;
  } cases[] = {
      {"No", Answer::No, false, 1},
      {"Yes, but the shipped file was damaged since start-up", Answer::Yes, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    RestoreRun r;
    ASSERT_NE(r.window, nullptr);
    // Damaged after the start, which had read the user's copy, so the fault first comes to light
    // when the restore reads the shipped file.
    if (c.shippedDamaged) WriteBytes(r.l.shipped, Damaged(kShipped));
    r.services.messages.answers = {c.answer};
    r.services.messages.log.clear();
    r.item()->trigger();
    ASSERT_EQ(r.services.messages.log.size(), c.messages);
    if (c.shippedDamaged) {
      EXPECT_EQ(r.services.messages.log[1].text, CfgCorruptedAt(r.l.shipped));
      EXPECT_EQ(r.services.messages.log[1].title, kErrorTitle);
    }
    EXPECT_EQ(FirstSystem(r.store), "My UTM");
    EXPECT_EQ(ReadBytes(r.l.userCopy), kUsers);
    // The shipped file must be found sound before the copy is moved: here the reading fails, and
    // no .old file may appear.
    EXPECT_EQ(r.l.UserFiles(), std::vector<std::string>{"ZOMERAK.CFG"});
    EXPECT_EQ(r.window->configReadPath(), r.l.userCopy);
  }
}

// ---------------------------------------------------------------------------
// Help > About

TEST(AboutConfiguration, NamesTheFileWrittenAndTheOneStartedFrom) {
  const struct Case {
    const char* source;
    bool userCopy;
    bool startedFromShipped;
  } cases[] = {
      {"a copy of the user's own: one file", true, false},
      {"no copy yet: the shipped file read, the copy to come", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    RestoreRun r(c.userCopy);
    ASSERT_NE(r.window, nullptr);
    std::string shown;
    ModalScript script;
    // Queued before the menu item is triggered, because the box is modal and trigger() waits for
    // it. Accepting the box lets the test go on. If the label is missing the text stays empty, and
    // the checks below fail.
    script.Then("AboutBox", [&shown](QDialog& about) {
      if (auto* line = about.findChild<QLabel*>("Label4")) shown = line->text().toStdString();
      about.accept();
    });
    r.window->menuItem(MenuGroup::Help, 4)->trigger();
    EXPECT_TRUE(script.done());
    // The user's copy is named in both rows, even where it does not exist yet, since it is the
    // file that will be written.
    EXPECT_NE(shown.find(r.l.userCopy), std::string::npos) << shown;
    EXPECT_EQ(shown.find(r.l.shipped) != std::string::npos, c.startedFromShipped) << shown;
  }

  // A portable program reads and writes the one file beside it.
  ProgramFolder folder;
  // With the same path for reading and writing the text names it once, on one line.
  EXPECT_EQ(ConfigInUseText(folder.config(), folder.config()), "Configuration: " + folder.config() + "\n");
}

}  // namespace
}  // namespace zomerak::testing
