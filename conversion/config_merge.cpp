/*
 * Merges two changed configurations against their common base. MergeConfig encodes the three
 * stores to file bytes to find out which table entries differ, but copies the chosen entries from
 * the stores themselves. The result starts as ours and takes over their changes; conflicting
 * entries hold theirs until the caller applies KeepOurs to those it wants back.
 */
#include "conversion/config_merge.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "conversion/config_file.h"

namespace zomerak {

namespace {

using Bytes = std::vector<std::uint8_t>;

// index counts from 1 and is not range-checked. Spheroid 7 starts at 4 + 6 * 108 = 652, and
// spheroid 30 ends at 3244, where the map systems begin. The span points into file, which must
// outlive it.
std::span<const std::uint8_t> Record(const Bytes& file, ConfigEntryKind kind, int index) {
  const auto i = static_cast<std::size_t>(index - 1);
  return kind == ConfigEntryKind::Spheroid
             ? std::span(file).subspan(kCfgSpheroidsAt + i * kCfgSpheroidSize, kCfgSpheroidSize)
             : std::span(file).subspan(kCfgMapSystemsAt + i * kCfgMapSystemSize, kCfgMapSystemSize);
}

// Whether the entry is the same in the two files, and for a spheroid entry
// its grid in the two stores too.
bool SameEntry(const Bytes& a, const Bytes& b, const Store& sa, const Store& sb, ConfigEntryKind kind,
               int index) {
  const auto x = Record(a, kind, index), y = Record(b, kind, index);
  if (kind == ConfigEntryKind::Spheroid) {
    const auto i = static_cast<std::size_t>(index - 1);
    // Grids are not part of the encoded bytes, so they are compared in the stores; a changed grid
    // alone marks the spheroid as changed.
    return std::equal(x.begin(), x.end(), y.begin()) && sa.Grids[i] == sb.Grids[i];
  }
  // Everything but the two bytes of the prepared flag.
  return std::equal(x.begin(), x.begin() + kCfgMapPreparedAt, y.begin()) &&
         std::equal(x.begin() + kCfgMapPreparedAt + 2, x.end(), y.begin() + kCfgMapPreparedAt + 2);
}

template <typename T>
void MergeField(T& merged, const T& base, const T& ours, const T& theirs) {
  // With base 2, ours 2 and theirs 3 the result is 3; with ours 4 it is 4, whatever theirs holds.
  merged = ours != base ? ours : theirs;
}

}  // namespace

std::string EntryLabel(ConfigEntryKind kind, int index) {
  return (kind == ConfigEntryKind::Spheroid ? "spheroid " : "map system ") + std::to_string(index);
}

ConfigMerge MergeConfig(const Store& base, const Store& ours, const Store& theirs) {
  const Bytes b = EncodeConfig(base), o = EncodeConfig(ours), t = EncodeConfig(theirs);
  ConfigMerge result{ours, {}};
  Store& m = result.merged;
  for (const ConfigEntryKind kind : {ConfigEntryKind::Spheroid, ConfigEntryKind::MapSystem}) {
    for (int index = 1; index <= kTableSize; ++index) {
      const bool oursChanged = !SameEntry(o, b, ours, base, kind, index);
      const bool theirsChanged = !SameEntry(t, b, theirs, base, kind, index);
      // Past this line their entry differs from both base and ours. If ours still equals base,
      // theirs is taken silently; otherwise the entry is also recorded as a conflict.
      if (!theirsChanged || SameEntry(o, t, ours, theirs, kind, index)) continue;  // ours as they are
      if (oursChanged) result.conflicts.push_back({kind, index});
      const auto i = static_cast<std::size_t>(index - 1);
      if (kind == ConfigEntryKind::Spheroid) {
        m.Spheroids[i] = theirs.Spheroids[i];
        // The grid moves with its spheroid, since the two were compared as one entry.
        m.Grids[i] = theirs.Grids[i];
      } else {
        m.MapSystems[i] = theirs.MapSystems[i];
      }
    }
  }
  MergeField(m.FromSystemIndex, base.FromSystemIndex, ours.FromSystemIndex, theirs.FromSystemIndex);
  MergeField(m.ToSystemIndex, base.ToSystemIndex, ours.ToSystemIndex, theirs.ToSystemIndex);
  MergeField(m.LengthDecimals, base.LengthDecimals, ours.LengthDecimals, theirs.LengthDecimals);
  MergeField(m.SecondsDecimals, base.SecondsDecimals, ours.SecondsDecimals, theirs.SecondsDecimals);
  MergeField(m.FootDefinition, base.FootDefinition, ours.FootDefinition, theirs.FootDefinition);
  MergeField(m.InputFolder, base.InputFolder, ours.InputFolder, theirs.InputFolder);
  MergeField(m.OutputFolder, base.OutputFolder, ours.OutputFolder, theirs.OutputFolder);
  // Merged row by row, so changes the two sides made to different rows both survive.
  for (std::size_t i = 0; i < m.UkooaHeaderTable.size(); ++i) {
    MergeField(m.UkooaHeaderTable[i], base.UkooaHeaderTable[i], ours.UkooaHeaderTable[i],
               theirs.UkooaHeaderTable[i]);
  }
  return result;
}

// Undoes the copy from theirs for one entry. It does not look at conflict.keepOurs, so the caller
// must call it just for the conflicts decided that way.
void KeepOurs(Store& merged, const Store& ours, const MergeConflict& conflict) {
  const auto i = static_cast<std::size_t>(conflict.index - 1);
  if (conflict.kind == ConfigEntryKind::Spheroid) {
    merged.Spheroids[i] = ours.Spheroids[i];
    merged.Grids[i] = ours.Grids[i];
  } else {
    merged.MapSystems[i] = ours.MapSystems[i];
  }
}

}  // namespace zomerak
