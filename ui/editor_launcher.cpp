/*
 * Works out which program opens a text file and with which arguments, then starts it. EditorSearch
 * carries the session's settings, so FindTextEditor can be run on settings put together by hand as
 * well as on those FromDesktop reads. Desktop entries and the environment variables pass through
 * the same word splitter, and FindProgram must find the program before FindTextEditor returns a
 * command. A source that yields no command is not an error: the search moves on to the next one,
 * and an empty result means that none was usable.
 */
#include "ui/editor_launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTextStream>

namespace zomerak {

// Must stay above kGraphicalEditors, which copies this list when it is initialised: objects of one
// source file are initialised in the order of their definitions.
const QStringList kCommonTextEditors = {
    QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"),   QStringLiteral("mousepad"),
    QStringLiteral("kate"),              QStringLiteral("kwrite"),  QStringLiteral("xed"),
    QStringLiteral("pluma"),             QStringLiteral("leafpad"), QStringLiteral("featherpad"),
    QStringLiteral("geany"),
};

namespace {

// Editors that open a window of their own; $VISUAL or $EDITOR naming
// anything else (vi, nano) would need a terminal.
const QStringList kGraphicalEditors = kCommonTextEditors + QStringList{
    QStringLiteral("gvim"), QStringLiteral("code"), QStringLiteral("codium"),
    QStringLiteral("subl"), QStringLiteral("kwrite"), QStringLiteral("notepadqq"),
};

// The general escapes of a desktop entry's string values.
QString UnescapeValue(const QString& value) {
  // This is the first of two unescaping passes; SplitExecWords does the second for quoted text.
  // "a\\$b" in the file becomes "a\$b" here and the word a$b there. A backslash before an unlisted
  // character is dropped and the character kept, while one at the very end stays.
  QString out;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c == QLatin1Char('\\') && i + 1 < value.size()) {
      const QChar n = value[++i];
      if (n == QLatin1Char('s')) out += QLatin1Char(' ');
      else if (n == QLatin1Char('n')) out += QLatin1Char('\n');
      else if (n == QLatin1Char('t')) out += QLatin1Char('\t');
      else if (n == QLatin1Char('r')) out += QLatin1Char('\r');
      else out += n;
    } else {
      out += c;
    }
  }
  return out;
}

// Splits the Exec value into words: blanks separate, double quotes group,
// and inside quotes a backslash takes the next character literally.
std::optional<QStringList> SplitExecWords(const QString& exec) {
  QStringList words;
  QString word;
  // Kept apart from word, because a pair of quotes with nothing inside is still a word, an empty
  // one. Quotes may also start in mid-word: a"b c"d gives the single word ab cd. A quote left open
  // makes the whole value unusable.
  bool inWord = false;
  bool quoted = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (quoted) {
      if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
        word += exec[++i];
      } else if (c == QLatin1Char('"')) {
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == QLatin1Char('"')) {
      quoted = true;
      inWord = true;
    } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
      if (inWord) words << word;
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inWord) words << word;
  return words;
}

QString FindProgram(const QString& program, const EditorSearch& search) {
  // A name with a slash is checked as a file and returned as written, so a relative one depends on
  // the current directory. A bare name goes to findExecutable, and without that function nothing
  // is found.
  if (program.contains(QLatin1Char('/'))) {
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable() ? program : QString();
  }
  return search.findExecutable ? search.findExecutable(program) : QString();
}

std::optional<EditorCommand> FromEnvironmentEditor(const QString& value, const QString& path,
                                                   const EditorSearch& search) {
  const auto words = SplitExecWords(value.trimmed());
  if (!words || words->isEmpty()) return std::nullopt;
  // Compared by file name, so that a full path is recognised too: "/usr/bin/code --wait" matches
  // code, keeps --wait as an argument and gets the file path after it. An unset variable has no
  // words and has already been turned away.
  const QString name = QFileInfo(words->first()).fileName();
  if (!kGraphicalEditors.contains(name)) return std::nullopt;
  const QString program = FindProgram(words->first(), search);
  if (program.isEmpty()) return std::nullopt;
  EditorCommand command{program, words->mid(1)};
  if (!path.isEmpty()) command.arguments << path;
  return command;
}

}  // namespace

