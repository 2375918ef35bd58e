// Points per second of a whole data-file conversion, grid to grid, with the
// inverse projection, the datum step and the forward projection for every
// line:
// - BM_ProcessFileXyzAgd66ToGda2020: an XYZ points file in AGD66 / AMG zone
//   55 (Australian National spheroid, its seven-parameter shift to WGS-84)
//   to GDA2020 / MGA (GRS80, no shift), the TO zone per point;
// - BM_ProcessFileXyzNtfToLambert93: NTF (Paris) / Lambert II etendu to
//   RGF93 / Lambert-93 through France's NTv2 grid ntf_r93.gsb (proj-data).
// throughput_against_cct.sh makes the inputs (ZOMERAK_BENCH_XYZ and
// ZOMERAK_BENCH_NTF_XYZ name them; without them 200,000-point files are made
// here) and runs the same jobs through PROJ's cct for comparison.
// Both run on one worker (jobs 1), in CPU time as cct is measured.
// - BM_WholeFileXyzOnWorkers/N: the first job on N workers (1, 2, 8 and the
//   machine's cores) in wall-clock time, 1,000,000 points (or the file that
//   ZOMERAK_BENCH_XYZ names), with vs_1_worker, its throughput over that of
//   one worker measured in the same run.
// The counters: points_per_second, and peak_rss_mb, the process's peak
// resident memory, which must stay flat whatever the file's size.
#include <benchmark/benchmark.h>
#include <oneapi/tbb/info.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "conversion/file_system.h"
#include "conversion/file_types.h"
#include "conversion/settings.h"
#include "bench/silent_messages.h"
#include "conversion/grid_search.h"
#include "conversion/run_grids.h"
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

// NTF (Paris) / Lambert II etendu, its entry with France's grid to RGF93,
// and RGF93 / Lambert-93, as a configuration would define them.
Store NtfStore() {
  Store s = BenchStore();
  Spheroid& ntf = s.Spheroids[2];
  SetText(ntf.name, "Clarke 1880 IGN / NTF");
  ntf.semiMajorAxis = 6378249.2;
  ntf.inverseFlattening = 293.466021293627;
  ntf.toWgs84 = {-168, -60, 320, 0, 0, 0, 0};
  GridAttachment grid;
  grid.gridFile = "ntf_r93.gsb";
  grid.targetDatum = "RGF93";
  grid.targetSemiMajorAxis = 6378137;
  grid.targetInverseFlattening = 298.257222101;
  s.Grids[2] = grid;
  MapSystem& lambert2 = s.MapSystems[2];
  lambert2.projection = kLambertConic1;
  lambert2.spheroidIndex = 3;
  lambert2.autoZone = kFalse16;
  lambert2.scaleFactor = 0.99987742;
  lambert2.falseEasting = 600000;
  lambert2.falseNorthing = 2200000;
  lambert2.originLatitude = 46.48;               // 52 grads
  lambert2.originLongitude = 2.2014025;          // Paris, 2 20 14.025 E
  MapSystem& lambert93 = s.MapSystems[3];
  lambert93.projection = kLambertConic2;
  lambert93.autoZone = kFalse16;
  lambert93.scaleFactor = 1;
  lambert93.falseEasting = 700000;
  lambert93.falseNorthing = 6600000;
  lambert93.originLatitude = 46.3;
  lambert93.originLongitude = 3;
  lambert93.lambertLatitude1 = 49;
  lambert93.lambertLatitude2 = 44;
  SilentMessages quiet;
  s.FromSystemIndex = 3;
  s.ToSystemIndex = 4;
  s.FromSystem = PrepareWithGrid(s.MapSystems[2], s, quiet);
  s.ToSystem = PrepareWithGrid(s.MapSystems[3], s, quiet);
  return s;
}

// An input named by the environment variable, or a 200,000-point file made
// at path from the ranges of easting, northing and height.
struct InputRanges {
  const char* variable;
  const char* path;
  double east0, east1, north0, north1;
  int points = 200000;
};
// Made once a process: the benchmark calls its function again for every
// round it times.
std::string InputPath(const InputRanges& r) {
  if (const char* given = std::getenv(r.variable)) return given;
  static std::set<std::string> made;
  if (!made.insert(r.path).second) return r.path;
  std::FILE* f = std::fopen(r.path, "wb");
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> east(r.east0, r.east1), north(r.north0, r.north1), height(-50, 1500);
  for (int i = 0; i < r.points; ++i) std::fprintf(f, "%.3f %.3f %.3f\n", east(random), north(random), height(random));
  std::fclose(f);
  return r.path;
}

