// Window places kept between runs: every kind of window opens exactly where
// and as large as it was closed, a place off every screen is brought back, a
// fixed-size dialog gets back only its position, a window with no place opens
// centred, and the other groups of the places file outlast a save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "ui/conv_pts_form.h"
#include "ui/epsg_dialog.h"
#include "ui/field_layouts.h"
#include "ui/file_conv_form.h"
#include "ui/file_xchg_form.h"
#include "ui/help_viewer.h"
#include "ui/main_window.h"
#include "ui/manual_form.h"
#include "ui/map_param_form.h"
#include "ui/plot_window.h"
#include "ui/qt_text.h"
#include "ui/run_summary_dialog.h"
#include "ui/settings_forms.h"
#include "ui/sph_param_form.h"
#include "ui/text_editor_window.h"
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

QRect ScreenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// What the windows are made of.
struct Parts {
  Store store = SurveyStore();
  TestServices services;
  std::int16_t spheroidEntry = 1;
  ProcessResult result;
  QTemporaryDir dir;
  QString textFile() {
    const QString path = dir.filePath("points.txt");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write("1 2 3\n");
    return path;
  }
};

struct WindowKind {
  const char* name;
  std::function<std::unique_ptr<QWidget>(Parts&)> make;
};

void PrintTo(const WindowKind& kind, std::ostream* out) { *out << kind.name; }

const WindowKind kWindowKinds[] = {
    {"MainWindow", [](Parts& p) { return std::make_unique<MainWindow>(p.store, p.services.all); }},
    {"ManualInput", [](Parts& p) { return std::make_unique<ManualForm>(p.store, p.services.all); }},
    {"SpheroidEditor",
     [](Parts& p) { return std::make_unique<SphParamForm>(p.store, p.spheroidEntry, p.services.messages); }},
    {"MapSystemEditor", [](Parts& p) { return std::make_unique<MapParamForm>(p.store, p.services.messages); }},
    {"Help", [](Parts&) { return std::make_unique<HelpViewer>(QStringLiteral(ZOMERAK_HELP_SOURCE)); }},
    {"Epsg",
     [](Parts& p) {
       return std::make_unique<EpsgDialog>(EpsgUse::MapSystem, p.store.Spheroids, p.store.MapSystems, 1, 1,
                                           p.services.messages);
     }},
    {"TextEditor",
     [](Parts& p) { return std::make_unique<TextEditorWindow>(p.textFile(), p.services.messages); }},
    {"Plot",
     [](Parts&) {
       static const RunPoints noRun;
       return std::make_unique<PlotWindow>(noRun);
     }},
    {"RunSummary",
     [](Parts& p) {
       return std::make_unique<RunSummaryDialog>(p.result, "/data/out.PTS", p.services.editor, nullptr);
     }},
    {"TextFileFormat", [](Parts& p) { return std::make_unique<FileConvForm>(p.store, p.services.beeper); }},
    {"ConversionParameters",
     [](Parts& p) { return std::make_unique<ConvPtsForm>(p.store, p.services.messages); }},
    {"FileInterchange", [](Parts& p) { return std::make_unique<FileXchgForm>(p.store); }},
    {"Precision", [](Parts& p) { return std::make_unique<PrecisionForm>(p.store); }},
    {"MetricUnits", [](Parts& p) { return std::make_unique<MetricUnitsForm>(p.store); }},
};

// A size a user could give the window: three quarters of the screen, within
// the window's own limits.
QSize UserSize(const QWidget& window) {
  return (ScreenArea().size() * 3 / 4).expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
}

class EveryWindow : public ::testing::TestWithParam<WindowKind> {
 protected:
  // A window whose smallest size exceeds the test screen cannot open as it
  // was closed: it is shrunk to the screen.
  static bool FitsTheScreen(const QWidget& window) {
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    return least.width() < ScreenArea().width() - 40 && least.height() < ScreenArea().height() - 60;
  }
};

// Placed and sized by the user, hidden, and a new window of the kind opens
// on the very same rectangle (a fixed-size window keeps its own size).
TEST_P(EveryWindow, OpensExactlyWhereItWasClosed) {
  PlacesFile places;
  Parts parts;
  const QRect area = ScreenArea();
  QRect placed;
  {
    std::unique_ptr<QWidget> first = GetParam().make(parts);
    if (!FitsTheScreen(*first)) GTEST_SKIP() << "larger than the test screen";
    first->show();
    first->setGeometry(QRect(area.topLeft() + QPoint(37, 53), UserSize(*first)));
    placed = first->geometry();
    first->hide();
  }
  std::unique_ptr<QWidget> second = GetParam().make(parts);
  second->show();
  EXPECT_EQ(second->geometry(), placed);
  second->hide();
}

