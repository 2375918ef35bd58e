// Unguarded formulas of the nine projections: forward, direct inverse and,
// where the projection has them, closed point scale and convergence. Shared
// by GeoToGrid, GridToGeo, PointScale and GridConvergence, which guard each
// of their steps themselves. Radians and metres throughout.
#pragma once

#include "core/projection.h"
#include "core/records.h"
#include "core/kernels.h"

namespace zomerak::kernel {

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

GridXY TransverseMercator(double phi, double lambda, const MapSystem& m);
GridXY Mercator(double phi, double lambda, const MapSystem& m);
GridXY LambertConic(double phi, double lambda, const MapSystem& m);
GridXY CassiniSoldner(double phi, double lambda, const MapSystem& m);
GridXY StereographicOrGnomic(double phi, double lambda, const MapSystem& m);
GridXY SkewOrthomorphic(double phi, double lambda, const MapSystem& m);
GridXY NewZealandMapGrid(double phi, double lambda, const MapSystem& m);

// Dispatch by projection code; false for a code outside 1..9.
bool Forward(double phi, double lambda, const MapSystem& m, GridXY& out);

// Direct inverses: latitude and longitude (not reduced) of a grid point. Each
// is exact up to rounding except Cassini-Soldner's series, which GridToGeo
// verifies and refines like any other.
GeoPoint MercatorInverse(double east, double north, const MapSystem& m);

// The Transverse Mercator inverse with its verifying forward projection: check
// receives the grid point of the answer, projected from the sines and
// cosines the inverse already holds.
GeoPoint TransverseMercatorInverse(double east, double north, const MapSystem& m, GridXY& check);

// The Lambert conic inverse with the forward projection of its answer, from
// the inverse's own radius and angle of the cone.
GeoPoint LambertConicInverse(double east, double north, const MapSystem& m, GridXY& check);

// The New Zealand Map Grid inverse with the forward projection of its answer
// from the inverse's own zeta.
GeoPoint NewZealandMapGridInverse(double east, double north, const MapSystem& m, GridXY& check);

// The Stereographic or Gnomic inverse with the forward projection of its
// answer from the Gauss sphere onward, at the inverse's own sphere point.
GeoPoint StereographicOrGnomicInverse(double east, double north, const MapSystem& m, GridXY& check);

// The Skew Orthomorphic inverse with the forward projection of its answer
// from the Gauss sphere onward, at the inverse's own sphere point.
GeoPoint SkewOrthomorphicInverse(double east, double north, const MapSystem& m, GridXY& check);

// The Cassini-Soldner inverse with the forward projection of its answer,
// which it computes on the way, into check.
GeoPoint CassiniSoldnerInverse(double east, double north, const MapSystem& m, GridXY& check);

// A direct inverse and the forward projection of its answer into check (for
// the Transverse Mercator from the inverse's own sines and cosines); false
// for a code outside 1..9.
bool InverseWithCheck(double east, double north, const MapSystem& m, GeoPoint& out, GridXY& check);

// Closed point scale and convergence. The gnomic's k is the scale along the
// meridian (it is not conformal). The Skew Orthomorphic has its own closed
// convergence in GridConvergence, with the opposite sign.
ScaleConvergence TransverseMercatorScale(double phi, double lambda, const MapSystem& m);
ScaleConvergence MercatorScale(double phi, const MapSystem& m);
ScaleConvergence LambertConicScale(double phi, double lambda, const MapSystem& m);
ScaleConvergence StereographicOrGnomicScale(double phi, double lambda, const MapSystem& m);
double SkewOrthomorphicScale(double phi, double lambda, const MapSystem& m);
ScaleConvergence NewZealandMapGridScale(double phi, double lambda, const MapSystem& m);

}  // namespace zomerak::kernel
