/*
 * Routes MCP methods to their handlers and owns the tools they run. Creation loads the API
 * description, builds the documentation index and the tool catalogue from it, and writes the
 * tools/list answer once. Afterwards each line first has its client name noted in the session,
 * then goes through the JSON-RPC layer, which calls back into dispatch for each message it
 * accepts. The server itself does not change while handling lines; what does change lives in the
 * session passed in.
 */
#include "mcp/server.h"

#include "account/product.h"
#include "mcp/resources.h"
#include "mcp/tools/catalog.h"

#include <algorithm>
#include <array>

namespace quorvex::mcp {
namespace {

// The newest comes first.
constexpr std::array protocolVersions{"2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"};

constexpr std::string_view instructions =
    "Quorvex sends documents for electronic signature. Every tool acts in test mode unless you "
    "pass mode: live, and test mode never emails anyone. Call whoami first, and "
    "search_documentation before building an envelope you are unsure about. No tool returns an "
    "API key or a webhook signing secret.";

constexpr std::string_view notificationPrefix = "notifications/";
constexpr std::size_t maxClientNameSize = 100;

// Looks at the line by itself: an `initialize` names the client even when it is then refused, and
// never from inside a batch.
void noteClient(Session& session, std::string_view line) {
  json::Record message(line);
  if (message.string("method") != "initialize")
    return;
  json::Record params(message.object("params"));
  json::Record clientInfo(params.object("clientInfo"));
  const std::string name = clientInfo.string("name");
  // All three levels must have read cleanly, and an empty name leaves an earlier one in place. The
  // name is the client's own text, so its stored length is capped at 100 bytes.
  if (message.ok() && params.ok() && clientInfo.ok() && !name.empty())
    session.client = name.substr(0, maxClientNameSize);
}

RpcOutcome initialize(Params params) {
  json::Record record(params.value_or(json::Raw()));
  const std::string wanted = record.string("protocolVersion");
  if (!record.ok())
    return fail(RpcError{RpcError::invalidParams, "invalid initialize params"});
  // A supported version is echoed and any other is answered with the newest: "2025-03-26" gets
  // itself back, while "2024-01-01" gets "2025-11-25". An unknown version is therefore not an
  // error, and the client decides whether to go on.
  const bool supported = std::ranges::count(protocolVersions, wanted) > 0;
  const json::Object capabilities{
      {"tools", json::Object{{"listChanged", false}}},
      {"resources", json::Object{{"listChanged", false}, {"subscribe", false}}}};
  const json::Object serverInfo{{"name", "quorvex"}, {"title", "Quorvex"}, {"version", cliVersion}};
  return json::Object{{"protocolVersion", supported ? wanted : protocolVersions.front()},
                      {"capabilities", capabilities},
                      {"serverInfo", serverInfo},
                      {"instructions", instructions}};
}

} // namespace

// The order matters: the index and the catalogue both need the loaded description, and the
// catalogue takes over the index. The first step to fail ends creation with its error, so no
// server exists with only part of its tools.
Expected<Server> Server::create(std::string_view description, std::string_view pages) {
  const ApiDescription api = TRY(ApiDescription::load(description));
  DocIndex docs = TRY(DocIndex::build(api, pages));
  Tools tools = TRY(catalog(api, std::move(docs)));
  return Server(std::move(tools));
}

Server::Server(Tools tools) : tools_(std::move(tools)) {
  json::Array listings;
  // Reads the member, because the parameter has already been moved from.
  for (const Tool& tool : tools_)
    listings.push_back(listing(tool));
  toolList_ = json::Fields().add("tools", std::move(listings));
}

std::optional<std::string> Server::handle(const Context& ctx, Session& session,
                                          std::string_view line) const {
  // Comes before dispatch, so that the session already holds the name when the message itself is
  // handled.
  noteClient(session, line);
  // The lambda borrows the context and session by reference, which is sound because answerLine
  // calls it only before returning.
  return answerLine(line, [&](std::string_view method, Params params) {
    return dispatch(ctx, session, method, params);
  });
}

RpcOutcome Server::dispatch(const Context& ctx, Session& session, std::string_view method,
                            Params params) const {
  if (method == "ping")
    return json::Object();
  if (method == "initialize")
    return initialize(params);
  if (method == "tools/list")
    return toolList_;
  if (method == "tools/call")
    return callTool(ctx, session, params);
  if (method == "resources/list")
    return listResources(Call(ctx, session), params);
  if (method == "resources/read")
    return readResource(Call(ctx, session), params);
  if (method == "resources/templates/list")
    return listResourceTemplates();
  // A notification such as "notifications/initialized" needs no action, and its empty result is
  // dropped when the message has no id. The bare prefix names no notification and falls through to
  // method not found.
  if (method.starts_with(notificationPrefix) && method != notificationPrefix)
    return json::Object();
  return fail(RpcError{RpcError::methodNotFound, format("method not found: {}", method)});
}

RpcOutcome Server::callTool(const Context& ctx, Session& session, Params params) const {
  json::Record record(params);
  const std::string name = record.string("name");
  if (!record.ok())
    return fail(RpcError{RpcError::invalidParams, "invalid tools/call params"});
  // Names are compared exactly, and if two tools shared a name the earlier one in the catalogue
  // would win.
  const auto tool = std::ranges::find(tools_, name, &Tool::name);
  if (tool == tools_.end())
    return fail(RpcError{RpcError::invalidParams, "unknown tool: " + name});
  // From here on a failure is reported inside a result, where the agent can read it; the RPC
  // errors above are for calls that reach no tool.
  return runTool(ctx, session, *tool, record.raw("arguments").value_or(json::Raw()));
}

} // namespace quorvex::mcp
