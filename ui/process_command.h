// The Process menu's file conversions: a menu item fixes the input and
// output file types (or the File Format Interchange dialog chooses them), the
// user picks the input file, the text-line layouts when a text data file is
// involved, the conversion parameters and the output file, and ProcessFile
// converts the file with the progress window showing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/store.h"
#include "datafiles/engine_services.h"
#include "datafiles/process_file.h"
#include "ui/services.h"

class QWidget;

namespace zomerak {

// Calc_menu items that convert files: 3..8 one type on both sides (FileType
// = item - 2), 10 "&Mixed File Format".
inline constexpr int kFirstFileTypeItem = 3;
inline constexpr int kLastFileTypeItem = 8;
inline constexpr int kMixedFileFormatItem = 10;

// The refusal of an output file that is the input file.
inline constexpr const char* kSameFileStart = "Output file cannot be input file";
inline constexpr const char* kSameFileEnd = "Try again with a different output file";
inline constexpr const char* kSameFileTitle = "Zomerak Error";

// What the command needs from around it.
struct ProcessCommandServices {
  MessageService& messages;
  BusyPointer& busy;
  FileChooser& chooser;
  Beeper& beeper;
  PendingEvents& events;
  ProgressSink& progress;  // a window is made application-modal for the run
  Clock& clock;
  // Called with true just before ProcessFile starts and with false when it
  // has ended: the main window turns its menus off meanwhile, so that no
  // second command starts while the engine's shared state is in use.
  std::function<void(bool running)> running;
};

// The field-mask preset of a file type: 52 points file, 4 coast file, 21
// field file, 20 XYZ points file; nothing for the text data file and UKOOA.
std::optional<std::uint16_t> FieldMaskPreset(std::int16_t fileType);

// The chooser filters of a file type: title (*.EXT) with *.EXT, then
// "Any File (*.*)" with *.*.
std::vector<FileFilter> ChooserFilters(std::int16_t fileType);

// A file name cut before its first "." (the whole name without one; empty
// when it begins with ".").
std::string BaseName(std::string_view fileName);

// A chooser's path split at its last separator: the folder (no trailing
// separator) and the file's name.
struct FolderAndName {
  std::string folder;
  std::string name;
};
FolderAndName SplitPath(std::string_view path);

// Whether writing output would overwrite input: the same folder and name
// compared without regard to letter case, or two paths that lead to the
// same existing file (links, "." and ".." in the folder).
bool SameDataFile(const std::string& inputPath, const std::string& outputPath);

// What one run did, for the status bar: points written, points not solved
// and the output file. Empty for a run that converted nothing (a file that
// could not be opened) or that failed (the engine has said why).
std::string RunSummary(const ProcessResult& result, const Store& store);

// Runs Calc_menu(index) for the file items 3..8 and 10, with the dialogs
// modal to parent. The result of ProcessFile, or nothing when the command
// ended before it (a cancel, the output-is-input refusal, another index).
std::optional<ProcessResult> RunProcessCommand(int index, Store& store,
                                               ProcessCommandServices& services, QWidget* parent);

}  // namespace zomerak
