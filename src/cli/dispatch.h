// From the words of the command line to at most one command run and an exit status.
#pragma once

#include "cli/command.h"
#include "cli/env.h"

namespace quorvex {

int dispatch(const Context& ctx, const Env& env, const Commands& table);

} // namespace quorvex
