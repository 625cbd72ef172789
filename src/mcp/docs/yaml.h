// YAML as JSON values, and the project's one door to libyaml.
#pragma once

#include "base/error.h"
#include "base/json_value.h"

namespace quorvex::mcp {

// Reads the first document. A plain scalar is a number or a boolean when JSON would spell it so,
// and every key is a string. Aliases are refused.
Expected<json::Value> parseYaml(std::string_view text);

} // namespace quorvex::mcp
