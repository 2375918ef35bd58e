#include "ui/window_places.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>
#include <optional>

namespace zomerak {

namespace {

std::optional<QString>& OverrideFile() {
  static std::optional<QString> file;
  return file;
}

constexpr int kMinimumOnScreen = 48;  // pixels of the title bar a user can still grab

bool OnSomeScreen(const QRect& frame) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->availableGeometry().intersected(frame);
    if (common.width() >= kMinimumOnScreen && common.height() >= kMinimumOnScreen / 2) return true;
  }
  return false;
}

class PlaceKeeper : public QObject {
 public:
  PlaceKeeper(QWidget& window, const QString& key) : QObject(&window), window_(window), key_(key) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_) {
      if (event->type() == QEvent::Show && !restored_) {
        restored_ = true;
        Restore();
      } else if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
        if (restored_) Save();
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool FixedSize() const { return window_.minimumSize() == window_.maximumSize(); }

  void Restore() {
    const QString file = WindowPlacesFile();
    if (file.isEmpty()) return;
    QSettings settings(file, QSettings::IniFormat);
    const QRect place = settings.value(key_ + QStringLiteral("/geometry")).toRect();
    if (!place.isValid()) return;
    const QSize size = FixedSize() ? window_.size() : place.size().expandedTo(window_.minimumSize());
    const QRect wanted(place.topLeft(), size);
    if (!OnSomeScreen(wanted)) return;
    window_.resize(size);
    window_.move(place.topLeft());
  }

  void Save() {
    const QString file = WindowPlacesFile();
    if (file.isEmpty() || window_.isMinimized() || window_.isMaximized()) return;
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key_ + QStringLiteral("/geometry"), QRect(window_.pos(), window_.size()));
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

void KeepWindowPlace(QWidget& window, const QString& key) { new PlaceKeeper(window, key); }

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  const QSize size = window.frameGeometry().size().expandedTo(window.size());
  window.move(area.left() + (area.width() - size.width()) / 2,
              area.top() + (area.height() - size.height()) / 2);
}

}  // namespace zomerak
