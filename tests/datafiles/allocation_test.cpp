// The per-line work of the engine allocates nothing once its line buffers
// have grown to the lines of the file: a guard for the hot-path rule that
// keeps conversions fast and memory flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "conversion/file_types.h"
#include "datafiles/line_report.h"
#include "datafiles/process_file.h"
#include "datafiles/text_data_file.h"
#include "datafiles/text_helpers.h"
#include "engine_fixture.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zomerak::testing {
namespace {

// Counts lines without keeping them.
class CountingSink : public LineSink {
 public:
  void WriteLine(std::string_view line) override { bytes += line.size(); }
  std::size_t bytes = 0;
};

class Allocations : public EngineTest {};

TEST_F(Allocations, NonePerLineOnceWarm) {
  struct Case {
    const char* source;
    std::int16_t in, out;
    std::uint16_t inMask, outMask;
    const char* line;
  };
  const Case cases[] = {
      {"XYZ to XYZ with a datum shift", kXyzPointsFile, kXyzPointsFile, 0, 0, "512345.5 6123456.25 10"},
      {"text with names and carried text", kTextFile, kTextFile, 1 | 4 | 16 | 32, 1 | 2 | 4 | 16 | 8 | 32,
       "P1, 512345.5, 6123456.25, 10, fence corner"},
      {"points file with side file entry", kTextFile, kPointsFile, 1 | 4, 0, "P1, 512345.5, 6123456.25"},
      {"field file", kFieldFile, kFieldFile, 0, 0, " 2 Corner peg            512345.500  6123456.250    1.000"},
      {"text with angles in degrees, minutes, seconds and letters", kTextFile, kTextFile, 1 | 2 | 16, 1 | 2 | 16,
       "P2, 37\xC2\xB0" "30'15\"S, 145\xC2\xB0" "00'30\"E, 12.5"},
      {"coast file", kCoastFile, kCoastFile, 0, 0, "512345.5 6123456.25 -2"},
      {"UKOOA records from XYZ", kXyzPointsFile, kUkooaFile, 0, 0, "512345.5 6123456.25 10"},
  };
  {  // the counter sees allocations at all
    const long before = allocations.load();
    std::string probe(100, 'x');
    EXPECT_GT(allocations.load() - before, 0) << probe.size();
  }
  Use(kUtmGrs80, kUtmShifted);
  UseZone(55);
  for (const auto& c : cases) {
    Types(c.in, c.out);
    store.InputFieldMask = c.inMask;
    store.OutputFieldMask = c.outMask;
    RunState run = StartRun(RunOptionsFrom(store));
    CountingSink output, side;
    LineContext line{store, run, messages, clock, output, &side, {}, {}, true, {}, {}, false, false, {}, {}};
    line.outputLine.reserve(256);
    line.scratch.reserve(128);
    const std::string raw = c.line;
    auto once = [&] {
      line.rawLine = raw;
      line.text = TrimBlanks(raw);
      ProcessLine(line);
    };
    for (int i = 0; i < 3; ++i) once();
    const long before = allocations.load();
    for (int i = 0; i < 100; ++i) once();
    EXPECT_EQ(allocations.load() - before, 0) << c.source;
    EXPECT_GT(output.bytes, 0u) << c.source;
    EXPECT_TRUE(messages.log.empty()) << c.source;
  }
}

// A file of nothing but rejects: every line goes to the run's --rejects
// file, and a run of many more lines allocates no more than a short one, so
// memory stays flat whatever the number of lines not converted.
TEST_F(Allocations, RejectsStreamWithFlatMemory) {
  Types(kXyzPointsFile, kXyzPointsFile);
  auto allocationsOfRun = [&](int lines) {
    std::string input;
    for (int i = 0; i < lines; ++i) input += i % 2 ? "1000\t2000\t10\r\n" : "1 2\r\n";
    WriteInput(input);
    LineReportFile rejects;
    EXPECT_EQ(rejects.Create(Path("rejects.txt")), 0);
    EngineServices services{messages, progress, events, clock};
    services.rejects = &rejects;
    const long before = allocations.load();
    last = ProcessFile(store, RunOptionsFrom(store), services);
    const long used = allocations.load() - before;
    EXPECT_EQ(rejects.Close(), 0);
    EXPECT_EQ(rejects.count(), lines);
    return used;
  };
  const int shortRun = 2 * static_cast<int>(kMaxLineReports);
  allocationsOfRun(shortRun);  // whatever a first run sets up once
  const long fewer = allocationsOfRun(shortRun);
  const long more = allocationsOfRun(20 * shortRun);
  EXPECT_LE(more, fewer);  // twenty times the rejects, no more allocations
  const std::string all = ReadFile("rejects.txt");
  EXPECT_EQ(static_cast<std::int64_t>(std::count(all.begin(), all.end(), '\n')), 20 * shortRun);
  EXPECT_EQ(all.substr(0, all.find('\n', all.find('\n') + 1) + 1),
            "1\t" + std::string(kTooShort) + "\n2\t" + std::string(kTabsNotBlanks) + "\n");
}

}  // namespace
}  // namespace zomerak::testing
