// The desktop implementations of the message service and the window
// services: Qt message boxes, the override cursor, QFileDialog, the help
// viewer, the plain-text editor and the screen.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "core/message_service.h"
#include "ui/services.h"

namespace zomerak {

class HelpViewer;

// The title a message gets when its caller gives none.
inline constexpr const char* kProgramTitle = "Zomerak";

class QtMessageService : public MessageService {
 public:
  void Notice(std::string_view text, std::string_view title, MessageIcon icon) override;
  Answer Question(std::string_view text, std::string_view title, MessageIcon icon) override;
  // Ends the process at once: no window closes, nothing is saved.
  void End() override;
};

class QtBusyPointer : public BusyPointer {
 public:
  void SetBusy(bool busy) override;
  ~QtBusyPointer() override;

 private:
  bool busy_ = false;
};

class QtFileChooser : public FileChooser {
 public:
  explicit QtFileChooser(MessageService& messages) : messages_(messages) {}
  std::optional<std::string> ChooseOpen(const FileChoice& choice) override;
  std::optional<std::string> ChooseSave(const FileChoice& choice) override;

 private:
  MessageService& messages_;
};

// The Qt filter list for a choice: each description with its pattern in
// both letter cases ("*.CST *.cst"); "*.*" stands for every file, with or
// without an extension.
QStringList QtFilterList(const FileChoice& choice);

class QtHelpService : public HelpService {
 public:
  void ShowHelp(const std::string& helpFolder, HelpRequest request) override;
  ~QtHelpService() override;

 private:
  QPointer<HelpViewer> viewer_;
};

// Starts the desktop's plain-text editor (see editor_launcher.h); when none
// starts, opens the program's own editor window.
class QtTextEditorService : public TextEditorService {
 public:
  explicit QtTextEditorService(MessageService& messages) : messages_(messages) {}
  void EditText(const std::string& path) override;
  void ProgramEnding() override;

 private:
  MessageService& messages_;
};

// Nothing to do: the window thread's own event loop serves the windows
// while a conversion runs on its thread (ui/run_worker.h).
class QtPendingEvents : public PendingEvents {
 public:
  RunRequest Process() override;
};

class QtBeeper : public Beeper {
 public:
  void Beep() override;
};

class QtScreen : public ScreenService {
 public:
  ScreenSize Size() const override;
};

// One of each, for the running program.
struct DesktopServices {
  QtMessageService messages;
  QtBusyPointer busy;
  QtFileChooser chooser{messages};
  QtHelpService help;
  QtTextEditorService editor{messages};
  QtPendingEvents pending;
  QtBeeper beeper;
  QtScreen screen;
  UiServices All() { return {messages, busy, chooser, help, editor, pending, beeper, screen}; }
};

}  // namespace zomerak
