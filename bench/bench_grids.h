// The grids the core's benchmarks time: one system of each projection with
// the area where it is used, prepared as a conversion prepares it, and
// random points of that area with their grid coordinates.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/silent_messages.h"
#include "core/angles.h"
#include "core/map_system_setup.h"
#include "core/projection.h"
#include "core/projections.h"

namespace zomerak::bench {

// Angles of the definition are packed DDD.MMSS, as a map system stores them.
struct Grid {
  const char* name;
  std::int16_t projection;
  double a, invF, k0, fe, fn, lat0, lon0, lat1, lat2, rotation;
  double latMin, latMax, lonMin, lonMax;  // useful area, degrees
};

inline const Grid kGrids[] = {
    {"TransverseMercator", kTransverseMercator, 6378137, 298.257222101, 0.9996, 500000, 10000000, 0, 147, 0, 0, 0,
     -80, 80, 132, 162},
    {"Mercator", kMercator, 6378137, 298.257223563, 1, 0, 0, 0, 0, 0, 0, 0, -85, 85, -179, 179},
    {"Lambert1", kLambertConic1, 6378206.4, 294.9786982, 1, 250000, 150000, 18, -77, 0, 0, 0, 5, 70, -137, -17},
    {"Lambert2", kLambertConic2, 6378137, 298.257222101, 1, 2500000, 2500000, -37, 145, -36, -38, 0, -80, -5, 85,
     205},
    {"PolarStereographic", kStereographic, 6378137, 298.257223563, 0.994, 2000000, 2000000, 90, 0, 0, 0, 0, 60, 90,
     -180, 180},
    {"ObliqueStereographic", kStereographic, 6377397.155, 299.1528128, 0.9999079, 155000, 463000, 52.0922178,
     5.2315462, 0, 0, 0, 20, 80, -30, 40},
    {"Gnomic", kGnomic, 6378137, 298.257222101, 1, 0, 0, 45, 10, 0, 0, 0, 10, 80, -25, 45},
    {"SkewOrthomorphic", kSkewOrthomorphic, 6377298.556, 300.8017, 0.99984, 0, 0, 4, 115, 0, 0, 53.1856, 0, 8,
     108, 120},
    {"CassiniSoldner", kCassiniSoldner, 6378293.645, 294.26, 1, 100000, 200000, 10.2630, -61.2, 0, 0, 0, -70, 70,
     -65, -57},
    {"NewZealandMapGrid", kNewZealandMapGrid, 6378388, 297, 1, 2510000, 6023150, -41, 173, 0, 0, 0, -48, -34, 166,
     179},
    {"AlbersEqualArea", kAlbersEqualArea, 6378137, 298.257222101, 1, 0, 0, 0,
     132, -18, -36, 0, -44, -10, 113, 154},
};

inline PreparedSystem Prepare(const Grid& g) {
  SpheroidTable table{};
  for (Spheroid& s : table) {
    s = BlankSpheroid();
    s.semiMajorAxis = g.a;
    s.inverseFlattening = g.invF;
  }
  MapSystem m = BlankMapSystem();
  m.projection = g.projection;
  m.spheroidIndex = 1;
  m.scaleFactor = g.k0;
  m.falseEasting = g.fe;
  m.falseNorthing = g.fn;
  m.originLatitude = g.lat0;
  m.originLongitude = g.lon0;
  m.lambertLatitude1 = g.lat1;
  m.lambertLatitude2 = g.lat2;
  m.rotation = g.rotation;
  SilentMessages messages;
  return PrepareMapSystem(m, table, messages);
}

// Points of the grid's area, with their grid coordinates.
inline std::vector<PointRecord> Points(const Grid& g, const PreparedSystem& m, int count) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<PointRecord> points;
  while (static_cast<int>(points.size()) < count) {
    PointRecord p = BlankPoint();
    p.latitude = (g.latMin + (g.latMax - g.latMin) * u(rng)) * RadPerDeg;
    p.longitude = (g.lonMin + (g.lonMax - g.lonMin) * u(rng)) * RadPerDeg;
    if (g.projection == kGnomic || (g.projection == kStereographic && g.lat0 < 60)) {
      // Keep to 60 degrees from the origin.
      const double c = std::sin(m.originLatitude) * std::sin(p.latitude) +
                       std::cos(m.originLatitude) * std::cos(p.latitude) *
                           std::cos(p.longitude - g.lon0 * RadPerDeg);
      if (c < 0.5) continue;
    }
    GeoToGrid(p, m);
    points.push_back(p);
  }
  return points;
}

}  // namespace zomerak::bench
