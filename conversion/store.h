// The shared store: the spheroid and map-system tables, the settings and the
// working records that every part of the program shares. One object, made at
// start-up and passed by reference to whatever needs it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/field_mask.h"
#include "conversion/grid_companion.h"
#include "core/prepared_system.h"
#include "core/records.h"

namespace zomerak {

class GridCache;  // conversion/grid_search.h

inline constexpr int kUkooaHeaderEntries = 40;
inline constexpr int kUkooaHeaderWidth = 34;

struct Store {
  // Tables, entries 1..30 at [0..29].
  SpheroidTable Spheroids{};
  MapSystemTable MapSystems{};
  // Each spheroid entry's datum grid, kept in the configuration's companion
  // (conversion/grid_companion.h); nothing: its seven parameters alone.
  SpheroidGrids Grids{};

  // Fixed at start-up.
  std::string AppFolder;             // the program's folder, no trailing separator
  // The configuration file in use when it is not AppFolder's ZOMERAK.CFG:
  // an installed program's copy of the user's own (conversion/config_location.h),
  // made with its folder by the first write. Empty: AppFolder's.
  std::string ConfigFile;
  std::string FileExtension = ".TXT";
  std::string CrLf = "\r\n";

  // Persisted settings (repaired at start-up).
  std::int16_t LengthDecimals = 3;   // 0..8
  std::int16_t SecondsDecimals = 5;  // 0..8
  std::int16_t FootDefinition = 0;   // 0..4
  std::int16_t FromSystemIndex = 1;  // 1..30
  std::int16_t ToSystemIndex = 1;    // 1..30
  std::string InputFolder;
  std::string OutputFolder;
  std::array<FixedText<kUkooaHeaderWidth>, kUkooaHeaderEntries> UkooaHeaderTable{};
  // The configuration file's bytes as they were read: what a write compares
  // the file with to keep another writer's changes. Empty when none was read.
  std::vector<std::uint8_t> ConfigRead;
  // The grid companion's text as it was read with it (empty when there was
  // none): what a write compares the companion with, in the same way.
  std::string GridsRead;
  // The companion was there but could not be read: a write leaves it as
  // it is rather than replace or remove grids it never saw.
  bool GridsUnreadable = false;

  // Derived from the settings.
  std::string LengthFormat = "0.000";
  std::string AngleFormat = "0.000000000";
  double FootLength = 0.3048;
  double YardLength = 0.3048 * 3;
  double ChainLength = 0.3048 * 66;

  // Per conversion.
  double MetresPerUnit = 1;
  double UnitsPerMetre = 1;
  Bool16 GeoidalHeights = kFalse16;
  // The geoid model the FROM and the TO heights are measured from
  // ("egm96_15"); empty: spheroidal heights. Never with GeoidalHeights.
  std::string FromHeightModel;
  std::string ToHeightModel;
  Bool16 WestLongitudes = kFalse16;
  Bool16 CancelFlag = kFalse16;
  Bool16 FormReady = kFalse16;
  Bool16 StopRequested = kFalse16;
  // Never stored: the command line's choice to show angles, and read and write
  // text data files' angle fields, as decimal degrees instead of packed DDD.MMSS.
  Bool16 DecimalDegrees = kFalse16;
  // Never stored: the command line's --to-zone. When set, a data-file run
  // keeps every TO point in this zone of a zoned Transverse Mercator
  // ToSystem, whose central meridian the caller has put on that zone.
  std::optional<std::int16_t> FixedToZone;
  std::int16_t MapSystemEditIndex = 1;

  // Data-file conversion.
  // 0 until a conversion chooses them: the File Format Interchange dialog
  // then proposes the first type of each list.
  std::int16_t InputFileType = 0;
  std::int16_t OutputFileType = 0;
  std::string InputFileName;
  std::string OutputFileName;
  std::uint16_t InputFieldMask = kDefaultFieldMask;
  std::uint16_t OutputFieldMask = kDefaultFieldMask;

  // The grid files the conversions read, each once; made
  // on first use (GridFilesOf, conversion/run_grids.h) and shared by copies
  // of the store.
  mutable std::shared_ptr<GridCache> GridFiles;

  // Working records.
  PreparedSystem FromSystem{};
  PreparedSystem ToSystem{};
  PointRecord FromPoint{};
  PointRecord ToPoint{};

  // Working copies the definition editors change and hand back on Ok.
  SpheroidTable SpheroidEditCopy{};
  MapSystemTable MapSystemEditCopy{};
};

}  // namespace zomerak
