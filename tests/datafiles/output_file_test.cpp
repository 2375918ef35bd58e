// What a run leaves in place of its output: the previous file until the
// run ends, then the run's lines (stopped runs included); a failed run
// leaves the previous file. Links are followed and permissions kept.
#include "datafiles/output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/file_types.h"
#include "datafiles/process_file.h"
#include "engine_fixture.h"

namespace zomerak::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kLines = 300;  // three calls of the pending events
const std::string kEarlier = "an earlier run\r\n";

std::string GridLines() {
  std::string s;
  for (int i = 0; i < kLines; ++i) s += std::to_string(1000 + i) + " 2000 10\r\n";
  return s;
}

// Looks at the folder whenever the engine lets the user interface in.
class FolderWatch : public PendingEvents {
 public:
  FolderWatch(std::string folder, std::string output) : folder_(std::move(folder)), output_(std::move(output)) {}
  RunRequest Process() override {
    ++calls;
    outputDuring = testing::ReadFile(fs::path(folder_) / output_);
    partials = 0;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(output_, 0) == 0 && name.find(kPartialSuffix) != std::string::npos) ++partials;
    }
    return calls == stopAtCall ? RunRequest::Stop : RunRequest::Continue;
  }
  int calls = 0;
  int stopAtCall = -1;
  std::string outputDuring;
  int partials = 0;

 private:
  std::string folder_, output_;
};

class OutputFiles : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Types(kXyzPointsFile, kXyzPointsFile);
    WriteInput(GridLines());
  }
  ProcessResult RunWatched(FolderWatch& watch) {
    return ProcessFile(store, RunOptionsFrom(store), EngineServices{messages, progress, watch, clock});
  }
  std::size_t FilesInFolder() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
    return n;
  }
};

// The output was emptied when the run began, so that a run that died left
// a plausible part of a file where a whole one had been. Now the previous
// file stays until the run ends, the lines go to a file beside it that says
// what it is, and what the run ends with decides what is put in place.
TEST_F(OutputFiles, TheOutputIsReplacedOnlyWhenTheRunEnds) {
  struct Case {
    const char* source;
    int stopAtCall;        // -1: not stopped
    rlim_t sizeLimit;      // 0: none; otherwise a file-size limit that fails the writing
    RunOutcome outcome;
    bool replaced;
  };
  const Case cases[] = {
      {"completed", -1, 0, RunOutcome::Completed, true},
      {"stopped by the user: whole lines put in place", 2, 0, RunOutcome::Stopped, true},
      {"failed writing: the earlier file is kept and the partial one removed", -1, 2000, RunOutcome::Failed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    WriteFile("out.dat", kEarlier);
    messages.log.clear();
    FolderWatch watch(folder, "out.dat");
    watch.stopAtCall = c.stopAtCall;
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    if (c.sizeLimit > 0) {
      struct rlimit limited = saved;
      limited.rlim_cur = c.sizeLimit;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    const ProcessResult r = RunWatched(watch);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(r.outcome, c.outcome);
    ASSERT_GE(watch.calls, 1);
    EXPECT_EQ(watch.outputDuring, kEarlier) << "the earlier output stays while the run is on";
    EXPECT_EQ(watch.partials, 1) << "the run writes beside it";
    EXPECT_EQ(FilesInFolder(), 2u) << "the input and the output: no partial file left";
    const std::vector<std::string> lines = Lines("out.dat");
    if (c.replaced) {
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(static_cast<std::int64_t>(lines.size()), r.pointsWritten);
      EXPECT_NE(lines[0], "an earlier run");
    } else {
      EXPECT_EQ(ReadFile("out.dat"), kEarlier);
      ASSERT_FALSE(messages.log.empty());
      EXPECT_NE(messages.log.back().text.find(kOutputKept), std::string::npos) << messages.log.back().text;
    }
  }
}

// An output given as a symbolic link replaced the link by a plain file
// (the link's target kept the old lines); permissions were those of a new
// file. Now the target is replaced and keeps its permissions; a link to a
// file not there yet makes that file.
TEST_F(OutputFiles, LinksAreFollowedAndPermissionsKept) {
  fs::create_directory(Path("real"));
  struct Case {
    const char* source;
    std::string output;   // what the store names
    std::string target;   // the file that must get the lines
    const char* link;     // the link's text, or empty for none
    bool targetExists;
    fs::perms mode;
  };
  const Case cases[] = {
      {"a plain file, owner only", "plain.xyz", "plain.xyz", "", true, fs::perms(0600)},
      {"a plain file, group may read", "group.xyz", "group.xyz", "", true, fs::perms(0640)},
      {"a link to a file elsewhere", "link.xyz", "real/target.xyz", "real/target.xyz", true, fs::perms(0640)},
      {"a link to a file not there yet", "dangling.xyz", "real/new.xyz", "real/new.xyz", false, fs::perms(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    if (c.targetExists) {
      WriteFile(c.target, kEarlier);
      fs::permissions(Path(c.target), c.mode);
    }
    if (*c.link != 0) fs::create_symlink(c.link, Path(c.output));
    store.OutputFileName = c.output;
    const ProcessResult r = Run();
    EXPECT_EQ(r.outcome, RunOutcome::Completed);
    EXPECT_EQ(Lines(c.target).size(), static_cast<std::size_t>(kLines));
    if (*c.link != 0) {
      EXPECT_TRUE(fs::is_symlink(Path(c.output))) << "the link is kept";
    }
    if (c.targetExists) {
      EXPECT_EQ(fs::status(Path(c.target)).permissions(), c.mode);
    }
  }
}

// A name near the longest a folder takes leaves no room for the partial
// suffix: the partial file's name is cut, and the run still writes the name.
TEST_F(OutputFiles, LongestNameStillWorks) {
  const std::string name = std::string(251, 'n') + ".xyz";
  WriteFile(name, kEarlier);
  store.OutputFileName = name;
  FolderWatch watch(folder, name.substr(0, 200));
  const ProcessResult r = RunWatched(watch);
  EXPECT_EQ(r.outcome, RunOutcome::Completed);
  EXPECT_EQ(watch.partials, 1) << "a partial file named after the output's beginning";
  EXPECT_EQ(Lines(name).size(), static_cast<std::size_t>(kLines));
  EXPECT_EQ(FilesInFolder(), 2u);
}

// Renaming over a read-only file would undo its protection: refused as
// before, when the file could not be opened for writing.
TEST_F(OutputFiles, ReadOnlyOutputIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
  WriteFile("out.dat", kEarlier);
  fs::permissions(Path("out.dat"), fs::perms(0444));
  const ProcessResult r = Run();
  EXPECT_EQ(r.outcome, RunOutcome::Cancelled);
  ASSERT_EQ(messages.log.size(), 1u);
  EXPECT_EQ(messages.log[0].text.rfind("Permission denied\r\nCannot create OUTPUT file:", 0), 0u)
      << messages.log[0].text;
  EXPECT_EQ(ReadFile("out.dat"), kEarlier);
  EXPECT_EQ(FilesInFolder(), 2u);
}

}  // namespace
}  // namespace zomerak::testing
