// Where the configuration file ZOMERAK.CFG is read and written.
//
// Portable: a ZOMERAK.CFG stands beside the executable (the build folder, a
// copy unpacked into a folder of its own). That file is read and written,
// and the executable's folder is the program's folder.
//
// Installed: no ZOMERAK.CFG beside the executable. The prefix is the
// executable folder's parent (/usr for /usr/bin, ~/.local for ~/.local/bin);
// the program's own files (the shipped ZOMERAK.CFG, the help pages) are in
// <prefix>/share/zomerak, and the shipped ZOMERAK.CFG is never written. Each
// user keeps a copy of their own, $XDG_CONFIG_HOME/Zomerak/ZOMERAK.CFG
// (~/.config/Zomerak/ZOMERAK.CFG when XDG_CONFIG_HOME is unset or not an
// absolute path): it is read when it exists, the shipped file otherwise, and
// every write goes to it, making it and its folder on the first one.
#pragma once

#include <string>

#include "conversion/store.h"
#include "core/message_service.h"

namespace zomerak {

// The program's own files of an installed program, below its prefix.
inline constexpr const char* kShippedFolder = "share/zomerak";
// The folder of the user's copy, below XDG_CONFIG_HOME (or ~/.config).
inline constexpr const char* kUserConfigFolderName = "Zomerak";

// What the location depends on besides the executable's folder. Passed in,
// so that tests choose it.
struct ConfigEnvironment {
  std::string xdgConfigHome;  // $XDG_CONFIG_HOME; empty when unset
  std::string home;           // $HOME; empty when unset
};

// The running process's XDG_CONFIG_HOME and HOME; when HOME is unset or
// empty, the home folder the password database gives the user (if any).
ConfigEnvironment ProcessConfigEnvironment();

struct ConfigLocation {
  bool installed = false;
  std::string readPath;       // the file read at start-up
  std::string writePath;      // the file every write replaces; empty when
                              // installed and no home folder is known
  std::string shippedPath;    // installed: <prefix>/share/zomerak/ZOMERAK.CFG,
                              // the read-only default; empty when portable
  std::string programFolder;  // the program's own files: the executable's
                              // folder, or <prefix>/share/zomerak
};

// The folder of the user's copy: XDG_CONFIG_HOME/Zomerak when
// XDG_CONFIG_HOME is an absolute path, else HOME/.config/Zomerak when HOME is
// one; empty when neither is.
std::string UserConfigFolder(const ConfigEnvironment& environment);

// Decides portable or installed for an executable in executableFolder (an
// absolute path; trailing separators are ignored) and gives the paths. Looks
// at the file system only to see whether a ZOMERAK.CFG (of any kind, a
// dangling link too) stands beside the executable and whether the user's
// copy exists.
ConfigLocation LocateConfig(const std::string& executableFolder, const ConfigEnvironment& environment);

// Makes the folders on the way to the file at path that are missing, each
// readable by its owner alone (0700). 0 when they exist afterwards, else the
// errno of the call that failed.
int MakeFolderFor(const std::string& path);

// The messages of an installed program's configuration that cannot be read,
// naming the file by its full path (title kErrorTitle).
std::string CfgNotFoundAt(const std::string& path);
std::string CfgCorruptedAt(const std::string& path);
// Where a run looked in vain, for the command line's message: the
// ZOMERAK.CFG beside the executable "not found", then ", nor" each of the
// user's copy and the shipped file of an installed program.
std::string NotFoundPlaces(const std::string& executableFolder, const ConfigLocation& where);
// An installed program that knows no home folder for the user's copy.
inline constexpr const char* kCfgNoHome =
    "Zomerak configuration file\rNo home folder is known (HOME is not set), so there is nowhere to keep your "
    "own copy of the settings.";

// Where the user's copy goes when it is set aside: the first of
// ZOMERAK.CFG.old, ZOMERAK.CFG.old-2, ZOMERAK.CFG.old-3 … beside it that
// nothing stands at.
inline constexpr const char* kSetAsideSuffix = ".old";

// What SetAsideUserCopy did.
struct SetAside {
  std::string configPath;     // where the user's copy now is; empty: there was none
  std::string companionPath;  // where its grids companion now is; empty: there was none
};

// Moves an installed program's user copy (where.writePath) and its grids
// companion out of the way, under the first free name with kSetAsideSuffix
// (the companion takes the same suffix as the configuration), so that the
// shipped default is read again and the next write starts a fresh copy from
// it; the shipped file is never touched. Holds the configuration's lock while
// it renames, so that no writer is midway. Throws std::system_error when the
// lock cannot be had or a rename fails (nothing has moved when the first
// rename fails). Portable programs have no user copy: std::logic_error.
SetAside SetAsideUserCopy(const ConfigLocation& where);

// Reads the configuration found by LocateConfig into the store, as start-up
// does (ReadConfig: tables and settings, no repair). Portable: ReadConfig of
// AppFolder, which the caller has set to where.programFolder. Installed: a
// missing, unreadable or damaged file is reported with its full path
// (CfgNotFoundAt, CfgCorruptedAt), as is a missing home folder (kCfgNoHome),
// then messages.End() is called and ProgramEnded thrown if it returns; read,
// store.ConfigFile becomes where.writePath, so that every write (SaveConfig)
// goes to the user's copy.
void ReadLocatedConfig(Store& store, const ConfigLocation& where, MessageService& messages);

}  // namespace zomerak
