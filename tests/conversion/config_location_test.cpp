// Where the configuration is read and written: portable beside the
// executable, or installed with a shipped read-only file under the prefix and
// a copy for each user under XDG_CONFIG_HOME; the start-up read of each, and
// the first write of an installed program making the user's copy.
#include "conversion/config_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/config_file.h"
#include "support/recording_messages.h"

namespace zomerak {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::RecordedMessage;
using testing::RecordingMessages;

// Owns one uniquely named folder and deletes it with its contents when it goes out of scope, also
// when a test returns early from a failed ASSERT.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable string
    // that lives through the call.
    std::string name = (fs::temp_directory_path() / "zomerak-where-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // Expects a relative path: joining an absolute one with the filesystem operator would discard
  // the temporary folder and point outside it.
  std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

 private:
  fs::path path_;
};

// Makes the parent folders first, so a test can put a file in a user folder that does not exist
// yet. An existing file is replaced.
void WriteFile(const std::string& path, const Bytes& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as empty instead of failing, so a missing file shows up as a
// mismatch with the expected bytes.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A configuration whose first spheroid is called name.
Bytes ConfigNamed(const std::string& name) {
  Store s;
  for (std::size_t i = 0; i < s.Spheroids.size(); ++i) {
    SetText(s.Spheroids[i].name, "Spheroid " + std::to_string(i + 1));
    s.Spheroids[i].semiMajorAxis = 6378137;
    s.Spheroids[i].inverseFlattening = 298.257223563;
  }
  // Replaces "Spheroid 1" and leaves the others numbered, so tests can tell by the first name
  // which file was read and still change the second entry separately.
  SetText(s.Spheroids[0].name, name);
  // Values that a test can look for after loading, to see that more than the spheroid table was
  // read.
  s.FromSystemIndex = 3;
  s.ToSystemIndex = 4;
  return EncodeConfig(s);
}

std::string FirstSpheroid(const Store& s) { return TrimmedText(s.Spheroids[0].name); }

// ---------------------------------------------------------------------------
// LocateConfig

// A prefix with bin/ and, on request, the shipped file, a user copy and a
// ZOMERAK.CFG beside the executable.
struct Layout {
  // Must stay the first member: the paths below are initialized from it, and members are
  // initialized in the order they are declared.
  TempFolder root;
  std::string bin = root / "prefix/bin";
  std::string shipped = root / "prefix/share/zomerak/ZOMERAK.CFG";
  std::string xdg = root / "xdg";
  std::string home = root / "home";
  // Only the executable's folder is made. The others are just paths until a test writes to them,
  // which lets tests check that nothing was created too early.
  Layout() { fs::create_directories(bin); }
};

// Each case builds a new layout and checks all the paths that LocateConfig derives from it. The
// file beside the executable decides first; only without one does a user copy matter.
TEST(LocateConfig, PortableBesideTheExecutableElseInstalledUnderThePrefix) {
  enum Beside { Nothing, File, DanglingLink };
  const struct Case {
    const char* source;
    Beside beside;
    bool userCopy;
    bool installed;
    bool readsUserCopy;
  } cases[] = {
      {"a ZOMERAK.CFG beside the executable: portable", File, false, false, false},
      {"portable wins over a user copy", File, true, false, false},
      {"a dangling link beside the executable is portable too", DanglingLink, false, false, false},
      {"nothing beside, no user copy: the shipped file is read", Nothing, false, true, false},
      {"nothing beside, a user copy: it is read", Nothing, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Layout l;
    const std::string beside = l.bin + "/ZOMERAK.CFG";
    const std::string userCopy = l.xdg + "/Zomerak/ZOMERAK.CFG";
    if (c.beside == File) WriteFile(beside, ConfigNamed("beside"));
    // A check that follows links would report this one as missing and take the program for an
    // installed one, so the link itself has to count.
    if (c.beside == DanglingLink) fs::create_symlink(l.root / "nowhere", beside);
    if (c.userCopy) WriteFile(userCopy, ConfigNamed("user"));

    // The same folder with none, one or two trailing separators must give the same location,
    // without the extra separators showing up in the paths.
    for (const std::string& folder : {l.bin, l.bin + "/", l.bin + "//"}) {
      const ConfigLocation where = LocateConfig(folder, {l.xdg, l.home});
      EXPECT_EQ(where.installed, c.installed) << folder;
      if (!c.installed) {
        // A portable program reads and writes one and the same file, and has no shipped file to
        // fall back on.
        EXPECT_EQ(where.readPath, beside);
        EXPECT_EQ(where.writePath, beside);
        EXPECT_EQ(where.programFolder, l.bin);
        EXPECT_EQ(where.shippedPath, "");
      } else {
        EXPECT_EQ(where.shippedPath, l.shipped);
        EXPECT_EQ(where.readPath, c.readsUserCopy ? userCopy : l.shipped);
        // The write path is the user's copy even when the shipped file is the one being read. This
        // is how the first write makes the copy.
        EXPECT_EQ(where.writePath, userCopy);
        // The program folder of an installed program is the shipped file's folder, not the folder
        // of the executable.
        EXPECT_EQ(where.programFolder, l.root / "prefix/share/zomerak");
      }
    }
  }
}

// The user folder is worked out from the environment values alone. For example, the relative
// "config" is passed over, so "/home/ann" is used and gives /home/ann/.config/Zomerak.
TEST(LocateConfig, TheUserFolderFollowsXdgConfigHomeElseHome) {
  const struct Case {
    const char* source;
    ConfigEnvironment environment;
    std::string folder;
  } cases[] = {
      {"XDG_CONFIG_HOME set", {"/x/config", "/home/ann"}, "/x/config/Zomerak"},
      {"XDG_CONFIG_HOME with a trailing separator", {"/x/config/", "/home/ann"}, "/x/config/Zomerak"},
      {"XDG_CONFIG_HOME unset: ~/.config", {"", "/home/ann"}, "/home/ann/.config/Zomerak"},
      {"a relative XDG_CONFIG_HOME is ignored", {"config", "/home/ann"}, "/home/ann/.config/Zomerak"},
      {"a relative HOME is no home", {"", "ann"}, ""},
      {"neither set", {"", ""}, ""},
      {"XDG_CONFIG_HOME alone is enough", {"/x/config", ""}, "/x/config/Zomerak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(UserConfigFolder(c.environment), c.folder);
    Layout l;
    const ConfigLocation where = LocateConfig(l.bin, c.environment);
    EXPECT_TRUE(where.installed);
    // This test writes no shipped file, so its path is given whether or not the file exists; a
    // missing one is noticed only when it is read.
    EXPECT_EQ(where.readPath, l.shipped);
    // Without a usable home the write path is empty, rather than a path relative to the current
    // directory.
    EXPECT_EQ(where.writePath, c.folder.empty() ? "" : c.folder + "/ZOMERAK.CFG");
  }
}

TEST(LocateConfig, ThePrefixIsTheParentOfTheExecutablesFolder) {
  // The folder is tidied before its parent is taken. With a trailing separator the plain parent of
  // /home/ann/.local/bin/ would be .local/bin itself, and /opt/zomerak/bin/../bin must first
  // become /opt/zomerak/bin for the prefix to be /opt/zomerak.
  const struct Case {
    std::string folder, shipped;
  } cases[] = {
      {"/usr/bin", "/usr/share/zomerak/ZOMERAK.CFG"},
      {"/home/ann/.local/bin/", "/home/ann/.local/share/zomerak/ZOMERAK.CFG"},
      {"/opt/zomerak/bin/../bin", "/opt/zomerak/share/zomerak/ZOMERAK.CFG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // No ZOMERAK.CFG stands in these folders on a test machine.
    ASSERT_FALSE(fs::exists(fs::path(c.folder) / "ZOMERAK.CFG"));
    EXPECT_EQ(LocateConfig(c.folder, {"/nowhere/xdg", ""}).shippedPath, c.shipped);
  }
}

TEST(NotFoundPlaces, NamesEveryPlaceLookedAt) {
  Layout l;
  // The folder is passed with a trailing separator, and the text must still show just one before
  // the file name.
  EXPECT_EQ(NotFoundPlaces(l.bin + "/", LocateConfig(l.bin, {l.xdg, l.home})),
            l.bin + "/ZOMERAK.CFG not found, nor " + l.xdg + "/Zomerak/ZOMERAK.CFG, nor " + l.shipped);
  // With no home there is no user copy to look for, so that place is left out instead of appearing
  // as an empty path.
  EXPECT_EQ(NotFoundPlaces(l.bin, LocateConfig(l.bin, {"", ""})),
            l.bin + "/ZOMERAK.CFG not found, nor " + l.shipped);
  // A default location counts as portable, so the only place named is the one beside the
  // executable.
  ConfigLocation portable;
  EXPECT_EQ(NotFoundPlaces(l.bin, portable), l.bin + "/ZOMERAK.CFG not found");
}

// ---------------------------------------------------------------------------
// MakeFolderFor

TEST(MakeFolderFor, MakesTheMissingFoldersForTheirOwnerAlone) {
  TempFolder root;
  const std::string file = root / "a/b/c/ZOMERAK.CFG";
  // The result is 0 on success and otherwise an errno value, as the ENOTDIR checks below show.
  ASSERT_EQ(MakeFolderFor(file), 0);
  // The folders on the way are checked as well as the last one, since each has to be closed to
  // other users.
  for (const char* made : {"a", "a/b", "a/b/c"}) {
    struct stat info {};
    ASSERT_EQ(::stat((root / made).c_str(), &info), 0) << made;
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << made;
    // The mask keeps only the permission bits; st_mode also carries the file type.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  EXPECT_EQ(MakeFolderFor(file), 0) << "folders that exist are fine";
  EXPECT_FALSE(fs::exists(file)) << "the file itself is not made";

  WriteFile(root / "plain", {1, 2});
  // First the plain file is the direct parent, then an ancestor further up. Both give the same
  // error, and the file in the way must stay as it was.
  EXPECT_EQ(MakeFolderFor(root / "plain/ZOMERAK.CFG"), ENOTDIR);
  EXPECT_EQ(MakeFolderFor(root / "plain/deeper/ZOMERAK.CFG"), ENOTDIR);
  EXPECT_EQ(ReadFile(root / "plain"), (Bytes{1, 2}));
}

// ---------------------------------------------------------------------------
// ReadLocatedConfig and the writes that follow

// Start-up as the program does it: AppFolder is the program's folder.
Store ReadAsAtStartUp(const ConfigLocation& where, RecordingMessages& messages) {
  Store store;
  // Set before the read, because a portable location finds its file through AppFolder.
  store.AppFolder = where.programFolder;
  ReadLocatedConfig(store, where, messages);
  return store;
}

TEST(ReadLocatedConfig, InstalledReadsTheShippedFileAndWritesTheUsersCopy) {
  Layout l;
  const Bytes shipped = ConfigNamed("shipped");
  WriteFile(l.shipped, shipped);
  const std::string userCopy = l.xdg + "/Zomerak/ZOMERAK.CFG";

  RecordingMessages messages;
  // Follows a new installation through two runs: the first reads the shipped file and makes the
  // user's copy when it writes, and the second finds that copy.
  const ConfigLocation first = LocateConfig(l.bin, {l.xdg, l.home});
  Store store = ReadAsAtStartUp(first, messages);
  EXPECT_TRUE(messages.log.empty());
  EXPECT_EQ(FirstSpheroid(store), "shipped");
  EXPECT_EQ(store.FromSystemIndex, 3);
  // The store already points at the user's copy although its contents came from the shipped file,
  // so no later write can reach the shipped one.
  EXPECT_EQ(ConfigPath(store), userCopy);
  EXPECT_FALSE(fs::exists(l.xdg)) << "nothing is made before the first write";

  SetText(store.Spheroids[0].name, "mine");
  ASSERT_TRUE(WriteConfig(store, messages));
  EXPECT_TRUE(messages.log.empty());
  EXPECT_EQ(ReadFile(l.shipped), shipped) << "the shipped file is never written";
  const Bytes written = ReadFile(userCopy);
  ASSERT_EQ(written.size(), kCfgSize);
  Store back;
  ASSERT_EQ(DecodeConfig(written, back), CfgDecode::Ok);
  EXPECT_EQ(FirstSpheroid(back), "mine");
  struct stat info {};
  ASSERT_EQ(::stat((l.xdg + "/Zomerak").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // The next run reads the user's copy.
  const ConfigLocation second = LocateConfig(l.bin, {l.xdg, l.home});
  // The location is worked out again because it depends on which files exist, and the user's copy
  // appeared after the first call.
  EXPECT_EQ(second.readPath, userCopy);
  const Store again = ReadAsAtStartUp(second, messages);
  EXPECT_EQ(FirstSpheroid(again), "mine");
  EXPECT_EQ(ConfigPath(again), userCopy);
}

TEST(ReadLocatedConfig, AUserCopyMadeByAnotherWriterMeanwhileIsMergedNotOverwritten) {
  Layout l;
  WriteFile(l.shipped, ConfigNamed("shipped"));
  const std::string userCopy = l.xdg + "/Zomerak/ZOMERAK.CFG";
  RecordingMessages messages;
  // Read before the other writer saves, so this store's common starting point is the shipped file
  // and not the user's copy it will find when writing.
  Store ours = ReadAsAtStartUp(LocateConfig(l.bin, {l.xdg, l.home}), messages);

  // Another writer (an import) makes the user's copy from the shipped file
  // while this run is open, changing the second spheroid.
  Store theirs = ReadAsAtStartUp(LocateConfig(l.bin, {l.xdg, l.home}), messages);
  SetText(theirs.Spheroids[1].name, "imported");
  ASSERT_TRUE(WriteConfig(theirs, messages));

  // Ours changes the first spheroid and theirs the second. The entries differ, so the merge keeps
  // both without a question and the log stays empty.
  SetText(ours.Spheroids[0].name, "mine");
  ASSERT_TRUE(WriteConfig(ours, messages));
  EXPECT_TRUE(messages.log.empty());
  Store back;
  ASSERT_EQ(DecodeConfig(ReadFile(userCopy), back), CfgDecode::Ok);
  EXPECT_EQ(FirstSpheroid(back), "mine");
  EXPECT_EQ(TrimmedText(back.Spheroids[1].name), "imported");
}

TEST(ReadLocatedConfig, AFileThatCannotBeReadIsNamedByItsFullPath) {
  const struct Case {
    const char* source;
    bool shipped, userCopy, damageUserCopy;
    bool reachesUserCopy;
    // The function that builds the expected text from the path, as a damaged file and a missing
    // one are reported differently.
    std::string (*message)(const std::string&);
  } cases[] = {
      {"a damaged user copy", true, true, true, true, CfgCorruptedAt},
      {"no shipped file and no user copy", false, false, false, false, CfgNotFoundAt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Layout l;
    const Bytes shipped = ConfigNamed("shipped");
    const Bytes damaged(100, 0x46);
    const std::string userCopy = l.xdg + "/Zomerak/ZOMERAK.CFG";
    if (c.shipped) WriteFile(l.shipped, shipped);
    if (c.userCopy) WriteFile(userCopy, c.damageUserCopy ? damaged : shipped);

    const ConfigLocation where = LocateConfig(l.bin, {l.xdg, l.home});
    // The path the message must name: the user's copy when there is one, even damaged, and
    // otherwise the shipped file, the last place looked at.
    const std::string named = c.reachesUserCopy ? userCopy : l.shipped;
    RecordingMessages messages;
    Store store;
    store.AppFolder = where.programFolder;
    // The end of the program arrives here as an exception, so the test can go on to examine the
    // messages and the files.
    EXPECT_THROW(ReadLocatedConfig(store, where, messages), ProgramEnded);
    // One message for the user and then the end, in that order; the checks below rely on these two
    // positions.
    ASSERT_EQ(messages.log.size(), 2u);
    EXPECT_EQ(messages.log[0].text, c.message(named));
    EXPECT_NE(messages.log[0].text.find(named), std::string::npos);
    EXPECT_EQ(messages.log[0].title, kErrorTitle);
    EXPECT_EQ(messages.log[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages.log[1].kind, RecordedMessage::End);
    // Falling back silently would hide the damage, and the user would go on with default tables in
    // place of their own.
    EXPECT_NE(FirstSpheroid(store), "shipped") << "the shipped file is not read in its place";
    if (c.shipped) {
      EXPECT_EQ(ReadFile(l.shipped), shipped);
    }
    if (c.damageUserCopy) {
      EXPECT_EQ(ReadFile(userCopy), damaged) << "a damaged copy is left as it is";
    }
  }
}

TEST(ReadLocatedConfig, InstalledWithoutAHomeFolderEndsBeforeReading) {
  Layout l;
  WriteFile(l.shipped, ConfigNamed("shipped"));
  // With neither variable set there is nowhere to write. The program ends although the shipped
  // file is there and readable, before the user can make changes that could not be saved.
  const ConfigLocation where = LocateConfig(l.bin, {"", ""});
  RecordingMessages messages;
  Store store;
  EXPECT_THROW(ReadLocatedConfig(store, where, messages), ProgramEnded);
  ASSERT_EQ(messages.log.size(), 2u);
  EXPECT_EQ(messages.log[0].text, kCfgNoHome);
  EXPECT_EQ(messages.log[1].kind, RecordedMessage::End);
}

TEST(ReadLocatedConfig, PortableReadsAndWritesBesideTheExecutableAsBefore) {
  Layout l;
  const std::string beside = l.bin + "/ZOMERAK.CFG";
  WriteFile(beside, ConfigNamed("beside"));
  // The shipped file is present as well, so reading "beside" shows that the portable file takes
  // precedence.
  WriteFile(l.shipped, ConfigNamed("shipped"));
  RecordingMessages messages;
  Store store = ReadAsAtStartUp(LocateConfig(l.bin, {l.xdg, l.home}), messages);
  EXPECT_EQ(FirstSpheroid(store), "beside");
  // ConfigFile stays empty for a portable program, and ConfigPath then gives the file in
  // AppFolder.
  EXPECT_EQ(store.ConfigFile, "");
  EXPECT_EQ(ConfigPath(store), beside);
  SetText(store.Spheroids[0].name, "changed");
  ASSERT_TRUE(WriteConfig(store, messages));
  Store back;
  ASSERT_EQ(DecodeConfig(ReadFile(beside), back), CfgDecode::Ok);
  EXPECT_EQ(FirstSpheroid(back), "changed");
  EXPECT_FALSE(fs::exists(l.xdg));

  // A damaged portable file keeps the bare name of its message.
  WriteFile(beside, Bytes(100, 0));
  RecordingMessages damaged;
  Store other;
  other.AppFolder = l.bin;
  EXPECT_THROW(ReadLocatedConfig(other, LocateConfig(l.bin, {l.xdg, l.home}), damaged), ProgramEnded);
  ASSERT_FALSE(damaged.log.empty());
  // The fixed text is expected here, whereas an installed program's message is built from the full
  // path.
  EXPECT_EQ(damaged.log[0].text, kCfgCorrupted);
}

// Setting the user's copy aside brings the shipped default back: the copy
// and its grids companion keep their contents under one free suffix, and an
// earlier set-aside pair is never overwritten.
TEST(SetAsideUserCopy, MovesTheCopyAndItsCompanionUnderOneFreeName) {
  Layout l;
  const Bytes shipped = ConfigNamed("shipped");
  WriteFile(l.shipped, shipped);
  const std::string userCopy = l.xdg + "/Zomerak/ZOMERAK.CFG";
  const std::string companion = l.xdg + "/Zomerak/ZOMERAK.GRIDS";
  const ConfigLocation where = LocateConfig(l.bin, {l.xdg, l.home});

  // An empty path means that nothing was moved, so a caller can tell this from a move without
  // handling an error.
  EXPECT_EQ(SetAsideUserCopy(where).configPath, "") << "no copy yet: nothing to move";

  // An earlier companion left alone at .old takes the pair to .old-2.
  WriteFile(companion + ".old", {'e'});
  WriteFile(userCopy, ConfigNamed("mine"));
  WriteFile(companion, {'g'});
  // The location is worked out again now that the user's copy exists; the earlier one was made
  // when only the shipped file could be read.
  const SetAside moved = SetAsideUserCopy(LocateConfig(l.bin, {l.xdg, l.home}));
  // The name ending in .old was free for the configuration but not for its companion. Both take
  // the first suffix that is free for the pair, so they stay recognizable as belonging together.
  EXPECT_EQ(moved.configPath, userCopy + ".old-2");
  EXPECT_EQ(moved.companionPath, companion + ".old-2");
  EXPECT_EQ(ReadFile(moved.configPath), ConfigNamed("mine"));
  EXPECT_EQ(ReadFile(moved.companionPath), Bytes{'g'});
  EXPECT_EQ(ReadFile(companion + ".old"), Bytes{'e'});
  EXPECT_FALSE(fs::exists(userCopy));
  EXPECT_FALSE(fs::exists(companion));
  // The lock file must not stay behind in the user's folder after the move.
  EXPECT_FALSE(fs::exists(userCopy + ".lock"));
  EXPECT_EQ(ReadFile(l.shipped), shipped);

  const ConfigLocation after = LocateConfig(l.bin, {l.xdg, l.home});
  // With the copy out of the way the shipped file is read again, while the next write would make a
  // new copy at the same path as before.
  EXPECT_EQ(after.readPath, l.shipped);
  EXPECT_EQ(after.writePath, userCopy);

  // A damaged copy alone (no companion) skips .old too, whose companion name
  // is taken: a copy found later under a suffix is never paired with another
  // copy's companion.
  WriteFile(userCopy, {'x'});
  const SetAside damaged = SetAsideUserCopy(after);
  // Three suffixes are tried: .old is taken by the early companion, .old-2 by the pair moved
  // above, and .old-3 is the first with both names free.
  EXPECT_EQ(damaged.configPath, userCopy + ".old-3");
  EXPECT_FALSE(fs::exists(userCopy + ".old"));
  // Empty because there was no companion to move; the configuration is still set aside without
  // one.
  EXPECT_EQ(damaged.companionPath, "");
}

TEST(SetAsideUserCopy, APortableProgramHasNoCopyToSetAside) {
  Layout l;
  WriteFile(l.bin + "/ZOMERAK.CFG", ConfigNamed("portable"));
  // A portable program's only configuration is the one beside it, with no shipped default to
  // return to. The call is refused as an error of the caller, and the file stays in place.
  EXPECT_THROW(SetAsideUserCopy(LocateConfig(l.bin, {l.xdg, l.home})), std::logic_error);
  EXPECT_TRUE(fs::exists(l.bin + "/ZOMERAK.CFG"));
}

}  // namespace
}  // namespace zomerak
