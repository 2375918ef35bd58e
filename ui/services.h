// The services through which the windows reach the desktop: file choosers,
// help, the plain-text editor, beep and the screen size, bundled with the
// message service, the busy pointer and the pending-events hook that the
// computation and the batch engine use. Windows take them as interfaces so that tests can record
// what was asked and answer for the user.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "conversion/busy_pointer.h"
#include "core/message_service.h"
#include "datafiles/engine_services.h"

namespace zomerak {

struct FileFilter {
  std::string description;  // "Selvan Coast File (*.CST)"
  std::string pattern;      // "*.CST"
};

// What a file chooser is asked to show.
struct FileChoice {
  std::string title;
  std::string startFolder;  // empty: the desktop's choice
  std::vector<FileFilter> filters;  // the first one is selected
  std::string initialName;          // "*.CST" or "survey.UKO"
  bool hideReadOnly = true;
  bool confirmOverwrite = false;  // save chooser: ask before replacing a file
  bool refuseReadOnly = false;    // save chooser: refuse a file that cannot be written
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen file's full path, or nothing when the user cancelled.
  virtual std::optional<std::string> ChooseOpen(const FileChoice& choice) = 0;
  virtual std::optional<std::string> ChooseSave(const FileChoice& choice) = 0;
};

enum class HelpRequest { ContentsAndIndex, UsingHelp };

class HelpService {
 public:
  virtual ~HelpService() = default;
  // Shows the help kept in helpFolder without waiting for the user.
  virtual void ShowHelp(const std::string& helpFolder, HelpRequest request) = 0;
};

class TextEditorService {
 public:
  virtual ~TextEditorService() = default;
  // Opens path (empty: a new, unnamed text) in the desktop's plain-text
  // editor, or in the program's own editor window when no editor starts.
  // Never waits for the editor.
  virtual void EditText(const std::string& path) = 0;
  // The program ends: texts of the program's own editor windows that were
  // not saved are offered for saving (nothing to do for external editors).
  virtual void ProgramEnding() {}
};

class Beeper {
 public:
  virtual ~Beeper() = default;
  virtual void Beep() = 0;
};

// Device-independent pixels.
struct ScreenSize {
  int width;
  int height;
};

class ScreenService {
 public:
  virtual ~ScreenService() = default;
  virtual ScreenSize Size() const = 0;
};

// Everything a window may need, passed together.
struct UiServices {
  MessageService& messages;
  BusyPointer& busy;
  FileChooser& chooser;
  HelpService& help;
  TextEditorService& editor;
  PendingEvents& pending;
  Beeper& beeper;
  ScreenService& screen;
};

// Passes notices and questions on to another service but never ends the
// program: End only notes that it was asked, so that the routine that asked
// throws ProgramEnded and the window that called it refuses the one request
// and keeps running. A definition the computation cannot use (an impossible
// Lambert cone) then costs the user one message instead of the session.
class KeepRunningMessages : public MessageService {
 public:
  explicit KeepRunningMessages(MessageService& shown) : shown_(shown) {}
  void Notice(std::string_view text, std::string_view title, MessageIcon icon) override {
    shown_.Notice(text, title, icon);
  }
  Answer Question(std::string_view text, std::string_view title, MessageIcon icon) override {
    return shown_.Question(text, title, icon);
  }
  void End() override { endAsked_ = true; }
  bool endAsked() const { return endAsked_; }

 private:
  MessageService& shown_;
  bool endAsked_ = false;
};

}  // namespace zomerak
