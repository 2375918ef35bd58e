// Points per second of a whole data-file conversion: an XYZ points file in
// AGD66 / AMG zone 55 (Australian National spheroid, its seven-parameter
// shift to WGS-84) converted to GDA2020 / MGA (GRS80, no shift), grid to
// grid, with the inverse projection, the datum shift, the TO zone per point
// and the forward projection for every line. throughput_against_cct.sh makes the
// input (ZOMERAK_BENCH_XYZ names it; without it a 200,000-point file is made
// here) and runs the same job through PROJ's cct for comparison.
// The counters: points_per_second, and peak_rss_mb, the process's peak
// resident memory, which must stay flat whatever the file's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <utility>

#include "conversion/file_system.h"
#include "conversion/file_types.h"
#include "conversion/settings.h"
#include "bench/silent_messages.h"
#include "core/map_system_setup.h"
#include "core/projection.h"
#include "datafiles/process_file.h"
#include "datafiles/run_state.h"

namespace zomerak {
namespace {

using bench::SilentMessages;

// The two systems as the shipped configuration defines them.
Store BenchStore() {
  Store s;
  for (auto& sph : s.Spheroids) {
    sph = BlankSpheroid();
    SetText(sph.name, "GRS 80 / GDA2020");
    sph.semiMajorAxis = 6378137;
    sph.inverseFlattening = 298.257222101;
  }
  Spheroid& ans = s.Spheroids[1];
  SetText(ans.name, "ANS / AGD66");
  ans.semiMajorAxis = 6378160;
  ans.inverseFlattening = 298.25;
  ans.toWgs84 = {-119.353, -48.301, 139.484, 0.415, 0.26, 0.437, -0.613};
  for (auto& m : s.MapSystems) {
    m = BlankMapSystem();
    m.projection = kTransverseMercator;
    m.spheroidIndex = 1;
    m.autoZone = kTrue16;
    m.scaleFactor = 0.9996;
    m.falseEasting = 500000;
    m.falseNorthing = 10000000;
    m.originLongitude = 147;
    m.zoneWidth = 6;
    m.zone0Longitude = -177;
  }
  s.MapSystems[1].spheroidIndex = 2;  // AGD66 / AMG
  SetFootUnit(s);
  SetPrecisionFormats(s);
  SilentMessages quiet;
  s.FromSystemIndex = 2;
  s.ToSystemIndex = 1;
  s.FromSystem = PrepareMapSystem(s.MapSystems[1], s.Spheroids, quiet);
  s.ToSystem = PrepareMapSystem(s.MapSystems[0], s.Spheroids, quiet);
  CentralMeridianFromZone(s.FromSystem, 55);
  s.InputFileType = s.OutputFileType = kXyzPointsFile;
  return s;
}

// The input of throughput_against_cct.sh, or a smaller one made the same way.
std::string InputPath() {
  if (const char* given = std::getenv("ZOMERAK_BENCH_XYZ")) return given;
  static const std::string made = [] {
    const std::string path = "/tmp/zomerak_bench_input.xyz";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> east(200000, 800000), north(5150000, 6250000), height(-50, 1500);
    for (int i = 0; i < 200000; ++i) {
      std::fprintf(f, "%.3f %.3f %.3f\n", east(random), north(random), height(random));
    }
    std::fclose(f);
    return path;
  }();
  return made;
}

double PeakResidentMegabytes() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
  }
  std::fclose(f);
  return kb / 1024;
}

void BM_ProcessFileXyzAgd66ToGda2020(benchmark::State& state) {
  const std::string input = InputPath();
  Store store = BenchStore();
  PathParts parts = FolderAndNameOf(input);
  store.InputFolder = std::move(parts.folder);
  store.InputFileName = std::move(parts.name);
  store.OutputFolder = store.InputFolder;
  store.OutputFileName = store.InputFileName + ".out";
  SilentMessages messages;
  NoProgress progress;
  NoPendingEvents events;
  SystemClock clock;
  std::int64_t points = 0, unsolved = 0;
  for (auto _ : state) {
    const ProcessResult r = ProcessFile(store, RunOptionsFrom(store), EngineServices{messages, progress, events, clock});
    points += r.pointsWritten;
    unsolved += r.pointsUnsolved;
  }
  state.counters["points_per_second"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
  state.counters["unsolved"] = static_cast<double>(unsolved);
  state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
// Rates per CPU second (user and system), as the script measures cct.
BENCHMARK(BM_ProcessFileXyzAgd66ToGda2020)->Unit(benchmark::kMillisecond)->MinTime(3);

// One line through ProcessLine, without the files: the engine's per-point cost.
void BM_ProcessLineXyz(benchmark::State& state) {
  Store store = BenchStore();
  RunState run = StartRun(RunOptionsFrom(store));
  SilentMessages messages;
  SystemClock clock;
  StringLines sink;
  LineContext line{store, run, messages, clock, sink, nullptr, {}, {}, true, {}, {}, false, false, {}, {}};
  const std::string raw = "523456.789 5876543.210 123.456";
  for (auto _ : state) {
    line.rawLine = raw;
    line.text = raw;
    ProcessLine(line);
    if (sink.lines.size() > 1000) sink.lines.clear();
    benchmark::DoNotOptimize(line.outputLine.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessLineXyz);

}  // namespace
}  // namespace zomerak
