// Finding the desktop's plain-text editor the way a Linux desktop user
// expects: the application registered for text/plain (its desktop entry's
// Exec line), then a graphical editor named in $VISUAL or $EDITOR, then the
// common graphical editors found on the PATH. Editors that need a terminal
// are passed over: the program has none to give them.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zomerak {

struct EditorCommand {
  QString program;      // as found: a full path or a name on the PATH
  QStringList arguments;  // the file path is one argument of its own
};

// What the search looks at; FromDesktop reads the running session.
struct EditorSearch {
  QString mimeDefault;            // desktop-file id for text/plain, e.g. "org.gnome.gedit.desktop"
  QStringList applicationFolders;  // where desktop entries lie, most important first
  QString visual;                 // $VISUAL
  QString editor;                 // $EDITOR
  // A program name to its full path, or empty when it is not on the PATH.
  std::function<QString(const QString&)> findExecutable;

  static EditorSearch FromDesktop();
};

// The graphical editors looked for on the PATH, in this order.
extern const QStringList kCommonTextEditors;

// Splits a desktop entry's Exec value into a program and its arguments and
// puts path in place of the field codes %f %F %u %U (dropped when path is
// empty; appended when the line has none). Other field codes are removed,
// "%%" is a percent sign. Nothing when the line is empty or badly quoted.
std::optional<EditorCommand> CommandFromExec(const QString& exec, const QString& path);

// Reads a desktop entry file's [Desktop Entry] group: the command for path,
// or nothing when the entry is hidden, needs a terminal, or its program
// cannot be found.
std::optional<EditorCommand> CommandFromDesktopFile(const QString& file, const QString& path,
                                                    const EditorSearch& search);

// The editor command for path (empty: start the editor without a file).
std::optional<EditorCommand> FindTextEditor(const EditorSearch& search, const QString& path);

// Starts command as a separate process, never through a shell, without
// waiting. False when it could not be started.
bool StartDetached(const EditorCommand& command);

}  // namespace zomerak
