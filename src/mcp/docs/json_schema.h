// The description's component schemas as JSON Schemas that are small enough for an agent to read.
#pragma once

#include "mcp/docs/api_description.h"

namespace quorvex::mcp {

// References are expanded two deep. One beyond that becomes a stub that points to its documentation
// page, and one that closes a cycle becomes a plain object.
Expected<json::Value> componentSchema(const ApiDescription& api, std::string_view name);

} // namespace quorvex::mcp
