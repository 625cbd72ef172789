// The fixed order of steps that every command goes through.
#pragma once

#include "cli/exec.h"

namespace quorvex {

// Options, local files and the user's confirmation are all settled before any sign-in starts or
// any request is sent.
Result start(const Context& ctx, Exec& x);

} // namespace quorvex
