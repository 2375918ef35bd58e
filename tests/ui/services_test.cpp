// The desktop services: finding the plain-text editor, the program's own
// editor window when none starts, the chooser's filters, and the small
// windows (splash, About, progress).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ui/editor_launcher.h"
#include "ui/qt_services.h"
#include "ui/small_windows.h"
#include "ui/text_editor_window.h"
#include "ui_fixtures.h"

namespace zomerak::testing {
namespace {

// Checks how the program finds an editor for a text file, and how its small windows answer keys,
// close requests and timers. CommandFromExec is tried on single Exec lines, then FindTextEditor on
// a make-believe desktop in a temporary folder, so the programs installed on the machine play no
// part. The editor service looks at the real environment instead, which WithoutAnyEditor empties
// for the length of one call and then puts back. The windows are real widgets, and the splash test
// runs the event loop by hand.
struct ExecCase {
  const char* source;
  const char* exec;
  const char* path;
  std::optional<std::vector<const char*>> argv;  // program first; nothing: refused
};

// The path takes the place of the field code as one whole argument, after the line has been split:
// its blanks, dollar signs and semicolons stay as they are. An empty path adds no argument at all.
const ExecCase kExecLines[] = {
    {"gedit's entry, a file", "gedit %U", "/tmp/a b.txt", {{"gedit", "/tmp/a b.txt"}}},
    {"no file: the code is dropped", "gedit %U", "", {{"gedit"}}},
    {"%F", "mousepad %F", "/x.PTS", {{"mousepad", "/x.PTS"}}},
    {"option before the code", "kate -b %U", "/x", {{"kate", "-b", "/x"}}},
    {"quoted program with a blank", "\"/opt/My Editor/edit\" --new-window %f", "/x",
     {{"/opt/My Editor/edit", "--new-window", "/x"}}},
    {"no field code: the file is appended", "xed", "/x", {{"xed", "/x"}}},
    {"icon, name and location codes removed", "ed %i %c %k %f", "/x", {{"ed", "/x"}}},
    {"double percent is a percent sign", "app 100%% %f", "/x", {{"app", "100%", "/x"}}},
    {"backslash inside quotes", "sh -c \"echo \\\"$x\\\"\"", "", {{"sh", "-c", "echo \"$x\""}}},
    {"a file path is never split or expanded", "gedit %f", "/data/$HOME; rm -rf x",
     {{"gedit", "/data/$HOME; rm -rf x"}}},
    {"unterminated quote", "bad \"open", "/x", std::nullopt},
    {"empty line", "", "/x", std::nullopt},
};

TEST(EditorLauncher, ExecLinesOfDesktopEntries) {
  for (const ExecCase& c : kExecLines) {
    SCOPED_TRACE(c.source);
    const auto command = CommandFromExec(QString::fromUtf8(c.exec), QString::fromUtf8(c.path));
    ASSERT_EQ(command.has_value(), c.argv.has_value());
    // Both sides agree on having a value by now, so a refused line ends here and c.argv can be
    // dereferenced below.
    if (!command) continue;
    QStringList argv = {command->program};
    argv += command->arguments;
    QStringList expected;
    for (const char* a : *c.argv) expected << QString::fromUtf8(a);
    EXPECT_EQ(argv, expected);
  }
}

struct Desktop {
  QTemporaryDir dir;
  QStringList installed;  // programs on the PATH
  EditorSearch search;
  Desktop() {
    // The folder has to be there before Entry is called, since opening a QFile for writing does
    // not create missing folders.
    QDir(dir.path()).mkpath("apps");
    search.applicationFolders = {dir.path() + "/apps"};
    // The lambda keeps this, so a Desktop must stay where it was built; a copy would still ask the
    // first one. It reads installed at each call, which lets a test change the list between
    // searches.
    search.findExecutable = [this](const QString& name) {
      return installed.contains(name) ? "/usr/bin/" + name : QString();
    };
  }
  // The body starts inside the [Desktop Entry] group and may open further groups. A failed
  // assertion here leaves only Entry, not the test that called it.
  void Entry(const QString& id, const QString& body) {
    QFile f(dir.path() + "/apps/" + id);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("[Desktop Entry]\nType=Application\nName=Editor\n" + body).toUtf8());
  }
};

TEST(EditorLauncher, TheEditorRegisteredForPlainTextComesFirst) {
  Desktop d;
  d.installed = {"myedit", "gedit"};
  // The second Exec belongs to an action's group. The expected --tab shows that the main group's
  // line is the one used.
  d.Entry("org.example.MyEdit.desktop", "Exec=myedit --tab %U\n[Desktop Action new]\nExec=myedit --new\n");
  // The line break at the end has to be trimmed off, or no entry file would match the name.
  d.search.mimeDefault = "org.example.MyEdit.desktop\n";
  const auto command = FindTextEditor(d.search, "/data/a.TXT");
  ASSERT_TRUE(command);
  EXPECT_EQ(command->program, "/usr/bin/myedit");
  EXPECT_EQ(command->arguments, (QStringList{"--tab", "/data/a.TXT"}));
}

TEST(EditorLauncher, TerminalEditorsAndMissingProgramsArePassedOver) {
  Desktop d;
  d.installed = {"vim", "mousepad", "gedit"};
  d.Entry("vim.desktop", "Exec=vim %F\nTerminal=true\n");
  d.search.mimeDefault = "vim.desktop";
  d.search.visual = "vi";           // needs a terminal
  // The value is split into program and option, and the file comes after the option: mousepad, -o,
  // /x.
  d.search.editor = "mousepad -o";  // a graphical editor, with its option
  auto command = FindTextEditor(d.search, "/x");
  ASSERT_TRUE(command);
  EXPECT_EQ(command->program, "/usr/bin/mousepad");
  EXPECT_EQ(command->arguments, (QStringList{"-o", "/x"}));

  d.search.editor.clear();
  command = FindTextEditor(d.search, "/x");
  ASSERT_TRUE(command);
  // The order is the search's own, not that of installed, where mousepad stands before gedit.
  EXPECT_EQ(command->program, "/usr/bin/gedit");  // gedit comes before mousepad

  d.installed = {"vim"};
  EXPECT_FALSE(FindTextEditor(d.search, "/x"));
}

TEST(EditorLauncher, EntryWhoseProgramIsMissingFallsToTheCommonEditors) {
  Desktop d;
  d.installed = {"pluma"};
  d.Entry("gone.desktop", "Exec=gone-editor %f\n");
  d.search.mimeDefault = "gone.desktop";
  // With no file to open, %f is dropped and the editor starts without arguments.
  const auto command = FindTextEditor(d.search, "");
  ASSERT_TRUE(command);
  EXPECT_EQ(command->program, "/usr/bin/pluma");
  EXPECT_TRUE(command->arguments.isEmpty());
}

// Runs body with an environment in which no text editor can be found.
template <typename Body>
void WithoutAnyEditor(Body body) {
  QTemporaryDir empty;
  const QByteArray names[] = {"PATH", "XDG_DATA_DIRS", "XDG_DATA_HOME", "VISUAL", "EDITOR"};
  // The optional keeps a variable that was not set apart from one set to an empty value; qgetenv
  // gives an empty array for both.
  std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved;
  for (const QByteArray& n : names) {
    saved.emplace_back(n, qEnvironmentVariableIsSet(n) ? std::optional(qgetenv(n)) : std::nullopt);
  }
  qputenv("PATH", empty.path().toUtf8());
  // The two XDG variables point to an empty folder and are not just unset, because an unset one
  // stands for default folders, where real entries may be found.
  qputenv("XDG_DATA_DIRS", empty.path().toUtf8());
  qputenv("XDG_DATA_HOME", empty.path().toUtf8());
  qunsetenv("VISUAL");
  qunsetenv("EDITOR");
  body();
  // The environment belongs to the whole process, so without this loop later tests would run with
  // an empty PATH.
  for (const auto& [n, v] : saved) {
    if (v) {
      qputenv(n, *v);
    } else {
      qunsetenv(n);
    }
  }
}

TEST(TextEditorService, WithoutAnEditorTheFileOpensInTheProgramsOwnWindow) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/coast.CST";
  {
    // The block closes the file, so its bytes are on disk before the service reads them.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("   512345.500  6123456.250  -2\r\n   512346.000  6123457.000  -1\r\n");
  }
  RecordingMessages messages;
  QtTextEditorService service(messages);
  WithoutAnyEditor([&] { service.EditText(path.toStdString()); });
  TextEditorWindow* window = nullptr;
  // The service hands back no window, so it is looked for among the application's top-level
  // widgets by the path it shows.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* e = qobject_cast<TextEditorWindow*>(w); e != nullptr && e->path() == path) window = e;
  }
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  // The editor's text has plain LF breaks, so the CR LF of the file has to be remembered apart
  // from it for the save.
  EXPECT_EQ(window->editor()->toPlainText().toStdString(),
            "   512345.500  6123456.250  -2\n   512346.000  6123457.000  -1\n");
  // An edit saved keeps the file's CR LF line breaks.
  QTest::keyClick(window->editor(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(window->editor(), "EOF");
  EXPECT_TRUE(window->isModified());
  ASSERT_TRUE(window->SaveTo(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(),
            "   512345.500  6123456.250  -2\r\n   512346.000  6123457.000  -1\r\nEOF");
  EXPECT_FALSE(window->isModified());
  delete window;
}

TEST(FileChooser, FiltersMatchEitherCaseAndAnyFileMeansEveryFile) {
  FileChoice choice;
  // File names are case-sensitive on Linux, so the lower-case pattern is added. The pattern *.*
  // would miss names without a dot and becomes a single star.
  choice.filters = {{"Selvan Coast File (*.CST)", "*.CST"}, {"Any File (*.*)", "*.*"}};
  EXPECT_EQ(QtFilterList(choice),
            (QStringList{"Selvan Coast File (*.CST *.cst)", "Any File (*)"}));
}

TEST(SmallWindows, AboutBoxClosesByOkOrEnterOnly) {
  AboutBox about;
  EXPECT_EQ(about.windowTitle().toStdString(), "About Zomerak");
  EXPECT_FALSE(about.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(about.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  // The call open returns at once, where exec would block until the box is closed and the keys
  // below would never be sent.
  about.open();
  QTest::keyClick(&about, Qt::Key_Escape);
  EXPECT_TRUE(about.isVisible());
  about.close();
  EXPECT_TRUE(about.isVisible());
  auto* ok = about.findChild<QPushButton*>("Command1");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text().toStdString(), "&Ok");
  QTest::keyClick(&about, Qt::Key_Return);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(SmallWindows, ProgressWindowFollowsTheEngine) {
  ProgressWindow progress;
  EXPECT_EQ(progress.objectName().toStdString(), "ProgressBar");
  EXPECT_EQ(progress.windowTitle().toStdString(), "Processing File...");
  // The calls go through the interface, the way a run makes them, and the window is then asked for
  // their effect.
  ProgressSink& sink = progress;
  sink.Start(-1, 100, 0);
  EXPECT_TRUE(progress.isVisible());
  EXPECT_EQ(progress.bar()->minimum(), -1);
  EXPECT_EQ(progress.bar()->maximum(), 100);
  sink.SetValue(42);
  EXPECT_EQ(progress.bar()->value(), 42);
  progress.close();  // the user cannot stop the run here
  EXPECT_TRUE(progress.isVisible());
  sink.Finish();
  EXPECT_FALSE(progress.isVisible());
}

TEST(SmallWindows, SplashClosesItselfWhenItsTimerFires) {
  // QPointer turns null when the window is deleted, which is how the loop below sees the end; a
  // plain pointer would be left dangling.
  QPointer<SplashWindow> splash = new SplashWindow;
  splash->show();
  EXPECT_TRUE(splash->timer()->isSingleShot());
  EXPECT_TRUE(splash->timer()->isActive());
  EXPECT_EQ(splash->timer()->interval(), kSplashMilliseconds);
  splash->timer()->start(0);  // fire on the next pass of the event loop
  // The limit of 100 passes makes a splash that stays open fail the test and not hang it.
  for (int pass = 0; pass < 100 && splash != nullptr; ++pass) {
    QCoreApplication::processEvents();
    // Outside a running event loop processEvents leaves deferred deletes waiting, so they are sent
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(splash, nullptr);
}

}  // namespace
}  // namespace zomerak::testing
