/*
 * Decides whether a user can go over from their own configuration to the shipped one, words the
 * questions about it, and makes the change. A trial load of both files settles whether start-up
 * makes the offer. The change itself runs in a fixed order: load the shipped file into a separate
 * store, set the user's copy aside, then replace the live store and the read path. Either of the
 * first two steps can fail, and each then returns before the live store or the paths are assigned.
 */
#include "ui/user_copy.h"

#include <filesystem>
#include <system_error>

#include "conversion/config_file.h"
#include "conversion/settings.h"

namespace zomerak {

namespace {

// Loads into a store that is thrown away, so only the status gets out; the caller needs it to tell
// a path that is not a file from damaged contents.
bool Reads(const std::string& path, CfgLoadStatus& status) {
  Store trial;
  status = LoadConfig(path, trial).status;
  return status == CfgLoadStatus::Ok;
}

// "ZOMERAK.CFG.old", the name a copy set aside takes when it is free.
std::string SetAsideName(const std::string& path) {
  return std::filesystem::path(path).filename().string() + kSetAsideSuffix;
}

bool UserCopyStands(const ConfigLocation& where) {
  std::error_code ignored;
  // symlink_status does not follow a link, so a dangling link still counts as a copy. With the
  // error code it does not throw, and a failed query counts as no copy.
  return !where.writePath.empty() &&
         std::filesystem::exists(std::filesystem::symlink_status(where.writePath, ignored));
}

}  // namespace

std::string ConfigInUseText(const std::string& readPath, const std::string& writePath) {
  std::string text = "Configuration: " + writePath + "\n";
  if (readPath != writePath) text += "this run started from the shipped " + readPath + "\n";
  return text;
}

bool OfferShippedStart(const ConfigLocation& where) {
  if (!where.installed || where.writePath.empty() || where.readPath != where.writePath) return false;
  CfgLoadStatus copy{}, shipped{};
  // A copy that loads well ends the check here, so the shipped file is parsed only when the copy
  // has failed.
  if (Reads(where.readPath, copy) || copy == CfgLoadStatus::NotAFile) return false;
  return Reads(where.shippedPath, shipped);
}

std::string DamagedCopyQuestion(const ConfigLocation& where) {
  return CfgCorruptedAt(where.writePath) +
         "\r\rStart from the configuration shipped with Zomerak,\r" + where.shippedPath +
         "?\rYour damaged copy is kept in its folder as " + SetAsideName(where.writePath) +
         " (or the next free name) for you to look into, and a new copy of your own is made "
         "from the shipped one when Zomerak closes.\r\rNo ends Zomerak and leaves the file as it is.";
}

std::string RestoreShippedQuestion(const ConfigLocation& where) {
  std::string text =
      "Start again from the configuration shipped with Zomerak?\r\rThe spheroid and map-system tables and the "
      "settings are read again from\r" +
      where.shippedPath + "\r";
  if (UserCopyStands(where)) {
    text += "Your own copy,\r" + where.writePath + ",\ris kept in its folder as " + SetAsideName(where.writePath) +
            " (or the next free name) and no longer read. ";
  } else {
    text += "You have no copy of your own yet. ";
  }
  text +=
      "The changes made since Zomerak started are dropped, and the open settings and input windows are "
      "closed. A new copy of your own is made from the shipped one when Zomerak closes.";
  return text;
}

bool StartFromShipped(Store& store, ConfigLocation& where, MessageService& messages, bool damaged) {
  Store fresh;
  const CfgLoad load = LoadConfig(where.shippedPath, fresh);
  switch (load.status) {
    case CfgLoadStatus::Ok: break;
    case CfgLoadStatus::NotAFile:
      messages.Notice(CfgNotFoundAt(where.shippedPath), kErrorTitle, MessageIcon::Warning);
      return false;
    case CfgLoadStatus::Unreadable:
    case CfgLoadStatus::Corrupted:
      messages.Notice(CfgCorruptedAt(where.shippedPath), kErrorTitle, MessageIcon::Warning);
      return false;
  }
  SetAside moved;
  try {
    moved = SetAsideUserCopy(where);
  } catch (const std::system_error& e) {
    messages.Notice("Your copy of the configuration could not be set aside, so Zomerak goes on with it:\r" +
                        std::string(e.what()),
                    kErrorTitle, MessageIcon::Warning);
    return false;
  }
  // Shown only once the copy is set aside, so an abandoned restart gives no warnings about grids
  // that were not taken over.
  for (const std::string& warning : load.gridWarnings) messages.Notice(warning, "", MessageIcon::Warning);

  // The move below replaces the whole store, so whatever must outlive it is copied into fresh
  // first.
  fresh.AppFolder = store.AppFolder;
  fresh.CrLf = store.CrLf;
  fresh.ConfigFile = where.writePath;
  PrepareLoadedSettings(fresh);
  store = std::move(fresh);
  where.readPath = where.shippedPath;

  std::string notice = "Zomerak now uses the configuration shipped with it,\r" + where.shippedPath + ".";
  // An empty configPath means no copy was moved, and the notice then leaves out the former copy
  // and its grids.
  if (!moved.configPath.empty()) {
    notice += damaged ? "\r\rYour damaged copy is now\r" : "\r\rYour former copy is now\r";
    notice += moved.configPath;
    if (!moved.companionPath.empty()) notice += "\rand its grids\r" + moved.companionPath;
  }
  notice += "\r\rA new copy of your own is made when Zomerak closes,\r" + where.writePath;
  messages.Notice(notice, kRestoreShippedTitle, MessageIcon::Information);
  return true;
}

}  // namespace zomerak
