// Programs run as a user runs them, for the tests of the command-line tool:
// a program's exit code and output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"

extern char** environ;

namespace zomerak::testing {

struct ProcessRun {
  int exitCode;     // -1 when the program could not start or ended by a signal
  std::string out;  // its standard output
  std::string err;  // its standard error
};

// Runs program (a path) with args, its standard output and error caught in
// folder/stdout and folder/stderr. A program that cannot start or ends by a
// signal (a crash) fails the test.
inline ProcessRun RunProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::filesystem::path& folder) {
  const std::string outPath = (folder / "stdout").string();
  const std::string errPath = (folder / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return ProcessRun{-1, "", ""};
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << program << " ended by a signal: a crash";
  return ProcessRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(outPath), ReadFile(errPath)};
}

}  // namespace zomerak::testing
