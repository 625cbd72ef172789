#include "platform/signals.h"

#include <windows.h>

namespace quorvex {
namespace {

// Never destroyed, because an event may still arrive while the process is ending.
std::stop_source& interruption() {
  static auto* const source = new std::stop_source;
  return *source;
}

// Windows calls this on a new thread.
BOOL WINAPI onConsoleEvent(DWORD event) {
  interruption().request_stop();
  // When the console closes, the process ends as soon as this returns. So it does not, and `main`
  // has the few seconds that Windows allows.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
    ::Sleep(INFINITE);
  return TRUE;
}

} // namespace

Context cancelOnInterrupt() {
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  return Context(interruption().get_token());
}

} // namespace quorvex
