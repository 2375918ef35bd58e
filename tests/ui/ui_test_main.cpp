// The window tests need one QApplication for the whole run; they run
// headless on the offscreen platform unless another is asked for.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/window_places.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // Windows open where the code puts them; the user's places stay untouched.
  zomerak::SetWindowPlacesFile(QString());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
