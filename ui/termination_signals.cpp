/*
 * Passes signal numbers as single bytes from WriteSignal through gSocket to Read, which hands them
 * to the stored action. The sockets are global because a signal handler receives no object
 * pointer. The constructor makes them before it installs the handlers, and the destructor takes
 * the handlers away before it closes them.
 */
#include "ui/termination_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <system_error>

namespace zomerak {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// The socket pair: the handler writes into [0], the event loop reads [1].
int gSocket[2] = {-1, -1};

extern "C" void WriteSignal(int number) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  // A full socket already holds bytes that will close the window.
  [[maybe_unused]] const ssize_t ignored = ::write(gSocket[0], &byte, 1);
  // The interrupted code may be about to read errno, which write can change.
  errno = saved;
}

void CloseSockets() {
  for (int& end : gSocket) {
    if (end >= 0) ::close(end);
    end = -1;
  }
}

// Takes errno first because close may change it. A constructor that throws gets no destructor
// call, so the sockets are closed here.
[[noreturn]] void Fail(const char* what) {
  const int error = errno;
  CloseSockets();
  throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

TerminationSignals::TerminationSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSocket) != 0) Fail("socketpair");
  // The handler must never block, whatever piles up.
  if (::fcntl(gSocket[0], F_SETFL, O_NONBLOCK) != 0) Fail("fcntl");
  struct sigaction action {};
  action.sa_handler = WriteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kSignals) {
    if (::sigaction(number, &action, nullptr) != 0) Fail("sigaction");
  }
}

TerminationSignals::~TerminationSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int number : kSignals) ::sigaction(number, &action, nullptr);
  // Null when the application object has already deleted the notifier, and deleting null does
  // nothing.
  delete notifier_.data();
  CloseSockets();
}

void TerminationSignals::Serve(std::function<void(int)> onSignal) {
  onSignal_ = std::move(onSignal);
  if (notifier_ != nullptr) return;
  notifier_ = new QSocketNotifier(gSocket[1], QSocketNotifier::Read, QCoreApplication::instance());
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Read);
}

void TerminationSignals::Read() {
  unsigned char byte = 0;
  // Takes one byte per activation; the notifier fires again while more are waiting, so each byte
  // gets its own call.
  if (::read(gSocket[1], &byte, 1) != 1) return;
  onSignal_(byte);
}

}  // namespace zomerak
