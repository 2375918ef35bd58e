/*
 * Carries out the program's requests for messages, file names, help, text editing, cursor, beep
 * and screen size with Qt widgets. The message boxes made here run through RunBox, and both file
 * choosers share RunChooser, which can put up a message of its own through the message service.
 * Parents are looked up at the moment of each call, so callers pass no window. Texts arrive as
 * Latin-1 and file paths in the file system's encoding, and the two are converted by different
 * functions.
 */
#include "ui/qt_services.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "ui/editor_launcher.h"
#include "ui/help_viewer.h"
#include "ui/qt_text.h"
#include "ui/text_editor_window.h"

namespace zomerak {

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

QString BoxTitle(std::string_view title) {
  return title.empty() ? QString::fromLatin1(kProgramTitle) : FromLatin1(title);
}

// An open modal dialog comes before the active window, so that a box raised from it belongs to it
// and not to the window blocked behind it. Null when no window of the program is active; the box
// then has no parent.
QWidget* DialogParent() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return QApplication::activeWindow();
}

// The box is modal to the whole program, so other windows take no input
// while it waits; a busy pointer set by the caller does not hide it.
int RunBox(QMessageBox& box) {
  box.setWindowModality(Qt::ApplicationModal);
  // Qt keeps override cursors on a stack: the arrow is laid over the caller's cursor and taken off
  // again afterwards, so the busy pointer returns by itself. With no override set, nothing is
  // pushed and nothing may be popped.
  const bool busy = QGuiApplication::overrideCursor() != nullptr;
  if (busy) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  const int result = box.exec();
  if (busy) QGuiApplication::restoreOverrideCursor();
  return result;
}

}  // namespace

void QtMessageService::Notice(std::string_view text, std::string_view title, MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), BoxTitle(title), MessageText(text), QMessageBox::Ok,
                  DialogParent());
  RunBox(box);
}

Answer QtMessageService::Question(std::string_view text, std::string_view title, MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), BoxTitle(title), MessageText(text),
                  QMessageBox::Yes | QMessageBox::No, DialogParent());
  box.setDefaultButton(QMessageBox::Yes);
  // Any result but Yes counts as No, so closing the box without choosing a button never agrees to
  // anything.
  return RunBox(box) == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void QtMessageService::End() {
  // At once: no closing handler runs, so the configuration is not written.
  std::fflush(nullptr);
  // No destructors or exit handlers run here, and flushing C streams is not guaranteed, hence the
  // fflush before it.
  std::_Exit(EXIT_FAILURE);
}

