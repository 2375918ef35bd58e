// Unguarded formulas of the projections: forward, direct inverse and,
// where the projection has them, closed point scale and convergence. Shared
// by GeoToGrid, GridToGeo, PointScale and GridConvergence, which guard each
// of their steps themselves. Radians and metres throughout.
#pragma once

#include "core/kernels.h"
#include "core/prepared_system.h"
#include "core/projection_kernels.h"

namespace zomerak::kernel {

GridXY TransverseMercator(double phi, double lambda, const PreparedSystem& p);
GridXY Mercator(double phi, double lambda, const PreparedSystem& p);
GridXY LambertConic(double phi, double lambda, const PreparedSystem& p);
GridXY CassiniSoldner(double phi, double lambda, const PreparedSystem& p);
GridXY StereographicOrGnomic(double phi, double lambda, const PreparedSystem& p);
GridXY SkewOrthomorphic(double phi, double lambda, const PreparedSystem& p);
GridXY NewZealandMapGrid(double phi, double lambda, const PreparedSystem& p);

// Dispatch through the system's row of the projection table; false for a
// code of no projection.
bool Forward(double phi, double lambda, const PreparedSystem& p, GridXY& out);

// Direct inverses: latitude and longitude (not reduced) of a grid point,
// each with the forward projection of its answer in check. Each is exact up
// to rounding except the Cassini-Soldner's series (refined once, then
// GridToGeo's iteration where it still misses) and the latitude series they
// share (1e-16 radians). The check is computed from what the inverse holds:
// the forward projection's own formulas from the inverse's intermediate
// point (the Transverse Mercator's xi' and eta', a point on the Gauss sphere,
// the cone's radius and angle, the New Zealand grid's zeta, the isometric
// latitude), that point moved by what the latitude series missed, as the
// conformal latitude of the answer taken afresh shows; the whole forward
// projection where the intermediate point lies beyond the forward
// projection's own range (a turn of the meridian out, the cone's gap) or at
// a pole. The Cassini-Soldner's check is its forward series itself.
GeoPoint TransverseMercatorInverse(double east, double north, const PreparedSystem& p, GridXY& check);
GeoPoint MercatorInverse(double east, double north, const PreparedSystem& p, GridXY& check);
GeoPoint LambertConicInverse(double east, double north, const PreparedSystem& p, GridXY& check);
GeoPoint CassiniSoldnerInverse(double east, double north, const PreparedSystem& p, GridXY& check);
GeoPoint StereographicOrGnomicInverse(double east, double north, const PreparedSystem& p, GridXY& check);
GeoPoint SkewOrthomorphicInverse(double east, double north, const PreparedSystem& p, GridXY& check);
GeoPoint NewZealandMapGridInverse(double east, double north, const PreparedSystem& p, GridXY& check);

// Dispatch of the direct inverses through the table; false for a code of
// no projection.
bool InverseWithCheck(double east, double north, const PreparedSystem& p, GeoPoint& out, GridXY& check);

// Closed point scale and convergence. The gnomic's k is the scale along the
// meridian (it is not conformal). The Skew Orthomorphic has its own closed
// convergence in GridConvergence, with the opposite sign.
ScaleConvergence TransverseMercatorScale(double phi, double lambda, const PreparedSystem& p);
ScaleConvergence MercatorScale(double phi, double lambda, const PreparedSystem& p);
double LambertConicPointScale(double phi, double lambda, const PreparedSystem& p);
double LambertConicConvergence(double phi, double lambda, const PreparedSystem& p);
ScaleConvergence StereographicOrGnomicScale(double phi, double lambda, const PreparedSystem& p);
double SkewOrthomorphicScale(double phi, double lambda, const PreparedSystem& p);
// The Skew Orthomorphic's convergence, from the point or from its grid
// position: the angle from true north to grid north, clockwise (the opposite
// sign of the others), radians in -pi..pi.
double SkewOrthomorphicConvergence(double phi, double lambda, const PreparedSystem& p);
double SkewOrthomorphicGridConvergence(double east, double north, const PreparedSystem& p);
// The New Zealand Map Grid's, each apart (both need the polynomial's
// derivative, and nothing else of the other).
double NewZealandMapGridPointScale(double phi, double lambda, const PreparedSystem& p);
double NewZealandMapGridConvergence(double phi, double lambda, const PreparedSystem& p);

}  // namespace zomerak::kernel
