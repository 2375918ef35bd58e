// Per point, each projection of the core against PROJ on the same points:
// the forward and the inverse projection of a grid of each projection, ours
// through GeoToGrid and GridToGeo, PROJ's through proj_trans_generic on a PJ
// made from the bare +proj= string of the same projection (no axis, unit or
// datum steps), so both sides do the projection and nothing else. Each pair
// runs three rounds; the summary at the end gives the medians and our
// speed as a multiple of PROJ's (above 1: faster).
//
// PROJ's gnomonic (9.1) takes the spheroid's string but projects on the
// sphere of its semi-major axis, where ours projects from the spheroid
// through the Gauss conformal sphere: a logarithm and an exponential more.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_grids.h"
#include "core/inverse.h"
#include "core/prepared_system.h"
#include "core/projections.h"

namespace zomerak {
namespace {

using bench::Grid;
using bench::SilentMessages;

constexpr int kPoints = 1024;

std::string Number(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.12g", x);
  return text;
}

// The bare PROJ string of a grid (packed angles made decimal degrees).
std::string ProjString(const Grid& g) {
  const std::string lat0 = Number(DmsToDeg(g.lat0)), lon0 = Number(DmsToDeg(g.lon0));
  const std::string shape = " +a=" + Number(g.a) + " +rf=" + Number(g.invF);
  const std::string origin = " +x_0=" + Number(g.fe) + " +y_0=" + Number(g.fn);
  const std::string k0 = " +k_0=" + Number(g.k0);
  const std::string parallels = " +lat_1=" + Number(DmsToDeg(g.lat1)) + " +lat_2=" + Number(DmsToDeg(g.lat2));
  switch (static_cast<Projection>(g.projection)) {
    case Projection::TransverseMercator:
      return "+proj=tmerc +lat_0=" + lat0 + " +lon_0=" + lon0 + k0 + origin + shape;
    case Projection::Mercator:
      return "+proj=merc +lon_0=" + lon0 + k0 + origin + shape;
    case Projection::LambertConic1:
      return "+proj=lcc +lat_1=" + lat0 + " +lat_0=" + lat0 + " +lon_0=" + lon0 + k0 + origin + shape;
    case Projection::LambertConic2:
      return "+proj=lcc +lat_0=" + lat0 + parallels + " +lon_0=" + lon0 + origin + shape;
    case Projection::Stereographic:
      return (g.lat0 >= 90 || g.lat0 <= -90 ? "+proj=stere +lat_0=" : "+proj=sterea +lat_0=") + lat0 +
             " +lon_0=" + lon0 + k0 + origin + shape;
    case Projection::Gnomic:
      return "+proj=gnom +lat_0=" + lat0 + " +lon_0=" + lon0 + origin + shape;
    case Projection::SkewOrthomorphic:
      return "+proj=omerc +no_uoff +lat_0=" + lat0 + " +lonc=" + lon0 + " +alpha=" +
             Number(DmsToDeg(g.rotation)) + k0 + origin + shape;
    case Projection::CassiniSoldner:
      return "+proj=cass +lat_0=" + lat0 + " +lon_0=" + lon0 + origin + shape;
    case Projection::NewZealandMapGrid:
      return "+proj=nzmg +lat_0=" + lat0 + " +lon_0=" + lon0 + origin + shape;
    case Projection::AlbersEqualArea:
      return "+proj=aea +lat_0=" + lat0 + parallels + " +lon_0=" + lon0 + origin + shape;
  }
  return {};
}

struct PjDeleter {
  void operator()(PJ* p) const { proj_destroy(p); }
};

// One grid's system both ways, and its points: latitude and longitude in
// radians, easting and northing in metres.
struct Pair {
  PreparedSystem ours;
  std::unique_ptr<PJ, PjDeleter> proj;
  std::vector<PointRecord> points;
};

Pair& PairOf(const Grid& g) {
  static std::map<const Grid*, Pair> pairs;
  auto it = pairs.find(&g);
  if (it == pairs.end()) {
    Pair p;
    p.ours = bench::Prepare(g);
    p.points = bench::Points(g, p.ours, kPoints);
    p.proj.reset(proj_create(PJ_DEFAULT_CTX, ProjString(g).c_str()));
    it = pairs.emplace(&g, std::move(p)).first;
  }
  return it->second;
}

void Ours(benchmark::State& state, const Grid& g, PJ_DIRECTION direction) {
  Pair& pair = PairOf(g);
  std::vector<PointRecord> points = pair.points;
  SilentMessages messages;
  for (auto _ : state) {
    for (PointRecord& p : points) {
      if (direction == PJ_FWD) {
        GeoToGrid(p, pair.ours);
      } else {
        GridToGeo(p, pair.ours, messages);
      }
    }
    benchmark::DoNotOptimize(points.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void Proj(benchmark::State& state, const Grid& g, PJ_DIRECTION direction) {
  Pair& pair = PairOf(g);
  if (!pair.proj) {
    state.SkipWithError(("PROJ refuses " + ProjString(g)).c_str());
    return;
  }
  // PROJ's own order: x is the longitude or easting.
  std::vector<double> x(kPoints), y(kPoints);
  const std::vector<PointRecord>& points = pair.points;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kPoints; ++i) {
      const PointRecord& p = points[static_cast<std::size_t>(i)];
      x[static_cast<std::size_t>(i)] = direction == PJ_FWD ? p.longitude : p.east;
      y[static_cast<std::size_t>(i)] = direction == PJ_FWD ? p.latitude : p.north;
    }
    state.ResumeTiming();
    proj_trans_generic(pair.proj.get(), direction, x.data(), sizeof(double), kPoints, y.data(), sizeof(double),
                       kPoints, nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

// Collects the medians of the rounds and prints them side by side.
class SideBySide : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      const double ns = run.GetAdjustedRealTime() / kPoints;  // the time unit is ns
      medians_[run.run_name.function_name] = ns;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-26s %-8s %10s %10s %8s\n", "projection", "way", "ours ns", "PROJ ns", "ours/PROJ");
    for (const Grid& g : bench::kGrids) {
      for (const char* way : {"forward", "inverse"}) {
        const std::string base = std::string(way) + "/" + g.name;
        const auto ours = medians_.find(base + "/ours");
        const auto proj = medians_.find(base + "/proj");
        if (ours == medians_.end() || proj == medians_.end()) continue;
        std::printf("%-26s %-8s %10.1f %10.1f %7.2fx\n", g.name, way, ours->second, proj->second,
                    proj->second / ours->second);
      }
    }
  }

 private:
  std::map<std::string, double> medians_;
};

void Register() {
  for (const Grid& g : bench::kGrids) {
    for (const PJ_DIRECTION direction : {PJ_FWD, PJ_INV}) {
      const std::string base = std::string(direction == PJ_FWD ? "forward/" : "inverse/") + g.name;
      benchmark::RegisterBenchmark((base + "/ours").c_str(), Ours, g, direction)
          ->Repetitions(3)
          ->ReportAggregatesOnly(true);
      benchmark::RegisterBenchmark((base + "/proj").c_str(), Proj, g, direction)
          ->Repetitions(3)
          ->ReportAggregatesOnly(true);
    }
  }
}

}  // namespace
}  // namespace zomerak

int main(int argc, char** argv) {
  zomerak::Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zomerak::SideBySide reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
