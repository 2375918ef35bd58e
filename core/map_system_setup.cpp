// Map-system preparation. Meridian arc by Helmert's series in the third
// flattening n; Krueger's Transverse Mercator series in n to n^6 (Karney 2011);
// the conformal sphere is Gauss's, with exponent B = sqrt(1 + e'^2 cos^4 phi0).
//
// Departure: chi0 of the Gauss sphere comes from atan2 rather than arcsin,
// which is ill-conditioned for an origin close to a pole; an origin within a
// milli-arc-second of a pole is still stored that far inside it, and marked
// (sinOriginChi, cosOriginChi) as the pole itself.
//
// Departure: a Lambert Conic 2 parallels system whose false origin lies
// exactly at the pole toward which the cone opens (Belgian Lambert 72 has it
// at 90 N) gets rho0 = 0 there, as the cone's apex; the isometric latitude's
// one-milli-arc-second guard would otherwise give rho0 = 2.6 m and shift
// every northing by that much.
#include "core/map_system_setup.h"

#include <array>
#include <cmath>
#include <string>

#include "core/angles.h"
#include "core/fault.h"
#include "core/kernels.h"
#include "core/trig_series.h"
#include "core/prepared_fields.h"

namespace zomerak {
namespace {

double Sign(double x) { return x < 0 ? -1.0 : 1.0; }

[[noreturn]] void Fatal(MessageService& messages, const char* text) {
  messages.Notice(text, kIllegalValueTitle, MessageIcon::Error);
  messages.End();
  throw ProgramEnded{};
}

// Gauss conformal sphere: B, c and chi0 for the origin latitude. chi0 comes
// from atan2 of sin chi0 = sin phi0 / B and cos chi0 = cos phi0
// sqrt(1 + e'^2 cos^2 phi0) / B: arcsin of a quotient close to 1 would lose
// half its digits for an origin within seconds of a pole.
void GaussSphere(MapSystem& m, double s0, double c0, double ep2, double& chi0, double& q0) {
  const double b = std::sqrt(1 + ep2 * c0 * c0 * c0 * c0);
  GaussB(m) = b;
  q0 = kernel::IsometricLatitude(m.originLatitude, m);
  const double cosChi0B = c0 * std::sqrt(1 + ep2 * c0 * c0);  // B cos chi0
  chi0 = std::atan2(s0, cosChi0B);
  if (std::fabs(chi0) >= HalfPi) chi0 = Sign(chi0) * (HalfPi - RadPerMas);
  if (kernel::OriginAtPole(chi0)) {
    // The origin is the pole itself: the kernels take the exact polar aspect,
    // and c is its limit e atanh(e) sign(phi0), which makes the sphere's
    // pole and the spheroid's coincide with scale k0 there. (Taken from
    // chi0 and q0 one milli-arc-second inside the pole, the two logarithms
    // of 2e8 cancel and leave c wrong by 2e-8: 14 mm at 10 degrees.)
    GaussC(m) = Sign(chi0) * m.eccentricity * std::atanh(m.eccentricity);
    m.sinOriginChi = Sign(chi0);
    m.cosOriginChi = 0;
  } else {
    GaussC(m) = std::asinh(s0 / cosChi0B) - q0 * b;
    m.sinOriginChi = s0 / b;
    m.cosOriginChi = c0 * std::sqrt(1 + ep2 * c0 * c0) / b;
  }
}

// Krueger's series in the third flattening n to n^6 (Karney 2011, eqs. 14,
// 35, 36): the rectifying radius A and the coefficients alpha (conformal to
// rectifying latitude) and beta (back).
void KruegerSeries(MapSystem& m, double n) {
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
  m.tmRectifyingRadius = m.semiMajorAxis / (1 + n) * (1 + n2 / 4 + n4 / 64 + n6 / 256);
  m.tmAlpha = {
      n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180 - 127 * n5 / 288 + 7891 * n6 / 37800,
      13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440 + 281 * n5 / 630 - 1983433 * n6 / 1935360,
      61 * n3 / 240 - 103 * n4 / 140 + 15061 * n5 / 26880 + 167603 * n6 / 181440,
      49561 * n4 / 161280 - 179 * n5 / 168 + 6601661 * n6 / 7257600,
      34729 * n5 / 80640 - 3418889 * n6 / 1995840,
      212378941 * n6 / 319334400,
  };
  m.tmBeta = {
      n / 2 - 2 * n2 / 3 + 37 * n3 / 96 - n4 / 360 - 81 * n5 / 512 + 96199 * n6 / 604800,
      n2 / 48 + n3 / 15 - 437 * n4 / 1440 + 46 * n5 / 105 - 1118711 * n6 / 3870720,
      17 * n3 / 480 - 37 * n4 / 840 - 209 * n5 / 4480 + 5569 * n6 / 90720,
      4397 * n4 / 161280 - 11 * n5 / 504 - 830251 * n6 / 7257600,
      4583 * n5 / 161280 - 108847 * n6 / 3991680,
      20648693 * n6 / 638668800,
  };
  m.tmAlphaPolynomial = kernel::SinePolynomial(m.tmAlpha);
  m.tmBetaPolynomial = kernel::SinePolynomial(m.tmBeta);
}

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

void SetupMapSystem(MapSystem& m, const SpheroidTable& spheroids, MessageService& messages) {
  if (m.prepared != 0) return;
  if (m.spheroidIndex < 1 || m.spheroidIndex > kTableSize) {
    throw BadDefinition("Map system \"" + TrimmedText(m.name) + "\" names spheroid " +
                        std::to_string(m.spheroidIndex) + ", outside 1..30");
  }
  FaultGuard guard;
  MapSystem w = m;  // work on a copy so that a fault leaves the caller's record as it was
  w.originLatitude = DmsToDeg(w.originLatitude) * RadPerDeg;
  w.originLongitude = DmsToDeg(w.originLongitude) * RadPerDeg;
  NormAngle(w.originLongitude, 0);
  w.rotation = DmsToDeg(w.rotation) * RadPerDeg;
  w.lambertLatitude1 = DmsToDeg(w.lambertLatitude1) * RadPerDeg;
  w.lambertLatitude2 = DmsToDeg(w.lambertLatitude2) * RadPerDeg;

  const Spheroid& sph = spheroids[w.spheroidIndex - 1];
  w.flattening = 1 / sph.inverseFlattening;
  w.semiMajorAxis = sph.semiMajorAxis;
  for (int i = 0; i < 3; ++i) w.toWgs84[i] = sph.toWgs84[i];
  for (int i = 3; i < 6; ++i) w.toWgs84[i] = sph.toWgs84[i] * RadPerSec;
  w.toWgs84[6] = sph.toWgs84[6] * 1e-6 + 1;

  const double f = w.flattening;
  w.eccentricitySquared = (2 - f) * f;
  w.eccentricity = std::sqrt(w.eccentricitySquared);
  w.latitudeSeries = LatitudeSeries(w.eccentricity);

  const double phi0 = w.originLatitude;
  const double s0 = std::sin(phi0);
  const double c0 = std::cos(phi0);
  const double ep2 = w.eccentricitySquared / (1 - w.eccentricitySquared);
  const Radii r0 = kernel::Curvature(s0, w);
  w.meanRadius = std::sqrt(r0.nu * r0.rho);
  w.sinRotation = std::sin(w.rotation);
  w.cosRotation = std::cos(w.rotation);

  const double n = f / (2 - f);
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n;
  const double k = (1 - n) * w.semiMajorAxis * (1 - n2);
  w.meridianA0 = k * (1 + 9.0 / 4 * n2 + 225.0 / 64 * n4);
  w.meridianA2 = k * (3.0 / 2 * n + 45.0 / 16 * n3);
  w.meridianA4 = k * (15.0 / 8 * n2 + 105.0 / 32 * n4) / 2;
  w.meridianA6 = k * 35.0 / 48 * n3;
  w.meridianA8 = k * 315.0 / 512 * n4;
  w.meridianOrigin = kernel::MeridianArc(phi0, w);
  w.footpointSeries = {3 * n / 2 - 27 * n3 / 32, 21 * n2 / 16 - 55 * n4 / 32, 151 * n3 / 96, 1097 * n4 / 512};

  switch (w.projection) {
    case kTransverseMercator:
      KruegerSeries(w, n);
      break;
    case kLambertConic1: {
      if (std::fabs(s0) < RadPerMas) Fatal(messages, kLambert1Illegal);
      const double rho0 = r0.nu * w.scaleFactor * c0 / s0;
      ConeRho0(w) = rho0;
      ConeF(w) = rho0;
      ConeN(w) = s0;
      ConeQ1(w) = kernel::IsometricLatitude(phi0, w);
      break;
    }
    case kLambertConic2: {
      const double phi1 = w.lambertLatitude1, phi2 = w.lambertLatitude2;
      // Equal parallels give no cone, and parallels symmetric about the
      // equator give a cylinder (n = 0, then a division by zero): both are
      // refused the same way.
      if (std::fabs(phi2 - phi1) < RadPerMas || std::fabs(phi2 + phi1) < RadPerMas) {
        Fatal(messages, kLambert2Illegal);
      }
      const double q0 = kernel::IsometricLatitude(phi0, w);
      const double q1 = kernel::IsometricLatitude(phi1, w);
      const double q2 = kernel::IsometricLatitude(phi2, w);
      const double s1 = std::sin(phi1), c1 = std::cos(phi1);
      const double s2 = std::sin(phi2), c2 = std::cos(phi2);
      const double nu1 = kernel::Curvature(s1, w).nu;
      const double nu2 = kernel::Curvature(s2, w).nu;
      const double cone = (std::log(nu2 * c2) - std::log(nu1 * c1)) / (q1 - q2);
      const double bigF = nu1 * c1 / cone;
      // The apex of the cone: a false origin exactly at the pole the cone
      // opens toward has rho0 = 0.
      const bool originAtApex = std::fabs(phi0) >= HalfPi && Sign(phi0) == Sign(cone);
      ConeRho0(w) = originAtApex ? 0.0 : bigF * std::exp((q1 - q0) * cone);
      w.scaleFactor = (nu1 * c1 * std::exp(s1 * q1)) / (r0.nu * c0 * std::exp(s0 * q0));
      ConeF(w) = bigF;
      ConeN(w) = cone;
      ConeQ1(w) = q1;
      break;
    }
    case kStereographic:
    case kGnomic: {
      double chi0, q0;
      GaussSphere(w, s0, c0, ep2, chi0, q0);
      OriginChi(w) = chi0;
      break;
    }
    case kNewZealandMapGrid: {
      w.scaleFactor = 1;
      double chi0, q0;
      GaussSphere(w, s0, c0, ep2, chi0, q0);
      OriginQ(w) = q0;
      break;
    }
    case kSkewOrthomorphic: {
      double chi0, q0;
      GaussSphere(w, s0, c0, ep2, chi0, q0);
      double l;  // the natural origin's sphere longitude from the given origin
      if (std::fabs(w.cosRotation) <= RadPerMas) {
        // An azimuth of +-90 degrees: the initial line runs east or west
        // through the given origin, at its highest (or lowest) latitude there,
        // and the grid is turned by exactly a quarter (the Swiss oblique
        // Mercator). On the equator the line crosses it at the azimuth
        // 90 - |chi0| (Clairaut) a quarter of the sphere away, east of a
        // southern origin and west of a northern one when it runs east, and
        // the other way round when it runs west; an origin on the equator
        // is its own natural origin.
        const double east = Sign(w.sinRotation);
        w.sinRotation = east;
        w.cosRotation = 0;
        w.sinInitialLine = east * w.cosOriginChi;
        w.cosInitialLine = std::fabs(w.sinOriginChi);
        l = w.sinOriginChi == 0 ? 0.0 : -east * Sign(w.sinOriginChi) * HalfPi;
      } else {
        const SpherePoint origin = kernel::ToConformalSphere(phi0, w.originLongitude, w);
        w.sinInitialLine = w.sinRotation;
        w.cosInitialLine = w.cosRotation;
        l = -ArcSin(std::tan(origin.chi) * w.sinRotation / w.cosRotation);
      }
      const GeoPoint natural = kernel::FromConformalSphere(0, l, w);
      GivenOriginLatitude(w) = phi0;
      GivenOriginLongitude(w) = w.originLongitude;
      w.originLongitude = natural.lambda;
      w.meridianOrigin = kernel::MeridianArc(natural.phi, w);
      w.originLatitude = phi0;
      break;
    }
    default:
      break;
  }
  // The stored numbers that reach the projections and the datum shift
  // without passing through any arithmetic here are checked as well: a NaN
  // false easting or shift from a damaged file would otherwise make every
  // point of the system fault.
  guard.Check(w.meanRadius, w.meridianOrigin, w.coneRadius, w.coneExponent, w.coneOffset,
              w.rotation, w.scaleFactor, w.lambertLatitude1, w.lambertLatitude2,
              w.originLongitude, w.falseEasting, w.falseNorthing, w.zoneWidth, w.zone0Longitude,
              w.toWgs84[0], w.toWgs84[1], w.toWgs84[2], w.toWgs84[3], w.toWgs84[4], w.toWgs84[5],
              w.toWgs84[6]);
  w.prepared = kTrue16;
  m = w;
}

}  // namespace zomerak
