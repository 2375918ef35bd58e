// The program's own plain-text editor window, used when the desktop has no
// editor that can be started: one file, single-byte text, its line breaks
// (CR LF or LF) kept as the file had them.
#pragma once

#include <QMainWindow>
#include <QString>

class QPlainTextEdit;

namespace zomerak {

class MessageService;

class TextEditorWindow : public QMainWindow {
  Q_OBJECT

 public:
  // path empty: a new text, saved under a name the user chooses.
  TextEditorWindow(const QString& path, MessageService& messages, QWidget* parent = nullptr);

  QString path() const { return path_; }
  bool isModified() const;
  QPlainTextEdit* editor() const { return edit_; }

  // Writes the text to path (Latin-1, the file's line breaks). False, after
  // a message, when it cannot be written.
  bool SaveTo(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Save();
  void SaveAs();
  void UpdateTitle();

  QString path_;
  bool crlf_ = true;  // data files use CR LF
  QPlainTextEdit* edit_;
  MessageService& messages_;
};

}  // namespace zomerak
