// The program's start-up: splash window, screen check, the configuration
// file from the program's folder, repair of the stored settings, the number
// patterns, and the main window. Runs against a given folder and services,
// so that tests start the program on a folder of their own.
#pragma once

#include <memory>
#include <string>

#include "conversion/busy_pointer.h"
#include "conversion/config_location.h"
#include "conversion/store.h"
#include "core/message_service.h"
#include "ui/services.h"

namespace zomerak {

class MainWindow;

// A screen less than 7000 twips high (466 2/3 pixels at 15 twips each) is
// too small for the dialogs.
inline constexpr int kMinimumScreenHeight = 467;
inline constexpr const char* kScreenTooSmall = "Zomerak requires EGA or Better.";
inline constexpr const char* kScreenTooSmallTitle = "Zomerak";

enum class StartupOutcome { Ready, Ended };

// Everything of start-up that needs no window, in order: the screen check,
// AppFolder = programFolder and the fixed texts, the busy pointer,
// ReadConfig and PrepareLoadedSettings (the foot, the mended settings, the
// number patterns, the folders emptied). On Ready the busy pointer is still showing (the main
// window's showing ends it). Ended: a message was shown and the message
// service asked to end the program (a double that returns gets here, with
// the normal pointer back); nothing was written. With where (from
// LocateConfig; programFolder is then its programFolder), the configuration
// is read as ReadLocatedConfig reads it: an installed program's user copy or
// shipped file, every write going to the user copy. A user's copy that is
// there but damaged or unreadable is first asked about (DamagedCopyQuestion):
// Yes sets it aside and starts from the shipped file (StartFromShipped, which
// leaves where.readPath the shipped file), No ends the run as a damaged file
// does, with nothing changed.
StartupOutcome PrepareRun(Store& store, const std::string& programFolder, MessageService& messages,
                          BusyPointer& busy, const ScreenService& screen, ConfigLocation* where = nullptr);

// The whole start-up: the splash window first, then PrepareRun, then the
// main window loaded (told where, when given, as PrepareRun left it), the
// pointer restored and the window shown. Null when the run ended during
// start-up.
std::unique_ptr<MainWindow> StartProgram(Store& store, const std::string& programFolder,
                                         UiServices& services, ConfigLocation* where = nullptr);

}  // namespace zomerak
