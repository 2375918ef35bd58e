// The desktop program zomerak run as a process: its command line answers
// without any window system, and a termination signal (SIGTERM at logout,
// SIGINT from a terminal) closes it the normal way, saving its configuration.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <QTemporaryDir>

#include "conversion/config_file.h"
#include "support/file_bytes.h"
#include "ui/desktop_options.h"
#include "ui/user_copy.h"
#include "ui_fixtures.h"

extern char** environ;

namespace zomerak::testing {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The arguments

struct ArgumentCase {
  const char* source;
  std::vector<std::string_view> arguments;
  DesktopCommand::Action action;
  const char* says;  // words of the answer or refusal
};

TEST(DesktopArguments, HelpAndVersionAnswerQtsOptionsPassTheRestIsRefused) {
  using A = DesktopCommand::Action;
  const ArgumentCase cases[] = {
      {"no arguments: the window opens", {}, A::Run, ""},
      {"--help", {"--help"}, A::Answer, "Usage: zomerak"},
      {"-h", {"-h"}, A::Answer, "Usage: zomerak"},
      {"--version", {"--version"}, A::Answer, "zomerak " ZOMERAK_VERSION "\n"},
      {"the first of them decides", {"--version", "--help"}, A::Answer, "zomerak " ZOMERAK_VERSION "\n"},
      {"after Qt's options", {"-platform", "offscreen", "--help"}, A::Answer, "Usage: zomerak"},
      {"Qt's -platform with its value", {"-platform", "offscreen"}, A::Run, ""},
      {"Qt's option with two dashes and =", {"--style=fusion"}, A::Run, ""},
      {"a session manager's -session", {"-session", "1a2b3c"}, A::Run, ""},
      {"Qt's flag", {"-reverse"}, A::Run, ""},
      {"Qt's option without its value", {"-platform"}, A::Refuse, "option \"-platform\" needs a value"},
      {"unknown option", {"--frobnicate"}, A::Refuse, "unknown option \"--frobnicate\""},
      {"an option of zomerak-convert is not one of the window's", {"--config=my.cfg"}, A::Refuse,
       "unknown option \"--config=my.cfg\""},
      {"a flag of Qt given a value", {"-reverse=1"}, A::Refuse, "unknown option \"-reverse=1\""},
      {"a file name", {"points.pts"}, A::Refuse, "unexpected argument \"points.pts\""},
      {"a lone dash", {"-"}, A::Refuse, "unexpected argument \"-\""},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.source);
    const DesktopCommand command = ReadDesktopArguments(c.arguments);
    EXPECT_EQ(command.action, c.action);
    if (c.action == A::Run) {
      EXPECT_TRUE(command.out.empty());
    } else {
      EXPECT_NE(command.out.find(c.says), std::string::npos) << command.out;
      EXPECT_EQ(command.out.back(), '\n');
    }
    if (c.action == A::Refuse) {
      EXPECT_TRUE(command.out.starts_with("zomerak: ")) << command.out;
      EXPECT_NE(command.out.find("zomerak --help"), std::string::npos) << command.out;
    }
  }
}

TEST(DesktopArguments, TheHelpSaysWhereTheProgramKeepsItsFiles) {
  const std::string help = DesktopHelp();
  for (const char* words : {"Usage: zomerak [OPTION]...", "--help", "--version", "Portable",
                            "PREFIX/share/zomerak/ZOMERAK.CFG", "never written",
                            "$XDG_CONFIG_HOME/Zomerak/ZOMERAK.CFG", "~/.config/Zomerak/ZOMERAK.CFG",
                            "ZOMERAK.CFG.old", "ZOMERAK.GRIDS", "~/.local/share/Zomerak/grids",
                            "/usr/share/proj", "SIGTERM"}) {
    EXPECT_NE(help.find(words), std::string::npos) << words;
  }
  // The menu item the help names is the program's own caption, without its
  // mnemonic and dots, wherever the lines break.
  std::string flat;
  for (char ch : help) {
    const bool blank = ch == ' ' || ch == '\n';
    if (!blank || (!flat.empty() && flat.back() != ' ')) flat += blank ? ' ' : ch;
  }
  std::string caption = kRestoreShippedCaption;
  std::erase(caption, '&');
  caption.erase(caption.find("..."));
  EXPECT_NE(flat.find("Settings > " + caption), std::string::npos) << caption;
  // Lines fit a terminal of 80 columns, as help2man and man expect.
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// ---------------------------------------------------------------------------
// The program as a process

// The environment of the test without the variables named, plus extra.
std::vector<std::string> Environment(std::initializer_list<const char*> without,
                                     std::initializer_list<std::string> extra) {
  std::vector<std::string> kept;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool drop = false;
    for (const char* w : without) drop = drop || name == w;
    if (!drop) kept.push_back(entry);
  }
  kept.insert(kept.end(), extra.begin(), extra.end());
  return kept;
}

