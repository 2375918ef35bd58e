// Small builders for spheroid tables and map systems used across the tests.
#pragma once

#include <array>
#include <initializer_list>

#include "core/angles.h"
#include "core/map_system_setup.h"
#include "core/records.h"
#include "support/recording_messages.h"

namespace zomerak::testing {

// Degrees, and packed DDD.MMSS angles, to radians.
inline double Deg(double degrees) { return degrees * RadPerDeg; }
inline double Packed(double packed) { return DmsToDeg(packed) * RadPerDeg; }

// A named spheroid with its shift to WGS-84 (metres, seconds, ppm).
inline Spheroid MakeSpheroid(const char* name, double a, double invF, std::array<double, 7> shift) {
  Spheroid s = BlankSpheroid();
  SetText(s.name, name);
  s.semiMajorAxis = a;
  s.inverseFlattening = invF;
  s.toWgs84 = shift;
  return s;
}

// A table whose entry 1 is the spheroid (a, 1/f) and the rest copies of it.
inline SpheroidTable TableWith(double a, double invF) {
  SpheroidTable t{};
  for (Spheroid& s : t) {
    s = BlankSpheroid();
    SetText(s.name, "Test spheroid");
    s.semiMajorAxis = a;
    s.inverseFlattening = invF;
  }
  return t;
}

inline SpheroidTable Grs80Table() { return TableWith(6378137, 298.257222101); }

// A stored (unprepared) map system on spheroid 1; angles packed DDD.MMSS.
struct Definition {
  std::int16_t projection;
  double scaleFactor = 1;
  double falseEasting = 0;
  double falseNorthing = 0;
  double originLatitude = 0;
  double originLongitude = 0;
  double lambertLatitude1 = 0;
  double lambertLatitude2 = 0;
  double rotation = 0;
  Bool16 autoZone = kFalse16;
  double zoneWidth = 6;
  double zone0Longitude = -177;
};

inline MapSystem Stored(const Definition& d) {
  MapSystem m = BlankMapSystem();
  SetText(m.name, "Test system");
  m.projection = d.projection;
  m.spheroidIndex = 1;
  m.autoZone = d.autoZone;
  m.scaleFactor = d.scaleFactor;
  m.falseEasting = d.falseEasting;
  m.falseNorthing = d.falseNorthing;
  m.originLatitude = d.originLatitude;
  m.originLongitude = d.originLongitude;
  m.lambertLatitude1 = d.lambertLatitude1;
  m.lambertLatitude2 = d.lambertLatitude2;
  m.rotation = d.rotation;
  m.zoneWidth = d.zoneWidth;
  m.zone0Longitude = d.zone0Longitude;
  return m;
}

inline PreparedSystem Prepared(const Definition& d, const SpheroidTable& table = Grs80Table()) {
  RecordingMessages messages;
  return PrepareMapSystem(Stored(d), table, messages);
}

}  // namespace zomerak::testing
