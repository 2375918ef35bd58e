// The New Zealand Map Grid's polynomials for the isometric latitude and its
// inverse near the origin, against the exact formulas they stand for: the
// polynomials themselves densely over their reach, and the projection both
// ways against the same system with the polynomials switched off (which takes
// the exact formulas everywhere), over the reach and a little beyond it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "core/inverse.h"
#include "core/kernels.h"
#include "core/projection.h"
#include "support/core_fixtures.h"

namespace zomerak {
namespace {

using testing::Definition;
using testing::Prepared;
using testing::RecordingMessages;
using testing::TableWith;

struct Case {
  const char* name;
  Definition definition;
  double a, invF;
};

// The grid itself (International 1924), and the same projection about other
// origins: further from the equator, on it, and in the north.
const Case kCases[] = {
    {"NZMG on International 1924, origin 41 S 173 E",
     {.projection = kNewZealandMapGrid, .falseEasting = 2510000, .falseNorthing = 6023150, .originLatitude = -41,
      .originLongitude = 173},
     6378388, 297},
    {"origin 30 S 20 E, GRS80", {.projection = kNewZealandMapGrid, .originLatitude = -30, .originLongitude = 20},
     6378137, 298.257222101},
    {"origin on the equator, GRS80", {.projection = kNewZealandMapGrid, .originLongitude = 20}, 6378137,
     298.257222101},
    {"origin 45 N 10 W, GRS80", {.projection = kNewZealandMapGrid, .originLatitude = 45, .originLongitude = -10},
     6378137, 298.257222101},
};

// sum a_k x^k by Horner's rule, independently of the projection's own
// evaluation.
double Horner(const std::array<double, 17>& a, double x) {
  double sum = 0;
  for (auto k = a.size(); k-- > 0;) sum = sum * x + a[k];
  return sum;
}

// The system with its polynomials switched off.
PreparedSystem Exact(PreparedSystem m) {
  NzMapGridConstants c = m.As<NzMapGridConstants>();
  c.seriesLatitudeReach = 0;
  c.seriesIsometricReach = 0;
  m.constants = c;
  return m;
}

// A few nanometres on the ground (1.5e-15 radians is 10 nm): far below the
// micrometre of the projection's own accuracy, and far above the rounding
// of the exact formulas, so that a wrong coefficient shows.
constexpr double kRadians = 1.5e-15;
constexpr double kMetres = 1e-8;

TEST(NzMapGridSeries, PolynomialsMeetTheExactFormulasOverTheirReach) {
  for (const Case& t : kCases) {
    SCOPED_TRACE(t.name);
    const PreparedSystem m = Prepared(t.definition, TableWith(t.a, t.invF));
    const NzMapGridConstants& c = m.As<NzMapGridConstants>();
    ASSERT_GT(c.seriesLatitudeReach, 7.9 * RadPerDeg);
    ASSERT_GT(c.seriesIsometricReach, 0.1);
    double worstQ = 0, worstPhi = 0;
    for (int i = -2000; i <= 2000; ++i) {
      const double dPhi = c.seriesLatitudeReach * i / 2000;
      const double exactQ = kernel::IsometricLatitude(c.seriesOrigin + dPhi, m) - c.q0;
      worstQ = std::max(worstQ, std::fabs(Horner(c.isometricPolynomial, dPhi) - exactQ));
      const double dq = c.seriesIsometricReach * i / 2000;
      const double exactPhi = kernel::LatitudeFromIsometric(c.q0 + dq, m) - c.seriesOrigin;
      worstPhi = std::max(worstPhi, std::fabs(Horner(c.latitudePolynomial, dq) - exactPhi));
    }
    EXPECT_LT(worstQ, kRadians);
    EXPECT_LT(worstPhi, kRadians);
  }
}

TEST(NzMapGridSeries, ProjectionMeetsTheExactFormulasBothWays) {
  for (const Case& t : kCases) {
    SCOPED_TRACE(t.name);
    const PreparedSystem m = Prepared(t.definition, TableWith(t.a, t.invF));
    const PreparedSystem exact = Exact(m);
    const double phi0 = m.As<NzMapGridConstants>().seriesOrigin;
    const double lambda0 = m.originLongitude;
    RecordingMessages messages;
    double worstGrid = 0, worstGeo = 0;
    // Nine degrees either side of the origin in latitude (one beyond the
    // polynomials' reach), seven in longitude.
    for (int i = -180; i <= 180; ++i) {
      for (int j = -70; j <= 70; j += 5) {
        PointRecord p = BlankPoint();
        p.latitude = phi0 + 9 * RadPerDeg * i / 180;
        p.longitude = lambda0 + 7 * RadPerDeg * j / 70;
        PointRecord q = p;
        GeoToGrid(p, m);
        GeoToGrid(q, exact);
        worstGrid = std::max({worstGrid, std::fabs(p.east - q.east), std::fabs(p.north - q.north)});
        // Both inverses from the exact forward's grid point.
        PointRecord r = q;
        ASSERT_TRUE(GridToGeo(q, exact, messages).solved);
        ASSERT_TRUE(GridToGeo(r, m, messages).solved);
        worstGeo = std::max({worstGeo, std::fabs(r.latitude - q.latitude),
                             std::fabs(r.longitude - q.longitude) * std::cos(q.latitude)});
      }
    }
    EXPECT_LT(worstGrid, kMetres);
    EXPECT_LT(worstGeo, kRadians);
  }
}

}  // namespace
}  // namespace zomerak
