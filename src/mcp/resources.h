// The account's test-mode envelopes as MCP resources.
#pragma once

#include "mcp/call.h"
#include "mcp/rpc.h"

namespace quorvex::mcp {

json::Value listResourceTemplates();

// Never fails: clients ask for the list unprompted, so a failure only leaves it empty.
json::Value listResources(const Call& call, Params params);

RpcOutcome readResource(const Call& call, Params params);

} // namespace quorvex::mcp
