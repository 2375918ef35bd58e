#include "conversion/settings.h"

#include <string>

namespace zomerak {

namespace {

bool InRange(std::int16_t value, std::int16_t low, std::int16_t high) {
  return value >= low && value <= high;
}

// "0." or "0.0000" followed by count zeros; the prefix alone when count <= 0.
std::string ZerosAfter(std::string_view prefix, std::int16_t count) {
  std::string pattern(prefix);
  if (count > 0) pattern.append(static_cast<std::size_t>(count), '0');
  return pattern;
}

}  // namespace

void SetPrecisionFormats(Store& store) {
  store.LengthFormat = store.LengthDecimals > 0 ? ZerosAfter("0.", store.LengthDecimals) : "0";
  // Two decimals of minutes and two of whole seconds, then the fractions.
  store.AngleFormat = ZerosAfter("0.0000", store.SecondsDecimals);
}

void SetFootUnit(Store& store) {
  if (!InRange(store.FootDefinition, 0, kFootDefinitionCount - 1)) store.FootDefinition = 0;
  store.FootLength = kFootDefinitions[static_cast<std::size_t>(store.FootDefinition)].footLength;
  store.YardLength = store.FootLength * kFeetPerYard;
  store.ChainLength = store.FootLength * kFeetPerChain;
}

double UnitFactor(const Store& store, std::int16_t unitCode) {
  switch (unitCode) {
    case kUnitFeet:
      return store.FootLength;
    case kUnitYards:
      return store.YardLength;
    case kUnitChains:
      return store.ChainLength;
    default:
      return 1.0;
  }
}

void RepairSettings(Store& store) {
  if (!InRange(store.FromSystemIndex, 1, kTableSize)) store.FromSystemIndex = kDefaultSystemIndex;
  if (!InRange(store.ToSystemIndex, 1, kTableSize)) store.ToSystemIndex = kDefaultSystemIndex;
  if (!InRange(store.LengthDecimals, 0, kMaxDecimals))
    store.LengthDecimals = kDefaultLengthDecimals;
  if (!InRange(store.SecondsDecimals, 0, kMaxDecimals)) {
    store.SecondsDecimals = kDefaultSecondsDecimals;
  }
  // Table entries are never prepared: a flag set in a damaged file is
  // cleared, as the file holds only stored definitions.
  for (MapSystem& m : store.MapSystems) m.prepared = kFalse16;
}

void PrepareLoadedSettings(Store& store) {
  SetFootUnit(store);
  RepairSettings(store);
  SetPrecisionFormats(store);
  store.InputFolder.clear();
  store.OutputFolder.clear();
}

}  // namespace zomerak
