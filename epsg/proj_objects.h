// What the EPSG reader takes from PROJ's objects: owning handles, the axes of
// a coordinate reference system and the parameters of an operation.
#pragma once

#include <proj.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zomerak::epsg {

// PROJ objects released when their holder goes.
struct PjDeleter {
  void operator()(PJ* p) const { proj_destroy(p); }
};
using PjPtr = std::unique_ptr<PJ, PjDeleter>;
struct ListDeleter {
  void operator()(PJ_OBJ_LIST* l) const { proj_list_destroy(l); }
};
using ListPtr = std::unique_ptr<PJ_OBJ_LIST, ListDeleter>;

// The whole number a PROJ text holds ("9807"); 0 for null or anything else.
int ToInt(const char* s);
// The text, or empty for null.
std::string Str(const char* s);
// ASCII letters in lower case, the rest as it is.
std::string Lower(std::string_view s);

struct Axes {
  bool ok = false;
  bool firstIsNorth = false;  // axis order north, east (otherwise east, north)
  double unit = 1;            // SI units (metres or radians) per axis unit
  std::string why;            // when not ok: why the axes cannot be taken
};

// The first two axes of a coordinate reference system: east and north in
// either order, one unit for both. A polar system's axes both point north
// (south pole) or both south (north pole) along meridians; they are taken as
// easting then northing unless the first is abbreviated "N", and the check
// against PROJ shows whether their meridians are the usual ones.
Axes ReadAxes(PJ_CONTEXT* ctx, const PJ* crs);

// An operation's parameters by EPSG code, in SI units (radians, metres, unity).
using Parameters = std::map<int, double>;
Parameters ReadParameters(PJ_CONTEXT* ctx, const PJ* op);

}  // namespace zomerak::epsg
