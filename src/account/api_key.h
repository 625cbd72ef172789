// Modes, and the API keys that belong to them.
#pragma once

#include "platform/system.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvex {

enum class Mode { none, test, live };

// "test", "live", or the empty text.
std::string modeName(Mode mode);
// Mode::none for any text but those two words.
Mode parseMode(std::string_view name);

// The mode of a complete API key; Mode::none for any other text.
Mode keyMode(std::string_view text);

inline constexpr std::string_view keyVariable = "QUORVEX_KEY";

// The variable that holds an API key: `keyVariable`, else its fallback, else none.
std::optional<std::string> findKeyVariable(const Getenv& getenv);

} // namespace quorvex
