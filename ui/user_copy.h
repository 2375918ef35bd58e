// An installed program's own copy of the configuration for each user: what
// the About window says about the file in use, and starting again from the
// configuration shipped with the program, which the user is offered when
// their copy cannot be read at start-up and may choose from the Settings
// menu (to take the tables of a newer version, or to undo a day's edits).
// Plain text and files, no windows: questions and notices go through the
// message service.
#pragma once

#include <string>

#include "conversion/config_location.h"
#include "conversion/store.h"
#include "core/message_service.h"

namespace zomerak {

// The About window's line on the configuration: the file every write goes
// to, and, when that is not the file read at start (an installed program
// with no copy of the user's own yet, or one that started again from the
// shipped file), where the run started from. Full paths; lines end in "\n".
std::string ConfigInUseText(const std::string& readPath, const std::string& writePath);

// Whether start-up offers to start from the shipped file instead of reading
// where: an installed program reading the user's copy, which is there but
// cannot be read or is damaged, while the shipped file reads well. A copy
// that is not a file (a folder, a dangling link) is not offered: it ends the
// run as before.
bool OfferShippedStart(const ConfigLocation& where);

// The question of start-up for a user's copy at path that cannot be read
// (title kErrorTitle): Yes starts from the shipped file, keeping the damaged
// copy under another name; No ends the program and leaves the file alone.
std::string DamagedCopyQuestion(const ConfigLocation& where);

// The question of the Settings menu's "Restore &Shipped Configuration..."
// (title "Zomerak"): what is read, what happens to the user's copy, and that
// the run's unsaved changes are dropped.
std::string RestoreShippedQuestion(const ConfigLocation& where);

// The caption of that item and of the question's title.
inline constexpr const char* kRestoreShippedCaption = "Restore &Shipped Configuration...";
inline constexpr const char* kRestoreShippedTitle = "Zomerak";

// Sets an installed program's user copy (where.writePath) and its grids
// companion aside (SetAsideUserCopy, under the first free ".old" name) and
// reads the shipped file into store, as start-up reads a configuration:
// tables and settings from the file (its grid companion's warnings shown as
// notices), the settings prepared (PrepareLoadedSettings), everything else
// as a new run has it except AppFolder and CrLf, which are kept. Then
// where.readPath is the shipped file and store.ConfigFile the user's copy,
// so that the next write makes a fresh copy from the shipped tables. A notice
// (title "Zomerak") says where the former copy now is; damaged words it as
// the damaged copy of start-up. The shipped file is never written.
//
// The shipped file is read before anything moves: when it cannot be read,
// or the copy cannot be set aside, a warning notice (title kErrorTitle) says
// why, and the store and where are as they were: false (the user's copy is
// still in its place unless its companion alone failed to move).
bool StartFromShipped(Store& store, ConfigLocation& where, MessageService& messages, bool damaged);

}  // namespace zomerak
