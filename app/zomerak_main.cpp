// The desktop program: its command line (--help and --version answered
// before any window system is touched), start-up, then the main window's
// event loop. The configuration file is written once, when the main window
// closes, the desktop session ends or the program is sent SIGTERM or SIGINT
// (which close the main window the normal way), and never when the program
// ends on a fatal message; damaged numbers read from it are named and set to
// 0 when the window shows.
#include <QApplication>
#include <QSessionManager>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "conversion/config_location.h"
#include "conversion/store.h"
#include "ui/artwork.h"
#include "ui/desktop_options.h"
#include "ui/main_window.h"
#include "ui/qt_services.h"
#include "ui/qt_text.h"
#include "ui/startup.h"
#include "ui/termination_signals.h"

namespace {

// Answers the command line when it asks for no window: the exit status, or
// -1 to go on.
int AnswerCommandLine(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const zomerak::DesktopCommand command = zomerak::ReadDesktopArguments(arguments);
  switch (command.action) {
    case zomerak::DesktopCommand::Action::Run:
      return -1;
    case zomerak::DesktopCommand::Action::Answer:
      std::fputs(command.out.c_str(), stdout);
      return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    case zomerak::DesktopCommand::Action::Refuse:
      std::fputs(command.out.c_str(), stderr);
      return zomerak::kDesktopUsageError;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = AnswerCommandLine(argc, argv); status >= 0) return status;
  // Before Qt starts, so that a signal sent meanwhile waits for the loop
  // instead of ending the program unsaved.
  zomerak::TerminationSignals terminations;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zomerak"));
  QApplication::setDesktopFileName(QStringLiteral("zomerak"));
  QApplication::setWindowIcon(zomerak::ProgramIcon());
  // The main window ends the program; other windows closing do not.
  QApplication::setQuitOnLastWindowClosed(false);

  zomerak::DesktopServices desktop;
  zomerak::UiServices services = desktop.All();
  zomerak::Store store;
  // Portable beside its ZOMERAK.CFG, or installed with a copy for each user.
  zomerak::ConfigLocation where = zomerak::LocateConfig(
      zomerak::PathFromQt(QCoreApplication::applicationDirPath()), zomerak::ProcessConfigEnvironment());

  // A termination signal, from the start on, is served by the event loop,
  // which closes the main window with it. One served during start-up closes
  // the window
  // as soon as the loop runs, unless start-up is asking a question, which
  // nobody answers at the session's end: the program then ends as the signal
  // would end it without a handler, having read nothing for a window yet.
  std::unique_ptr<zomerak::MainWindow> window;
  bool closePending = false;
  terminations.Serve([&window, &closePending](int number) {
    if (window != nullptr) {
      window->CloseWithoutAsking();
    } else if (QApplication::activeModalWidget() != nullptr) {
      std::signal(number, SIG_DFL);
      std::raise(number);
    } else {
      closePending = true;
    }
  });

  window = zomerak::StartProgram(store, where.programFolder, services, &where);
  if (window == nullptr) return EXIT_FAILURE;
  if (closePending) {
    QMetaObject::invokeMethod(window.get(), [&window] { window->CloseWithoutAsking(); }, Qt::QueuedConnection);
  }
  window->MendDamagedEntries();

  QObject::connect(&app, &QGuiApplication::commitDataRequest, window.get(),
                   [&window](QSessionManager&) { window->WriteConfigOnce(); });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, window.get(),
                   [&window] { window->WriteConfigOnce(); });
  return app.exec();
}
