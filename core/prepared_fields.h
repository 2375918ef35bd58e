// Named views of the fields that preparation gives a projection-specific
// meaning (records.h lists them per projection code), so that the kernels
// read as their formulas. Each comes as a writable reference, for
// preparation, and as a value, for the projections.
#pragma once

#include "core/records.h"

namespace zomerak {

// Lambert conic, one or two parallels (3, 4): rho = F exp((q1 - q) n).
inline double& ConeRho0(MapSystem& m) { return m.rotation; }  // metres, radius of the false origin
inline double ConeRho0(const MapSystem& m) { return m.rotation; }
inline double& ConeF(MapSystem& m) { return m.coneRadius; }  // metres
inline double ConeF(const MapSystem& m) { return m.coneRadius; }
inline double& ConeN(MapSystem& m) { return m.coneExponent; }  // the cone constant
inline double ConeN(const MapSystem& m) { return m.coneExponent; }
inline double& ConeQ1(MapSystem& m) { return m.coneOffset; }  // isometric latitude of the reference parallel
inline double ConeQ1(const MapSystem& m) { return m.coneOffset; }

// Gauss conformal sphere (5, 6, 7, 9): tan chi = sinh(B q + c), Lambda = B omega.
inline double& GaussB(MapSystem& m) { return m.coneExponent; }
inline double GaussB(const MapSystem& m) { return m.coneExponent; }
inline double& GaussC(MapSystem& m) { return m.coneOffset; }
inline double GaussC(const MapSystem& m) { return m.coneOffset; }

// Stereographic and Gnomic (5, 6): the origin's latitude on the Gauss sphere, radians.
inline double& OriginChi(MapSystem& m) { return m.lambertLatitude1; }
inline double OriginChi(const MapSystem& m) { return m.lambertLatitude1; }

// New Zealand Map Grid (9): the origin's isometric latitude.
inline double& OriginQ(MapSystem& m) { return m.lambertLatitude1; }
inline double OriginQ(const MapSystem& m) { return m.lambertLatitude1; }

// Skew Orthomorphic (7): the origin as the user gave it, radians, while
// originLongitude holds the natural origin's longitude. (The grid's turn is
// rotation, by its sine and cosine sinRotation and cosRotation; the initial
// line's azimuth at the sphere's equator is sinInitialLine, cosInitialLine.)
inline double& GivenOriginLatitude(MapSystem& m) { return m.lambertLatitude1; }
inline double GivenOriginLatitude(const MapSystem& m) { return m.lambertLatitude1; }
inline double& GivenOriginLongitude(MapSystem& m) { return m.lambertLatitude2; }
inline double GivenOriginLongitude(const MapSystem& m) { return m.lambertLatitude2; }

}  // namespace zomerak