// Starts program with args and the environment, its output caught in
// folder/stdout and folder/stderr. 0 when it could not start.
pid_t Start(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
            const fs::path& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = (folder / "stdout").string(), err = (folder / "stderr").string();
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : 0;
}

// The exit status of pid, or -1 when it ended by a signal.
int ExitStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the process has a handler of its own for signal now (the SigCgt
// mask of /proc/PID/status).
bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return (mask >> (signal - 1)) & 1u;
    }
  }
  return false;
}

struct CommandLineRun {
  const char* source;
  std::vector<std::string> args;
  int exitCode;
  bool toStdout;  // the answer on standard output, else the refusal on standard error
  const char* says;
};

TEST(DesktopProgram, AnswersItsCommandLineWithoutAnyDisplay) {
  const CommandLineRun runs[] = {
      {"--help", {"--help"}, 0, true, "Usage: zomerak"},
      {"--version", {"--version"}, 0, true, "zomerak " ZOMERAK_VERSION},
      {"an unknown option", {"--bogus"}, kDesktopUsageError, false, "unknown option \"--bogus\""},
  };
  for (const CommandLineRun& r : runs) {
    SCOPED_TRACE(r.source);
    QTemporaryDir folder;
    // No display of any kind, and Qt not told to do without one: a program
    // that made its QApplication here would fail to start.
    const pid_t pid = Start(ZOMERAK_DESKTOP, r.args,
                            Environment({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {}),
                            folder.path().toStdString());
    ASSERT_NE(pid, 0);
    EXPECT_EQ(ExitStatus(pid), r.exitCode);
    const std::string out = ReadFile(folder.filePath("stdout").toStdString());
    const std::string err = ReadFile(folder.filePath("stderr").toStdString());
    const std::string& answer = r.toStdout ? out : err;
    EXPECT_NE(answer.find(r.says), std::string::npos) << "stdout: " << out << "\nstderr: " << err;
    EXPECT_TRUE((r.toStdout ? err : out).empty()) << "stdout: " << out << "\nstderr: " << err;
    if (r.args[0] == "--help") {
      EXPECT_EQ(out, DesktopHelp());
    }
  }
}

// The program copied into a layout of its own (the running executable's
// folder decides portable or installed), started offscreen on a
// configuration whose settings start-up repairs, so that a file written at
// the end differs from the one read; then sent a signal once it handles it.
struct SignalCase {
  const char* source;
  int signal;
  bool installed;
};

TEST(DesktopProgram, ATerminationSignalClosesTheWindowAndSavesTheConfiguration) {
  Store read = SurveyStore();
  read.LengthDecimals = 9;           // out of range: start-up makes it 3
  read.InputFolder = "/home/surveyor/jobs";  // start-up empties the folders
  const std::vector<std::uint8_t> readBytes = EncodeConfig(read);
  Store repaired = read;
  repaired.LengthDecimals = 3;
  repaired.InputFolder.clear();
  const std::vector<std::uint8_t> expected = EncodeConfig(repaired);
  ASSERT_NE(readBytes, expected);

  const SignalCase cases[] = {
      {"SIGTERM, as at logout, to an installed program: the user's copy is made", SIGTERM, true},
      {"SIGINT, Ctrl+C in a terminal, to a portable program: its file is rewritten", SIGINT, false},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.source);
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path bin = root / "prefix/bin";
    fs::create_directories(bin);
    fs::copy_file(ZOMERAK_DESKTOP, bin / "zomerak");
    const fs::path shipped = root / "prefix/share/zomerak/ZOMERAK.CFG";
    const fs::path read_from = c.installed ? shipped : bin / "ZOMERAK.CFG";
    fs::create_directories(read_from.parent_path());
    WriteBytes(read_from.string(), readBytes);
    const fs::path written = c.installed ? root / "xdg/Zomerak/ZOMERAK.CFG" : read_from;

    const pid_t pid = Start((bin / "zomerak").string(), {},
                            Environment({"QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"},
                                        {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (root / "xdg").string(),
                                         "XDG_DATA_HOME=" + (root / "data").string(),
                                         "HOME=" + (root / "home").string()}),
                            root);
    ASSERT_NE(pid, 0);
    // Before its handler is in place the signal would end the program
    // without saving: wait for it (a bounded wait, not a timing).
    bool ready = false;
    for (int i = 0; i < 3000 && !ready; ++i) {
      ready = Catches(pid, c.signal);
      if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ready) ::kill(pid, SIGKILL);
    ASSERT_TRUE(ready) << "the program never handled the signal; stderr: " << ReadFile((root / "stderr").string());
    ASSERT_EQ(::kill(pid, c.signal), 0);
    EXPECT_EQ(ExitStatus(pid), 0) << "stderr: " << ReadFile((root / "stderr").string());
    EXPECT_EQ(ReadBytes(written.string()), expected) << "the window's close saves the repaired settings";
    if (c.installed) {
      EXPECT_EQ(ReadBytes(shipped.string()), readBytes) << "the shipped file is never written";
    }
  }
}

}  // namespace
}  // namespace zomerak::testing
