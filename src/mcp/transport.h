// The stdio transport: one message or batch on a line, in each direction.
#pragma once

#include "base/stream.h"
#include "mcp/server.h"

namespace quorvex::mcp {

// Answers line after line until the input ends. A cancellation fails the call that is running, and
// ends the loop when the next line arrives.
Expected<> serveStdio(const Context& ctx, const Server& server, Session& session, Reader& input,
                      Writer& output);

} // namespace quorvex::mcp
