// Forward projection (latitude, longitude to easting, northing) of a prepared
// map system, the Transverse Mercator zone system and its closed scale and
// convergence formulas.
//
// Transverse Mercator is Krueger's series in the third flattening to n^6:
// within 5 nm of the exact projection up to 40 degrees from the central
// meridian, 11 um at 60, 5 mm at 70 (on the equator, the worst latitude);
// it is meant for less than 80 degrees from the meridian and means nothing
// from 90 on.
#pragma once

#include <cstdint>
#include <optional>

#include "core/prepared_system.h"
#include "core/records.h"

namespace zomerak {

// Sets point.east and point.north (metres) from point.latitude and
// point.longitude (radians) in a prepared map system; a code of no
// projection leaves them unchanged. Throws ArithmeticFault (the Skew
// Orthomorphic a quarter circle from its initial line, the Gnomic 89.43
// degrees or more from its origin, for instance) and then leaves the point
// unchanged.
void GeoToGrid(PointRecord& point, const PreparedSystem& map);

// Transverse Mercator point scale factor at (phi, lambda), radians, from the
// same series (1e-12 relative within 30 degrees of the meridian). Throws
// ArithmeticFault on a non-finite input.
double TmPointScale(double phi, double lambda, const PreparedSystem& map);
// Transverse Mercator grid convergence at (phi, lambda): the grid bearing of
// true north, radians, in -pi..pi (0.00001" within 30 degrees). Throws
// ArithmeticFault on a non-finite input.
double TmConvergence(double phi, double lambda, const PreparedSystem& map);

// The zone holding a longitude (degrees, any turn) when zones are width
// degrees wide and zone 1 is centred on zone1Longitude (degrees); a boundary
// belongs to the zone to its east. When the width divides 360 the number is
// one of 1..360/width, the way surveyors count them (UTM: 3 W is zone 30,
// 177 W zone 1); otherwise zones count on from zone 1 eastward through
// 0..360 degrees. A whole number, not yet fitted to any integer type; NaN or
// infinite when an input is.
double ZoneNumber(double degrees, double width, double zone1Longitude);

// How a typed zone of a system with automatic zones is shown: its number
// among 1..360/width when the width divides 360 (UTM's zone 90, which older
// files and typed input may hold, is zone 30 of the same meridian), or as it
// is; other systems: as it is.
std::int16_t ShownZone(const PreparedSystem& map, std::int16_t zone);

// For a Transverse Mercator system with automatic zones: the zone of
// longitude lambda (radians; a boundary belongs to the zone to its east),
// with the zone's central meridian put into map.originLongitude (radians in
// a prepared system, packed DDD.MMSS in a stored definition, so that its
// preparation converts it). Other systems: nothing, and the map is
// unchanged. A zone number outside 16 bits is an ArithmeticFault.
std::optional<std::int16_t> ZoneFromLongitude(PreparedSystem& map, double lambda);
std::optional<std::int16_t> ZoneFromLongitude(MapSystem& map, double lambda);
// Sets the central meridian of zone (as ZoneFromLongitude does).
void CentralMeridianFromZone(PreparedSystem& map, std::int16_t zone);
void CentralMeridianFromZone(MapSystem& map, std::int16_t zone);

}  // namespace zomerak
