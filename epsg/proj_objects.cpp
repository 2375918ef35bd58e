/*
 * Turns what PROJ's C interface returns into owned strings, numbers and maps. ReadAxes sets ok
 * last, after its tests on directions and units have passed; an early return leaves it false with
 * the reason in why. ReadParameters keys its values by the code ToInt reads.
 */
#include "epsg/proj_objects.h"

#include <cctype>
#include <charconv>

namespace zomerak::epsg {

int ToInt(const char* s) {
  if (s == nullptr) return 0;
  int v = 0;
  const char* end = s + std::char_traits<char>::length(s);
  const auto r = std::from_chars(s, end, v);
  // Text left over after the number, as in "98a", or a value beyond int gives 0.
  return r.ec == std::errc() && r.ptr == end ? v : 0;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Str(const char* s) { return s ? std::string(s) : std::string(); }

Axes ReadAxes(PJ_CONTEXT* ctx, const PJ* crs) {
  Axes axes;
  PjPtr cs(proj_crs_get_coordinate_system(ctx, crs));
  if (!cs || proj_cs_get_axis_count(ctx, cs.get()) < 2) {
    axes.why = "its coordinate system cannot be read";
    return axes;
  }
  std::string dir[2];
  std::string abbrev[2];
  double unit[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const char* d = nullptr;
    const char* ab = nullptr;
    // A direction left null becomes empty text, which the tests below refuse.
    proj_cs_get_axis_info(ctx, cs.get(), i, nullptr, &ab, &d, &unit[i], nullptr, nullptr, nullptr);
    dir[i] = Lower(Str(d));
    abbrev[i] = Str(ab);
  }
  if (dir[0] == "east" && dir[1] == "north") {
    axes.firstIsNorth = false;
  } else if (dir[0] == "north" && dir[1] == "east") {
    axes.firstIsNorth = true;
  } else if (dir[0] == dir[1] && (dir[0] == "north" || dir[0] == "south")) {
    axes.firstIsNorth = abbrev[0] == "N";
  } else {
    axes.why = "axes pointing " + dir[0] + " and " + dir[1] + " are not supported";
    return axes;
  }
  // Written as !(x > 0) so that a NaN unit is refused along with zero.
  if (unit[0] != unit[1] || !(unit[0] > 0)) {
    axes.why = "axes in different units are not supported";
    return axes;
  }
  axes.unit = unit[0];
  axes.ok = true;
  return axes;
}

Parameters ReadParameters(PJ_CONTEXT* ctx, const PJ* op) {
  Parameters out;
  const int n = proj_coordoperation_get_param_count(ctx, op);
  for (int i = 0; i < n; ++i) {
    const char* code = nullptr;
    double value = 0;
    double factor = 1;
    if (proj_coordoperation_get_param(ctx, op, i, nullptr, nullptr, &code, &value, nullptr, &factor,
                                      nullptr, nullptr, nullptr, nullptr)) {
      // An angle of 3 with factor 0.0174533 is stored as 0.0523599 radians. Codes that are not
      // whole numbers share key 0, where the last one wins.
      out[ToInt(code)] = value * (factor > 0 ? factor : 1);
    }
  }
  return out;
}

}  // namespace zomerak::epsg
