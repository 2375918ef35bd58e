// The plot of a run's points driven through its window: what it draws where,
// the lines it lists instead, the point under the mouse, zoom with the
// wheel, pan with a drag, the points' labels, the picture written to a PNG
// file, and the Process menu item that opens it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QScreen>
#include <QStatusBar>
#include <QWheelEvent>
#include <QWindow>
#include <fstream>

#include "datafiles/run_state.h"
#include "ui/main_window.h"
#include "ui/plot_window.h"
#include "modal_script.h"
#include "named_controls.h"
#include "ui_fixtures.h"

namespace zomerak::testing {
namespace {

// A small run: a square of converted points 1 km a side, a point in the
// middle and one some 9000 km off written too wide for their fields, and a
// point that was not solved (given to the plot not at all).
RunPoints SmallRun() {
  RunPoints run;
  run.Add(3, 500000, 6000000, true);
  run.Add(4, 501000, 6000000, true);
  run.Add(5, 501000, 6001000, true);
  run.Add(6, 500000, 6001000, true);
  run.Add(7, 500500, 6000500, false);
  run.Add(8, 9500000, -3000000, false);
  run.KeepReports({{7, std::string(kTooWide)}, {8, std::string(kTooWide)}, {9, std::string(kUnsolvedReason)}}, 0);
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

bool Bluish(const QColor& c) { return c.blue() > 120 && c.red() < 60; }

// Fault fixed: points not converted were drawn where their numbers put
// them, and the first view fitted them too, so that the converted points
// ran into one dot. Now only the converted points are placed and fitted;
// the others are listed with their line numbers and reasons.
TEST(PlotWindow, PlacesAndFitsTheConvertedPointsAndListsTheOthers) {
  Plot p(SmallRun());
  EXPECT_EQ(p.window->windowTitle().toStdString(), kPlotWindowTitle);
  EXPECT_EQ(p.window->findChild<QLabel*>("CountsLabel")->text().toStdString(), "4 points");
  std::vector<std::int64_t> lines;
  for (const RunPoint& point : p.canvas()->points()) lines.push_back(point.line);
  EXPECT_EQ(lines, (std::vector<std::int64_t>{3, 4, 5, 6}));
  const QImage image = p.canvas()->grab().toImage();
  for (const RunPoint& point : p.canvas()->points()) {
    SCOPED_TRACE("line " + std::to_string(point.line));
    const QPoint at = p.At(point.east, point.north);
    EXPECT_TRUE(p.canvas()->rect().contains(at));
    const QColor c = image.pixelColor(at);
    EXPECT_TRUE(Bluish(c)) << c.name().toStdString();
  }
  EXPECT_FALSE(Bluish(p.PixelAt(image, 500500, 6000500))) << "line 7 is not placed";
  // Equal scale, north up: the square stays square on the screen, and it
  // fills the drawing but for its margins.
  const QPoint sw = p.At(500000, 6000000), ne = p.At(501000, 6001000);
  EXPECT_EQ(ne.x() - sw.x(), sw.y() - ne.y());
  EXPECT_GT(ne.x() - sw.x(), std::min(p.canvas()->width(), p.canvas()->height()) - 2 * 64 - 2);

  auto* list = p.window->findChild<QListWidget*>("NotPlacedList");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  std::vector<std::string> listed;
  for (int i = 0; i < list->count(); ++i) listed.push_back(list->item(i)->text().toStdString());
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "Line 7: failed: a value is too wide for its field (written as *)",
                        "Line 8: failed: a value is too wide for its field (written as *)",
                        "Line 9: unsolved: E,N cannot be solved to latitude and longitude (not written)"}));

  // A clean run has no list.
  RunPoints clean;
  clean.Add(1, 0, 0, true);
  Plot q(clean);
  EXPECT_FALSE(q.window->findChild<QListWidget*>("NotPlacedList")->isVisible());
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
      {"three pixels beside another", 500000, 6000000, 3, "Line 3:  E 500000.000  N 6000000.000"},
      {"where the point not placed would be", 500500, 6000500, 0, ""},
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

void Wheel(PlotCanvas* canvas, QPointF at, int notches) {
  QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &wheel);
}

