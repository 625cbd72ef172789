// quorvex-toolserver: the MCP server that a coding agent starts as its child.

#include "mcp/transport.h"
#include "platform/console.h"
#include "platform/signals.h"

namespace quorvex::mcp {
namespace {

Expected<> run(const Context& ctx) {
  const auto keyring = osKeyring(UnlockPrompt::never);
  Session session = TRY(localSession(ctx, getEnvironmentVariable, *keyring));
  const Server server = TRY(Server::create(builtInDescription(), builtInPages()));
  return serveStdio(ctx, server, session, standardInput(), standardOutput());
}

} // namespace
} // namespace quorvex::mcp

int main() {
  using namespace quorvex;
  setUpStandardStreams();
  const Expected<> outcome = mcp::run(cancelOnInterrupt());
  if (!outcome)
    standardError().print(format("quorvex-toolserver: {}\n", outcome.error().text));
  return outcome ? 0 : 1;
}
