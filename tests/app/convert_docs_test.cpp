// The bash completion and the manual page of zomerak-convert, as the build
// writes them, against the declarations the tool parses with: every
// command and every declared option is offered and described.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/convert_command.h"
#include "app/convert_docs.h"
#include "support/file_bytes.h"
#include "support/process_run.h"

namespace zomerak {
namespace {

namespace fs = std::filesystem;
using convert::CommandDeclaration;
using convert::OptionDeclaration;
using convert::ValueKind;

std::vector<CommandDeclaration> DeclaredCommands() {
  std::vector<CommandDeclaration> declarations;
  for (const convert::Command& c : convert::Commands()) declarations.push_back(c.declared);
  return declarations;
}

// Words quoted for a bash array.
std::string BashWords(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    out += " '";
    for (const char c : w) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    out += "'";
  }
  return out;
}

class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::MakeScratchFolder("zomerak-completion-test");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override { fs::remove_all(folder_); }

  // What the completion offers for the command line words (the last one
  // being completed), without bash-completion's helpers.
  std::set<std::string> Offered(std::vector<std::string> words) {
    words.insert(words.begin(), ZOMERAK_CONVERT);
    const std::string script = "source '" + std::string(ZOMERAK_CONVERT_COMPLETION) +
                               "'\n"
                               "COMP_WORDS=(" +
                               BashWords(words) + ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) +
                               "\n_zomerak_convert\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
    const testing::ProcessRun r = testing::RunProcess("/bin/bash", {"-c", script}, folder_);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::set<std::string> offered;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) offered.insert(line);
    }
    return offered;
  }

  fs::path folder_;
};

TEST_F(Completion, EveryCommandAndEveryDeclaredOption) {
  const CommandDeclaration tool = convert::ToolDeclarations();
  const std::set<std::string> first = Offered({""});
  for (const CommandDeclaration& c : DeclaredCommands()) EXPECT_TRUE(first.contains(c.name)) << c.name;
  for (const OptionDeclaration& o : tool.options) EXPECT_TRUE(first.contains(o.name)) << o.name;

  for (const CommandDeclaration& c : DeclaredCommands()) {
    SCOPED_TRACE(c.name);
    const std::set<std::string> offered = Offered({c.name, "-"});
    ASSERT_FALSE(c.options.empty());
    for (const OptionDeclaration& o : c.options) {
      EXPECT_TRUE(offered.contains(o.name)) << o.name;
      if (!o.shortName.empty()) {
        EXPECT_TRUE(offered.contains(o.shortName)) << o.shortName;
      }
    }
    // Global options stand after the command's name too.
    for (const OptionDeclaration& o : tool.options) EXPECT_TRUE(offered.contains(o.name)) << o.name;
  }
}

// Choices (file types, units, angles) as declared, given apart or with '='
// (which bash passes as a word of its own).
TEST_F(Completion, ValuesOfEachKind) {
  int choices = 0;
  for (const CommandDeclaration& c : DeclaredCommands()) {
    for (const OptionDeclaration& o : c.options) {
      if (o.kind != ValueKind::Choice) continue;
      SCOPED_TRACE(c.name + " " + o.name);
      ++choices;
      const std::set<std::string> declared(o.choices.begin(), o.choices.end());
      EXPECT_EQ(Offered({c.name, o.name, ""}), declared);
      EXPECT_EQ(Offered({c.name, o.name, "=", ""}), declared);
    }
  }
  EXPECT_GE(choices, 5) << "the units and file types at least";
  EXPECT_EQ(Offered({"--angles", ""}), (std::set<std::string>{"packed", "degrees"}));

  // Map systems by name from the configuration in use, quoted for the
  // command line.
  const std::set<std::string> systems = Offered({"--config", ZOMERAK_SHIPPED_CONFIG, "point", "--from", "GDA"});
  EXPECT_EQ(systems, (std::set<std::string>{"GDA94\\ /\\ MGA", "GDA2020\\ /\\ MGA"}));
  EXPECT_EQ(Offered({"--config", ZOMERAK_SHIPPED_CONFIG, "file", "--to", ""}).size(), 30u);
  // File names after file's options.
  testing::WriteFile(folder_ / "survey-points.txt", "");
  EXPECT_TRUE(Offered({"file", (folder_ / "survey-").string()}).contains((folder_ / "survey-points.txt").string()));
}

// The text between "[SECTION]" and the next section of a help2man include
// file, or between .SH lines of a page.
std::string SectionOf(const std::string& text, const std::string& start, const std::string& nextStart) {
  const std::size_t at = text.find(start);
  if (at == std::string::npos) return "";
  const std::size_t end = text.find(nextStart, at + start.size());
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(ManualPage, ASectionPerCommandWithEachOption) {
  const std::string include = testing::ReadFile(ZOMERAK_CONVERT_MAN_INCLUDE);
  ASSERT_FALSE(include.empty());
#ifdef ZOMERAK_CONVERT_MAN_PAGE
  const std::string page = testing::ReadFile(ZOMERAK_CONVERT_MAN_PAGE);
  ASSERT_FALSE(page.empty());
#endif
  for (const CommandDeclaration& c : DeclaredCommands()) {
    SCOPED_TRACE(c.name);
    const std::string name = convert::ManSectionName(c);
    const std::string section = SectionOf(include, "\n[" + name + "]\n", "\n[");
    ASSERT_FALSE(section.empty()) << name;
#ifdef ZOMERAK_CONVERT_MAN_PAGE
    const std::string built = SectionOf(page, "\n.SH \"" + name + "\"\n", "\n.SH ");
    ASSERT_FALSE(built.empty()) << name;
#endif
    for (const OptionDeclaration& o : c.options) {
      const std::string tag = ".TP\n" + (o.shortName.empty() ? "" : "\\fB" + convert::RoffText(o.shortName) + "\\fR, ") +
                              "\\fB" + convert::RoffText(o.name) + "\\fR";
      EXPECT_NE(section.find(tag), std::string::npos) << o.name;
#ifdef ZOMERAK_CONVERT_MAN_PAGE
      EXPECT_NE(built.find(tag), std::string::npos) << o.name;
#endif
    }
  }
#ifdef ZOMERAK_CONVERT_MAN_PAGE
  // The tool's own --help gave the rest: its options, grid files and exit statuses.
  for (const char* part : {".SH SYNOPSIS", "Exit status", "Grid files", "\\-\\-length\\-decimals"}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
#endif
}

TEST(ManualPage, RoffTextEscapes) {
  EXPECT_EQ(convert::RoffText("--from a-b"), "\\-\\-from a\\-b");
  EXPECT_EQ(convert::RoffText("C:\\x.\n.start 'q"), "C:\\ex.\n\\&.start 'q");
  EXPECT_EQ(convert::RoffText("'quoted"), "\\&'quoted");
  EXPECT_EQ(convert::RoffText("51\xC2\xB0" "30'"), "51\\(de30'");
  EXPECT_EQ(convert::RoffText("\xC3\xA9"), "\\[u00E9]");
}

}  // namespace
}  // namespace zomerak
