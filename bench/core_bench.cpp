// Nanoseconds per point of the forward and inverse projections, of the
// point scale and convergence, the cost of the fault guard, and the passes
// per point of the inverse: the direct inverse with its one verifying
// forward pass as built, against the fixed-point iteration of the first
// version (scale k0, no grid rotation), over the same random points of each
// grid's useful area. Targets: every GridToGeo within 300 ns a point, the
// Transverse Mercator's within 150 ns.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <variant>
#include <vector>

#include "bench/bench_grids.h"
#include "bench/silent_messages.h"
#include "core/angles.h"
#include "core/fault.h"
#include "core/forward_formulas.h"
#include "core/inverse.h"
#include "core/kernels.h"
#include "core/map_system_setup.h"
#include "core/projection.h"
#include "core/projections.h"

namespace zomerak {
namespace {

using bench::Grid;
using bench::kGrids;
using bench::Points;
using bench::Prepare;
using bench::SilentMessages;

// The meridian arc the first version's start values counted northings from.
double MeridianOrigin(const PreparedSystem& m) {
  if (const auto* c = std::get_if<TransverseMercatorConstants>(&m.constants)) return c->meridianOrigin;
  if (const auto* c = std::get_if<CassiniSoldnerConstants>(&m.constants)) return c->meridianOrigin;
  if (const auto* c = std::get_if<NzMapGridConstants>(&m.constants)) return c->meridianOrigin;
  if (const auto* c = std::get_if<SkewOrthomorphicConstants>(&m.constants)) return c->naturalMeridianOrigin;
  return kernel::MeridianArc(m.originLatitude, m);
}

void BM_GeoToGrid(benchmark::State& state, const Grid& g) {
  const PreparedSystem m = Prepare(g);
  std::vector<PointRecord> points = Points(g, m, 1024);
  std::size_t i = 0;
  for (auto _ : state) {
    PointRecord& p = points[i++ & 1023];
    GeoToGrid(p, m);
    benchmark::DoNotOptimize(p.east);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_GridToGeo(benchmark::State& state, const Grid& g) {
  const PreparedSystem m = Prepare(g);
  std::vector<PointRecord> points = Points(g, m, 1024);
  SilentMessages messages;
  std::size_t i = 0;
  double passes = 0;
  for (auto _ : state) {
    PointRecord& p = points[i++ & 1023];
    passes += GridToGeo(p, m, messages).passes;
    benchmark::DoNotOptimize(p.latitude);
  }
  state.counters["passes/point"] = passes / state.iterations();
  state.SetItemsProcessed(state.iterations());
}

void BM_ScaleAndConvergence(benchmark::State& state, const Grid& g) {
  const PreparedSystem m = Prepare(g);
  std::vector<PointRecord> points = Points(g, m, 1024);
  SilentMessages messages;
  std::size_t i = 0;
  for (auto _ : state) {
    PointRecord& p = points[i++ & 1023];
    const double k = PointScale(p, m, ConversionMode::BothKnown, messages);
    const double gamma = GridConvergence(p, m, ConversionMode::BothKnown, messages);
    benchmark::DoNotOptimize(k);
    benchmark::DoNotOptimize(gamma);
  }
  state.SetItemsProcessed(state.iterations());
}

// The iteration the direct inverses replaced: plate carree start, then
// corrections with scale k0 and no grid rotation, at most 31 passes.
int FixedPointPasses(PointRecord p, const PreparedSystem& m, bool& solved) {
  double phi = ((p.north - m.falseNorthing) / m.scaleFactor + MeridianOrigin(m)) / m.semiMajorAxis;
  if (std::fabs(phi) > HalfPi) phi = phi < 0 ? -HalfPi : HalfPi;
  double lambda = (p.east - m.falseEasting) / (m.scaleFactor * m.semiMajorAxis * std::cos(phi)) +
                  (m.projection == kSkewOrthomorphic ? m.As<SkewOrthomorphicConstants>().naturalOriginLongitude
                                                     : m.originLongitude);
  int i = 0;
  while (true) {
    kernel::GridXY t{};
    FaultGuard guard;
    try {
      kernel::Forward(phi, lambda, m, t);
      guard.Check(t.east, t.north);
    } catch (const ArithmeticFault&) {
      solved = false;
      return 31;
    }
    const double dE = p.east - t.east, dN = p.north - t.north;
    const Radii r = kernel::Curvature(std::sin(phi), m);
    phi += dN / (r.rho * m.scaleFactor);
    if (std::fabs(phi) > HalfPi) phi = phi < 0 ? -HalfPi : HalfPi;
    lambda += dE / (r.nu * m.scaleFactor * std::cos(phi));
    if (std::fabs(lambda) > TwoPi) lambda = kernel::ReduceRadians(lambda);
    ++i;
    if ((std::fabs(dE) < 0.0003 && std::fabs(dN) < 0.0003) || i > 30) break;
  }
  std::feclearexcept(kFaultFlags);
  solved = i <= 30;
  return i;
}

// Passes per point and share of points solved, before and after.
void BM_InversePasses(benchmark::State& state, const Grid& g) {
  const PreparedSystem m = Prepare(g);
  const std::vector<PointRecord> points = Points(g, m, 2000);
  SilentMessages messages;
  double before = 0, after = 0, solvedBefore = 0, solvedAfter = 0;
  for (auto _ : state) {
    before = after = solvedBefore = solvedAfter = 0;
    for (const PointRecord& p : points) {
      bool ok = false;
      before += FixedPointPasses(p, m, ok);
      solvedBefore += ok;
      PointRecord q = p;
      const InverseOutcome o = GridToGeo(q, m, messages);
      after += o.passes;
      solvedAfter += o.solved;
    }
  }
  const double n = static_cast<double>(points.size());
  state.counters["passes_fixed_point"] = before / n;
  state.counters["passes_direct"] = after / n;
  state.counters["solved_fixed_point_%"] = 100 * solvedBefore / n;
  state.counters["solved_direct_%"] = 100 * solvedAfter / n;
}

// The fault guard's own cost: the same short computation with and without.
double Plain(double x) { return std::sqrt(x) * 1.0000001 + 1; }
double Guarded(double x) {
  FaultGuard guard;
  const double r = std::sqrt(x) * 1.0000001 + 1;
  guard.Check(r);
  return r;
}

void BM_FaultCheck_Unguarded(benchmark::State& state) {
  double x = 2;
  for (auto _ : state) {
    x = Plain(x);
    benchmark::DoNotOptimize(x);
  }
}
void BM_FaultCheck_Guarded(benchmark::State& state) {
  double x = 2;
  for (auto _ : state) {
    x = Guarded(x);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_FaultCheck_Unguarded);
BENCHMARK(BM_FaultCheck_Guarded);

int Register() {
  for (const Grid& g : kGrids) {
    benchmark::RegisterBenchmark((std::string("GeoToGrid/") + g.name).c_str(), BM_GeoToGrid, g);
    benchmark::RegisterBenchmark((std::string("GridToGeo/") + g.name).c_str(), BM_GridToGeo, g);
    benchmark::RegisterBenchmark((std::string("ScaleAndConvergence/") + g.name).c_str(), BM_ScaleAndConvergence,
                                 g);
    benchmark::RegisterBenchmark((std::string("InversePasses/") + g.name).c_str(), BM_InversePasses, g)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}
const int kRegistered = Register();

}  // namespace
}  // namespace zomerak
