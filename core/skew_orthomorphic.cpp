// Skew Orthomorphic: Hotine's oblique Mercator on the Gauss conformal sphere,
// one angle alpha serving as the initial line's azimuth where it crosses the
// sphere's equator and as the turn from the (u, v) axes to the grid; u and v
// count from the natural origin at that crossing. An alpha of +-90 degrees
// is the one exception: the line then runs east or west through the given
// origin and its azimuth at the crossing follows from the origin's latitude
// (preparation puts both azimuths into the record: sinInitialLine and
// cosInitialLine for the line, sinRotation and cosRotation for the grid).
//
// u / A is the angle along the initial line from the natural origin, in
// -pi..pi: the whole great circle, so that a point more than a quarter turn
// along the line (cos l < 0: more than 90 degrees of sphere longitude from
// the natural origin) keeps its own side. The projection covers the sphere
// but for the two poles of the initial line, where v is infinite (a
// division by zero).
//
// The inverse turns the grid back into (u, v), builds the point's direction
// on the sphere in the frame of the initial line (u / A along it, the
// Mercator ordinate v / A across it) and reads chi and Lambda off with atan2,
// so that it stays exact near the initial line and near the poles alike. A
// grid point more than half a turn along the line has the direction of one
// on the near side and no answer of its own: its check misses.
#include <cmath>

#include "core/angles.h"
#include "core/forward_formulas.h"
#include "core/kernels.h"
#include "core/setup_support.h"

