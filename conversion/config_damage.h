// Numbers of the tables that a damaged configuration file holds as NaN or
// infinity: which entry and field, in words, and the desktop program's
// mending of them at start-up. Only the fields a conversion reads count (a
// map system's derived fields are recomputed from the others before use).
#pragma once

#include <string>
#include <vector>

#include "conversion/config_merge.h"
#include "conversion/store.h"

namespace zomerak {

struct DamagedField {
  ConfigEntryKind kind;
  int index;          // 1..30
  const char* field;  // as list's heading names it: "origin latitude"
  double value;       // NaN or an infinity
};

// Every damaged field of the tables, spheroids first, in table and field
// order.
std::vector<DamagedField> DamagedFields(const Store& store);

// The damaged fields of one entry; none for an index outside 1..30.
std::vector<DamagedField> DamagedFieldsOf(const Store& store, ConfigEntryKind kind, int index);

// The damaged fields map system index needs: its own and those of the
// spheroid it names (when that is 1..30).
std::vector<DamagedField> DamagedFieldsFor(const Store& store, int mapSystemIndex);

// "map system 5 "Name": origin latitude is not a number (NaN)", "... is
// infinite (+inf)"; the name as stored (ISO 8859-1, blanks trimmed).
std::string DamageText(const DamagedField& damage, const Store& store);

// Start-up of the desktop program: sets every damaged field to 0, so that no
// window shows or computes with it, and returns the notice naming each one
// and what to do; empty when there was none.
std::string MendDamagedFields(Store& store);

}  // namespace zomerak
