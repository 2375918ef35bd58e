// A map system ready for computation: what PrepareMapSystem (core/
// map_system_setup.h) derives from a stored definition and its spheroid.
// Angles are radians and lengths metres throughout; every member means what
// its name says, for every projection.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <variant>

#include "core/records.h"

namespace zomerak {

struct ProjectionKernels;  // core/projection_kernels.h
struct DatumGrid;          // conversion/datum_grid.h

// The spheroid's constants, shared by every projection and by the datum
// shift.
struct SpheroidConstants {
  double semiMajorAxis = 0;        // a, metres
  double flattening = 0;           // f = 1 / inverseFlattening
  double eccentricity = 0;         // e
  double eccentricitySquared = 0;  // e^2 = (2 - f) f
  // The datum shift to WGS-84 in working units: dX, dY, dZ (metres), rX,
  // rY, rZ (radians), scale as the factor 1 + ppm * 1e-6.
  std::array<double, 7> toWgs84{};
  // Helmert's meridian-arc series: M(phi) = A0 phi - A2 sin 2phi + A4 sin 4phi
  // - A6 sin 6phi + A8 sin 8phi, metres.
  double meridianA0 = 0;
  double meridianA2 = 0;
  double meridianA4 = 0;
  double meridianA6 = 0;
  double meridianA8 = 0;
  // phi - chi = sin 2chi P(cos 2chi), chi the conformal latitude: the
  // polynomial's coefficients (core/trig_series.h).
  std::array<double, 8> latitudeSeries{};

  bool operator==(const SpheroidConstants&) const = default;
};

// Gauss's conformal sphere about an origin latitude phi0: tan chi =
// sinh(B q + c), Lambda = B (lambda - lambda0), radius meanRadius.
struct GaussSphere {
  double exponentB = 0;   // B = sqrt(1 + e'^2 cos^4 phi0)
  double constantC = 0;   // c
  double meanRadius = 0;  // metres, sqrt(nu rho) at phi0
  double chi0 = 0;        // radians, phi0 on the sphere (one milli-arc-second inside a pole)
  double sinChi0 = 0;     // exactly +-1 and 0 for a polar origin
  double cosChi0 = 0;

  bool operator==(const GaussSphere&) const = default;
};

// The constants of each projection.
struct TransverseMercatorConstants {
  double rectifyingRadius = 0;             // A, metres
  std::array<double, 6> alpha{};           // Krueger's alpha_1..6 (conformal to rectifying)
  std::array<double, 6> beta{};            // Krueger's beta_1..6 (rectifying to conformal)
  std::array<double, 6> alphaPolynomial{};  // both series as polynomials in
  std::array<double, 6> betaPolynomial{};   // cos 2 zeta (core/trig_series.h)
  double meridianOrigin = 0;               // metres, meridian arc to phi0

  bool operator==(const TransverseMercatorConstants&) const = default;
};
struct MercatorConstants {
  bool operator==(const MercatorConstants&) const = default;
};
// Lambert conformal conic, one or two parallels: rho = F exp((q1 - q) n).
struct LambertConicConstants {
  double rho0 = 0;  // metres, radius of the false origin's parallel
  double bigF = 0;  // F, metres
  double n = 0;     // the cone constant
  double q1 = 0;    // isometric latitude of the reference parallel

  bool operator==(const LambertConicConstants&) const = default;
};
// Stereographic and Gnomic on the Gauss sphere about the origin.
struct AzimuthalConstants {
  GaussSphere sphere;
  bool gnomic = false;  // grid distance R k0 tan d rather than 2 R k0 tan(d/2)

  bool operator==(const AzimuthalConstants&) const = default;
};
// Hotine's oblique Mercator on the Gauss sphere.
struct SkewOrthomorphicConstants {
  GaussSphere sphere;
  double givenOriginLatitude = 0;     // radians, the origin as defined
  double givenOriginLongitude = 0;    // radians
  double naturalOriginLongitude = 0;  // radians, where the initial line crosses the sphere's equator
  double naturalMeridianOrigin = 0;   // metres, meridian arc to the natural origin's latitude
  double sinRotation = 0;             // the grid's turn from the (u, v) axes
  double cosRotation = 0;
  double sinInitialLine = 0;          // the initial line's azimuth at the sphere's equator
  double cosInitialLine = 0;

  bool operator==(const SkewOrthomorphicConstants&) const = default;
};
struct CassiniSoldnerConstants {
  std::array<double, 4> footpointSeries{};  // phi1 - mu = sum c_j sin 2j mu
  double meridianOrigin = 0;                // metres, meridian arc to phi0

  bool operator==(const CassiniSoldnerConstants&) const = default;
};
struct NzMapGridConstants {
  GaussSphere sphere;
  double q0 = 0;              // isometric latitude of the origin
  double meridianOrigin = 0;  // metres, meridian arc to phi0 (start values of the inverse)

  bool operator==(const NzMapGridConstants&) const = default;
};
// Albers equal-area conic: rho = a sqrt(C - n q(phi)) / n, q as in
// core/albers_equal_area.cpp.
struct AlbersConstants {
  double n = 0;     // the cone constant
  double bigC = 0;  // C = m1^2 + n alpha1
  double rho0 = 0;  // metres, radius of the false origin's parallel
  double qPole = 0;  // q at the pole, 1 - (1 - e^2) / (2e) ln((1 - e) / (1 + e))
  std::array<double, 3> authalicSeries{};  // phi - beta = sum c_j sin 2j beta, beta the authalic latitude

  bool operator==(const AlbersConstants&) const = default;
};

using ProjectionConstants =
    std::variant<std::monostate, TransverseMercatorConstants, MercatorConstants, LambertConicConstants,
                 AzimuthalConstants, SkewOrthomorphicConstants, CassiniSoldnerConstants, NzMapGridConstants,
                 AlbersConstants>;

// A prepared map system. A default-constructed one holds no system
// (prepared false) and must not be projected.
struct PreparedSystem : SpheroidConstants {
  Bool16 prepared = kFalse16;  // true once PrepareMapSystem made it
  // As the stored definition has them.
  FixedText<36> name{};
  FixedText<6> icon{};
  std::int16_t projection = 0;  // projection code (core/projections.h)
  std::int16_t spheroidIndex = 0;
  Bool16 autoZone = kFalse16;
  double zoneWidth = 0;       // decimal degrees
  double zone0Longitude = 0;  // decimal degrees, central meridian of zone 1
  double falseEasting = 0;    // metres
  double falseNorthing = 0;   // metres
  // The scale factor the projection works with: the stored k0; for Lambert
  // Conic 2 parallels the scale on the false origin's parallel, for the New
  // Zealand Map Grid and Albers 1.
  double scaleFactor = 0;
  double originLatitude = 0;   // radians
  double originLongitude = 0;  // radians: 0..2pi as defined, or the central
                               // meridian the zone routines put there
  ProjectionConstants constants;
  // The projection's routines, from its row of the projection table; null
  // for a code of no projection, which projects nothing.
  const ProjectionKernels* kernels = nullptr;
  // The spheroid entry's datum grid, when it has one: the datum is then
  // taken through the grid to the grid's target datum, and from there to
  // WGS-84 by the target's parameters, in place of toWgs84. Null: toWgs84
  // alone. The computation in core/ never looks inside.
  std::shared_ptr<const DatumGrid> datumGrid;

  // Member by member (the routines compare by their address).
  bool operator==(const PreparedSystem&) const = default;

  // The constants of the projection the system has; std::bad_variant_access
  // when T is another projection's.
  template <class T>
  const T& As() const {
    return std::get<T>(constants);
  }
};

}  // namespace zomerak
