/*
 * Works out which configuration file a run reads and which one its writes replace, then loads it.
 * The environment yields the user's folder, LocateConfig combines that with the executable's
 * folder into a ConfigLocation, and ReadLocatedConfig and SetAsideUserCopy act on that result
 * without deciding again. The result is a snapshot of what stood on disk at the time, so it has to
 * be taken afresh once a user copy has been set aside.
 */
#include "conversion/config_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "conversion/config_file.h"
#include "conversion/config_lock.h"
#include "conversion/grid_companion.h"
#include "conversion/file_system.h"

namespace zomerak {

namespace fs = std::filesystem;

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool Absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// Whether anything, a dangling link included, has this path.
bool Stands(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// ReadLocatedConfig relies on this not returning: its switch has no break after these calls. If
// End comes back, the throw still leaves the caller.
[[noreturn]] void EndWith(MessageService& messages, const std::string& text) {
  messages.Notice(text, kErrorTitle, MessageIcon::Warning);
  messages.End();
  throw ProgramEnded{};
}

}  // namespace

ConfigEnvironment ProcessConfigEnvironment() {
  ConfigEnvironment environment{Variable("XDG_CONFIG_HOME"), Variable("HOME")};
  if (environment.home.empty()) {
    const passwd* entry = ::getpwuid(::getuid());
    // The record belongs to the C library and a later lookup may overwrite it, so the folder is
    // copied into the string at once.
    if (entry != nullptr && entry->pw_dir != nullptr) environment.home = entry->pw_dir;
  }
  return environment;
}

std::string UserConfigFolder(const ConfigEnvironment& environment) {
  if (Absolute(environment.xdgConfigHome)) {
    return (fs::path(environment.xdgConfigHome) / kUserConfigFolderName).lexically_normal().string();
  }
  if (Absolute(environment.home)) {
    return (fs::path(environment.home) / ".config" / kUserConfigFolderName).lexically_normal().string();
  }
  return {};
}

ConfigLocation LocateConfig(const std::string& executableFolder, const ConfigEnvironment& environment) {
  // "/usr/bin/" and "/usr/bin" alike; the root stays the root.
  fs::path folder = fs::path(executableFolder).lexically_normal();
  // The empty last component has to go before the prefix is taken below: the parent of "/usr/bin/"
  // is "/usr/bin", whereas the parent of "/usr/bin" is "/usr".
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();

  ConfigLocation where;
  const fs::path beside = folder / kCfgFileName;
  // A dangling link counts as well, so a broken portable setup fails when it is read instead of
  // quietly switching to the user's or the shipped file.
  if (Stands(beside)) {
    where.readPath = where.writePath = beside.string();
    where.programFolder = folder.string();
    return where;
  }

  where.installed = true;
  const fs::path shared = folder.parent_path() / kShippedFolder;
  where.programFolder = shared.string();
  where.shippedPath = (shared / kCfgFileName).string();
  where.readPath = where.shippedPath;
  const std::string userFolder = UserConfigFolder(environment);
  // With no user folder writePath stays empty, which ReadLocatedConfig reports as kCfgNoHome and
  // SetAsideUserCopy takes as nothing to move.
  if (!userFolder.empty()) {
    where.writePath = JoinPath(userFolder, kCfgFileName);
    if (Stands(where.writePath)) where.readPath = where.writePath;
  }
  return where;
}

int MakeFolderFor(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  std::vector<fs::path> missing;
  // Collects the missing folders innermost first. With /home/u present, /home/u/.config/Zomerak
  // gives Zomerak, then .config; the loop below runs backwards because mkdir needs the parent to
  // exist.
  for (fs::path f = folder; !f.empty() && !Stands(f); f = f.parent_path()) {
    missing.push_back(f);
    if (f == f.parent_path()) break;
  }
  for (auto f = missing.rbegin(); f != missing.rend(); ++f) {
    // EEXIST is accepted because another process may have made the folder since the check above.
    if (::mkdir(f->c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat info {};
  // Stands accepts plain files and dangling links, so the end result is tested again here; stat
  // follows links, and a link to a folder passes.
  if (::stat(folder.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

std::string CfgNotFoundAt(const std::string& path) {
  return "Zomerak configuration file\r" + path + " not found.";
}

std::string CfgCorruptedAt(const std::string& path) {
  return "Zomerak configuration file\r" + path + " corrupted";
}

std::string NotFoundPlaces(const std::string& executableFolder, const ConfigLocation& where) {
  std::string text = (fs::path(executableFolder) / kCfgFileName).lexically_normal().string() + " not found";
  if (where.installed) {
    if (!where.writePath.empty()) text += ", nor " + where.writePath;
    text += ", nor " + where.shippedPath;
  }
  return text;
}

SetAside SetAsideUserCopy(const ConfigLocation& where) {
  if (!where.installed) throw std::logic_error("a portable program keeps no copy of its own to set aside");
  SetAside moved;
  if (where.writePath.empty()) return moved;
  const std::string companion = GridCompanionPath(where.writePath);
  // Either file alone is enough to go on. With neither there is nothing to lock, and the folder
  // the lock file needs may not exist.
  if (!Stands(where.writePath) && !Stands(companion)) return moved;

  ConfigLock lock(where.writePath, kCfgLockWait);
  if (lock.status() != ConfigLock::Status::Held) {
    // A busy lock leaves error() at 0, which would read as success in the exception, so EBUSY
    // stands in for it.
    const int error = lock.status() == ConfigLock::Status::Busy ? EBUSY : lock.error();
    throw std::system_error(error, std::generic_category(), lock.lockPath());
  }
  // One suffix free for both files, so that a copy and its companion stay a
  // pair under their new names.
  std::string suffix = kSetAsideSuffix;
  // rename replaces a file already at the new name, so this test is what preserves earlier copies.
  // If only the companion's ".old" is taken, both files get ".old-2".
  for (int n = 2; Stands(where.writePath + suffix) || Stands(companion + suffix); ++n) {
    suffix = std::string(kSetAsideSuffix) + "-" + std::to_string(n);
  }
  for (const std::string* from : {&where.writePath, &companion}) {
    // Looked at again under the lock, since a file may have gone during the wait; its path in the
    // result then stays empty.
    if (!Stands(*from)) continue;
    const std::string to = *from + suffix;
    if (::rename(from->c_str(), to.c_str()) != 0) throw std::system_error(errno, std::generic_category(), *from);
    (from == &where.writePath ? moved.configPath : moved.companionPath) = to;
  }
  return moved;
}

void ReadLocatedConfig(Store& store, const ConfigLocation& where, MessageService& messages) {
  if (!where.installed) {
    ReadConfig(store, messages);
    return;
  }
  if (where.writePath.empty()) EndWith(messages, kCfgNoHome);
  // Tried first so that a failure names the file by its full path: which of
  // the two files was read matters to the user.
  Store trial;
  // Just the status is used here. Grid warnings of this trial are dropped, because ReadConfig
  // below loads the file again and shows them.
  switch (LoadConfig(where.readPath, trial).status) {
    case CfgLoadStatus::Ok: break;
    case CfgLoadStatus::NotAFile: EndWith(messages, CfgNotFoundAt(where.readPath));
    case CfgLoadStatus::Unreadable:
    case CfgLoadStatus::Corrupted: EndWith(messages, CfgCorruptedAt(where.readPath));
  }
  // ReadConfig finds its file through ConfigFile, so this must name the file to read until it
  // returns. Set to writePath earlier, a first run would look for a user copy that does not exist
  // yet.
  store.ConfigFile = where.readPath;
  ReadConfig(store, messages);
  store.ConfigFile = where.writePath;
}

}  // namespace zomerak
