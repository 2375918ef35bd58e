// Window places kept between runs: a window opens where it was closed, a
// place off every screen is not used, and a fixed-size dialog gets back only
// its position.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include "ui/manual_form.h"
#include "ui/plot_window.h"
#include "ui/window_places.h"
#include "ui_fixtures.h"

namespace zomerak::testing {
namespace {

// A places file of the test's own, dropped again afterwards.
struct PlacesFile {
  QTemporaryDir dir;
  PlacesFile() { SetWindowPlacesFile(dir.filePath("places.ini")); }
  ~PlacesFile() { SetWindowPlacesFile(QString()); }
};

TEST(WindowPlaces, APlotWindowOpensWhereAndAsLargeAsItWasClosed) {
  PlacesFile places;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint where = screen.topLeft() + QPoint(40, 30);
  {
    QPointer<PlotWindow> first = ShowPointsWindow(RunPoints{}, nullptr);
    first->resize(500, 400);
    first->move(where);
    first->close();  // discarded when closed
  }
  QPointer<PlotWindow> second = ShowPointsWindow(RunPoints{}, nullptr);
  EXPECT_EQ(second->pos(), where);
  EXPECT_EQ(second->size(), QSize(500, 400));
  second->close();
}

TEST(WindowPlaces, AFixedSizeDialogGetsBackItsPositionOnly) {
  PlacesFile places;
  Store store = SurveyStore();
  TestServices services;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint where = screen.topLeft() + QPoint(10, 20);
  QSize size;
  {
    ManualForm first(store, services.all);
    first.show();
    size = first.size();
    first.move(where);
    first.hide();
  }
  ManualForm second(store, services.all);
  second.show();
  EXPECT_EQ(second.pos(), where);
  EXPECT_EQ(second.size(), size);
}

TEST(WindowPlaces, APlaceOffEveryScreenIsNotUsed) {
  PlacesFile places;
  {
    QSettings settings(WindowPlacesFile(), QSettings::IniFormat);
    settings.setValue("PlotWindow/geometry", QRect(-5000, -5000, 400, 300));
  }
  QPointer<PlotWindow> window = ShowPointsWindow(RunPoints{}, nullptr);
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().intersects(window->geometry()));
  EXPECT_NE(window->size(), QSize(400, 300));
  window->close();
}

TEST(WindowPlaces, NoFileKeepsNothing) {
  SetWindowPlacesFile(QString());
  EXPECT_TRUE(WindowPlacesFile().isEmpty());
  QPointer<PlotWindow> window = ShowPointsWindow(RunPoints{}, nullptr);
  window->move(7, 9);
  window->close();
  QPointer<PlotWindow> again = ShowPointsWindow(RunPoints{}, nullptr);
  EXPECT_NE(again->pos(), QPoint(7, 9));
  again->close();
}

}  // namespace
}  // namespace zomerak::testing
