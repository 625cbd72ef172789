// The standard streams.
#pragma once

#include "base/stream.h"

namespace quorvex {

// To be called first in `main`. Afterwards the streams carry bytes unchanged, and a write to a
// closed pipe fails instead of ending the program.
void setUpStandardStreams();

Reader& standardInput();
Writer& standardOutput();
Writer& standardError();

// Whether standard input and standard error are both terminals.
bool isInteractive();

} // namespace quorvex
