// EPSG projection methods as our projections: which methods we take (the
// projection table says which projection takes each method code), and each
// method's parameters turned into the fields of our map system.
#pragma once

#include <string>
#include <string_view>

#include "core/records.h"
#include "epsg/proj_objects.h"

namespace zomerak::epsg {

// Thrown by MapMethod when the method's parameter EPSG:code is missing.
struct MissingParameter {
  int code;
};

// What a method's parameters are read with besides themselves.
struct MethodSetting {
  double primeMeridian;      // radians east of Greenwich, of the base system
  double semiMajorAxis;      // metres
  double inverseFlattening;  // 1/f, > 0
};

// How a method was mapped.
struct MappedMethod {
  std::string refusal;  // empty when map holds the system
  double limit;         // metres, the largest difference from PROJ accepted
};

// True when the projection table takes EPSG method code and we can read its
// parameters; by the method's EPSG name for the search list, which gives
// names only.
bool SupportedMethod(int method);
bool SupportedMethodName(std::string_view name);

// The EPSG name of a method we take ("Albers Equal Area"); null for others.
const char* SupportedMethodNameOf(int method);

// Sets map.projection (from the projection table) and the fields the method's
// parameters p (SI units, by EPSG parameter code) give: angles packed
// DDD.MMSS, longitudes on Greenwich in -180..180 degrees, lengths metres.
// Other fields are left as they are. Throws MissingParameter for a parameter
// the method needs and p lacks, and whatever the core's preparation throws
// where a method needs our projection to place its false origin.
MappedMethod MapMethod(int method, const Parameters& p, const MethodSetting& setting, MapSystem& map);

}  // namespace zomerak::epsg
