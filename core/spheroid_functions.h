// Functions of a prepared map system's spheroid that preparation and every
// projection share: meridian arc, isometric latitude, radii of curvature, the
// Gauss conformal sphere and the reduced longitude difference. Radians and
// metres; each faults (ArithmeticFault) rather than return NaN or infinity.
#pragma once

#include "core/records.h"

namespace zomerak {

// Meridian arc from the equator to latitude phi (radians), metres; Helmert's
// series in the third flattening.
double MeridianArc(double phi, const MapSystem& map);

// Isometric latitude q of phi (radians). |phi| >= pi/2 is taken one
// milli-arc-second inside the pole, except that exactly at the pole toward
// which a Lambert cone opens q is that pole's infinity (see OpensToPole).
double IsometricLatitude(double phi, const MapSystem& map);

struct Radii {
  double nu;   // prime-vertical radius, metres
  double rho;  // meridian radius, metres
  double psi;  // nu / rho
};
// Radii of curvature at the latitude whose sine is s.
Radii Curvature(double s, const MapSystem& map);

struct SpherePoint {
  double chi;     // latitude on the conformal sphere, radians
  double lambda;  // sphere longitude Lambda from the origin (radians), or for
                  // FromConformalSphere's result the spheroid longitude
};
// Spheroid (phi, lambda) to the Gauss conformal sphere of a prepared system;
// a pole of the spheroid goes to the pole of the sphere exactly.
SpherePoint ToConformalSphere(double phi, double lambda, const MapSystem& map);

struct GeoPoint {
  double phi;     // radians
  double lambda;  // radians, not reduced
};
// Conformal sphere (chi, Lambda) back to the spheroid: the isometric latitude
// in closed form, then the latitude by a few Newton steps to full double
// precision at any latitude, the poles included.
GeoPoint FromConformalSphere(double chi, double sphereLambda, const MapSystem& map);

// lambda - lambda0 reduced into -pi < d <= pi.
double LongitudeOffset(double lambda, double lambda0);

}  // namespace zomerak
