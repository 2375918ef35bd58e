// The routines of one projection, as its row of the projection table
// (core/projections.cpp) carries them: preparation of its constants, the
// forward projection, the direct inverse with its check, point scale and
// convergence, and the start values of the inverse's iteration. Core-internal:
// GeoToGrid, GridToGeo, PointScale and GridConvergence reach a projection
// only through these. Radians and metres throughout; none of them guards
// itself (the public routines run them under one FaultGuard).
#pragma once

#include "core/fault.h"
#include "core/kernels.h"
#include "core/message_service.h"
#include "core/prepared_system.h"

namespace zomerak {

namespace kernel {

struct GridXY {
  double east;
  double north;
};

// Point scale factor and grid convergence (the grid bearing of true north,
// radians in -pi..pi).
struct ScaleConvergence {
  double k;
  double gamma;
};

}  // namespace kernel

// What preparation works out before a projection's own constants, for the
// projection's prepare routine: the stored angles in radians and the
// spheroid's values at the origin latitude.
struct SetupValues {
  double phi0;                 // origin latitude
  double s0, c0;               // its sine and cosine
  double ep2;                  // e'^2 = e^2 / (1 - e^2)
  Radii r0;                    // radii of curvature at phi0
  double meanRadius;           // metres, sqrt(nu rho) at phi0
  double phi1, phi2;           // the standard parallels
  double rotation;             // the initial line's azimuth
  double sinRotation, cosRotation;
  double thirdFlattening;      // n = f / (2 - f)
  double meridianOrigin;       // metres, meridian arc to phi0
};

struct ProjectionKernels {
  // Puts the projection's constants into p (whose stored values and spheroid
  // constants are in place) and may change its working scaleFactor. An
  // impossible definition shows its fatal message, ends the program through
  // messages and throws ProgramEnded. Checks the constants it works out
  // with guard.Check (flags raised since preparation began, and finiteness).
  void (*prepare)(PreparedSystem& p, const SetupValues& v, const FaultGuard& guard, MessageService& messages);
  // Grid point (metres) of (phi, lambda).
  kernel::GridXY (*forward)(double phi, double lambda, const PreparedSystem& p);
  // The direct inverse of a grid point, longitude not reduced, with the
  // forward projection of its answer in check (core/forward_formulas.h).
  GeoPoint (*inverse)(double east, double north, const PreparedSystem& p, kernel::GridXY& check);
  // Point scale factor and grid convergence at (phi, lambda).
  double (*pointScale)(double phi, double lambda, const PreparedSystem& p);
  double (*convergence)(double phi, double lambda, const PreparedSystem& p);
  // A convergence of the projection's own from the grid point, used
  // whenever the point is not given by latitude and longitude only (and
  // then nothing is computed first); null for none.
  double (*gridConvergence)(double east, double north, const PreparedSystem& p);
  // Start values of Newton's iteration for a grid point, and the point it
  // starts from when those fault.
  GeoPoint (*start)(double east, double north, const PreparedSystem& p);
  GeoPoint (*origin)(const PreparedSystem& p);
  // A solution more than 90 degrees from the central meridian is none (the
  // series mean nothing there).
  bool withinQuarterTurn;
  // PointScale and GridConvergence of a point given by latitude and
  // longitude compute its grid point first (and write it into the point).
  bool gridFirst;
};

// The routines of proj with another preparation: for two projections that
// differ only in their constants.
constexpr ProjectionKernels WithPrepare(ProjectionKernels proj, decltype(ProjectionKernels::prepare) prepare) {
  proj.prepare = prepare;
  return proj;
}

// Each projection's routines (one file each).
extern const ProjectionKernels kTransverseMercatorKernels;
extern const ProjectionKernels kMercatorKernels;
extern const ProjectionKernels kLambertConic1Kernels;
extern const ProjectionKernels kLambertConic2Kernels;
extern const ProjectionKernels kStereographicKernels;
extern const ProjectionKernels kGnomicKernels;
extern const ProjectionKernels kSkewOrthomorphicKernels;
extern const ProjectionKernels kCassiniSoldnerKernels;
extern const ProjectionKernels kNzMapGridKernels;
extern const ProjectionKernels kAlbersEqualAreaKernels;

namespace kernel {

// Shared pieces of the rows.

// Point scale and convergence by a central difference of the forward
// projection over 30 m of meridian, one-sided within 15 m of a pole.
ScaleConvergence MeridianDifference(double phi, double lambda, const PreparedSystem& p);

// The plate carree start at the meridian-arc scale about (meridianOrigin,
// lambda0): the latitude off the pole.
GeoPoint PlateCarreeStart(double east, double north, const PreparedSystem& p, double meridianOrigin, double lambda0);

// The origin (phi0, lambda0) as the iteration's last resort.
GeoPoint StoredOrigin(const PreparedSystem& p);
// The same for a grid whose northings count from the equator: (0, lambda0).
GeoPoint EquatorOrigin(const PreparedSystem& p);

// k and gamma of a routine that gives both.
template <ScaleConvergence (*F)(double, double, const PreparedSystem&)>
double ScaleOf(double phi, double lambda, const PreparedSystem& p) {
  return F(phi, lambda, p).k;
}
template <ScaleConvergence (*F)(double, double, const PreparedSystem&)>
double ConvergenceOf(double phi, double lambda, const PreparedSystem& p) {
  return F(phi, lambda, p).gamma;
}

}  // namespace kernel
}  // namespace zomerak