// A place saved on a screen that is gone: the window keeps its size and is
// moved onto the screen there is, its inner part wholly.
TEST_P(EveryWindow, APlaceOffEveryScreenIsBroughtBack) {
  PlacesFile places;
  Parts parts;
  QSize size;
  {
    std::unique_ptr<QWidget> away = GetParam().make(parts);
    if (!FitsTheScreen(*away)) GTEST_SKIP() << "larger than the test screen";
    away->show();
    away->setGeometry(QRect(ScreenArea().topLeft() + QPoint(-6000, 4000), UserSize(*away)));
    size = away->size();
    away->hide();
  }
  std::unique_ptr<QWidget> window = GetParam().make(parts);
  window->show();
  EXPECT_TRUE(ScreenArea().contains(window->geometry())) << window->x() << "," << window->y();
  EXPECT_EQ(window->size(), size);
  window->hide();
}

// With nothing kept the window opens in the middle of the screen, never at
// the screen's corner (where a bare X server puts a window nobody placed).
TEST_P(EveryWindow, WithNoPlaceItOpensCentred) {
  PlacesFile places;
  Parts parts;
  std::unique_ptr<QWidget> window = GetParam().make(parts);
  window->show();
  const QPoint off = window->frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center();
  // Before the window is first shown its frame is unknown: the middle may be
  // off by up to a frame's width, and down by up to a title bar.
  EXPECT_LE(std::abs(off.x()), 4) << off.x() << "," << off.y();
  EXPECT_LE(std::abs(off.y()), 32) << off.x() << "," << off.y();
  window->hide();
}

INSTANTIATE_TEST_SUITE_P(WindowPlaces, EveryWindow, ::testing::ValuesIn(kWindowKinds),
                         [](const ::testing::TestParamInfo<WindowKind>& kind) { return kind.param.name; });

// The places live in the folder of the user's own configuration, which must
// not be opened to others by whichever of the two is written first.
TEST(WindowPlaces, AMissingFolderIsMadeForTheUserAlone) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("config/Zomerak");
  SetWindowPlacesFile(folder + "/window-places.ini");
  QPointer<PlotWindow> window = ShowPointsWindow(RunPoints{}, nullptr);
  window->close();
  FieldLayouts layouts = FieldLayouts::Load();
  layouts.Save();
  SetWindowPlacesFile(QString());
  struct stat info {};
  ASSERT_EQ(::stat(PathFromQt(folder).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(PathFromQt(dir.filePath("config")).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(QFileInfo::exists(folder + "/window-places.ini"));
}

TEST(WindowPlaces, SavingAPlaceKeepsTheOtherGroupsOfTheFile) {
  PlacesFile places;
  {
    QSettings settings(WindowPlacesFile(), QSettings::IniFormat);
    settings.setValue("FieldLayouts/input1", 51);
    settings.setValue("FieldLayouts/output4", 7);
  }
  QPointer<PlotWindow> window = ShowPointsWindow(RunPoints{}, nullptr);
  window->move(ScreenArea().topLeft() + QPoint(5, 5));
  window->close();
  QSettings settings(WindowPlacesFile(), QSettings::IniFormat);
  EXPECT_EQ(settings.value("FieldLayouts/input1").toInt(), 51);
  EXPECT_EQ(settings.value("FieldLayouts/output4").toInt(), 7);
  EXPECT_TRUE(settings.contains("PlotWindow/place"));
}

// A place written by an earlier version (frame top left and inner size) is
// still used, and replaced by the exact place at the next save.
TEST(WindowPlaces, APlaceOfAnEarlierVersionStillOpensTheWindowThere) {
  PlacesFile places;
  const QPoint where = ScreenArea().topLeft() + QPoint(40, 30);
  {
    QSettings settings(WindowPlacesFile(), QSettings::IniFormat);
    settings.setValue("Help/geometry", QRect(where, QSize(500, 400)));
  }
  {
    HelpViewer viewer(QStringLiteral(ZOMERAK_HELP_SOURCE));
    viewer.show();
    EXPECT_EQ(viewer.pos(), where);
    EXPECT_EQ(viewer.size(), QSize(500, 400));
    viewer.hide();
  }
  QSettings settings(WindowPlacesFile(), QSettings::IniFormat);
  EXPECT_FALSE(settings.contains("Help/geometry"));
  EXPECT_TRUE(settings.contains("Help/place"));
}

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
