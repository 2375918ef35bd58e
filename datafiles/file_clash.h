// The checks of a run's paths before any file is touched: its string side
// file, and whether its output or side file would be a file it reads or
// writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/store.h"

namespace zomerak {

// The refusal of an output file that is the input file, and its advice.
inline constexpr const char* kOutputIsInput = "Output file cannot be input file";
inline constexpr const char* kTryAnotherOutput = "Try again with a different output file";

// Whether a run writes a string side file: a points-file output made from
// another type; of the store's types (what the dialogs chose), or of a run's.
bool NeedsSideFile(std::int16_t inputType, std::int16_t outputType);
inline bool NeedsSideFile(const Store& store) { return NeedsSideFile(store.InputFileType, store.OutputFileType); }

// The name of the string side file of a points-file output: the output name
// cut before its first "." (unless that is its first character) + ".STR".
std::string SideFileName(std::string_view outputFileName);

// Whether the run's output or its string side file would be one of the
// files it reads or writes: by the file itself when both exist, otherwise by
// the path after resolving ".", ".." and links, without regard to letter
// case only in a folder whose file system folds it.
enum class FileClash { None, OutputIsInput, SideFileIsInput, SideFileIsOutput };
// The store gives the folders and names; sideFile whether the run writes
// a side file.
FileClash FindFileClash(const Store& store, bool sideFile);
inline FileClash FindFileClash(const Store& store) { return FindFileClash(store, NeedsSideFile(store)); }
// The refusal of a clash, lines joined by lineBreak: the output-is-input
// message, or which side file would replace which file.
std::string FileClashMessage(FileClash clash, const Store& store, std::string_view lineBreak);
// Whether two paths name the same file, as FindFileClash compares them.
bool SameFilePath(const std::string& a, const std::string& b);
// Whether names in folder that differ only in letter case name one file
// (FAT, exFAT, NTFS, SMB shares, case-folding ext4 folders).
bool FolderFoldsCase(const std::string& folder);

}  // namespace zomerak
