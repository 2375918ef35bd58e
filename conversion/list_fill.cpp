/*
 * Replaces a list control's items with the names of one table, emptying the list first so a
 * repeated call adds no duplicates; the map-system and spheroid lists share one template and
 * differ only in the table passed.
 */
#include "conversion/list_fill.h"

#include "conversion/settings.h"

namespace zomerak {

namespace {

void Empty(ListControl& list) {
  while (list.Count() > 0) list.RemoveFirst();
}

template <typename Table>
void FillNames(const Table& table, ListControl& list) {
  Empty(list);
  for (const auto& entry : table) {
    list.AddItem(std::string_view(entry.name.data(), entry.name.size()));
  }
}

}  // namespace

void FillUnitList(ListControl& list) {
  Empty(list);
  for (std::string_view name : kUnitNames) list.AddItem(name);
}

void FillMapSystemList(const Store& store, ListControl& list) { FillNames(store.MapSystems, list); }

void FillSpheroidList(const Store& store, ListControl& list) { FillNames(store.Spheroids, list); }

}  // namespace zomerak
