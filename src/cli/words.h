// Words from outside, made fit for messages, suggested command lines and terminals.
#pragma once

#include "base/text.h"

namespace quorvex {

// A text longer than 40 bytes becomes its first 40 and "…".
std::string clip(std::string_view text);

// The closest candidate that is at most two edits away, the first in byte order among equals.
std::optional<std::string> suggestWord(std::string_view word, Strings candidates);

// The word as a POSIX shell must be given it.
std::string shellQuote(std::string_view word);

// Valid UTF-8 with a blank for each control character, so that it cannot drive a terminal.
std::string safeText(std::string_view text);

} // namespace quorvex
