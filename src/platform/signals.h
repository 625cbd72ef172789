// Ctrl+C and termination requests.
#pragma once

#include "base/context.h"

namespace quorvex {

// From this call on, an interrupt or a termination request no longer ends the process but cancels
// the context. To be called once, before any thread is started.
Context cancelOnInterrupt();

} // namespace quorvex
