// Geocentric coordinates on a map system's spheroid and the seven-parameter
// datum shift through WGS-84 that carries a point from one map system to
// another. Every conversion of a point, typed or read from a file, goes
// through TransformDatum.
//
// All routines take a prepared map system (PrepareMapSystem) and never prepare
// one. Angles are radians, lengths metres. Each runs under a FaultGuard: an
// arithmetic fault throws ArithmeticFault and leaves every point it was given
// unchanged; no result is ever NaN or infinite.
#pragma once

#include <memory>

#include "core/prepared_system.h"
#include "core/records.h"

namespace zomerak {

// X, Y, Z (metres) from latitude, longitude (radians) and spheroidal height
// (metres). Any latitude and longitude are accepted.
void GeoToXyz(PointRecord& point, const PreparedSystem& map);

// Latitude (radians, -pi/2..pi/2), longitude (radians, 0..2pi) and spheroidal
// height (metres) from X, Y, Z (metres): the foot of the normal through the
// point nearest to it, by Bowring's formula iterated to convergence (two or
// three passes), exact to rounding (far better than 0.1 mm) at any height,
// from the centre of the earth to beyond the geostationary orbit. Within 43 km
// of the centre the nearest of the several normals is searched for; on the
// equator plane there the northern one is taken. A point within one
// milli-arc-second's worth of metres (5e-9 m) of the polar axis is put on the
// pole on the side of Z (Z = 0 counts as north), with height |Z| - b;
// X = Y = 0 gives longitude 0.
void XyzToGeo(PointRecord& point, const PreparedSystem& map);

// X, Y, Z on the map system's datum to WGS-84: the position-vector
// seven-parameter transformation with the map system's toWgs84 (its own
// parameters, whether or not the system has a datum grid).
void ShiftToWgs84(PointRecord& point, const PreparedSystem& map);

// X, Y, Z on WGS-84 to the map system's datum: the transposed rotation, the
// usual small-angle reverse of ShiftToWgs84 (not its exact inverse: the
// round trip leaves terms of second order in the rotations, 0.4 mm for
// rotations of a few arc-seconds). A scale factor of 0 is a division fault.
void ShiftFromWgs84(PointRecord& point, const PreparedSystem& map);

// True when the two prepared systems share a datum: the same spheroid (a, f,
// e^2), the same seven parameters, bit for bit, and the same datum grid (or
// none), as two preparations of one spheroid entry (or of two entries typed
// alike) give.
bool SameDatum(const PreparedSystem& one, const PreparedSystem& other);

// What a point's height is measured from: the spheroid, which a datum change
// moves, or the geoid, which it does not (the height is kept as it is).
enum class HeightMode { Spheroidal, Geoidal };

// The mode of the stored convention (GeoidalHeights, a 16-bit boolean).
inline HeightMode HeightModeOf(Bool16 geoidalHeights) {
  return geoidalHeights != 0 ? HeightMode::Geoidal : HeightMode::Spheroidal;
}

struct GeoidModel;  // conversion/datum_grid.h

// The heights of a conversion: kept (Geoidal, both sides together), or each
// side spheroidal or above a geoid model of its own.
struct HeightRule {
  HeightMode mode = HeightMode::Spheroidal;
  // With Spheroidal only: the side's heights are above this model (H = h - N,
  // h on WGS-84); null: above the side's own spheroid.
  std::shared_ptr<const GeoidModel> fromModel;
  std::shared_ptr<const GeoidModel> toModel;

  HeightRule(HeightMode m = HeightMode::Spheroidal) : mode(m) {}  // NOLINT: a mode is a rule
  bool operator==(const HeightRule&) const = default;
};

// The height above a geoid model (H = h - N, N at the point's WGS-84
// position) of a point at latitude, longitude (radians) and spheroidal
// height (metres) on map's datum, through map's grid when it has one.
// Throws ArithmeticFault, or OutsideGrid where the model or grid does not
// reach.
double HeightAboveModel(double latitude, double longitude, double spheroidalHeight, const PreparedSystem& map,
                        const GeoidModel& model);

// Carries source (latitude, longitude, height in sourceMap) to destination
// (latitude, longitude, height, X, Y, Z in destinationMap) through WGS-84.
// The source point gains its own X, Y, Z; the destination receives every
// other field (label, east, north) of the source unchanged.
//
// A system with a datum grid (PreparedSystem::datumGrid) goes through it:
// the grid shifts latitude and longitude on the system's spheroid to the
// grid's target datum (the height passes unchanged), then the target's
// spheroid and parameters take the point to WGS-84; towards such a system
// the same steps run backwards, the grid's inverse found by iteration.
//
// Heights: kept (HeightMode::Geoidal): the destination keeps the source
// height and its X, Y, Z are made to agree with it. Otherwise the
// destination's height is the spheroidal height on its spheroid, or with a
// toModel H = h - N at the point's WGS-84 position; a source height above a
// fromModel is made spheroidal first (h = H + N, N at the WGS-84 position
// the point then has, found by iteration). X, Y, Z always belong to the
// spheroidal height.
//
// Between systems of the same datum (SameDatum) with spheroidal heights
// nothing is shifted: the destination takes the source's latitude,
// longitude and height exactly, and its X, Y, Z; only a latitude beyond
// -pi/2..pi/2 or a longitude outside 0..2pi is brought into those ranges
// (the same point), as the shift would. Source and destination may be the
// same record.
//
// Throws ArithmeticFault on a fault, and OutsideGrid (conversion/
// datum_grid.h) for a point that a grid or model on the way does not cover;
// either way neither point changes.
void TransformDatum(PointRecord& source, const PreparedSystem& sourceMap, PointRecord& destination,
                    const PreparedSystem& destinationMap, const HeightRule& heights);

}  // namespace zomerak
