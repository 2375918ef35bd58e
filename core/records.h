// The three records that carry all geodetic data: a spheroid with its datum
// shift to WGS-84, a map-system definition with the constants preparation
// derives from it, and one point in all its coordinate forms.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

// Projection codes; the captions are those of the map-system editor.
enum ProjectionType : std::int16_t {
  kTransverseMercator = 1,
  kMercator = 2,
  kLambertConic1 = 3,
  kLambertConic2 = 4,
  kStereographic = 5,
  kGnomic = 6,
  kSkewOrthomorphic = 7,
  kCassiniSoldner = 8,
  kNewZealandMapGrid = 9,
};

// One spheroid and its datum's seven-parameter (position-vector) shift to
// WGS-84: toWgs84 = dX, dY, dZ (metres), rX, rY, rZ (arc-seconds), scale (ppm).
struct Spheroid {
  FixedText<36> name;
  double semiMajorAxis;      // metres
  double inverseFlattening;  // 1/f
  std::array<double, 7> toWgs84;
};

// One map system. Stored fields are the user's definition (angles as packed
// DDD.MMSS); SetupMapSystem turns a working copy into radians and fills the
// derived fields. Field order is the configuration file's.
struct MapSystem {
  FixedText<36> name;
  FixedText<6> icon;
  std::int16_t projection;     // ProjectionType 1..9
  std::int16_t spheroidIndex;  // 1..30
  Bool16 autoZone;             // Transverse Mercator: -1 automatic zones, 0 fixed
  Bool16 prepared;             // -1 once SetupMapSystem has run
  double scaleFactor;          // k0; after preparation 4: the scale on the
                               // false origin's parallel; 9: 1
  double falseEasting;         // metres
  double falseNorthing;        // metres
  double originLatitude;       // packed DDD.MMSS, radians when prepared
  double originLongitude;      // packed DDD.MMSS, radians 0..2pi when prepared;
                               // after preparation 7: the natural origin's
  double lambertLatitude1;     // packed DDD.MMSS, radians when prepared; after
                               // preparation 5, 6: chi0; 7: the given origin
                               // latitude; 9: q0, isometric latitude of the origin
  double lambertLatitude2;     // packed DDD.MMSS, radians when prepared; after
                               // preparation 7: the given origin longitude
  double meanRadius;           // metres, sqrt(nu rho) at the origin latitude
  double rotation;             // packed DDD.MMSS, radians when prepared; after
                               // preparation 3, 4: rho0, metres
  double zoneWidth;            // decimal degrees
  double zone0Longitude;       // decimal degrees, central meridian of zone 1
  double coneRadius;           // 3, 4: F, metres
  double coneExponent;         // 3, 4: cone constant n; 5, 6, 7, 9: Gauss exponent B
  double coneOffset;           // 3, 4: q1; 5, 6, 7, 9: Gauss constant c
  double sinRotation;
  double cosRotation;
  double semiMajorAxis;        // metres
  double flattening;
  std::array<double, 7> toWgs84;  // metres, radians, scale factor 1 + ppm*1e-6
  double eccentricity;
  double eccentricitySquared;
  double meridianA0;
  double meridianA2;
  double meridianA4;
  double meridianA6;
  double meridianA8;
  double meridianOrigin;       // metres, meridian arc to the origin latitude
                               // (7: to the natural origin's latitude)

  // Derived constants of a working copy only: preparation sets them, the
  // configuration file neither reads nor writes them, and in a table entry
  // they carry no meaning. Each names the projection codes that use it.
  double tmRectifyingRadius;      // 1: A, metres, radius of the rectifying sphere
  std::array<double, 6> tmAlpha;  // 1: Krueger's alpha_1..6 (conformal to rectifying)
  std::array<double, 6> tmBeta;   // 1: Krueger's beta_1..6 (rectifying to conformal)
  std::array<double, 6> tmAlphaPolynomial;  // 1: both series as polynomials in
  std::array<double, 6> tmBetaPolynomial;   //    cos 2 zeta (core/trig_series.h)
  std::array<double, 8> latitudeSeries;     // all: phi - chi = sin 2chi P(cos 2chi),
                                            // chi the conformal latitude
  std::array<double, 4> footpointSeries;    // 8: phi1 - mu = sum c_j sin 2j mu,
                                            // the latitude of a meridian arc
  double sinOriginChi;            // 5, 6: sin chi0 of the origin on the conformal
  double cosOriginChi;            //       sphere; exactly +-1 and 0 for a polar origin
  double sinInitialLine;          // 7: sine and cosine of the initial line's azimuth
  double cosInitialLine;          //    where it crosses the sphere's equator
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
