// The splash window shown while the program starts, the About window and
// the progress window the batch engine drives.
#pragma once

#include <QDialog>
#include <QWidget>
#include <string>

#include "datafiles/engine_services.h"

class QProgressBar;
class QPushButton;
class QTimer;

namespace zomerak {

inline constexpr int kSplashMilliseconds = 2000;

// ZK_LOGO: the product picture; closes and deletes itself when its timer
// fires, whatever start-up is doing.
class SplashWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SplashWindow(QWidget* parent = nullptr);
  QTimer* timer() const { return timer_; }

 private:
  QTimer* timer_;
};

// AboutBox: modal; only "&Ok" (also Enter) closes it. It has no close
// control, and Escape does nothing. configInUse, when given, is shown under
// the release line as Label4 (ConfigInUseText, ui/user_copy.h), its paths
// selectable for copying.
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr, const std::string& configInUse = {});

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

// ProgressBar ("Processing File..."): the bar ProgressBar1 under the busy
// pointer, and "&Cancel" (CancelButton), which asks the run to stop after
// its line in progress (stopAsked) and is then off until the next Start;
// shown by Start, hidden by Finish.
class ProgressWindow : public QWidget, public ProgressSink {
  Q_OBJECT

 public:
  explicit ProgressWindow(QWidget* parent = nullptr);
  QProgressBar* bar() const { return bar_; }
  QPushButton* cancelButton() const { return cancel_; }

  void Start(int minimum, int maximum, int value) override;
  void SetValue(int value) override;
  void Finish() override;

 signals:
  void stopAsked();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QProgressBar* bar_;
  QPushButton* cancel_;
};

}  // namespace zomerak
