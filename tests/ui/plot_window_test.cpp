// The plot of a run's points driven through its window: what it draws where,
// the point under the mouse, zoom with the wheel, pan with a drag, the
// picture written to a PNG file, and the Process menu item that opens it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QScreen>
#include <QStatusBar>
#include <QWheelEvent>
#include <QWindow>
#include <fstream>

#include "ui/main_window.h"
#include "ui/plot_window.h"
#include "modal_script.h"
#include "named_controls.h"
#include "ui_fixtures.h"

namespace zomerak::testing {
namespace {

// A small run: a square of converted points 1 km a side, one point in the
// middle that failed, and a point that was not solved in its corner.
RunPoints SmallRun() {
  RunPoints run;
  run.Add(3, 500000, 6000000, true);
  run.Add(4, 501000, 6000000, true);
  run.Add(5, 501000, 6001000, true);
  run.Add(6, 500000, 6001000, true);
  run.Add(7, 500500, 6000500, false);
  return run;
}

struct Plot {
  QPointer<PlotWindow> window;
  explicit Plot(const RunPoints& run) {
    window = ShowPointsWindow(run, nullptr);
    window->resize(760, 600);
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
  }
  ~Plot() { delete window.data(); }
  PlotCanvas* canvas() const { return window->canvas(); }
  QPoint At(double east, double north) const {
    const ScreenPoint s = canvas()->mapping().ToScreen(east, north);
    return QPoint(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
  }
  QColor PixelAt(const QImage& image, double east, double north) const {
    return image.pixelColor(At(east, north));
  }
};

bool Reddish(const QColor& c) { return c.red() > 180 && c.green() < 60 && c.blue() < 60; }
bool Bluish(const QColor& c) { return c.blue() > 120 && c.red() < 60; }

TEST(PlotWindow, DrawsEveryPointInsideTheWindowFailedOnesInRed) {
  Plot p(SmallRun());
  EXPECT_EQ(p.window->windowTitle().toStdString(), kPlotWindowTitle);
  EXPECT_EQ(p.window->findChild<QLabel*>("CountsLabel")->text().toStdString(),
            "5 points, 1 not converted (red)");
  const QImage image = p.canvas()->grab().toImage();
  for (const RunPoint& point : p.canvas()->points()) {
    SCOPED_TRACE("line " + std::to_string(point.line));
    const QPoint at = p.At(point.east, point.north);
    EXPECT_TRUE(p.canvas()->rect().contains(at));
    const QColor c = image.pixelColor(at);
    if (point.converted) {
      EXPECT_TRUE(Bluish(c)) << c.name().toStdString();
    } else {
      EXPECT_TRUE(Reddish(c)) << c.name().toStdString();
    }
  }
  // Equal scale, north up: the square stays square on the screen.
  const QPoint sw = p.At(500000, 6000000), ne = p.At(501000, 6001000);
  EXPECT_EQ(ne.x() - sw.x(), sw.y() - ne.y());
}

TEST(PlotWindow, ThePointUnderTheMouseIsNamedWithItsLineAndCoordinates) {
  Plot p(SmallRun());
  struct Case {
    const char* source;
    double east, north;
    int dx;
    const char* text;
  } cases[] = {
      {"on a converted point", 501000, 6001000, 0, "Line 5:  E 501000.000  N 6001000.000"},
      {"three pixels beside the failed one", 500500, 6000500, 3,
       "Line 7:  E 500500.000  N 6000500.000  (not converted)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    QTest::mouseMove(p.canvas(), p.At(c.east, c.north) + QPoint(c.dx, 0));
    EXPECT_EQ(p.canvas()->hoverText().toStdString(), c.text);
    EXPECT_EQ(p.window->findChild<QLabel*>("HoverLabel")->text().toStdString(), c.text);
  }
  // Away from every point nothing is named.
  const QPoint middle = p.At(500250, 6000250);
  QTest::mouseMove(p.canvas(), middle);
  EXPECT_FALSE(p.canvas()->hovered().has_value());
  EXPECT_TRUE(p.window->findChild<QLabel*>("HoverLabel")->text().isEmpty());
}

TEST(PlotWindow, TheWheelZoomsAboutTheMouseAndADragPans) {
  Plot p(SmallRun());
  const QPointF mouse(200.5, 150.5);
  const GridPoint held = p.canvas()->mapping().ToGrid(mouse.x(), mouse.y());
  const double scale = p.canvas()->mapping().pixelsPerMetre();
  QWheelEvent wheel(mouse, p.canvas()->mapToGlobal(mouse), QPoint(), QPoint(0, 240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(p.canvas(), &wheel);
  EXPECT_NEAR(p.canvas()->mapping().pixelsPerMetre(), scale * 1.25 * 1.25, scale * 1e-12) << "two notches in";
  const ScreenPoint after = p.canvas()->mapping().ToScreen(held.east, held.north);
  EXPECT_NEAR(after.x, mouse.x(), 1e-6);
  EXPECT_NEAR(after.y, mouse.y(), 1e-6);

  // A drag of 40 px right and 30 px down carries the grid with it.
  const GridPoint centre = p.canvas()->mapping().centre();
  const double pixelsPerMetre = p.canvas()->mapping().pixelsPerMetre();
  QTest::mousePress(p.canvas(), Qt::LeftButton, {}, QPoint(300, 300));
  EXPECT_TRUE(p.canvas()->moving());
  QTest::mouseMove(p.canvas(), QPoint(320, 310));
  QTest::mouseMove(p.canvas(), QPoint(340, 330));
  QTest::mouseRelease(p.canvas(), Qt::LeftButton, {}, QPoint(340, 330));
  EXPECT_FALSE(p.canvas()->moving()) << "still again: the full set is drawn";
  EXPECT_NEAR(p.canvas()->mapping().centre().east, centre.east - 40 / pixelsPerMetre, 1e-6);
  EXPECT_NEAR(p.canvas()->mapping().centre().north, centre.north + 30 / pixelsPerMetre, 1e-6);

  // "Fit" shows every point again.
  QTest::mouseClick(p.window->findChild<QPushButton*>("FitButton"), Qt::LeftButton);
  for (const RunPoint& point : p.canvas()->points()) {
    EXPECT_TRUE(p.canvas()->rect().contains(p.At(point.east, point.north))) << point.line;
  }
}

TEST(PlotWindow, ALargeRunDrawsAThinnedSetWhileMovingAndEveryPointWhenStill) {
  // 1,000,000 points on a 1000 x 1000 lattice a metre apart, the last one
  // failed: while a drag goes on the red one still shows.
  RunPoints run;
  std::int64_t line = 1;
  for (int i = 0; i < 1000; ++i) {
    for (int j = 0; j < 1000; ++j) run.Add(line++, 300000 + i, 7000000 + j, !(i == 999 && j == 999));
  }
  Plot p(run);
  EXPECT_EQ(p.window->findChild<QLabel*>("CountsLabel")->text().toStdString(),
            "1,000,000 points, 1 not converted (red)");
  QTest::mousePress(p.canvas(), Qt::LeftButton, {}, QPoint(100, 100));
  ASSERT_TRUE(p.canvas()->moving());
  const QImage moving = p.canvas()->grab().toImage();
  EXPECT_TRUE(Reddish(p.PixelAt(moving, 300999, 7000999)));
  EXPECT_TRUE(Bluish(p.PixelAt(moving, 300000, 7000000)));
  QTest::mouseRelease(p.canvas(), Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_FALSE(p.canvas()->moving());
  const QImage still = p.canvas()->grab().toImage();
  EXPECT_TRUE(Reddish(p.PixelAt(still, 300999, 7000999)));
  EXPECT_TRUE(Bluish(p.PixelAt(still, 300500, 7000500)));
}

TEST(PlotWindow, SaveImageWritesThePictureAsPng) {
  Plot p(SmallRun());
  QTemporaryDir dir;
  const QString path = dir.filePath("points.png");
  ASSERT_TRUE(p.window->SaveImage(path));
  QImage saved;
  ASSERT_TRUE(saved.load(path, "PNG"));
  EXPECT_EQ(saved.size(), p.canvas()->size() * p.canvas()->devicePixelRatio());
  EXPECT_TRUE(Reddish(p.PixelAt(saved, 500500, 6000500)));
  EXPECT_FALSE(p.window->SaveImage(dir.filePath("no such folder/points.png")));
}

TEST(PlotWindow, ALonePointIsCountedInTheSingular) {
  RunPoints one;
  one.Add(5, 500000, 6000000, false);
  Plot p(one);
  EXPECT_EQ(p.window->findChild<QLabel*>("CountsLabel")->text().toStdString(), "1 point, 1 not converted (red)");
  const QImage image = p.canvas()->grab().toImage();
  EXPECT_TRUE(Reddish(p.PixelAt(image, 500000, 6000000)));
}

TEST(PlotWindow, AnEmptyRunShowsNoPointsAndSaysSo) {
  Plot p(RunPoints{});
  EXPECT_EQ(p.window->findChild<QLabel*>("CountsLabel")->text().toStdString(), "0 points");
  QTest::mouseMove(p.canvas(), QPoint(50, 50));
  EXPECT_FALSE(p.canvas()->hovered().has_value());
}

TEST(PlotWindow, ShowPointsIsOfferedOnceARunHasPoints) {
  Store store = SurveyStore();
  TestServices services;
  MainWindow window(store, services.all);
  QAction* item = window.menuItem(MenuGroup::Calc, kShowPointsItem);
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isEnabled()) << "no run yet";
  window.lastRunPoints() = SmallRun();
  window.UpdateShowPoints();
  EXPECT_TRUE(item->isEnabled());
  item->trigger();
  QPointer<PlotWindow> plot = window.plotWindow();  // a window of its own, no child of the main window
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->canvas()->points().size(), 5u);
  // The window keeps its own copy: a later run does not change it.
  window.lastRunPoints().Clear();
  window.UpdateShowPoints();
  EXPECT_FALSE(item->isEnabled());
  EXPECT_EQ(plot->canvas()->points().size(), 5u);
  delete plot.data();
}

int VisiblePlotWindows() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<PlotWindow*>(w) != nullptr && w->isVisible();
  return n;
}

// A click that comes from the window system, as a user's does: a window
// that a modal dialog blocks never gets it.
void ClickAsTheUser(QPushButton* button) {
  QWidget* top = button->window();
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
}

// Fault fixed: "Show points" opened the plot behind the main window, frozen
// by the modal summary until it was closed, and a new copy at every click.
// Now one plot window comes to the front, active, and takes the user's
// clicks while the summary is open; the next run's points replace it in its
// place.
TEST(PlotWindow, ShowPointsBringsOnePlotToTheFrontUsableBesideTheSummary) {
  QTemporaryDir dir;
  Store store = SurveyStore();
  store.ToSystemIndex = 1;
  TestServices services;
  MainWindow window(store, services.all);
  window.show();
  ModalScript script;
  const std::string folder = dir.path().toStdString();
  store.AppFolder = folder;  // closing the main window writes the configuration there
  auto convert = [&](const char* input, const char* lines, const char* output) {
    std::ofstream(folder + "/" + input, std::ios::binary) << lines;
    services.chooser.answers.push_back(folder + "/" + input);
    services.chooser.answers.push_back(folder + "/" + output);
    for (const char* dialog : {"File_Conv_Form", "Conv_Pts_Form"}) {
      script.Then(dialog, [](QDialog& d) { QTest::mouseClick(Child<QPushButton>(d, kOkName), Qt::LeftButton); });
    }
  };

  convert("two.txt", "P1, -31.5730, 115.5000, 12.5\r\nP2, -31.5800, 115.5130, 10.0\r\n", "two.out.txt");
  QPointer<PlotWindow> plot;
  int fitClicks = 0;
  script.Then("RunSummary", [&](QDialog& summary) {
    auto* showPoints = Child<QPushButton>(summary, QStringLiteral("ShowPoints"));
    ClickAsTheUser(showPoints);
    plot = window.plotWindow();
    if (plot == nullptr) {
      ADD_FAILURE() << "no plot window";
      summary.reject();
      return;
    }
    EXPECT_TRUE(plot->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), plot.data());
    EXPECT_EQ(plot->canvas()->points().size(), 2u);
    auto* fit = plot->findChild<QPushButton*>(QStringLiteral("FitButton"));
    QObject::connect(fit, &QPushButton::clicked, [&fitClicks] { ++fitClicks; });
    ClickAsTheUser(fit);
    // Pressed again from the summary: the same window, to the front again.
    QApplication::setActiveWindow(&summary);
    ClickAsTheUser(showPoints);
    EXPECT_EQ(window.plotWindow(), plot.data());
    EXPECT_EQ(QApplication::activeWindow(), plot.data());
    EXPECT_EQ(VisiblePlotWindows(), 1);
    summary.reject();
  });
  window.menuItem(MenuGroup::Calc, 5)->trigger();  // "&Text Data File"
  ASSERT_TRUE(script.done());
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(fitClicks, 1);

  // The menu item brings the same plot back to the front.
  QApplication::setActiveWindow(&window);
  window.menuItem(MenuGroup::Calc, kShowPointsItem)->trigger();
  EXPECT_EQ(window.plotWindow(), plot.data());
  EXPECT_TRUE(QTest::qWaitForWindowActive(plot));

  // Another run: its plot takes the place and size of the last one.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  plot->setGeometry(QRect(screen.topLeft() + QPoint(30, 40), QSize(500, 420)));
  const QRect place = plot->geometry();
  convert("one.txt", "P9, -31.5500, 115.5500, 1.0\r\n", "one.out.txt");
  window.menuItem(MenuGroup::Calc, 5)->trigger();
  ASSERT_TRUE(script.done());
  ASSERT_EQ(window.lastRunPoints().points().size(), 1u) << window.statusBar()->currentMessage().toStdString() << (services.messages.log.empty() ? "" : services.messages.log.back().text);
  window.menuItem(MenuGroup::Calc, kShowPointsItem)->trigger();
  QPointer<PlotWindow> next = window.plotWindow();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next.data(), plot.data());
  EXPECT_EQ(next->canvas()->points().size(), 1u);
  EXPECT_EQ(next->geometry(), place);
  EXPECT_EQ(VisiblePlotWindows(), 1);
  EXPECT_TRUE(QTest::qWaitForWindowActive(next));
  window.close();
  EXPECT_EQ(VisiblePlotWindows(), 0);
}

}  // namespace
}  // namespace zomerak::testing
