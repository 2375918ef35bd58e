// Reading and writing data files line by line.
#include "datafiles/line_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace zomerak::testing {
namespace {

class LineFiles : public EngineTest {
 protected:
  std::vector<std::string> ReadAll(const std::string& bytes) {
    WriteFile("lines", bytes);
    LineReader reader;
    EXPECT_EQ(reader.Open(Path("lines")), 0);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(line)) lines.emplace_back(line);
    EXPECT_EQ(reader.error(), 0);
    EXPECT_EQ(reader.Position(), static_cast<std::int64_t>(bytes.size()));
    return lines;
  }
};

TEST_F(LineFiles, EveryLineEndIsAccepted) {
  struct Case {
    const char* source;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR LF as written", "a\r\nb\r\n", {"a", "b"}},
      {"LF alone", "a\nb\n", {"a", "b"}},
      {"CR alone", "a\rb\r", {"a", "b"}},
      {"mixed ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"last line without an end", "a\r\nb", {"a", "b"}},
      {"empty lines are lines", "\r\n\n\r", {"", "", ""}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.source;
}

TEST_F(LineFiles, CrLfSplitAcrossTheReadBufferIsOneLineEnd) {
  // The reader's buffer holds 256 KiB: put the CR at its last byte.
  const std::size_t buffer = 1 << 18;
  std::string first(buffer - 1, 'x');
  const std::string bytes = first + "\r\nsecond\r\n";
  const std::vector<std::string> lines = ReadAll(bytes);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1], "second");
}

TEST_F(LineFiles, LineLongerThanTheBufferIsReadWhole) {
  std::string longLine(700000, 'y');
  longLine[123456] = '\0';
  const std::vector<std::string> lines = ReadAll("a\n" + longLine + "\r\nb");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], longLine);
  EXPECT_EQ(lines[2], "b");
}

TEST_F(LineFiles, EveryByteButLineEndsComesBackUnchanged) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    if (b != '\r' && b != '\n') all.push_back(static_cast<char>(b));
  {
    LineWriter writer;
    ASSERT_EQ(writer.Create(Path("bytes")), 0);
    writer.WriteLine(all);
    ASSERT_TRUE(writer.Close());
  }
  EXPECT_EQ(ReadFile("bytes"), all + "\r\n");
  EXPECT_EQ(ReadAll(all + "\r\n"), std::vector<std::string>{all});
}

TEST_F(LineFiles, OpenFailuresGiveTheSystemsReason) {
  LineReader reader;
  EXPECT_EQ(reader.Open(Path("missing")), ENOENT);
  EXPECT_EQ(reader.Open(folder), EISDIR);
  LineWriter writer;
  EXPECT_EQ(writer.Create(Path("no-such-folder/out")), ENOENT);
}

TEST_F(LineFiles, FullDeviceFailsTheWriter) {
  LineWriter writer;
  ASSERT_EQ(writer.Create("/dev/full"), 0);
  writer.WriteLine("one line");
  EXPECT_FALSE(writer.Close());
  EXPECT_EQ(writer.error(), ENOSPC);
  EXPECT_EQ(SystemReason(ENOSPC), "No space left on device");
}

// A file-size limit makes the kernel write part of a buffer and then refuse:
// the file must then end after a whole line, never inside one.
TEST_F(LineFiles, PartialWriteIsCutBackToTheLastWholeLine) {
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  bool closed;
  int error;
  {
    LineWriter writer;
    EXPECT_EQ(writer.Create(Path("limited")), 0);
    for (int i = 0; i < 200; ++i) writer.WriteLine("  512345.500  6123456.250    10.000");
    closed = writer.Close();
    error = writer.error();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(closed);
  EXPECT_EQ(error, EFBIG);
  const std::string bytes = ReadFile("limited");
  ASSERT_FALSE(bytes.empty());
  EXPECT_LE(bytes.size(), 1000u);
  EXPECT_EQ(bytes.size() % 37, 0u) << "ends inside a line";
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST(JoinPath, FolderSeparatorName) {
  EXPECT_EQ(JoinPath("/data", "a.pts"), "/data/a.pts");
  EXPECT_EQ(JoinPath("", "a.pts"), "/a.pts");  // a root folder is kept as an empty text
}

// A pipe's lines come one by one: before each wait for more, what is done
// goes out (beforeWait), and a stop ends the wait at once without handing
// on the cut line; a regular file never waits.
TEST_F(LineFiles, StreamWaitsCanBeStopped) {
  int input[2], stop[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(stop), 0);
  int waits = 0;
  LineReader reader;
  reader.Adopt(input[0]);
  EXPECT_FALSE(reader.regular());
  // Each wait is answered by the next line, the second by the stop.
  reader.WaitWith(stop[0], [&] {
    ++waits;
    if (waits == 1) {
      EXPECT_EQ(write(input[1], "b\npar", 5), 5);
    } else {
      EXPECT_EQ(write(stop[1], "", 1), 1);
    }
  });
  ASSERT_EQ(write(input[1], "a\n", 2), 2);
  std::string_view line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "a");
  EXPECT_EQ(waits, 0) << "no wait while input is there";
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "b");
  EXPECT_EQ(waits, 1);
  EXPECT_FALSE(reader.Next(line)) << "the stop ends the wait; \"par\" has no line end yet";
  EXPECT_TRUE(reader.interrupted());
  EXPECT_EQ(reader.error(), 0);
  EXPECT_EQ(waits, 2);
  for (const int fd : {input[0], input[1], stop[0], stop[1]}) close(fd);

  WriteFile("lines", "x\ny\n");
  LineReader file;
  ASSERT_EQ(file.Open(Path("lines")), 0);
  EXPECT_TRUE(file.regular());
  int fileWaits = 0;
  file.WaitWith(-1, [&] { ++fileWaits; });
  while (file.Next(line)) {
  }
  EXPECT_EQ(fileWaits, 0);
  EXPECT_FALSE(file.interrupted());
}

// A pipe that had no more for now is drained once its complete lines are
// taken: the next line would wait. A line end of CR whose LF is still to
// come, or a cut line, is nothing to take; a regular file is never drained.
TEST_F(LineFiles, DrainedWhenTheNextLineWouldWait) {
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  LineReader reader;
  reader.Adopt(input[0]);
  std::string_view line;
  ASSERT_EQ(write(input[1], "a\nb\r", 4), 4);
  EXPECT_FALSE(reader.Drained()) << "nothing read yet";
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "a");
  EXPECT_FALSE(reader.Drained()) << "b is there";
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "b");
  EXPECT_TRUE(reader.Drained());
  ASSERT_EQ(write(input[1], "\nc\nd", 4), 4);
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "c") << "the LF of b's CR is skipped";
  EXPECT_TRUE(reader.Drained()) << "d has no line end yet";
  close(input[1]);
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "d");
  EXPECT_FALSE(reader.Next(line));
  close(input[0]);

  WriteFile("lines", "x\ny\n");
  LineReader file;
  ASSERT_EQ(file.Open(Path("lines")), 0);
  ASSERT_TRUE(file.Next(line));
  ASSERT_TRUE(file.Next(line));
  EXPECT_FALSE(file.Drained()) << "a regular file's short read is its end";
}

}  // namespace
}  // namespace zomerak::testing