namespace zomerak::kernel {

namespace {

const SkewOrthomorphicConstants& Sk(const PreparedSystem& m) { return m.As<SkewOrthomorphicConstants>(); }

// The forward projection from the Gauss sphere: the sphere latitude chi by
// its sine and cosine, and l = -B (lambda - lambda0) by its sine and cosine.
// u is Hotine's A atan((tan chi cos g - sin l sin g) / cos l), g the initial
// line's azimuth, taken on the quadrant of the point (both terms times
// cos chi, which is positive).
GridXY FromSphere(double sinChi, double cosChi, double sinL, double cosL, const PreparedSystem& m) {
  const double a = Sk(m).sphere.meanRadius * m.scaleFactor;
  const double sg = Sk(m).sinInitialLine, cg = Sk(m).cosInitialLine;
  const double u = a * kernel::Atan2(sinChi * cg - cosChi * sinL * sg, cosChi * cosL);
  const double w = -cg * sinL * cosChi - sinChi * sg;
  const double v = a * std::log((1 + w) / (1 - w)) / 2;
  return GridXY{u * Sk(m).sinRotation + v * Sk(m).cosRotation + m.falseEasting,
                u * Sk(m).cosRotation - v * Sk(m).sinRotation + m.falseNorthing};
}

}  // namespace

GridXY SkewOrthomorphic(double phi, double lambda, const PreparedSystem& m) {
  const SineCosine chi = kernel::GaussTrig(phi, m, Sk(m).sphere);
  const double l = -kernel::LongitudeOffset(lambda, Sk(m).naturalOriginLongitude) * Sk(m).sphere.exponentB;
  const SineCosine trigL = kernel::SinCos(l);
  return FromSphere(chi.s, chi.c, trigL.s, trigL.c, m);
}

// The inverse: the grid point's direction on the Gauss sphere, its sphere
// latitude and longitude, and the spheroid's latitude from them
// (LatitudeFromGaussSphere). The check is the forward projection of the
// answer from the sphere onward (FromSphere) at the inverse's own sphere
// point, with l from that point's direction (the forward's l is minus the
// sphere longitude exactly), moved by what the latitude series missed (dChi)
// along the derivatives of u and v on the meridian: du/dchi = cos g cos l
// cosh^2 v and dv/dchi = (cos g sin l sin chi - cos chi sin g) cosh^2 v, in
// sphere radians, g the initial line's azimuth. This spares the forward's
// sincos, log and exp of the latitude and the sincos of the longitude, and
// lets the sphere's part run beside the latitude's.
GeoPoint SkewOrthomorphicInverse(double east, double north, const PreparedSystem& m, GridXY& check) {
  const double a = Sk(m).sphere.meanRadius * m.scaleFactor;
  const double de = east - m.falseEasting, dn = north - m.falseNorthing;
  const double u = (de * Sk(m).sinRotation + dn * Sk(m).cosRotation) / a;
  const double v = (de * Sk(m).cosRotation - dn * Sk(m).sinRotation) / a;
  // Direction (times cosh v) along the initial line, across it in the
  // sphere's meridian plane, and along its pole (0, -cos g, -sin g); its
  // length is cosh v.
  const double sg = Sk(m).sinInitialLine, cg = Sk(m).cosInitialLine;
  const SineCosine trigU = kernel::SinCos(u);
  const double ev = std::exp(v);
  const double along = trigU.c, across = trigU.s, up = (ev - 1 / ev) / 2, norm = (ev + 1 / ev) / 2;
  const double px = along;
  const double py = -sg * across - cg * up;
  const double pz = cg * across - sg * up;
  const double r = std::sqrt(px * px + py * py);
  if (r == 0) {
    const GeoPoint pole{pz < 0 ? -HalfPi : HalfPi, Sk(m).naturalOriginLongitude};
    check = SkewOrthomorphic(pole.phi, pole.lambda, m);
    return pole;
  }
  // The forward projection's sphere longitude is -l.
  const double l = kernel::Atan2(py, px);
  const double lambda = -l / Sk(m).sphere.exponentB + Sk(m).naturalOriginLongitude;
  const SphereLatitude latitude = kernel::LatitudeFromGaussSphere(pz, r, norm, m, Sk(m).sphere);
  const GeoPoint answer{latitude.phi, lambda};
  if (latitude.pole) {
    check = SkewOrthomorphic(answer.phi, answer.lambda, m);
    return answer;
  }
  const double invNorm = 1 / norm, invR = 1 / r;
  const double sinChi = pz * invNorm, cosChi = r * invNorm, sinL = py * invR, cosL = px * invR;
  const GridXY atSphere = FromSphere(sinChi, cosChi, sinL, cosL, m);
  const double coshV2 = 1 + up * up;
  const double du = cg * cosL * coshV2 * latitude.dChi;
  const double dv = (cg * sinL * sinChi - cosChi * sg) * coshV2 * latitude.dChi;
  check = GridXY{atSphere.east + a * (du * Sk(m).sinRotation + dv * Sk(m).cosRotation),
                 atSphere.north + a * (du * Sk(m).cosRotation - dv * Sk(m).sinRotation)};
  return answer;
}

namespace {

// The angle from true north to grid north, clockwise, at a point of the
// Gauss sphere (its latitude chi and l = -Lambda by their sines and
// cosines): the meridian's direction on the sphere, northward, is (du, dv) =
// (cos g cos l, cos g sin chi sin l - sin g cos chi) in the (u, v) axes (the
// derivatives of the forward projection by chi, both divided by cosh^2 v),
// turned onto the grid; the Gauss sphere keeps angles and meridians, so this
// is the spheroid's convergence too.
double TrueNorthToGridNorth(double sinChi, double cosChi, double sinL, double cosL, const PreparedSystem& m) {
  const double du = Sk(m).cosInitialLine * cosL;
  const double dv = Sk(m).cosInitialLine * sinChi * sinL - Sk(m).sinInitialLine * cosChi;
  const double dE = du * Sk(m).sinRotation + dv * Sk(m).cosRotation;
  const double dN = du * Sk(m).cosRotation - dv * Sk(m).sinRotation;
  return -std::atan2(dE, dN);
}

}  // namespace

double SkewOrthomorphicConvergence(double phi, double lambda, const PreparedSystem& m) {
  const SineCosine chi = kernel::GaussTrig(phi, m, Sk(m).sphere);
  const SineCosine l = kernel::SinCos(-kernel::LongitudeOffset(lambda, Sk(m).naturalOriginLongitude) * Sk(m).sphere.exponentB);
  return TrueNorthToGridNorth(chi.s, chi.c, l.s, l.c, m);
}

double SkewOrthomorphicGridConvergence(double east, double north, const PreparedSystem& m) {
  const double a = Sk(m).sphere.meanRadius * m.scaleFactor;
  const double de = east - m.falseEasting, dn = north - m.falseNorthing;
  const double u = (de * Sk(m).sinRotation + dn * Sk(m).cosRotation) / a;
  const double v = (de * Sk(m).cosRotation - dn * Sk(m).sinRotation) / a;
  // The point's direction on the sphere, as in the inverse.
  const SineCosine trigU = kernel::SinCos(u);
  const double sinhV = std::sinh(v), coshV = std::cosh(v);
  const double px = trigU.c;
  const double py = -Sk(m).sinInitialLine * trigU.s - Sk(m).cosInitialLine * sinhV;
  const double pz = Sk(m).cosInitialLine * trigU.s - Sk(m).sinInitialLine * sinhV;
  const double r = std::sqrt(px * px + py * py);
  // At a pole of the sphere the inverse answers the natural origin's
  // meridian, l = 0.
  if (r == 0) return TrueNorthToGridNorth(pz < 0 ? -1 : 1, 0, 0, 1, m);
  return TrueNorthToGridNorth(pz / coshV, r / coshV, py / r, px / r, m);
}

// k = k0 cosh(v / A) (Mercator about the initial line) times the Gauss
// sphere's scale R0 B cos chi / (nu cos phi).
double SkewOrthomorphicScale(double phi, double lambda, const PreparedSystem& m) {
  const SpherePoint sp = kernel::ToConformalSphere(phi, lambda, Sk(m).naturalOriginLongitude, m, Sk(m).sphere);
  const double l = -sp.lambda;
  const double w = -Sk(m).cosInitialLine * std::sin(l) * std::cos(sp.chi) - std::sin(sp.chi) * Sk(m).sinInitialLine;
  const double coshV = 1 / std::sqrt((1 - w) * (1 + w));
  const double nu = kernel::Curvature(std::sin(phi), m).nu;
  const double sphere = Sk(m).sphere.meanRadius * Sk(m).sphere.exponentB * std::cos(sp.chi) / (nu * std::cos(phi));
  return m.scaleFactor * coshV * sphere;
}

}  // namespace zomerak::kernel

