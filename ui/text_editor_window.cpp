/*
 * A small plain-text editor window for one Latin-1 file. The constructor loads the file and notes
 * its line ending in crlf_, the text is edited with bare "\n", and SaveTo puts the noted ending
 * back. Save, Save As and the question on closing all write through SaveTo. The document's
 * modified flag links the parts: it drives the star in the title and tells closeEvent whether
 * anything is unsaved.
 */
#include "ui/text_editor_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>

#include "core/message_service.h"
#include "ui/qt_text.h"
#include "ui/window_places.h"

namespace zomerak {

TextEditorWindow::TextEditorWindow(const QString& path, MessageService& messages, QWidget* parent)
    : QMainWindow(parent), path_(path), edit_(new QPlainTextEdit(this)), messages_(messages) {
  setObjectName(QStringLiteral("TextEditorWindow"));
  // The window deletes itself once a close is accepted, so it must be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  edit_->setObjectName(QStringLiteral("TextEditorText"));
  edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  setCentralWidget(edit_);

  if (!path_.isEmpty()) {
    QFile file(path_);
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.readAll();
      // One "\r\n" anywhere makes the whole file CRLF when saved; "a\nb" stays LF, and a file
      // without line breaks, even an empty one, counts as CRLF.
      crlf_ = bytes.contains("\r\n") || !bytes.contains('\n');
      QString text = QString::fromLatin1(bytes);
      text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      edit_->setPlainText(text);
    }
  }
  edit_->document()->setModified(false);

  QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
  QAction* save = fileMenu->addAction(tr("&Save"), this, &TextEditorWindow::Save);
  save->setShortcut(QKeySequence::Save);
  fileMenu->addAction(tr("Save &As..."), this, &TextEditorWindow::SaveAs);
  fileMenu->addSeparator();
  QAction* close = fileMenu->addAction(tr("&Close"), this, &QWidget::close);
  close->setShortcut(QKeySequence::Close);

  // Emitted only when the flag flips, so the title is not rebuilt on each keystroke; undoing back
  // to the saved state removes the star.
  connect(edit_->document(), &QTextDocument::modificationChanged, this,
          [this](bool) { UpdateTitle(); });
  UpdateTitle();
  resize(720, 480);
  KeepWindowPlace(*this, QStringLiteral("TextEditor"));
}

bool TextEditorWindow::isModified() const { return edit_->document()->isModified(); }

void TextEditorWindow::UpdateTitle() {
  const QString name = path_.isEmpty() ? tr("Untitled") : QFileInfo(path_).fileName();
  setWindowTitle(name + (isModified() ? QStringLiteral(" *") : QString()) +
                 QStringLiteral(" - Zomerak Text Editor"));
}

bool TextEditorWindow::SaveTo(const QString& path) {
  QString text = edit_->toPlainText();
  if (crlf_) text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed save
  // leaves the old file, path_ and the modified flag as they were.
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toLatin1()) < 0 || !file.commit()) {
    messages_.Notice(ToLatin1(QStringLiteral("Cannot write the file\r") + path), kErrorTitle,
                     MessageIcon::Warning);
    return false;
  }
  path_ = path;
  edit_->document()->setModified(false);
  // Needed after Save As on an unmodified text: the flag does not flip then, so no signal would
  // show the new name.
  UpdateTitle();
  return true;
}

void TextEditorWindow::Save() {
  if (path_.isEmpty()) {
    SaveAs();
  } else {
    SaveTo(path_);
  }
}

void TextEditorWindow::SaveAs() {
  const QString chosen = QFileDialog::getSaveFileName(this, tr("Save File As"), path_);
  // An empty name means the dialog was cancelled.
  if (!chosen.isEmpty()) SaveTo(chosen);
}

void TextEditorWindow::closeEvent(QCloseEvent* event) {
  if (isModified()) {
    const auto answer = QMessageBox::question(
        this, windowTitle(), tr("Save the changes before closing?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel) {
      event->ignore();
      return;
    }
    if (answer == QMessageBox::Save) {
      Save();
      // Save returns no result, so the flag is asked: it is still set after a failed write or a
      // cancelled Save As dialog, and the window then stays open with its text.
      if (isModified()) {
        event->ignore();
        return;
      }
    }
  }
  event->accept();
}

}  // namespace zomerak
