// The configuration file ZOMERAK.CFG in the program's folder: the one store
// of the spheroid and map-system tables and the persisted settings. Read once
// at start-up, written once when the main window closes. Its grid companion
// (conversion/grid_companion.h) beside it is read and written with it.
//
// Layout, 14094 bytes, little-endian whatever the host, no gaps:
//   0      int32   910918 (bytes 46 E6 0D 00)
//   4      30 spheroid records of 108 bytes (name text 36, then 9 doubles)
//   3244   30 map-system records of 314 bytes (the MapSystem fields in order)
//   12664  int16 FromSystemIndex, ToSystemIndex, LengthDecimals, SecondsDecimals
//   12672  text 30 InputFolder, text 30 OutputFolder
//   12732  40 x text 34 UkooaHeaderTable
//   14092  int16 FootDefinition (absent from older files, which end at 14092)
// Texts are single-byte (ISO 8859-1) and blank-padded; the bytes reach the
// store's texts unchanged, without conversion.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "conversion/config_lock.h"
#include "conversion/config_merge.h"
#include "conversion/store.h"
#include "core/message_service.h"

namespace zomerak {

inline constexpr std::int32_t kCfgMagic = 910918;
inline constexpr std::size_t kCfgSize = 14094;
inline constexpr std::size_t kCfgSizeWithoutFoot = 14092;
inline constexpr std::size_t kCfgFolderWidth = 30;
inline constexpr const char* kCfgFileName = "ZOMERAK.CFG";
// Where the records lie in the file, and a map system's prepared flag in its
// record.
inline constexpr std::size_t kCfgSpheroidsAt = 4;
inline constexpr std::size_t kCfgSpheroidSize = 108;
inline constexpr std::size_t kCfgMapSystemsAt = 3244;
inline constexpr std::size_t kCfgMapSystemSize = 314;
inline constexpr std::size_t kCfgMapPreparedAt = 48;

// The messages of a configuration file that cannot be read (title
// kErrorTitle).
inline constexpr const char* kCfgNotFound = "Zomerak configuration file\rZOMERAK.CFG not found.";
inline constexpr const char* kCfgCorrupted = "Zomerak configuration file\rZOMERAK.CFG corrupted";

// The whole file for the store's tables and persisted settings: always
// kCfgSize bytes. InputFolder and OutputFolder are cut or blank-padded to 30
// characters in the file; the store is not changed.
std::vector<std::uint8_t> EncodeConfig(const Store& store);

enum class CfgDecode { Ok, Corrupted };

// Reads the tables and persisted settings from the bytes of a file. Corrupted
// (and the store untouched) when the magic is wrong or the bytes end before
// the UKOOA header table is complete, or end in the middle of the foot field.
// Without the foot field FootDefinition is 0; bytes after it are ignored. The
// folders lose leading and trailing blanks. Nothing is range-checked
// (RepairSettings and SetFootUnit do that).
CfgDecode DecodeConfig(std::span<const std::uint8_t> bytes, Store& store);

// AppFolder, the platform's path separator and "ZOMERAK.CFG"; or the
// store's ConfigFile when it is set (an installed program's user copy, whose
// folder SaveConfig makes when it is missing).
std::string ConfigPath(const Store& store);

// What LoadConfig found at a path.
enum class CfgLoadStatus {
  Ok,          // the store holds the file's tables and settings
  NotAFile,    // nothing at the path, or a folder or other non-regular file
  Unreadable,  // a file that could not be opened or read
  Corrupted,   // a file whose bytes are no configuration (DecodeConfig)
};
struct CfgLoad {
  CfgLoadStatus status;
  int error;  // errno of the failed call for NotAFile and Unreadable (EISDIR
              // for a folder, 0 for another non-regular file); 0 otherwise
  // With Ok: what was wrong with the grid companion (LoadGridCompanion),
  // for the caller to show.
  std::vector<std::string> gridWarnings{};
};

// The grid companion of the configuration at configPath: the companion of
// the file a write replaces (GridCompanionPath of WriteTarget), so that a
// configuration reached through a link keeps its grids beside it.
std::string GridCompanionOf(const std::string& configPath);

// Reads the grid companion of the configuration at configPath into
// store.Grids (checked against store.Spheroids, which must be loaded) and
// its text into store.GridsRead. A missing companion leaves no grids. Gives
// the warnings, each naming the companion: the lines not used
// (ReadGridCompanion) or why the file could not be read (no grids then).
std::vector<std::string> LoadGridCompanion(const std::string& configPath, Store& store);

// Reads the file at path (metres and packed angles as stored, no repair)
// into the store, and its bytes into ConfigRead, then its grid companion
// (LoadGridCompanion); the store changes only when the result is Ok. Never
// changes the file and shows nothing: the caller words the failure and
// shows the companion's warnings.
CfgLoad LoadConfig(const std::string& path, Store& store);

// Loads ConfigPath into the store. A missing file shows kCfgNotFound, an
// unreadable or damaged one kCfgCorrupted (title kErrorTitle, warning
// icon), then calls messages.End() and throws ProgramEnded if End returns.
// Each warning of the grid companion is shown as a warning notice, and the
// program goes on. The file is never changed.
void ReadConfig(Store& store, MessageService& messages);

// The file a write to path replaces: path itself, or the file a symbolic
// link at path leads to (through every link in turn; relative links are
// taken from the link's folder), so that the link stays a link.
std::string WriteTarget(const std::string& path);

enum class CfgSaveStatus {
  Saved,      // the file holds the store, merged with the file's changes
  Busy,       // another writer held the lock for the whole wait; nothing written
  Abandoned,  // the conflict resolver gave up; nothing written
  Failed,     // a step failed, and a warning notice said which; nothing written
};
struct CfgSave {
  CfgSaveStatus status;
  std::string lockPath;                  // the lock file waited for
  std::vector<MergeConflict> conflicts;  // as the resolver left them
};

// Decides each conflict (sets keepOurs) of a merge: ours is the store being
// written, theirs what the file now holds. False abandons the write.
using ConflictResolver =
    std::function<bool(std::vector<MergeConflict>& conflicts, const Store& ours, const Store& theirs)>;

// Replaces the file ConfigPath leads to (WriteTarget) with the store, under
// the configuration's lock (ConfigLock, waiting up to lockWait). When the
// store was read from the file (ConfigRead, GridsRead) and the file or its
// grid companion has changed since, the store is merged with them first
// (MergeConfig; resolve decides the conflicts); otherwise, and when the file
// is gone or damaged, the store is written as it is. The store itself is
// not changed.
//
// The grid companion (GridCompanionOf) is written under the same lock from
// the written store's Grids; with no grid at all, a companion there is
// removed and none is made.
//
// Safely: the bytes of each go to a new file in the same folder, are flushed
// to disk and only then renamed over the old file, the configuration first.
// On a failure before that the old files stay as they were, the new files
// are removed, a warning notice names the path, the step that failed and the
// system's reason, and the result is Failed. Should the companion alone then
// fail to be replaced or removed, the notice says so and the result is
// Failed with the configuration written; the companion's lines whose entry
// names no longer match are skipped when it is next read.
CfgSave SaveConfig(const Store& store, MessageService& messages, const ConflictResolver& resolve,
                   std::chrono::milliseconds lockWait = kCfgLockWait);

// The question for an entry that both the running program and another
// writer changed: Yes keeps the program's entry, No the file's.
std::string ConflictQuestion(const MergeConflict& conflict, const Store& ours, const Store& theirs);
// The question when another writer holds the lock: Yes waits again.
std::string BusyQuestion(const std::string& path);

// The desktop program's write (SaveConfig): each conflict is asked through
// messages.Question (ConflictQuestion), and while another writer holds the
// lock the user is asked whether to wait again (BusyQuestion). True when the
// file is in place.
bool WriteConfig(const Store& store, MessageService& messages,
                 std::chrono::milliseconds lockWait = kCfgLockWait);

}  // namespace zomerak
