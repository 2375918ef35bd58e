// Answers the modal dialogs a command opens, through their widgets, from
// inside each dialog's own event loop.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace zomerak::testing {

// Answers the modal dialogs of a command as they open: each step names the
// dialog it expects and acts on its widgets once the dialog's own event
// loop runs. A dialog no step expects is cancelled, so a test never hangs.
class ModalScript : public QObject {
 public:
  using Action = std::function<void(QDialog&)>;
  ModalScript() { qApp->installEventFilter(this); }
  ~ModalScript() override { qApp->removeEventFilter(this); }

  void Then(const char* dialog, Action act) { steps_.push_back({dialog, std::move(act)}); }
  bool done() const { return steps_.empty(); }
  std::vector<std::string> shown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (event->type() != QEvent::Show || dialog == nullptr || !dialog->isModal()) return false;
    shown.push_back(dialog->objectName().toStdString());
    Action act = [](QDialog& d) { d.reject(); };
    if (!steps_.empty() && steps_.front().dialog == shown.back()) {
      act = std::move(steps_.front().act);
      steps_.pop_front();
    }
    QPointer<QDialog> target(dialog);
    QMetaObject::invokeMethod(
        this, [target, act] { if (target) act(*target); }, Qt::QueuedConnection);
    return false;
  }

 private:
  struct Step {
    std::string dialog;
    Action act;
  };
  std::deque<Step> steps_;
};

}  // namespace zomerak::testing
