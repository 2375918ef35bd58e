// Map-system preparation. Meridian arc by Helmert's series in the third
// flattening n; Krueger's Transverse Mercator series in n to n^6 (Karney 2011);
// the conformal sphere is Gauss's, with exponent B = sqrt(1 + e'^2 cos^4 phi0).
//
// Each projection's own constants come from its row of the projection table
// (its file's prepare routine); the Gauss sphere, shared by several, is here.
//
// Departure: chi0 of the Gauss sphere comes from atan2 rather than arcsin,
// which is ill-conditioned for an origin close to a pole; an origin within a
// milli-arc-second of a pole is still stored that far inside it, and marked
// (sinChi0, cosChi0) as the pole itself.
#include "core/map_system_setup.h"

#include <array>
#include <cmath>
#include <string>

#include "core/angles.h"
#include "core/fault.h"
#include "core/kernels.h"
#include "core/projection_kernels.h"
#include "core/projections.h"
#include "core/setup_support.h"
#include "core/trig_series.h"

namespace zomerak {
namespace {

double Sign(double x) { return x < 0 ? -1.0 : 1.0; }

// The latitude from the conformal latitude chi as a series in sin 2j chi,
// j = 1..8. Its coefficients come from a discrete sine transform of the
// exact relation (the latitude solved by Newton's method to the last bit) at
// 15 latitudes: the coefficients fall off like n^j, so 16 samples leave no
// aliasing that shows in a double, and the sum is good to 1e-16 radians for
// any spheroid.
std::array<double, 8> LatitudeSeries(double e) {
  constexpr int kSamples = 16;
  std::array<double, kSamples> f{};
  for (int k = 1; k < kSamples; ++k) {
    const double chi = k * Pi / (2 * kSamples);
    const double taup = std::tan(chi);
    double tau = kernel::TauFromTauPrime(taup, e);
    // Two more Newton steps: TauFromTauPrime stops at a few units in the
    // last place, and every sample's error would pass into all coefficients.
    for (int i = 0; i < 2; ++i) {
      const double taupa = kernel::TauPrime(tau, e);
      tau += (taup - taupa) * (1 + (1 - e * e) * tau * tau) /
             ((1 - e * e) * std::sqrt((1 + tau * tau) * (1 + taupa * taupa)));
    }
    f[k] = std::atan(tau) - chi;
  }
  std::array<double, 8> d{};
  for (int j = 1; j <= 8; ++j) {
    double sum = 0;
    for (int k = 1; k < kSamples; ++k) sum += f[k] * std::sin(j * k * Pi / kSamples);
    d[j - 1] = 2.0 / kSamples * sum;
  }
  return kernel::SinePolynomial(d);
}

}  // namespace

[[noreturn]] void FatalDefinition(MessageService& messages, const char* text) {
  messages.Notice(text, kIllegalValueTitle, MessageIcon::Error);
  messages.End();
  throw ProgramEnded{};
}

// Gauss conformal sphere: B, c and chi0 for the origin latitude. chi0 comes
// from atan2 of sin chi0 = sin phi0 / B and cos chi0 = cos phi0
// sqrt(1 + e'^2 cos^2 phi0) / B: arcsin of a quotient close to 1 would lose
// half its digits for an origin within seconds of a pole.
GaussSphere MakeGaussSphere(const SpheroidConstants& s, const SetupValues& v, double& q0) {
  GaussSphere g;
  const double s0 = v.s0, c0 = v.c0, ep2 = v.ep2;
  const double b = std::sqrt(1 + ep2 * c0 * c0 * c0 * c0);
  g.exponentB = b;
  g.meanRadius = v.meanRadius;
  q0 = kernel::IsometricLatitude(v.phi0, s);
  const double cosChi0B = c0 * std::sqrt(1 + ep2 * c0 * c0);  // B cos chi0
  double chi0 = std::atan2(s0, cosChi0B);
  if (std::fabs(chi0) >= HalfPi) chi0 = Sign(chi0) * (HalfPi - RadPerMas);
  g.chi0 = chi0;
  if (kernel::OriginAtPole(chi0)) {
    // The origin is the pole itself: the kernels take the exact polar aspect,
    // and c is its limit e atanh(e) sign(phi0), which makes the sphere's
    // pole and the spheroid's coincide with scale k0 there. (Taken from
    // chi0 and q0 one milli-arc-second inside the pole, the two logarithms
    // of 2e8 cancel and leave c wrong by 2e-8: 14 mm at 10 degrees.)
    g.constantC = Sign(chi0) * s.eccentricity * std::atanh(s.eccentricity);
    g.sinChi0 = Sign(chi0);
    g.cosChi0 = 0;
  } else {
    g.constantC = std::asinh(s0 / cosChi0B) - q0 * b;
    g.sinChi0 = s0 / b;
    g.cosChi0 = c0 * std::sqrt(1 + ep2 * c0 * c0) / b;
  }
  return g;
}

PreparedSystem PrepareMapSystem(const MapSystem& m, const SpheroidTable& spheroids, MessageService& messages) {
  if (m.spheroidIndex < 1 || m.spheroidIndex > kTableSize) {
    throw BadDefinition("Map system \"" + TrimmedText(m.name) + "\" names spheroid " +
                        std::to_string(m.spheroidIndex) + ", outside 1..30");
  }
  FaultGuard guard;
  PreparedSystem p;
  p.name = m.name;
  p.icon = m.icon;
  p.projection = m.projection;
  p.spheroidIndex = m.spheroidIndex;
  p.autoZone = m.autoZone;
  p.zoneWidth = m.zoneWidth;
  p.zone0Longitude = m.zone0Longitude;
  p.falseEasting = m.falseEasting;
  p.falseNorthing = m.falseNorthing;
  p.scaleFactor = m.scaleFactor;
  p.originLatitude = DmsToDeg(m.originLatitude) * RadPerDeg;
  p.originLongitude = DmsToDeg(m.originLongitude) * RadPerDeg;
  NormAngle(p.originLongitude, 0);

  SetupValues v{};
  v.rotation = DmsToDeg(m.rotation) * RadPerDeg;
  v.phi1 = DmsToDeg(m.lambertLatitude1) * RadPerDeg;
  v.phi2 = DmsToDeg(m.lambertLatitude2) * RadPerDeg;

  const Spheroid& sph = spheroids[m.spheroidIndex - 1];
  p.flattening = 1 / sph.inverseFlattening;
  p.semiMajorAxis = sph.semiMajorAxis;
  for (int i = 0; i < 3; ++i) p.toWgs84[i] = sph.toWgs84[i];
  for (int i = 3; i < 6; ++i) p.toWgs84[i] = sph.toWgs84[i] * RadPerSec;
  p.toWgs84[6] = sph.toWgs84[6] * 1e-6 + 1;

  const double f = p.flattening;
  p.eccentricitySquared = (2 - f) * f;
  p.eccentricity = std::sqrt(p.eccentricitySquared);
  p.latitudeSeries = LatitudeSeries(p.eccentricity);

  v.phi0 = p.originLatitude;
  v.s0 = std::sin(v.phi0);
  v.c0 = std::cos(v.phi0);
  v.ep2 = p.eccentricitySquared / (1 - p.eccentricitySquared);
  v.r0 = kernel::Curvature(v.s0, p);
  v.meanRadius = std::sqrt(v.r0.nu * v.r0.rho);
  v.sinRotation = std::sin(v.rotation);
  v.cosRotation = std::cos(v.rotation);

  const double n = f / (2 - f);
  v.thirdFlattening = n;
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n;
  const double k = (1 - n) * p.semiMajorAxis * (1 - n2);
  p.meridianA0 = k * (1 + 9.0 / 4 * n2 + 225.0 / 64 * n4);
  p.meridianA2 = k * (3.0 / 2 * n + 45.0 / 16 * n3);
  p.meridianA4 = k * (15.0 / 8 * n2 + 105.0 / 32 * n4) / 2;
  p.meridianA6 = k * 35.0 / 48 * n3;
  p.meridianA8 = k * 315.0 / 512 * n4;
  v.meridianOrigin = kernel::MeridianArc(v.phi0, p);

  if (const ProjectionRow* row = FindProjection(p.projection); row != nullptr && row->kernels != nullptr) {
    p.kernels = row->kernels;
    row->kernels->prepare(p, v, guard, messages);
  }
  // The stored numbers that reach the projections and the datum shift
  // without passing through any arithmetic here are checked as well: a NaN
  // false easting or shift from a damaged file would otherwise make every
  // point of the system fault.
  guard.Check(v.meanRadius, v.meridianOrigin, v.rotation, p.scaleFactor, v.phi1, v.phi2, p.originLongitude,
              p.falseEasting, p.falseNorthing, p.zoneWidth, p.zone0Longitude, p.toWgs84[0], p.toWgs84[1],
              p.toWgs84[2], p.toWgs84[3], p.toWgs84[4], p.toWgs84[5], p.toWgs84[6]);
  p.prepared = kTrue16;
  return p;
}

}  // namespace zomerak