// The inputs of throughput_against_cct.sh, or smaller ones made the same way.
const InputRanges kAustralia{"ZOMERAK_BENCH_XYZ", "/tmp/zomerak_bench_input.xyz", 200000, 800000, 5150000, 6250000};
const InputRanges kAustraliaMillion{"ZOMERAK_BENCH_XYZ", "/tmp/zomerak_bench_input_1m.xyz", 200000, 800000,
                                    5150000, 6250000, 1000000};
const InputRanges kFrance{"ZOMERAK_BENCH_NTF_XYZ", "/tmp/zomerak_bench_ntf_input.xyz", 200000, 1000000, 1800000,
                          2600000};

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

// User and system time of the whole process, every thread, in seconds.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the store's conversion of input on jobs workers for as long as the
// benchmark asks; gives its points per second.
double RunWholeFile(benchmark::State& state, Store store, const std::string& input, unsigned jobs = 1) {
  PathParts parts = FolderAndNameOf(input);
  store.InputFolder = std::move(parts.folder);
  store.InputFileName = std::move(parts.name);
  store.OutputFolder = store.InputFolder;
  store.OutputFileName = store.InputFileName + ".out";
  SilentMessages messages;
  NoProgress progress;
  NoPendingEvents events;
  SystemClock clock;
  std::int64_t points = 0, unsolved = 0, failed = 0;
  RunOptions options = RunOptionsFrom(store);
  options.jobs = jobs;
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ProcessCpuSeconds();
  for (auto _ : state) {
    const ProcessResult r = ProcessFile(store, options, EngineServices{messages, progress, events, clock});
    points += r.pointsWritten;
    unsolved += r.pointsUnsolved;
    failed += r.pointsFailed;
  }
  state.counters["points_per_second"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
  state.counters["unsolved"] = static_cast<double>(unsolved);
  state.counters["failed"] = static_cast<double>(failed);
  state.counters["peak_rss_mb"] = PeakResidentMegabytes();
  // The CPU time of every thread: what running on workers costs beyond one.
  state.counters["process_cpu_ms"] = 1000 * (ProcessCpuSeconds() - cpuStart) /
                                     static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  return seconds.count() > 0 ? static_cast<double>(points) / seconds.count() : 0;
}

void BM_ProcessFileXyzAgd66ToGda2020(benchmark::State& state) {
  RunWholeFile(state, BenchStore(), InputPath(kAustralia));
}
// Rates per CPU second (user and system), as the script measures cct.
BENCHMARK(BM_ProcessFileXyzAgd66ToGda2020)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_ProcessFileXyzNtfToLambert93(benchmark::State& state) {
  Store store;
  try {
    store = NtfStore();
  } catch (const GridNotFound& missing) {
    state.SkipWithError(missing.what());
    return;
  }
  RunWholeFile(state, std::move(store), InputPath(kFrance));
}
BENCHMARK(BM_ProcessFileXyzNtfToLambert93)->Unit(benchmark::kMillisecond)->MinTime(3);

// The first job on state.range(0) workers, in wall-clock time: what a user
// waits for. One worker runs first and sets the measure of the others.
double oneWorkerRate = 0;
void BM_WholeFileXyzOnWorkers(benchmark::State& state) {
  const auto jobs = static_cast<unsigned>(state.range(0));
  const double rate = RunWholeFile(state, BenchStore(), InputPath(kAustraliaMillion), jobs);
  if (jobs == 1) oneWorkerRate = rate;
  state.counters["workers"] = jobs;
  state.counters["cores"] = tbb::info::default_concurrency();
  if (oneWorkerRate > 0) state.counters["vs_1_worker"] = rate / oneWorkerRate;
}
BENCHMARK(BM_WholeFileXyzOnWorkers)
    ->Apply([](benchmark::internal::Benchmark* b) {
      b->Arg(1)->Arg(2)->Arg(8);
      const int cores = tbb::info::default_concurrency();
      if (cores != 1 && cores != 2 && cores != 8) b->Arg(cores);
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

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
