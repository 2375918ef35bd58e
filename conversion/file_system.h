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

// The system's description of an errno value ("No space left on device");
// "Unknown error N" for a value the system does not know.
inline std::string SystemReason(int error) { return std::generic_category().message(error); }

}  // namespace zomerak