namespace zomerak {
namespace {

double Sign(double x) { return x < 0 ? -1.0 : 1.0; }

// The Gauss sphere about the given origin, the natural origin where the
// initial line crosses the sphere's equator, and the two azimuths.
void Prepare(PreparedSystem& p, const SetupValues& v, const FaultGuard& guard, MessageService&) {
  SkewOrthomorphicConstants c;
  double q0;
  c.sphere = MakeGaussSphere(p, v, q0);
  c.sinRotation = v.sinRotation;
  c.cosRotation = v.cosRotation;
  double l;  // the natural origin's sphere longitude from the given origin
  if (std::fabs(c.cosRotation) <= RadPerMas) {
    // An azimuth of +-90 degrees: the initial line runs east or west
    // through the given origin, at its highest (or lowest) latitude there,
    // and the grid is turned by exactly a quarter (the Swiss oblique
    // Mercator). On the equator the line crosses it at the azimuth
    // 90 - |chi0| (Clairaut) a quarter of the sphere away, east of a
    // southern origin and west of a northern one when it runs east, and
    // the other way round when it runs west; an origin on the equator
    // is its own natural origin.
    const double east = Sign(c.sinRotation);
    c.sinRotation = east;
    c.cosRotation = 0;
    c.sinInitialLine = east * c.sphere.cosChi0;
    c.cosInitialLine = std::fabs(c.sphere.sinChi0);
    l = c.sphere.sinChi0 == 0 ? 0.0 : -east * Sign(c.sphere.sinChi0) * HalfPi;
  } else {
    const SpherePoint origin = kernel::ToConformalSphere(v.phi0, p.originLongitude, p.originLongitude, p, c.sphere);
    c.sinInitialLine = c.sinRotation;
    c.cosInitialLine = c.cosRotation;
    l = -ArcSin(std::tan(origin.chi) * c.sinRotation / c.cosRotation);
  }
  const GeoPoint natural = kernel::FromConformalSphere(0, l, p.originLongitude, p, c.sphere);
  c.givenOriginLatitude = v.phi0;
  c.givenOriginLongitude = p.originLongitude;
  c.naturalOriginLongitude = natural.lambda;
  c.naturalMeridianOrigin = kernel::MeridianArc(natural.phi, p);
  p.constants = c;
  guard.Check(c.sphere.exponentB, c.sphere.constantC, c.naturalOriginLongitude, c.naturalMeridianOrigin);
}

// The plate carree start about the natural origin.
GeoPoint Start(double east, double north, const PreparedSystem& p) {
  const SkewOrthomorphicConstants& c = p.As<SkewOrthomorphicConstants>();
  return kernel::PlateCarreeStart(east, north, p, c.naturalMeridianOrigin, c.naturalOriginLongitude);
}

GeoPoint Origin(const PreparedSystem& p) {
  return GeoPoint{p.originLatitude, p.As<SkewOrthomorphicConstants>().naturalOriginLongitude};
}

}  // namespace

// The convergence from the point is the angle from true north to grid
// north (the others give the grid bearing of true north).
const ProjectionKernels kSkewOrthomorphicKernels = {
    .prepare = Prepare,
    .forward = kernel::SkewOrthomorphic,
    .inverse = kernel::SkewOrthomorphicInverse,
    .pointScale = kernel::SkewOrthomorphicScale,
    .convergence = kernel::SkewOrthomorphicConvergence,
    .gridConvergence = kernel::SkewOrthomorphicGridConvergence,
    .start = Start,
    .origin = Origin,
    .withinQuarterTurn = false,
    .gridFirst = true,
};

}  // namespace zomerak
