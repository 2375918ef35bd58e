// Unguarded forward formulas of the nine projections, shared by GeoToGrid and
// the inverse iteration (which guards each of its steps itself).
#pragma once

#include "core/projection.h"
#include "core/records.h"

namespace zomerak::kernel {

struct GridXY {
  double east;
  double north;
};

GridXY TransverseMercator(double phi, double lambda, const MapSystem& m);
GridXY Mercator(double phi, double lambda, const MapSystem& m);
GridXY LambertConic(double phi, double lambda, const MapSystem& m);
GridXY CassiniSoldner(double phi, double lambda, const MapSystem& m);
GridXY StereographicOrGnomic(double phi, double lambda, const MapSystem& m);
GridXY SkewOrthomorphic(double phi, double lambda, const MapSystem& m);
GridXY NewZealandMapGrid(double phi, double lambda, const MapSystem& m);
PolarPosition SphericalPolar(double chiP, double lambdaP, double chi, double lambda);

// Dispatch by projection code; false for a code outside 1..9.
bool Forward(double phi, double lambda, const MapSystem& m, GridXY& out);

}  // namespace zomerak::kernel
