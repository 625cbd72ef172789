// What find-and-replace edits must pass before a template is saved.
#pragma once

#include "mcp/tool_error.h"

namespace quorvex::mcp {

// The form of the agent's list.
Outcome<void> checkEdits(json::Raw list);

// The outcome of a dry run, which has one element for each edit.
Outcome<void> checkEveryEditMatched(const json::Array& applied);

} // namespace quorvex::mcp
