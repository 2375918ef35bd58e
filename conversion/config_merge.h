// Three-way merge of configurations, for a writer whose file changed on disk
// since it read it: base is what it read, ours what it is about to write,
// theirs what the file holds now.
//
// Entry by entry for the 30 spheroids (each with its datum grid, Grids) and
// the 30 map systems: an entry that only one side changed comes from that
// side; one that both changed in the same way is taken as it is; one that
// both changed differently is a conflict, merged from theirs until the
// caller keeps ours. Entries are
// compared as the bytes they are stored as (so a stored NaN equals itself),
// without a map system's prepared flag, which the program clears on reading.
//
// The settings (FROM and TO indices, precisions, folders, UKOOA header
// table, foot definition) field by field: a field we changed is ours, any
// other is theirs. Where both changed a field, ours win without a conflict:
// they are what the running program shows and uses.
#pragma once

#include <string>
#include <vector>

#include "conversion/store.h"

namespace zomerak {

enum class ConfigEntryKind { Spheroid, MapSystem };

struct MergeConflict {
  ConfigEntryKind kind;
  int index;              // 1..30
  bool keepOurs = false;  // the caller's choice; false keeps the file's entry
};

struct ConfigMerge {
  Store merged;  // every member outside the tables and stored settings is ours
  std::vector<MergeConflict> conflicts;
};

ConfigMerge MergeConfig(const Store& base, const Store& ours, const Store& theirs);

// Puts our version of the conflict's entry into merged.
void KeepOurs(Store& merged, const Store& ours, const MergeConflict& conflict);

// "spheroid 7" or "map system 30".
std::string EntryLabel(ConfigEntryKind kind, int index);

}  // namespace zomerak
