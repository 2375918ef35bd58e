// The Stereographic and Gnomic forward projections, which take the Gauss
// sphere's latitude through a short exponential series over a common
// denominator, against the same projections written out from the sphere's
// latitude as GaussTrig gives it (the library's logarithm and exponential of
// the whole isometric latitude): over each projection's whole domain, the
// poles and the Gnomic's rim included, for origins in the north, the south,
// on the equator and at a pole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "core/kernels.h"
#include "core/projection.h"
#include "support/core_fixtures.h"

namespace zomerak {
namespace {

using testing::Definition;
using testing::Deg;
using testing::Prepared;
using testing::TableWith;

struct Case {
  const char* name;
  Definition definition;
  double a, invF;
};

const Case kCases[] = {
    {"Gnomic 45 N 10 E, GRS80", {.projection = kGnomic, .falseEasting = 1000, .originLatitude = 45, .originLongitude = 10},
     6378137, 298.257222101},
    {"Gnomic 30 S 150 E, Clarke 1880, k0 0.9999",
     {.projection = kGnomic, .scaleFactor = 0.9999, .falseNorthing = 500000, .originLatitude = -30,
      .originLongitude = 150},
     6378249.145, 293.465},
    {"Gnomic on the equator, GRS80", {.projection = kGnomic}, 6378137, 298.257222101},
    {"Stereographic 52 09 22.178 N, Bessel",
     {.projection = kStereographic, .scaleFactor = 0.9999079, .falseEasting = 155000, .falseNorthing = 463000,
      .originLatitude = 52.0922178, .originLongitude = 5.23155},
     6377397.155, 299.1528128},
    {"Stereographic on the equator, International 1924",
     {.projection = kStereographic, .originLongitude = 100}, 6378388, 297},
    {"Stereographic at the south pole, WGS84",
     {.projection = kStereographic, .scaleFactor = 0.994, .falseEasting = 2000000, .falseNorthing = 2000000,
      .originLatitude = -90},
     6378137, 298.257223563},
};

// The projection written out: E = f cos chi sin Lambda, N = f (cos chi0 sin
// chi - sin chi0 cos chi cos Lambda), f = R k0 / cos d (Gnomic) or 2 R k0 /
// (1 + cos d), with its cos d.
struct Expected {
  double east, north, cosD;
};
Expected WrittenOut(double phi, double lambda, const PreparedSystem& m) {
  const AzimuthalConstants& c = m.As<AzimuthalConstants>();
  const GaussSphere& g = c.sphere;
  const SineCosine chi = kernel::GaussTrig(phi, m, g);
  const double sphereLambda = kernel::LongitudeOffset(lambda, m.originLongitude) * g.exponentB;
  const double sinL = std::sin(sphereLambda), cosL = std::cos(sphereLambda);
  const double cosD = g.sinChi0 * chi.s + g.cosChi0 * chi.c * cosL;
  // (Nothing further beyond the points the test takes, so that no division
  // by zero leaves its flag raised for the tests that follow.)
  if (c.gnomic ? !(cosD > 0.0101) : !(cosD > -0.99)) return Expected{0, 0, cosD};
  const double kr = m.scaleFactor * g.meanRadius;
  const double f = c.gnomic ? kr / cosD : 2 * kr / (1 + cosD);
  return Expected{f * chi.c * sinL + m.falseEasting,
                  f * (g.cosChi0 * chi.s - g.sinChi0 * chi.c * cosL) + m.falseNorthing, cosD};
}

TEST(AzimuthalForward, MeetsTheProjectionWrittenOut) {
  for (const Case& t : kCases) {
    SCOPED_TRACE(t.name);
    const PreparedSystem m = Prepared(t.definition, TableWith(t.a, t.invF));
    const bool gnomic = m.As<AzimuthalConstants>().gnomic;
    int points = 0;
    // Latitudes from pole to pole (the poles themselves, and a hair inside
    // them, where the series gives way to the library), longitudes all round.
    for (int i = -180; i <= 180; ++i) {
      double phi = Deg(i * 0.5);
      if (i == -179) phi = std::nextafter(-HalfPi, 0.0);
      if (i == 179) phi = std::nextafter(HalfPi, 0.0);
      for (int j = -89; j <= 89; ++j) {
        const double lambda = m.originLongitude + Deg(j * 2.01);
        const Expected want = WrittenOut(phi, lambda, m);
        // Not too near the Gnomic's rim, where either side may fall beyond
        // it, nor near the Stereographic's antipode.
        if (gnomic ? !(want.cosD > 0.0101) : !(want.cosD > -0.99)) continue;
        PointRecord p = BlankPoint();
        p.latitude = phi;
        p.longitude = lambda;
        GeoToGrid(p, m);
        // The rounding of the sphere's sines and cosines (1e-16) moves the
        // grid point by a few nanometres, and that of cos d by as much
        // relative to the point's distance from the origin, grown by
        // 1 / cos d for the Gnomic and 1 / (1 + cos d) for the
        // Stereographic: 5 nm allowed, and 5 parts in 1e15 of that.
        const double distance = std::hypot(want.east - m.falseEasting, want.north - m.falseNorthing);
        const double scale = distance / (gnomic ? want.cosD : 1 + want.cosD);
        const double allowed = 5e-9 + 5e-15 * scale;
        const double miss = std::max(std::fabs(p.east - want.east), std::fabs(p.north - want.north));
        EXPECT_LE(miss, allowed) << "at " << phi << ", " << lambda;
        ++points;
      }
    }
    EXPECT_GT(points, 10000);
  }
}

}  // namespace
}  // namespace zomerak
