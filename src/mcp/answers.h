// Reshaping the service's answers for the agent.
#pragma once

#include "mcp/call.h"

namespace quorvex::mcp {

// Those of the named members that `record` has.
json::Object pick(const json::Value& record, Names names);

// A view of each element of `list` that is an object.
json::Array viewsOf(const json::Value& list,
                    const std::function<json::Object(const json::Value&)>& view);

// The `cursor` parameter of a link to another page.
std::optional<std::string> cursorOf(const json::Value& link);

// The page with `next_cursor` and `previous_cursor`, so that the agent need not take links apart.
json::Value paged(json::Value page);

} // namespace quorvex::mcp
