// Questions on the terminal. Each answer is absent after Ctrl+C.
#pragma once

#include "cli/env.h"

namespace quorvex {

// Writes the prompt and reads one line, without the white space around it.
std::optional<std::string> promptLine(const Context& ctx, const Env& env, std::string_view prompt);

// An empty answer gives `preset`; "y" and "yes" in any case give true.
std::optional<bool> ask(const Context& ctx, const Env& env, std::string_view question, bool preset);

} // namespace quorvex
