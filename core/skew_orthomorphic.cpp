// Skew Orthomorphic: Hotine's oblique Mercator on the Gauss conformal sphere,
// one angle alpha serving as the initial line's azimuth and as the turn from
// the (u, v) axes to the grid; u and v count from the natural origin where
// the initial line crosses the sphere's equator.
//
// The inverse turns the grid back into (u, v), builds the point's direction
// on the sphere in the frame of the initial line (u / A along it, the
// Mercator ordinate v / A across it) and reads chi and Lambda off with atan2,
// so that it stays exact near the initial line and near the poles alike.
#include <cmath>

#include "core/angles.h"
#include "core/forward_formulas.h"
#include "core/kernels.h"
#include "core/prepared_fields.h"

namespace zomerak::kernel {

namespace {

// The forward projection from the Gauss sphere: the sphere latitude chi by
// its sine and cosine, and l = -B (lambda - lambda0) by its sine and cosine.
GridXY FromSphere(double sinChi, double cosChi, double sinL, double cosL, const MapSystem& m) {
  const double a = m.meanRadius * m.scaleFactor;
  const double tanChi = sinChi / cosChi;
  const double u = a * std::atan((tanChi * m.cosRotation - sinL * m.sinRotation) / cosL);
  const double w = -m.cosRotation * sinL * cosChi - sinChi * m.sinRotation;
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
// along the derivatives of u and v on the meridian: du/dchi = cos a cos^2 u /
// (cos^2 chi cos l) and dv/dchi = (cos a sin l sin chi - cos chi sin a)
// cosh^2 v, in sphere radians. This spares the forward's sincos, log and exp
// of the latitude and the sincos of the longitude, and lets the sphere's part
// run beside the latitude's.
GeoPoint SkewOrthomorphicInverse(double east, double north, const MapSystem& m, GridXY& check) {
  const double a = m.meanRadius * m.scaleFactor;
  const double de = east - m.falseEasting, dn = north - m.falseNorthing;
  const double u = (de * m.sinRotation + dn * m.cosRotation) / a;
  const double v = (de * m.cosRotation - dn * m.sinRotation) / a;
  // Direction (times cosh v) along the initial line, across it in the
  // sphere's meridian plane, and along its pole (0, -cos a, -sin a); its
  // length is cosh v.
  const SineCosine trigU = kernel::SinCos(u);
  const double ev = std::exp(v);
  const double along = trigU.c, across = trigU.s, up = (ev - 1 / ev) / 2, norm = (ev + 1 / ev) / 2;
  const double px = along;
  const double py = -m.sinRotation * across - m.cosRotation * up;
  const double pz = m.cosRotation * across - m.sinRotation * up;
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
  const double du = m.cosRotation * along * along / (cosChi * cosChi * cosL) * latitude.dChi;
  const double dv = (m.cosRotation * sinL * sinChi - cosChi * m.sinRotation) * (1 + up * up) * latitude.dChi;
  check = GridXY{atSphere.east + a * (du * m.sinRotation + dv * m.cosRotation),
                 atSphere.north + a * (du * m.cosRotation - dv * m.sinRotation)};
  return answer;
}

// k = k0 cosh(v / A) (Mercator about the initial line) times the Gauss
// sphere's scale R0 B cos chi / (nu cos phi).
double SkewOrthomorphicScale(double phi, double lambda, const MapSystem& m) {
  const SpherePoint sp = kernel::ToConformalSphere(phi, lambda, m);
  const double l = -sp.lambda;
  const double w = (-m.cosRotation * std::sin(l) - std::tan(sp.chi) * m.sinRotation) * std::cos(sp.chi);
  const double coshV = 1 / std::sqrt((1 - w) * (1 + w));
  const double nu = kernel::Curvature(std::sin(phi), m).nu;
  const double sphere = m.meanRadius * GaussB(m) * std::cos(sp.chi) / (nu * std::cos(phi));
  return m.scaleFactor * coshV * sphere;
}

}  // namespace zomerak::kernel
