// zomerak-convert reset-config on an installed layout made here: a copy of
// the tool in PREFIX/bin, the shipped table in PREFIX/share/zomerak and the
// user's copy under XDG_CONFIG_HOME.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/process_run.h"

namespace zomerak {
namespace {

namespace fs = std::filesystem;
using testing::ProcessRun;

class ResetConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::MakeScratchFolder("zomerak-reset-test");
    ASSERT_FALSE(root_.empty());
    fs::create_directories(root_ / "prefix/bin");
    fs::create_directories(root_ / "prefix/share/zomerak");
    fs::copy_file(ZOMERAK_CONVERT, program_ = root_ / "prefix/bin/zomerak-convert");
    fs::copy_file(ZOMERAK_SHIPPED_CONFIG, shipped_ = root_ / "prefix/share/zomerak/ZOMERAK.CFG");
    userCopy_ = root_ / "xdg/Zomerak/ZOMERAK.CFG";
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldXdg_ = old;
    ::setenv("XDG_CONFIG_HOME", (root_ / "xdg").c_str(), 1);
  }
  void TearDown() override {
    if (oldXdg_) {
      ::setenv("XDG_CONFIG_HOME", oldXdg_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    fs::remove_all(root_);
  }

  ProcessRun Tool(const std::vector<std::string>& args) {
    return testing::RunProcess(program_.string(), args, root_);
  }
  // A user's copy: the shipped table with its first bytes as given, and a
  // grid list beside it.
  void MakeUserCopy(const std::string& companionText, std::size_t keep = 0) {
    fs::create_directories(userCopy_.parent_path());
    std::string bytes = testing::ReadFile(shipped_);
    if (keep != 0) bytes.resize(keep);  // cut short: damaged
    testing::WriteFile(userCopy_, bytes);
    if (!companionText.empty()) testing::WriteFile(userCopy_.parent_path() / "ZOMERAK.GRIDS", companionText);
  }
  // The first line of list's stderr, which names the file read.
  std::string ListedConfiguration() {
    const ProcessRun r = Tool({"list"});
    return r.err.substr(0, r.err.find('\n'));
  }

  fs::path root_, program_, shipped_, userCopy_;
  std::optional<std::string> oldXdg_;
};

TEST_F(ResetConfig, NoCopyOfYourOwnIsNothingToDo) {
  const ProcessRun r = Tool({"reset-config"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("no copy of your own at " + userCopy_.string()), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(shipped_.string()), std::string::npos) << r.out;
  EXPECT_EQ(ListedConfiguration(), "zomerak-convert: configuration: " + shipped_.string());
}

// The copy and its grid list move to .old, then .old-2 beside the first;
// each time the shipped table is read again.
TEST_F(ResetConfig, TheCopyAndItsGridListAreSetAsideAndKept) {
  for (const std::string suffix : {".old", ".old-2"}) {
    SCOPED_TRACE(suffix);
    MakeUserCopy("grid list " + suffix + "\n");
    ASSERT_EQ(ListedConfiguration(), "zomerak-convert: configuration: " + userCopy_.string());
    const std::string before = testing::ReadFile(userCopy_);
    const ProcessRun r = Tool({"reset-config"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::path old = userCopy_.string() + suffix;
    const fs::path oldGrids = (userCopy_.parent_path() / "ZOMERAK.GRIDS").string() + suffix;
    EXPECT_NE(r.out.find(userCopy_.string() + " is now " + old.string()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("is now " + oldGrids.string()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("shipped table " + shipped_.string() + " is read again"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(userCopy_));
    EXPECT_EQ(testing::ReadFile(old), before) << "the old copy is kept as it was";
    EXPECT_EQ(testing::ReadFile(oldGrids), "grid list " + suffix + "\n");
    EXPECT_EQ(ListedConfiguration(), "zomerak-convert: configuration: " + shipped_.string());
  }
  EXPECT_EQ(testing::ReadFile(shipped_), testing::ReadFile(ZOMERAK_SHIPPED_CONFIG)) << "never written";
}

// A damaged copy stops every command with status 3, naming it and the way
// back; after reset-config the shipped table serves again.
TEST_F(ResetConfig, ADamagedCopyPointsToTheWayBack) {
  MakeUserCopy("", 1000);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"list"}, {"point", "--geo", "1", "2"}}) {
    SCOPED_TRACE(args[0]);
    const ProcessRun r = Tool(args);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(userCopy_.string() + " is corrupted"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"zomerak-convert reset-config\""), std::string::npos) << r.err;
  }
  ASSERT_EQ(Tool({"reset-config"}).exitCode, 0);
  EXPECT_EQ(Tool({"list"}).exitCode, 0);
  // A file named with --config is the user's business: no hint.
  const ProcessRun named = Tool({"--config", userCopy_.string() + ".old", "list"});
  EXPECT_EQ(named.exitCode, 3);
  EXPECT_EQ(named.err.find("reset-config"), std::string::npos) << named.err;
}

TEST_F(ResetConfig, RefusedWhereThereIsNoShippedTableToGoBackTo) {
  MakeUserCopy("");
  const ProcessRun withConfig = Tool({"--config", userCopy_.string(), "reset-config"});
  EXPECT_EQ(withConfig.exitCode, 2);
  EXPECT_NE(withConfig.err.find("reset-config: --config"), std::string::npos) << withConfig.err;

  fs::copy_file(shipped_, program_.parent_path() / "ZOMERAK.CFG");  // now portable
  const ProcessRun portable = Tool({"reset-config"});
  EXPECT_EQ(portable.exitCode, 2);
  EXPECT_NE(portable.err.find("not installed"), std::string::npos) << portable.err;
  EXPECT_NE(portable.err.find((program_.parent_path() / "ZOMERAK.CFG").string()), std::string::npos);
  EXPECT_TRUE(fs::exists(userCopy_)) << "nothing moved";
}

// The copy cannot be locked (its lock file's place is taken by a folder):
// status 3 with the reason, and nothing moves.
TEST_F(ResetConfig, AFailureSaysWhyAndMovesNothing) {
  MakeUserCopy("grids\n");
  fs::create_directories(userCopy_.string() + ".lock");
  const ProcessRun r = Tool({"reset-config"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cannot set " + userCopy_.string() + " aside"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(".lock"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(userCopy_));
  EXPECT_FALSE(fs::exists(userCopy_.string() + ".old"));
}

}  // namespace
}  // namespace zomerak
