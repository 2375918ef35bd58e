// zomerak-convert import as two users run it: two imports into one
// configuration at once, and an import through a symbolic link.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/config_file.h"
#include "support/file_bytes.h"
#include "support/process_run.h"

#ifdef ZOMERAK_HAS_EPSG

namespace zomerak {
namespace {

namespace fs = std::filesystem;

// Gives each test its own scratch folder. The error code overload keeps a failed removal from
// throwing out of the destructor.
class ImportWriters : public ::testing::Test {
 protected:
  ImportWriters() : folder_(testing::MakeScratchFolder("zomerak-import")) {}
  ~ImportWriters() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path folder_;
};

// Starts zomerak-convert with args, its output thrown away; the process id.
pid_t Start(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The pointers borrow the strings of args, which outlive the spawn call; the list must end in a
  // null pointer.
  std::vector<char*> argv{const_cast<char*>(ZOMERAK_CONVERT)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // Returns once the child is started, without waiting for it, so two imports can overlap.
  if (posix_spawn(&pid, ZOMERAK_CONVERT, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for the process; -1 stands for a failed start, a failed wait or an end by signal, which no
// exit status of 0 to 255 can equal.
int ExitStatus(pid_t pid) {
  int status = 0;
  // The sign is tested first because waitpid(-1) would wait for any child.
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Loads the file anew at each call, so the name is the one on disk. index counts from 1: 29 reads
// element 28.
std::string MapSystemName(const fs::path& cfg, int index) {
  Store s;
  if (LoadConfig(cfg.string(), s).status != CfgLoadStatus::Ok) return "(unreadable)";
  return TrimmedText(s.MapSystems[static_cast<std::size_t>(index - 1)].name);
}

TEST_F(ImportWriters, FaultFixedTwoImportsAtOnceKeepBothEntries) {
  // Both read the file, and the later writer used to write its own tables
  // over the other's entry: 16 rounds in 40 lost one, both exiting 0.
  const fs::path cfg = folder_ / kCfgFileName;
  constexpr int kRounds = 12;
  // Whether the two writers collide depends on timing, so the race is run repeatedly.
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A fresh copy each round keeps names written in the last round from satisfying this one.
    fs::copy_file(ZOMERAK_SHIPPED_CONFIG, cfg, fs::copy_options::overwrite_existing);
    const pid_t a = Start({"--config", cfg.string(), "import", "--epsg", "27572", "--map-system", "29",
                           "--spheroid", "29"});
    const pid_t b = Start({"--config", cfg.string(), "import", "--epsg", "2193", "--map-system", "30",
                           "--spheroid", "30"});
    // Both processes must have ended before the file is read, or an entry might not be written
    // yet.
    EXPECT_EQ(ExitStatus(a), 0);
    EXPECT_EQ(ExitStatus(b), 0);
    EXPECT_EQ(MapSystemName(cfg, 29), "NTF (Paris) / Lambert zone II");
    // The expected name stops after 36 characters.
    EXPECT_EQ(MapSystemName(cfg, 30), "NZGD2000 / New Zealand Transverse Me");
    if (HasFailure()) break;
  }
  EXPECT_FALSE(fs::exists(folder_ / "ZOMERAK.CFG.lock"));
}

TEST_F(ImportWriters, FaultFixedAnImportThroughASymbolicLinkWritesItsTarget) {
  // The target differs from the link in folder and name, so a file written in the link's place
  // cannot pass for it.
  const fs::path target = folder_ / "kept" / "site.cfg";
  fs::create_directory(target.parent_path());
  fs::copy_file(ZOMERAK_SHIPPED_CONFIG, target);
  const fs::path link = folder_ / kCfgFileName;
  fs::create_symlink(target, link);
  const testing::ProcessRun run = testing::RunProcess(
      ZOMERAK_CONVERT, {"--config", link.string(), "import", "--epsg", "27572", "--map-system", "30", "--spheroid", "30"},
      folder_);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced by a file";
  EXPECT_EQ(MapSystemName(target, 30), "NTF (Paris) / Lambert zone II");
}

TEST_F(ImportWriters, AnImportWaitsForAnotherWriterThenGivesUpWithStatus3) {
  const fs::path cfg = folder_ / kCfgFileName;
  fs::copy_file(ZOMERAK_SHIPPED_CONFIG, cfg);
  const std::string before = testing::ReadFile(cfg);
  // Held by the test itself until the end of its scope, so the lock stays taken for the import's
  // whole run.
  const ConfigLock other(cfg.string(), kCfgLockWait);
  ASSERT_EQ(other.status(), ConfigLock::Status::Held);
  const testing::ProcessRun run = testing::RunProcess(
      ZOMERAK_CONVERT, {"--config", cfg.string(), "import", "--epsg", "27572", "--map-system", "30", "--spheroid", "30"},
      folder_);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find("is being written by another program"), std::string::npos) << run.err;
  // Giving up must leave the configuration byte for byte as it was.
  EXPECT_EQ(testing::ReadFile(cfg), before);
}

}  // namespace
}  // namespace zomerak

#endif
