// zomerak-convert's manual page sections and bash completion, written from
// the same declarations the tool parses with (convert_options.h), at build
// time by zomerak-convert-docs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/convert_options.h"

namespace zomerak::convert {

// The manual page section of a command: "LIST COMMAND".
std::string ManSectionName(const CommandDeclaration& command);

// An include file for help2man (which reads only the tool's --help): a
// section per command (ManSectionName) with its synopsis, description,
// every option as a tagged paragraph and its notes, in roff; then the
// files, environment and see-also sections.
std::string ManInclude(const CommandDeclaration& tool, const std::vector<CommandDeclaration>& commands);

// A bash completion script for zomerak-convert: the commands, the global
// options and each command's options; values by their kind: choices (file
// types, units, angles), small integer ranges, file names, and map-system
// names read at completion time from the configuration in use with
// "zomerak-convert list --names". Works with or without bash-completion's
// helpers.
std::string BashCompletion(const CommandDeclaration& tool, const std::vector<CommandDeclaration>& commands);

// text for roff: backslashes, hyphens, a '.' or '\'' at a line's start and
// characters beyond ASCII escaped.
std::string RoffText(std::string_view text);

}  // namespace zomerak::convert