// Fault fixed: after a zoom the text still named the point that had been
// under the mouse before it. The wheel zooms about the mouse, so the point
// moves away from it (zooming in) or towards it (zooming out).
TEST(PlotWindow, TheHoverTextFollowsAZoomAndAFit) {
  struct Case {
    const char* source;
    int dx;       // pixels right of line 5 the mouse rests
    int notches;  // then the wheel turns
    const char* before;
    const char* after;
  } cases[] = {
      {"zoomed in, the point moves from under the mouse", 5, 4, "Line 5:  E 501000.000  N 6001000.000", ""},
      {"zoomed out, the point comes under the mouse", 9, -4, "", "Line 5:  E 501000.000  N 6001000.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Plot p(SmallRun());
    const QPoint mouse = p.At(501000, 6001000) + QPoint(c.dx, 0);
    QTest::mouseMove(p.canvas(), mouse);
    EXPECT_EQ(p.canvas()->hoverText().toStdString(), c.before);
    Wheel(p.canvas(), QPointF(mouse) + QPointF(0.5, 0.5), c.notches);
    EXPECT_EQ(p.canvas()->hoverText().toStdString(), c.after);
    EXPECT_EQ(p.window->findChild<QLabel*>("HoverLabel")->text().toStdString(), c.after);
    // "Fit" puts the view back, and the text with it.
    QTest::mouseClick(p.window->findChild<QPushButton*>("FitButton"), Qt::LeftButton);
    EXPECT_EQ(p.canvas()->hoverText().toStdString(), c.before);
  }
}

// Fault fixed: a northing label at the left edge was drawn where the scale
// bar then covered it. Zooming step by step brings northing lines level
// with the bar; their labels are left out, and no label lies under the bar
// or the north mark.
TEST(PlotWindow, GridLabelsStayClearOfTheScaleBarAndNorthMark) {
  Plot p(SmallRun());
  int levelWithTheBar = 0;
  for (int turn = 0; turn < 24; ++turn) {
    SCOPED_TRACE(turn);
    Wheel(p.canvas(), QPointF(p.canvas()->width() / 2.0, p.canvas()->height() / 2.0 + 7), turn < 12 ? 1 : -1);
    const std::vector<ScreenRect> marks = p.canvas()->marks();
    const auto labels = p.canvas()->gridLabels();
    int northings = 0;
    for (const auto& label : labels) {
      northings += label.baseLeft.x() == 3;
      EXPECT_TRUE(LabelFits(label.box, p.canvas()->width(), p.canvas()->height(), marks))
          << label.text.toStdString();
    }
    EXPECT_GT(northings, 0) << "the left edge is labelled";
    const double spacing = NiceStep(p.canvas()->mapping().pixelsPerMetre(), 90);
    const GridBox view = p.canvas()->mapping().Visible();
    for (double n : GridLineValues(view.minNorth, view.maxNorth, spacing)) {
      const double y = p.canvas()->mapping().ToScreen(0, n).y - 3;
      levelWithTheBar += y > marks[0].top && y < marks[0].bottom;
    }
  }
  EXPECT_GT(levelWithTheBar, 0) << "some northing line ran level with the scale bar";
}

// Points were 2-pixel dots, lost at a glance; now each is a round dot of
// kDotSide pixels at every zoom, and its line number shows beside it once
// the view holds few enough points.
TEST(PlotWindow, DotsShowAtAnyZoomAndNumbersWhenZoomedIn) {
  // 2500 points 10 m apart in a 500 m square, and line 100001 alone 2 km off.
  RunPoints run;
  std::int64_t line = 1;
  for (int i = 0; i < 50; ++i) {
    for (int j = 0; j < 50; ++j) run.Add(line++, 400000 + 10 * i, 5000000 + 10 * j, true);
  }
  run.Add(100001, 402000, 5000000, true);
  Plot p(run);
  EXPECT_TRUE(p.canvas()->pointLabels().empty()) << "2501 points in view: none named";
  for (int notches : {0, -30, 60}) {
    SCOPED_TRACE(notches);
    // The wheel turns over the point itself, which so stays in view.
    const ScreenPoint lone = p.canvas()->mapping().ToScreen(402000, 5000000);
    if (notches != 0) Wheel(p.canvas(), QPointF(lone.x, lone.y), notches);
    const QImage image = p.canvas()->grab().toImage();
    const QPoint at = p.At(402000, 5000000);
    for (QPoint off : {QPoint(0, 0), QPoint(2, 0), QPoint(-2, 0), QPoint(0, 2), QPoint(0, -2), QPoint(1, 1)}) {
      EXPECT_TRUE(Bluish(image.pixelColor(at + off))) << off.x() << "," << off.y();
    }
  }
  // Zoomed in on the lone point: it is named, clear of the scale bar and
  // north mark.
  const std::vector<PointLabel> labels = p.canvas()->pointLabels();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(p.canvas()->points()[labels[0].index].line, 100001);
  EXPECT_TRUE(LabelFits(labels[0].box, p.canvas()->width(), p.canvas()->height(), p.canvas()->marks()));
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
  // not converted: while a drag goes on the corners still show.
  RunPoints run;
  std::int64_t line = 1;
  for (int i = 0; i < 1000; ++i) {
    for (int j = 0; j < 1000; ++j) run.Add(line++, 300000 + i, 7000000 + j, !(i == 999 && j == 999));
  }
  Plot p(run);
  EXPECT_EQ(p.window->findChild<QLabel*>("CountsLabel")->text().toStdString(),
            "999,999 points");
  QTest::mousePress(p.canvas(), Qt::LeftButton, {}, QPoint(100, 100));
  ASSERT_TRUE(p.canvas()->moving());
  const QImage moving = p.canvas()->grab().toImage();
  EXPECT_TRUE(Bluish(p.PixelAt(moving, 300000, 7000999)));
  EXPECT_TRUE(Bluish(p.PixelAt(moving, 300000, 7000000)));
  QTest::mouseRelease(p.canvas(), Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_FALSE(p.canvas()->moving());
  const QImage still = p.canvas()->grab().toImage();
  EXPECT_TRUE(Bluish(p.PixelAt(still, 300000, 7000999)));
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
  EXPECT_TRUE(Bluish(p.PixelAt(saved, 500000, 6000000)));
  EXPECT_FALSE(p.window->SaveImage(dir.filePath("no such folder/points.png")));
}

TEST(PlotWindow, ALonePointIsCountedInTheSingular) {
  RunPoints one;
  one.Add(5, 500000, 6000000, true);
  Plot p(one);
  EXPECT_EQ(p.window->findChild<QLabel*>("CountsLabel")->text().toStdString(), "1 point");
  const QImage image = p.canvas()->grab().toImage();
  EXPECT_TRUE(Bluish(p.PixelAt(image, 500000, 6000000)));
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
  EXPECT_EQ(plot->canvas()->points().size(), 4u);
  // The window keeps its own copy: a later run does not change it.
  window.lastRunPoints().Clear();
  window.UpdateShowPoints();
  EXPECT_FALSE(item->isEnabled());
  EXPECT_EQ(plot->canvas()->points().size(), 4u);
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

  convert("two.txt", "Station, Latitude, Longitude, Height\r\nP1, -31.5730, 115.5000, 12.5\r\nP2, -31.5800, 115.5130, 10.0\r\n",
          "two.out.txt");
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
    // The run's report reaches the plot's list.
    auto* list = plot->findChild<QListWidget*>(QStringLiteral("NotPlacedList"));
    EXPECT_EQ(list->count(), 1);
    if (list->count() == 1) {
      EXPECT_EQ(list->item(0)->text().toStdString(), "Line 1: " + std::string(kNoNumber));
    }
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
