// The desktop program: start-up, then the main window's event loop. The
// configuration file is written once, when the main window closes or the
// desktop session ends, and never when the program ends on a fatal message;
// damaged numbers read from it are named and set to 0 when the window shows.
#include <QApplication>
#include <QSessionManager>
#include <cstdlib>

#include "conversion/config_location.h"
#include "conversion/store.h"
#include "ui/artwork.h"
#include "ui/main_window.h"
#include "ui/qt_services.h"
#include "ui/qt_text.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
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
  const zomerak::ConfigLocation where = zomerak::LocateConfig(
      zomerak::PathFromQt(QCoreApplication::applicationDirPath()), zomerak::ProcessConfigEnvironment());
  std::unique_ptr<zomerak::MainWindow> window = zomerak::StartProgram(store, where.programFolder, services, &where);
  if (window == nullptr) return EXIT_FAILURE;
  window->MendDamagedEntries();

  QObject::connect(&app, &QGuiApplication::commitDataRequest, window.get(),
                   [&window](QSessionManager&) { window->WriteConfigOnce(); });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, window.get(),
                   [&window] { window->WriteConfigOnce(); });
  return app.exec();
}
