// SIGTERM (sent at logout and by service managers) and SIGINT (Ctrl+C in a
// terminal) turned into an ordinary event of the window loop, so that the
// program ends the normal way: its main window closes and saves what closing
// saves. The handler only writes a byte into a socket pair (the self-pipe
// pattern, the one thing a signal handler may safely do); a socket notifier
// reads it in the event loop and runs the action there.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QSocketNotifier;

namespace zomerak {

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers of SIGTERM and SIGINT. Made first thing in main,
  // before the application object, so that a signal sent while the program
  // starts is kept until Serve. Throws std::system_error when the socket
  // pair or a handler cannot be had. One object per process.
  TerminationSignals();
  // Gives the signals their default action back.
  ~TerminationSignals() override;

  // From now on onSignal runs in the event loop once per signal received,
  // those received before included. Needs the application object, which
  // owns the notifier.
  void Serve(std::function<void(int signal)> onSignal);

 private:
  void Read();

  std::function<void(int)> onSignal_;
  QPointer<QSocketNotifier> notifier_;
};

}  // namespace zomerak
