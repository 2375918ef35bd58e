/*
 * Brings the program from a folder name to a shown main window. StartProgram puts up the splash
 * and calls PrepareRun, which fills the shared Store before a window is built on it. A run can end
 * early by a plain return or by a ProgramEnded exception; both become StartupOutcome::Ended, which
 * StartProgram turns into a null pointer.
 */
#include "ui/startup.h"

#include <filesystem>

#include "conversion/config_file.h"
#include "conversion/settings.h"
#include "ui/main_window.h"
#include "ui/small_windows.h"
#include "ui/user_copy.h"

namespace zomerak {

StartupOutcome PrepareRun(Store& store, const std::string& programFolder, MessageService& messages,
                          BusyPointer& busy, const ScreenService& screen, ConfigLocation* where) {
  // The angle constants are compile-time constants (core/angles.h).
  if (screen.Size().height < kMinimumScreenHeight) {
    // A height of 466 ends the run here and 467 goes on; nothing has been put into the store yet.
    messages.Notice(kScreenTooSmall, kScreenTooSmallTitle, MessageIcon::Error);
    messages.End();
    return StartupOutcome::Ended;
  }
  // The folder without trailing separators, the root kept as it is.
  std::filesystem::path folder(programFolder);
  while (folder.has_relative_path() && !folder.has_filename()) folder = folder.parent_path();
  // "/opt/app/" has an empty filename, so the loop has cut it to "/opt/app"; a bare root such as
  // "/" skips the loop and stays.
  if (!folder.has_relative_path()) folder = folder.root_path();
  store.AppFolder = folder.string();
  store.FileExtension = ".TXT";
  store.MapSystemEditIndex = 1;
  store.CrLf = "\r\n";

  busy.SetBusy(true);
  try {
    if (where != nullptr && OfferShippedStart(*where)) {
      const Answer answer = messages.Question(DamagedCopyQuestion(*where), kErrorTitle, MessageIcon::Warning);
      if (answer == Answer::No || !StartFromShipped(store, *where, messages, true)) {
        messages.End();
        // Reached by the answer No, which skips StartFromShipped, or by its failure; the catch
        // below then restores the pointer.
        throw ProgramEnded{};
      }
    } else if (where != nullptr) {
      ReadLocatedConfig(store, *where, messages);
    } else {
      ReadConfig(store, messages);
    }
  } catch (const ProgramEnded&) {
    busy.SetBusy(false);
    return StartupOutcome::Ended;
  }
  PrepareLoadedSettings(store);
  return StartupOutcome::Ready;
}

std::unique_ptr<MainWindow> StartProgram(Store& store, const std::string& programFolder,
                                         UiServices& services, ConfigLocation* where) {
  // The splash closes itself on its timer once the event loop runs.
  (new SplashWindow)->show();
  if (PrepareRun(store, programFolder, services.messages, services.busy, services.screen, where) !=
      StartupOutcome::Ready) {
    return nullptr;
  }
  auto window = where != nullptr ? std::make_unique<MainWindow>(store, services, *where)
                                 : std::make_unique<MainWindow>(store, services);
  services.busy.SetBusy(false);
  window->show();
  return window;
}

}  // namespace zomerak
