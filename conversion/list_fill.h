// Filling the program's list controls (unit lists, map-system and spheroid
// lists) with their entries. The desktop program implements ListControl
// over its list widgets; the routines themselves need no toolkit.
#pragma once

#include <string_view>

#include "conversion/store.h"

namespace zomerak {

// A list of text items shown to the user, positions 0..Count()-1. Texts are
// single-byte ISO 8859-1, as the tables hold them.
class ListControl {
 public:
  virtual ~ListControl() = default;
  virtual int Count() const = 0;
  // Removes the item at position 0; the others move up one place.
  virtual void RemoveFirst() = 0;
  // Appends text as the last item.
  virtual void AddItem(std::string_view text) = 0;
};

// Empties list (removing the first item while any is left), then adds
// "Metres", "Feet", "Yards", "Chains": position p is unit code p.
void FillUnitList(ListControl& list);

// Empties list, then adds the names of map-system entries 1..30 in order,
// 36 characters each, trailing blanks included: position p is entry p + 1.
void FillMapSystemList(const Store& store, ListControl& list);

// As FillMapSystemList, for the 30 names of the spheroid table.
void FillSpheroidList(const Store& store, ListControl& list);

}  // namespace zomerak
