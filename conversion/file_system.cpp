#include "conversion/file_system.h"

#include <utility>

namespace zomerak {

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path.append(folder);
  path.push_back(kPathSeparator);
  path.append(name);
  return path;
}

PathParts FolderAndNameOf(std::string_view path) {
  const std::filesystem::path p(path);
  std::string name = p.filename().string();
  if (!p.has_parent_path()) return {".", std::move(name)};
  // The folder as typed, before the separator that precedes the name: a
  // doubled separator stays as the user wrote it.
  return {std::string(path.substr(0, path.size() - name.size() - 1)), std::move(name)};
}

std::filesystem::path FolderPath(std::string_view folder) {
  return folder.empty() ? std::filesystem::path(std::string(1, kPathSeparator)) : std::filesystem::path(folder);
}

}  // namespace zomerak
