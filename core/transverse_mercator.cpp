// Transverse Mercator by Redfearn's series, terms to the 7th power of
// x = omega cos(phi), in the form of the GDA94 technical manual; the point
// scale and grid convergence series of the same manual; automatic zones.
#include <cmath>

#include "core/angles.h"
#include "core/fault.h"
#include "core/forward_formulas.h"
#include "core/kernels.h"

namespace zomerak {
namespace kernel {

GridXY TransverseMercator(double phi, double lambda, const MapSystem& m) {
  const double omega = kernel::LongitudeOffset(lambda, m.originLongitude);
  const double s = std::sin(phi);
  const double c = std::cos(phi);
  const double arc = kernel::MeridianArc(phi, s, c, m) - m.meridianOrigin;
  if (std::fabs(c) < RadPerMas) {
    return GridXY{m.falseEasting, m.scaleFactor * arc + m.falseNorthing};
  }
  const double t = s / c;
  const Radii r = kernel::Curvature(s, m);
  const double psi = r.psi, psi2 = psi * psi, psi3 = psi2 * psi, psi4 = psi3 * psi;
  const double x = omega * c;
  const double x2 = x * x, x3 = x2 * x, x5 = x3 * x2, x7 = x5 * x2;
  const double t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;

  const double e1 = x;
  const double e2 = (psi - t2) * x3 / 6;
  const double e3 = (4 * psi3 * (1 - 6 * t2) + psi2 * (1 + 8 * t2) - 2 * psi * t2 + t4) * x5 / 120;
  const double e4 = (61 - 479 * t2 + 179 * t4 - t6) * x7 / 5040;
  const double east = r.nu * m.scaleFactor * (e1 + e2 + e3 + e4) + m.falseEasting;

  const double n1 = x / 2;
  const double n2 = (4 * psi2 + psi - t2) * x3 / 24;
  const double n3 = (8 * psi4 * (11 - 24 * t2) - 28 * psi3 * (1 - 6 * t2) + psi2 * (1 - 32 * t2) -
                     2 * psi * t2 + t4) * x5 / 720;
  const double n4 = (1385 - 3111 * t2 + 543 * t4 - t6) * x7 / 40320;
  const double north = ((n1 + n2 + n3 + n4) * omega * r.nu * s + arc) * m.scaleFactor + m.falseNorthing;
  return GridXY{east, north};
}

}  // namespace kernel

namespace {
double TanOf(double s, double c) { return c == 0 ? 9999999999.0 : s / c; }
}  // namespace

double TmPointScale(double phi, double lambda, const MapSystem& m) {
  FaultGuard guard;
  const double c = std::cos(phi), s = std::sin(phi);
  const double t = TanOf(s, c);
  const Radii r = kernel::Curvature(s, m);
  const double psi = r.psi, psi2 = psi * psi, psi3 = psi2 * psi;
  const double x = kernel::LongitudeOffset(lambda, m.originLongitude) * c;
  const double x2 = x * x, x4 = x2 * x2, x6 = x4 * x2;
  const double t2 = t * t, t4 = t2 * t2;
  const double k = m.scaleFactor *
                   (1 + psi * x2 / 2 +
                    (4 * psi3 * (1 - 6 * t2) + psi2 * (1 + 24 * t2) - 4 * psi * t2) * x4 / 24 +
                    (61 - 148 * t2 + 16 * t4) * x6 / 720);
  guard.Check(k);
  return k;
}

double TmConvergence(double phi, double lambda, const MapSystem& m) {
  FaultGuard guard;
  const double c = std::cos(phi), s = std::sin(phi);
  const double t = TanOf(s, c);
  const double psi = (1 - m.eccentricitySquared * s * s) / (1 - m.eccentricitySquared);
  const double psi2 = psi * psi, psi3 = psi2 * psi, psi4 = psi3 * psi;
  const double omega = kernel::LongitudeOffset(lambda, m.originLongitude);
  const double x = omega * c;
  const double x2 = x * x, x4 = x2 * x2, x6 = x4 * x2;
  const double t2 = t * t, t4 = t2 * t2;
  const double series = 1 + (2 * psi2 - psi) * x2 / 3 +
                        ((11 - 24 * t2) * psi4 - (11 - 36 * t2) * psi3 + 2 * psi2 * (1 - 7 * t2) + psi * t2) *
                            x4 / 15 +
                        (17 - 26 * t2 + 2 * t4) * x6 / 315;
  const double gamma = -omega * s * series;
  guard.Check(gamma);
  return gamma;
}

namespace {
// Central meridian C (degrees) into the record: radians when prepared,
// packed DDD.MMSS otherwise so that a later preparation converts it.
void SetCentralMeridian(MapSystem& m, double degrees) {
  if (m.prepared != 0) {
    m.originLongitude = degrees * RadPerDeg;
  } else {
    m.originLongitude = DegToDms(degrees);
  }
}
}  // namespace

void ZoneFromLongitude(MapSystem& m, double lambda, std::int16_t& zone) {
  if (m.projection != kTransverseMercator || m.autoZone == 0) return;
  FaultGuard guard;
  double l = lambda * DegPerRad;
  NormAngle(l, 1);
  const double w = m.zoneWidth, z0 = m.zone0Longitude;
  const double raw = std::floor((l - (z0 - w / 2)) / w) + 1;
  guard.Check(raw);
  const std::int16_t z = CheckedInt16(raw);
  const double central = (z - 1) * w + z0;
  guard.Check(central);
  SetCentralMeridian(m, central);
  zone = z;
}

void CentralMeridianFromZone(MapSystem& m, std::int16_t zone) {
  if (m.projection != kTransverseMercator || m.autoZone == 0) return;
  FaultGuard guard;
  const double central = (zone - 1) * m.zoneWidth + m.zone0Longitude;
  guard.Check(central);
  SetCentralMeridian(m, central);
}

}  // namespace zomerak
