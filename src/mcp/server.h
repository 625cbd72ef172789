// The MCP methods.
#pragma once

#include "mcp/rpc.h"
#include "mcp/tool.h"

namespace quorvex::mcp {

// assets/public.yaml, and the pages of assets/docs/ as a JSON array of {slug, title, markdown}.
std::string_view builtInDescription();
std::string_view builtInPages();

// The protocol keeps no state: every method works before `initialize` as well as after it.
class Server {
public:
  // Builds the documentation and the tools from texts in the form of the built-in ones.
  static Expected<Server> create(std::string_view description, std::string_view pages);

  // The answer to one line of input, when one is due.
  std::optional<std::string> handle(const Context& ctx, Session& session,
                                    std::string_view line) const;

private:
  explicit Server(Tools tools);

  RpcOutcome dispatch(const Context& ctx, Session& session, std::string_view method,
                      Params params) const;
  RpcOutcome callTool(const Context& ctx, Session& session, Params params) const;

  Tools tools_;
  json::Value toolList_; // written once
};

} // namespace quorvex::mcp
