// Paths and the failures of system calls, as every part of the program that
// touches files spells and words them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zomerak {

// The platform's path separator.
inline constexpr char kPathSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// folder + separator + name, the separator always put in: the store keeps
// the root folder as an empty text, so JoinPath("", "a.pts") is "/a.pts".
std::string JoinPath(std::string_view folder, std::string_view name);

// A path cut after its last separator: the folder as the store keeps it (no
// trailing separator; the empty text for the root; "." for a bare name) and
// the name (empty after a trailing separator). JoinPath(folder, name) gives
// the path back unless it was a bare name.
struct PathParts {
  std::string folder;
  std::string name;
};
PathParts FolderAndNameOf(std::string_view path);

// A folder as the store keeps it, as a path: the empty text is the root.
std::filesystem::path FolderPath(std::string_view folder);

// The system's description of an errno value ("No space left on device");
// "Unknown error N" for a value the system does not know.
inline std::string SystemReason(int error) { return std::generic_category().message(error); }

}  // namespace zomerak
