/*
 * Value-initialises each record, then blank-fills its texts, because TrimmedText strips blanks but
 * not zero bytes.
 */
#include "core/records.h"

namespace zomerak {

Spheroid BlankSpheroid() {
  Spheroid s{};
  SetText(s.name, "");
  return s;
}

MapSystem BlankMapSystem() {
  MapSystem m{};
  SetText(m.name, "");
  SetText(m.icon, "");
  return m;
}

PointRecord BlankPoint() {
  PointRecord p{};
  SetText(p.label, "");
  return p;
}

}  // namespace zomerak