std::optional<EditorCommand> CommandFromExec(const QString& exec, const QString& path) {
  // Splitting comes before the path is put in, so a path with blanks stays one argument and a
  // percent sign in it is not read as a code.
  const auto words = SplitExecWords(exec);
  if (!words || words->isEmpty()) return std::nullopt;
  EditorCommand command;
  bool fileCodeSeen = false;
  for (qsizetype w = 0; w < words->size(); ++w) {
    const QString& word = (*words)[w];
    static const QStringList kFileCodes = {"%f", "%F", "%u", "%U"};
    if (kFileCodes.contains(word)) {
      // A file code stands alone as an argument.
      fileCodeSeen = true;
      if (!path.isEmpty()) command.arguments << path;
      continue;
    }
    QString expanded;
    for (qsizetype i = 0; i < word.size(); ++i) {
      if (word[i] == QLatin1Char('%') && i + 1 < word.size()) {
        const QChar code = word[++i];
        if (code == QLatin1Char('%')) expanded += QLatin1Char('%');
        // Every other code (%i %c %k and the deprecated ones) is dropped.
      } else {
        expanded += word[i];
      }
    }
    // A word that consisted of dropped codes, such as %i, disappears, but an empty quoted argument
    // has no percent sign and is kept. "gedit --name=%c %U" with the path /tmp/a b.txt gives the
    // program gedit and the arguments "--name=" and "/tmp/a b.txt".
    if (w == 0) {
      command.program = expanded;
    } else if (!expanded.isEmpty() || !word.contains(QLatin1Char('%'))) {
      command.arguments << expanded;
    }
  }
  if (command.program.isEmpty()) return std::nullopt;
  if (!fileCodeSeen && !path.isEmpty()) command.arguments << path;
  return command;
}

std::optional<EditorCommand> CommandFromDesktopFile(const QString& file, const QString& path,
                                                    const EditorSearch& search) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  QTextStream in(&f);
  bool inEntry = false;
  QString exec;
  QString tryExec;
  bool terminal = false;
  bool hidden = false;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      // Other groups, such as those for desktop actions, can have an Exec line of their own, which
      // must not replace the one of the main group.
      inEntry = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!inEntry) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    const QString value = UnescapeValue(line.mid(eq + 1).trimmed());
    if (key == QLatin1String("Exec")) exec = value;
    else if (key == QLatin1String("TryExec")) tryExec = value;
    else if (key == QLatin1String("Terminal")) terminal = value == QLatin1String("true");
    else if (key == QLatin1String("Hidden")) hidden = value == QLatin1String("true");
  }
  if (terminal || hidden || exec.isEmpty()) return std::nullopt;
  // TryExec only tells whether the application is installed; the program that gets started comes
  // from Exec and is looked up separately.
  if (!tryExec.isEmpty() && FindProgram(tryExec, search).isEmpty()) return std::nullopt;
  auto command = CommandFromExec(exec, path);
  if (!command) return std::nullopt;
  const QString program = FindProgram(command->program, search);
  if (program.isEmpty()) return std::nullopt;
  command->program = program;
  return command;
}

std::optional<EditorCommand> FindTextEditor(const EditorSearch& search, const QString& path) {
  const QString id = search.mimeDefault.trimmed();
  if (!id.isEmpty()) {
    for (const QString& folder : search.applicationFolders) {
      const QString file = QDir(folder).filePath(id);
      if (QFileInfo::exists(file)) {
        // When this entry gives no command, the same id is not tried in later folders; the search
        // goes on with $VISUAL.
        if (auto command = CommandFromDesktopFile(file, path, search)) return command;
        break;  // the first entry of that id is the one the desktop uses
      }
    }
  }
  for (const QString& value : {search.visual, search.editor}) {
    if (auto command = FromEnvironmentEditor(value, path, search)) return command;
  }
  for (const QString& name : kCommonTextEditors) {
    const QString program = FindProgram(name, search);
    if (program.isEmpty()) continue;
    EditorCommand command{program, {}};
    if (!path.isEmpty()) command.arguments << path;
    return command;
  }
  return std::nullopt;
}

EditorSearch EditorSearch::FromDesktop() {
  EditorSearch search;
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  search.visual = env.value(QStringLiteral("VISUAL"));
  search.editor = env.value(QStringLiteral("EDITOR"));
  search.findExecutable = [](const QString& name) { return QStandardPaths::findExecutable(name); };

  const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (!xdgMime.isEmpty()) {
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    // This blocks the caller for up to 3000 ms. If xdg-mime fails or hangs, mimeDefault stays
    // empty and FindTextEditor skips the desktop entries.
    if (query.waitForFinished(3000) && query.exitStatus() == QProcess::NormalExit) {
      search.mimeDefault = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    } else {
      query.kill();
      query.waitForFinished(1000);
    }
  }

  QString dataHome = env.value(QStringLiteral("XDG_DATA_HOME"));
  if (dataHome.isEmpty()) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
  QString dataDirs = env.value(QStringLiteral("XDG_DATA_DIRS"));
  if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
  // The user's own folder goes first, so that an entry there hides a system one with the same id.
  // With both variables unset the list is ~/.local/share, /usr/local/share and /usr/share, each
  // with /applications.
  search.applicationFolders << dataHome + QStringLiteral("/applications");
  for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    search.applicationFolders << dir + QStringLiteral("/applications");
  }
  return search;
}

bool StartDetached(const EditorCommand& command) {
  // True means that the process was started, not that the editor managed to open the file.
  return QProcess::startDetached(command.program, command.arguments);
}

}  // namespace zomerak
