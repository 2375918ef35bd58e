#include "ui/window_places.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "conversion/config_location.h"
#include "ui/qt_text.h"

namespace zomerak {

namespace {

std::optional<QString>& OverrideFile() {
  static std::optional<QString> file;
  return file;
}

// The exact place as QWidget::saveGeometry gives it (frame, inner rectangle,
// screen, maximised or not).
const QString kPlaceEntry = QStringLiteral("/place");
// An earlier version's entry: the frame's top left and the inner size as a
// QRect. Read when no exact place is kept, dropped at the next save.
const QString kOldRectEntry = QStringLiteral("/geometry");

constexpr int kMinimumOnScreen = 48;  // pixels of the title bar a user can still grab

bool OnSomeScreen(const QRect& frame) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->availableGeometry().intersected(frame);
    if (common.width() >= kMinimumOnScreen && common.height() >= kMinimumOnScreen / 2) return true;
  }
  return false;
}

// The screen nearest to rect: the one it overlaps most, else the primary one.
QScreen* NearestScreen(const QRect& rect) {
  QScreen* best = QGuiApplication::primaryScreen();
  qint64 bestArea = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->availableGeometry().intersected(rect);
    const qint64 area = qint64(common.width()) * common.height();
    if (area > bestArea) {
      best = screen;
      bestArea = area;
    }
  }
  return best;
}

// Moves window wholly onto the screen nearest to it when too little of it
// shows on any screen, shrinking it to that screen where it is larger.
void KeepOnScreen(QWidget& window) {
  const QRect frame = window.frameGeometry();
  if (OnSomeScreen(frame)) return;
  const QScreen* screen = NearestScreen(frame);
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QSize frameExtra = frame.size() - window.size();
  const QSize inner = window.size().boundedTo(area.size() - frameExtra).expandedTo(window.minimumSize());
  window.resize(inner);
  const QSize outer = inner + frameExtra;
  const int left = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
  const int top = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
  window.move(left, top);
}

void CentreOn(QWidget& window, const QRect& area) {
  const QSize size = window.frameGeometry().size().expandedTo(window.size());
  window.move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

class PlaceKeeper : public QObject {
 public:
  PlaceKeeper(QWidget& window, const QString& key) : QObject(&window), window_(window), key_(key) {
    window.installEventFilter(this);
    // A window still open when the program ends is destroyed without being
    // hidden first.
    if (QCoreApplication* app = QCoreApplication::instance()) {
      connect(app, &QCoreApplication::aboutToQuit, this, [this] {
        if (restored_ && window_.isVisible() && !window_.isMinimized()) Save();
      });
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_) {
      // The show event comes before the window is mapped, so a window manager
      // sees it at its place from the start.
      if (event->type() == QEvent::Show && !restored_) {
        restored_ = true;
        Restore();
      } else if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
        if (restored_ && !window_.isMinimized()) Save();
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Restore() {
    const QString file = WindowPlacesFile();
    bool placed = false;
    if (!file.isEmpty()) {
      QSettings settings(file, QSettings::IniFormat);
      const QByteArray place = settings.value(key_ + kPlaceEntry).toByteArray();
      if (!place.isEmpty()) {
        placed = window_.restoreGeometry(place);
      } else {
        placed = RestoreOldRect(settings.value(key_ + kOldRectEntry).toRect());
      }
    }
    // A window its program has already placed (Qt::WA_Moved) stays there.
    if (!placed && !window_.testAttribute(Qt::WA_Moved)) CentreOnParentOrScreen();
    KeepOnScreen(window_);
  }

  bool RestoreOldRect(const QRect& place) {
    if (!place.isValid()) return false;
    const QSize size = place.size().expandedTo(window_.minimumSize()).boundedTo(window_.maximumSize());
    if (!OnSomeScreen(QRect(place.topLeft(), size))) return false;
    window_.resize(size);
    window_.move(place.topLeft());
    return true;
  }

  void CentreOnParentOrScreen() {
    const QWidget* parent = window_.parentWidget() != nullptr ? window_.parentWidget()->window() : nullptr;
    if (parent != nullptr && parent->isVisible()) {
      CentreOn(window_, parent->frameGeometry());
    } else {
      CentreOnScreen(window_);
    }
  }

  void Save() {
    const QString file = WindowPlacesFileForWriting();
    if (file.isEmpty()) return;
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key_ + kPlaceEntry, window_.saveGeometry());
    settings.remove(key_ + kOldRectEntry);
  }

  QWidget& window_;
  QString key_;
  bool restored_ = false;
};

}  // namespace

void SetWindowPlacesFile(const QString& path) { OverrideFile() = path; }

QString WindowPlacesFile() {
  if (OverrideFile()) return *OverrideFile();
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  if (folder.isEmpty()) return {};
  return folder + QStringLiteral("/window-places.ini");
}

QString WindowPlacesFileForWriting() {
  const QString file = WindowPlacesFile();
  // QSettings would make a missing folder open to everyone (0755); a failure
  // here leaves the write to fail as it would have.
  if (!file.isEmpty()) MakeFolderFor(PathFromQt(file));
  return file;
}

void KeepWindowPlace(QWidget& window, const QString& key) { new PlaceKeeper(window, key); }

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  CentreOn(window, screen->geometry());
}

}  // namespace zomerak
