#include "platform/signals.h"

#include <csignal>
#include <thread>

namespace quorvex {

// The signals stay blocked in every thread, and one thread takes them. So no system call is ever
// interrupted, and the cancellation runs as ordinary code rather than in a signal handler.
Context cancelOnInterrupt() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::stop_source source;
  std::thread([signals, source]() mutable {
    int received = 0;
    sigwait(&signals, &received);
    source.request_stop();
  }).detach();
  return Context(source.get_token());
}

} // namespace quorvex
