// The three records that carry all geodetic data: a spheroid with its datum
// shift to WGS-84, a map-system definition as stored, and one point in all its coordinate forms.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/projections.h"

namespace zomerak {

// A fixed-width text, blank-padded on the right (no terminator).
template <std::size_t N>
using FixedText = std::array<char, N>;

// Sets a fixed-width text from s: cut to N characters or blank-padded.
template <std::size_t N>
void SetText(FixedText<N>& field, std::string_view s) {
  for (std::size_t i = 0; i < N; ++i) field[i] = i < s.size() ? s[i] : ' ';
}

// The whole fixed-width text, trailing blanks included.
template <std::size_t N>
std::string TextOf(const FixedText<N>& field) {
  return std::string(field.data(), N);
}

// The text without its trailing blanks.
template <std::size_t N>
std::string TrimmedText(const FixedText<N>& field) {
  std::size_t n = N;
  while (n > 0 && field[n - 1] == ' ') --n;
  return std::string(field.data(), n);
}

// A 16-bit boolean as the records and the configuration file hold it.
using Bool16 = std::int16_t;
inline constexpr Bool16 kTrue16 = -1;
inline constexpr Bool16 kFalse16 = 0;

// One spheroid and its datum's seven-parameter (position-vector) shift to
// WGS-84: toWgs84 = dX, dY, dZ (metres), rX, rY, rZ (arc-seconds), scale (ppm).
struct Spheroid {
  FixedText<36> name;
  double semiMajorAxis;      // metres
  double inverseFlattening;  // 1/f
  std::array<double, 7> toWgs84;
};

// One map system as the configuration file holds it, field by field in its
// order. The stored fields are the user's definition (angles as packed
// DDD.MMSS); the derived fields are loaded and written back unchanged and
// mean nothing here: PrepareMapSystem (core/map_system_setup.h) derives a
// PreparedSystem for computation instead.
struct MapSystem {
  FixedText<36> name;
  FixedText<6> icon;
  std::int16_t projection;     // projection code (core/projections.h)
  std::int16_t spheroidIndex;  // 1..30
  Bool16 autoZone;             // Transverse Mercator: -1 automatic zones, 0 fixed
  Bool16 prepared;             // derived
  double scaleFactor;          // k0
  double falseEasting;         // metres
  double falseNorthing;        // metres
  double originLatitude;       // packed DDD.MMSS
  double originLongitude;      // packed DDD.MMSS
  double lambertLatitude1;     // packed DDD.MMSS, first standard parallel
  double lambertLatitude2;     // packed DDD.MMSS, second standard parallel
  double meanRadius;           // derived
  double rotation;             // packed DDD.MMSS, azimuth of the initial line
  double zoneWidth;            // decimal degrees
  double zone0Longitude;       // decimal degrees, central meridian of zone 1
  double coneRadius;           // derived
  double coneExponent;         // derived
  double coneOffset;           // derived
  double sinRotation;          // derived
  double cosRotation;          // derived
  double semiMajorAxis;        // derived
  double flattening;           // derived
  std::array<double, 7> toWgs84;  // derived
  double eccentricity;         // derived
  double eccentricitySquared;  // derived
  double meridianA0;           // derived
  double meridianA2;           // derived
  double meridianA4;           // derived
  double meridianA6;           // derived
  double meridianA8;           // derived
  double meridianOrigin;       // derived
};

// One point: grid (metres), geographic (radians, longitude 0..2pi), geocentric.
struct PointRecord {
  FixedText<20> label;
  double east;
  double north;
  double height;
  double latitude;
  double longitude;
  double x;
  double y;
  double z;
};

inline constexpr int kTableSize = 30;
// Tables indexed 1..30 by their users: entry i lives at [i - 1].
using SpheroidTable = std::array<Spheroid, kTableSize>;
using MapSystemTable = std::array<MapSystem, kTableSize>;

// A record with every number 0 and every text blank.
Spheroid BlankSpheroid();
MapSystem BlankMapSystem();
PointRecord BlankPoint();

}  // namespace zomerak
