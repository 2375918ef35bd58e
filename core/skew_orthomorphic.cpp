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

GridXY SkewOrthomorphic(double phi, double lambda, const MapSystem& m) {
  const SineCosine chi = kernel::GaussTrig(phi, m);
  const double l = -kernel::LongitudeOffset(lambda, m.originLongitude) * GaussB(m);
  const double a = m.meanRadius * m.scaleFactor;
  const double tanChi = chi.s / chi.c;
  const SineCosine trigL = kernel::SinCos(l);
  const double sinL = trigL.s, cosL = trigL.c;
  const double u = a * std::atan((tanChi * m.cosRotation - sinL * m.sinRotation) / cosL);
  const double w = -m.cosRotation * sinL * chi.c - chi.s * m.sinRotation;
  const double v = a * std::log((1 + w) / (1 - w)) / 2;
  return GridXY{u * m.sinRotation + v * m.cosRotation + m.falseEasting,
                u * m.cosRotation - v * m.sinRotation + m.falseNorthing};
}

GeoPoint SkewOrthomorphicInverse(double east, double north, const MapSystem& m) {
  const double a = m.meanRadius * m.scaleFactor;
  const double de = east - m.falseEasting, dn = north - m.falseNorthing;
  const double u = (de * m.sinRotation + dn * m.cosRotation) / a;
  const double v = (de * m.cosRotation - dn * m.sinRotation) / a;
  // Direction (times cosh v) along the initial line, across it in the
  // sphere's meridian plane, and along its pole (0, -cos a, -sin a).
  const SineCosine trigU = kernel::SinCos(u);
  const double along = trigU.c, across = trigU.s, up = kernel::SinhOfIsometric(v);
  const double px = along;
  const double py = -m.sinRotation * across - m.cosRotation * up;
  const double pz = m.cosRotation * across - m.sinRotation * up;
  const double r = std::sqrt(px * px + py * py);
  if (r == 0) return GeoPoint{pz < 0 ? -HalfPi : HalfPi, m.originLongitude};
  // The forward projection's sphere longitude is -l.
  return kernel::FromGaussSphere(pz, r, -kernel::Atan2(py, px), m);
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