void QtBusyPointer::SetBusy(bool busy) {
  // Calls do not nest: a second SetBusy(true) would push a second cursor that a single
  // SetBusy(false) could not take away.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

QtBusyPointer::~QtBusyPointer() {
  // Gives back a cursor still pushed, unless the application object has already gone and there is
  // no cursor stack to restore.
  if (busy_ && QGuiApplication::instance() != nullptr) QGuiApplication::restoreOverrideCursor();
}

QStringList QtFilterList(const FileChoice& choice) {
  QStringList filters;
  for (const FileFilter& f : choice.filters) {
    QString pattern = FromLatin1(f.pattern);
    if (pattern == QLatin1String("*.*")) {
      pattern = QStringLiteral("*");
    } else if (pattern.toLower() != pattern) {
      pattern += QLatin1Char(' ') + pattern.toLower();
    }
    QString description = FromLatin1(f.description);
    // The description names its pattern in brackets already: Qt reads the
    // patterns from the last brackets, so they are replaced.
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    // A description that starts with its only bracket is left whole, as cutting it there would
    // leave no text.
    if (open > 0 && description.endsWith(QLatin1Char(')'))) description.truncate(open);
    filters << description.trimmed() + QStringLiteral(" (") + pattern + QLatin1Char(')');
  }
  return filters;
}

namespace {

// Returns nothing when the user cancels. The message service is used only to refuse a file that
// cannot be written.
std::optional<std::string> RunChooser(const FileChoice& choice, bool save, MessageService& messages) {
  QFileDialog dialog(DialogParent(), FromLatin1(choice.title), PathToQt(choice.startFolder));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = QtFilterList(choice);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
  if (save && !choice.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // A name with wild cards only narrows the list; the field starts empty.
  if (!choice.initialName.empty() && choice.initialName.find('*') == std::string::npos) {
    dialog.selectFile(PathToQt(choice.initialName));
  }
  // A refused name runs the same dialog again rather than ending the command; only an accepted,
  // writable name or a cancel leaves the loop.
  for (;;) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = QDir::toNativeSeparators(dialog.selectedFiles().first());
    if (save && choice.refuseReadOnly) {
      const QFileInfo info(path);
      // A file that does not exist yet is judged by its folder: for a new /data/a.txt the question
      // is whether /data can be written.
      const bool writable = info.exists() ? info.isWritable() : QFileInfo(info.absolutePath()).isWritable();
      if (!writable) {
        messages.Notice(ToLatin1(path + QStringLiteral("\rThis file cannot be written. Choose another.")),
                        ToLatin1(FromLatin1(choice.title)), MessageIcon::Warning);
        continue;
      }
    }
    return PathFromQt(path);
  }
}

}  // namespace

std::optional<std::string> QtFileChooser::ChooseOpen(const FileChoice& choice) {
  return RunChooser(choice, false, messages_);
}

std::optional<std::string> QtFileChooser::ChooseSave(const FileChoice& choice) {
  return RunChooser(choice, true, messages_);
}

void QtHelpService::ShowHelp(const std::string& helpFolder, HelpRequest request) {
  const QString folder = PathToQt(helpFolder);
  // The viewer deletes itself when closed and the QPointer then turns null, so the next request
  // builds a new one. While it stays open it is used again, and helpFolder matters only for the
  // warning below.
  if (viewer_ == nullptr) {
    viewer_ = new HelpViewer(folder);
    viewer_->setAttribute(Qt::WA_DeleteOnClose);
  }
  if (!viewer_->isValid()) {
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kProgramTitle),
                    QStringLiteral("The help pages were not found in\n") + folder, QMessageBox::Ok,
                    DialogParent());
    RunBox(box);
    // Closing also disposes of the viewer that found no pages, so a later request looks in the
    // folder afresh.
    viewer_->close();
    return;
  }
  if (request == HelpRequest::UsingHelp) {
    viewer_->ShowUsingHelp();
  } else {
    viewer_->ShowContents();
  }
  viewer_->show();
  viewer_->raise();
  viewer_->activateWindow();
}

// The viewer has no parent to delete it. If the user has closed it already, the pointer is null
// and the delete does nothing.
QtHelpService::~QtHelpService() { delete viewer_.data(); }

void QtTextEditorService::EditText(const std::string& path) {
  const QString file = PathToQt(path);
  if (auto command = FindTextEditor(EditorSearch::FromDesktop(), file)) {
    if (StartDetached(*command)) return;
  }
  // No list of these windows is kept: ProgramEnding finds them among the application's top-level
  // widgets.
  auto* window = new TextEditorWindow(file, messages_);
  window->show();
  window->raise();
  window->activateWindow();
}

// Must run while the editor windows still exist. It asks about each modified one in turn; a No, or
// a cancelled file chooser for a text without a path, leaves that text unsaved and goes on to the
// next. Editors started as separate programs are not covered.
void QtTextEditorService::ProgramEnding() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* editor = qobject_cast<TextEditorWindow*>(w);
    if (editor == nullptr || !editor->isModified()) continue;
    const QString name = editor->path().isEmpty() ? QStringLiteral("the new text") : editor->path();
    if (messages_.Question(ToLatin1(QStringLiteral("Save the changes to ") + name + QLatin1Char('?')),
                           kProgramTitle, MessageIcon::Warning) == Answer::Yes) {
      if (editor->path().isEmpty()) {
        const QString chosen = QFileDialog::getSaveFileName(editor, QStringLiteral("Save File As"));
        if (!chosen.isEmpty()) editor->SaveTo(chosen);
      } else {
        editor->SaveTo(editor->path());
      }
    }
  }
}

RunRequest QtPendingEvents::Process() {
  // A file conversion runs on a thread of its own and takes this turn on the
  // window thread, whose event loop handles the window's events itself.
  return RunRequest::Continue;
}

void QtBeeper::Beep() { QApplication::beep(); }

ScreenSize QtScreen::Size() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {0, 0};
  // The whole screen, including any part taken by panels or task bars. Without a screen the size
  // is 0 by 0, which callers must expect.
  const QRect r = screen->geometry();
  return {r.width(), r.height()};
}

}  // namespace zomerak
