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
#include "core/prepared_fields.h"

namespace zomerak::kernel {

namespace {

// The forward projection from the Gauss sphere: the sphere latitude chi by
// its sine and cosine, and l = -B (lambda - lambda0) by its sine and cosine.
// u is Hotine's A atan((tan chi cos g - sin l sin g) / cos l), g the initial
// line's azimuth, taken on the quadrant of the point (both terms times
// cos chi, which is positive).
GridXY FromSphere(double sinChi, double cosChi, double sinL, double cosL, const MapSystem& m) {
  const double a = m.meanRadius * m.scaleFactor;
  const double sg = m.sinInitialLine, cg = m.cosInitialLine;
  const double u = a * kernel::Atan2(sinChi * cg - cosChi * sinL * sg, cosChi * cosL);
  const double w = -cg * sinL * cosChi - sinChi * sg;
  const double v = a * std::log((1 + w) / (1 - w)) / 2;
  return GridXY{u * m.sinRotation + v * m.cosRotation + m.falseEasting,
                u * m.cosRotation - v * m.sinRotation + m.falseNorthing};
}

}  // namespace

GridXY SkewOrthomorphic(double phi, double lambda, const MapSystem& m) {
  const SineCosine chi = kernel::GaussTrig(phi, m);
  const double l = -kernel::LongitudeOffset(lambda, m.originLongitude) * GaussB(m);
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
GeoPoint SkewOrthomorphicInverse(double east, double north, const MapSystem& m, GridXY& check) {
  const double a = m.meanRadius * m.scaleFactor;
  const double de = east - m.falseEasting, dn = north - m.falseNorthing;
  const double u = (de * m.sinRotation + dn * m.cosRotation) / a;
  const double v = (de * m.cosRotation - dn * m.sinRotation) / a;
  // Direction (times cosh v) along the initial line, across it in the
  // sphere's meridian plane, and along its pole (0, -cos g, -sin g); its
  // length is cosh v.
  const double sg = m.sinInitialLine, cg = m.cosInitialLine;
  const SineCosine trigU = kernel::SinCos(u);
  const double ev = std::exp(v);
  const double along = trigU.c, across = trigU.s, up = (ev - 1 / ev) / 2, norm = (ev + 1 / ev) / 2;
  const double px = along;
  const double py = -sg * across - cg * up;
  const double pz = cg * across - sg * up;
  const double r = std::sqrt(px * px + py * py);
  if (r == 0) {
    const GeoPoint pole{pz < 0 ? -HalfPi : HalfPi, m.originLongitude};
    check = SkewOrthomorphic(pole.phi, pole.lambda, m);
    return pole;
  }
  // The forward projection's sphere longitude is -l.
  const double l = kernel::Atan2(py, px);
  const double lambda = -l / GaussB(m) + m.originLongitude;
  const SphereLatitude latitude = kernel::LatitudeFromGaussSphere(pz, r, norm, m);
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
  check = GridXY{atSphere.east + a * (du * m.sinRotation + dv * m.cosRotation),
                 atSphere.north + a * (du * m.cosRotation - dv * m.sinRotation)};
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
double TrueNorthToGridNorth(double sinChi, double cosChi, double sinL, double cosL, const MapSystem& m) {
  const double du = m.cosInitialLine * cosL;
  const double dv = m.cosInitialLine * sinChi * sinL - m.sinInitialLine * cosChi;
  const double dE = du * m.sinRotation + dv * m.cosRotation;
  const double dN = du * m.cosRotation - dv * m.sinRotation;
  return -std::atan2(dE, dN);
}

}  // namespace

double SkewOrthomorphicConvergence(double phi, double lambda, const MapSystem& m) {
  const SineCosine chi = kernel::GaussTrig(phi, m);
  const SineCosine l = kernel::SinCos(-kernel::LongitudeOffset(lambda, m.originLongitude) * GaussB(m));
  return TrueNorthToGridNorth(chi.s, chi.c, l.s, l.c, m);
}

double SkewOrthomorphicGridConvergence(double east, double north, const MapSystem& m) {
  const double a = m.meanRadius * m.scaleFactor;
  const double de = east - m.falseEasting, dn = north - m.falseNorthing;
  const double u = (de * m.sinRotation + dn * m.cosRotation) / a;
  const double v = (de * m.cosRotation - dn * m.sinRotation) / a;
  // The point's direction on the sphere, as in the inverse.
  const SineCosine trigU = kernel::SinCos(u);
  const double sinhV = std::sinh(v), coshV = std::cosh(v);
  const double px = trigU.c;
  const double py = -m.sinInitialLine * trigU.s - m.cosInitialLine * sinhV;
  const double pz = m.cosInitialLine * trigU.s - m.sinInitialLine * sinhV;
  const double r = std::sqrt(px * px + py * py);
  // At a pole of the sphere the inverse answers the natural origin's
  // meridian, l = 0.
  if (r == 0) return TrueNorthToGridNorth(pz < 0 ? -1 : 1, 0, 0, 1, m);
  return TrueNorthToGridNorth(pz / coshV, r / coshV, py / r, px / r, m);
}

// k = k0 cosh(v / A) (Mercator about the initial line) times the Gauss
// sphere's scale R0 B cos chi / (nu cos phi).
double SkewOrthomorphicScale(double phi, double lambda, const MapSystem& m) {
  const SpherePoint sp = kernel::ToConformalSphere(phi, lambda, m);
  const double l = -sp.lambda;
  const double w = -m.cosInitialLine * std::sin(l) * std::cos(sp.chi) - std::sin(sp.chi) * m.sinInitialLine;
  const double coshV = 1 / std::sqrt((1 - w) * (1 + w));
  const double nu = kernel::Curvature(std::sin(phi), m).nu;
  const double sphere = m.meanRadius * GaussB(m) * std::cos(sp.chi) / (nu * std::cos(phi));
  return m.scaleFactor * coshV * sphere;
}

}  // namespace zomerak::kernel
