// Albers equal-area against PROJ's aea, forward and inverse, over the areas
// of use of EPSG 3577 (GDA94 Australian Albers), 5070 (NAD83 Conus Albers)
// and 3005 (NAD83 BC Albers): within 1 mm on a grid of 21 x 21 points each.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/angles.h"
#include "core/inverse.h"
#include "core/kernels.h"
#include "core/projection.h"
#include "core/projections.h"
#include "support/core_fixtures.h"

namespace zomerak {
namespace {

using testing::Definition;
using testing::Prepared;
using testing::RecordingMessages;

constexpr double kMm = 0.001;
constexpr std::int16_t kAlbers = kAlbersEqualArea;

struct ProjCase {
  const char* source;
  Definition definition;  // angles packed DDD.MMSS, on GRS80
  const char* proj;       // the same projection as PROJ writes it
  double latMin, latMax, lonMin, lonMax;  // EPSG's area of use, degrees
};

const ProjCase kCases[] = {
    {"EPSG 3577 GDA94 / Australian Albers",
     {.projection = kAlbers, .originLatitude = 0, .originLongitude = 132, .lambertLatitude1 = -18,
      .lambertLatitude2 = -36},
     "+proj=aea +lat_0=0 +lon_0=132 +lat_1=-18 +lat_2=-36 +x_0=0 +y_0=0 +ellps=GRS80", -43.7, -9.86, 112.85,
     153.69},
    {"EPSG 5070 NAD83 / Conus Albers",
     {.projection = kAlbers, .originLatitude = 23, .originLongitude = -96, .lambertLatitude1 = 29.30,
      .lambertLatitude2 = 45.30},
     "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5 +x_0=0 +y_0=0 +ellps=GRS80", 24.41, 49.38,
     -124.79, -66.91},
    {"EPSG 3005 NAD83 / BC Albers",
     {.projection = kAlbers, .falseEasting = 1000000, .originLatitude = 45, .originLongitude = -126,
      .lambertLatitude1 = 50, .lambertLatitude2 = 58.30},
     "+proj=aea +lat_0=45 +lon_0=-126 +lat_1=50 +lat_2=58.5 +x_0=1000000 +y_0=0 +ellps=GRS80", 48.25, 60.01,
     -139.04, -114.08},
};

struct ContextDeleter {
  void operator()(PJ_CONTEXT* c) const { proj_context_destroy(c); }
};
struct PjDeleter {
  void operator()(PJ* p) const { proj_destroy(p); }
};

TEST(AlbersAgainstProj, ForwardAndInverseWithinAMillimetre) {
  std::unique_ptr<PJ_CONTEXT, ContextDeleter> ctx(proj_context_create());
  for (const ProjCase& c : kCases) {
    SCOPED_TRACE(c.source);
    std::unique_ptr<PJ, PjDeleter> pj(proj_create(ctx.get(), c.proj));
    ASSERT_TRUE(pj) << c.proj;
    const PreparedSystem m = Prepared(c.definition);
    for (int i = 0; i <= 20; ++i) {
      for (int j = 0; j <= 20; ++j) {
        const double lat = c.latMin + (c.latMax - c.latMin) * i / 20;
        const double lon = c.lonMin + (c.lonMax - c.lonMin) * j / 20;
        const std::string where = std::to_string(lat) + " " + std::to_string(lon);
        const PJ_COORD theirs = proj_trans(pj.get(), PJ_FWD, proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
        PointRecord p = BlankPoint();
        p.latitude = lat * RadPerDeg;
        p.longitude = lon * RadPerDeg;
        GeoToGrid(p, m);
        EXPECT_NEAR(p.east, theirs.xy.x, kMm) << where;
        EXPECT_NEAR(p.north, theirs.xy.y, kMm) << where;
        // Inverse: our latitude and longitude of PROJ's grid point, on the
        // ground within 1 mm of PROJ's inverse of it.
        const PJ_COORD back = proj_trans(pj.get(), PJ_INV, theirs);
        PointRecord q = BlankPoint();
        q.east = theirs.xy.x;
        q.north = theirs.xy.y;
        RecordingMessages messages;
        ASSERT_TRUE(GridToGeo(q, m, messages).solved) << where;
        const double radius = 6378137;
        EXPECT_NEAR((q.latitude - back.lp.phi) * radius, 0, kMm) << where;
        EXPECT_NEAR(kernel::LongitudeOffset(q.longitude, back.lp.lam) * std::cos(back.lp.phi) * radius, 0, kMm)
            << where;
      }
    }
  }
}

}  // namespace
}  // namespace zomerak
