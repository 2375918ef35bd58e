// Nanoseconds per point of the datum shift that the data-file engine runs for
// every point (spheroidal and geoidal heights), and of its parts.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "conversion/datum.h"
#include "bench/silent_messages.h"
#include "core/angles.h"
#include "core/map_system_setup.h"

namespace zomerak {
namespace {

using bench::SilentMessages;

// A prepared Transverse Mercator system on (a, 1/f) with seven parameters.
PreparedSystem System(double a, double invF, std::array<double, 7> toWgs84) {
  SpheroidTable table{};
  // Every entry gets the same spheroid, so the system is built on (a, 1/f) whichever entry its
  // index selects.
  for (Spheroid& s : table) {
    s = BlankSpheroid();
    s.semiMajorAxis = a;
    s.inverseFlattening = invF;
    s.toWgs84 = toWgs84;
  }
  MapSystem m = BlankMapSystem();
  m.projection = kTransverseMercator;
  m.spheroidIndex = 1;
  m.scaleFactor = 0.9996;
  m.originLongitude = 147;
  SilentMessages messages;
  return PrepareMapSystem(m, table, messages);
}

std::vector<PointRecord> Points() {
  // The fixed seed gives every call the same 1024 points, so the benchmarks and their repeated
  // calls time equal work. The draws share one generator, so reordering them below changes the
  // points.
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> lat(-80, 80), lon(-180, 180), h(-100, 3000);
  std::vector<PointRecord> points(1024, BlankPoint());
  for (PointRecord& p : points) {
    p.latitude = lat(random) * RadPerDeg;
    p.longitude = lon(random) * RadPerDeg;
    p.height = h(random);
  }
  return points;
}

void BM_TransformDatum(benchmark::State& state) {
  // Only the source carries shift parameters; the empty braces give the destination seven zeros.
  const PreparedSystem source = System(6378160, 298.25, {-117.763, -51.51, 139.061, 0.292, 0.443, 0.277, -0.191});
  const PreparedSystem destination = System(6378137, 298.257223563, {});
  std::vector<PointRecord> points = Points();
  // Argument 0 runs the spheroidal case and 1 the geoidal one, reported as geoidal:0 and
  // geoidal:1.
  const Bool16 geoidal = state.range(0) != 0 ? kTrue16 : kFalse16;
  PointRecord out = BlankPoint();
  std::size_t i = 0;
  for (auto _ : state) {
    TransformDatum(points[i], source, out, destination, HeightModeOf(geoidal));
    benchmark::DoNotOptimize(out);
    // Wraps after the last point: index 1023 is followed by 0.
    i = (i + 1) % points.size();
  }
}
BENCHMARK(BM_TransformDatum)->Arg(0)->Arg(1)->ArgName("geoidal");

void BM_XyzToGeo(benchmark::State& state) {
  const PreparedSystem wgs = System(6378137, 298.257223563, {});
  std::vector<PointRecord> points = Points();
  // Fills in the geocentric coordinates that XyzToGeo starts from, before the loop and so outside
  // the timing.
  for (PointRecord& p : points) GeoToXyz(p, wgs);
  std::size_t i = 0;
  for (auto _ : state) {
    // A fresh copy each pass keeps the stored input unchanged by the conversion; the time reported
    // includes this copy.
    PointRecord p = points[i];
    XyzToGeo(p, wgs);
    benchmark::DoNotOptimize(p);
    i = (i + 1) % points.size();
  }
}
BENCHMARK(BM_XyzToGeo);

}  // namespace
}  // namespace zomerak
