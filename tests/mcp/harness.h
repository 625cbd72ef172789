// A tool server inside the test, with both keys and a sign-in for the stand-in service.
#pragma once

#include "mcp/server.h"
#include "support/fixtures.h"

namespace quorvex::test {

inline const std::string envelopeId = "0a1b2c3d-0000-4000-8000-00000000abcd";

class ToolServer : public ::testing::Test {
protected:
  ToolServer() {
    keyring.secret = encodeSignIn(scriptSignIn(service));
    restart();
  }

  // A new session from `variables`.
  void restart() { session = mcp::localSession(ctx, variables.lookup(), keyring).value(); }

  // "none" when no answer is due.
  std::string handle(std::string_view line) {
    return server.handle(ctx, session, line).value_or("none");
  }

  // The text of the answer's result, or else of its error.
  std::string ask(std::string_view method, std::string_view params = "{}") {
    const std::string answer =
        handle(format(R"({{"jsonrpc":"2.0","id":1,"method":"{}","params":{}}})", method, params));
    const json::Raw response = json::Raw::parse(answer).value();
    return std::string(
        response.find("result").value_or(response.find("error").value_or(response)).text());
  }

  std::string toolResult(std::string_view tool, std::string_view arguments = "{}") {
    return ask("tools/call", format(R"({{"name":"{}","arguments":{}}})", tool, arguments));
  }

  // The result's text: JSON after a success, the code and the detail after a failure.
  std::string call(std::string_view tool, std::string_view arguments = "{}") {
    return std::string(
        parsed(toolResult(tool, arguments))["content"].elements().at(0)["text"].string());
  }

  // The API requests since the last look, each with its body, joined by " | ".
  std::string sent() {
    const std::vector<Request> requests = service.requests();
    Strings lines;
    for (; looked_ < requests.size(); ++looked_)
      if (const Request& request = requests[looked_]; !request.target.starts_with("/control"))
        lines.push_back(request.line() + (request.body.empty() ? "" : " ") + request.body);
    return join(lines, " | ");
  }

  static json::Value parsed(std::string_view text) { return json::Value::parse(text).value(); }

  StandIn service;
  FakeKeyring keyring;
  Variables variables{
      {"QUORVEX_KEY", testKey}, {"QUORVEX_LIVE_KEY", liveKey}, {"QUORVEX_API_BASE", service.url()}};
  Context ctx;
  mcp::Server server = mcp::Server::create(mcp::builtInDescription(), mcp::builtInPages()).value();
  mcp::Session session;

private:
  std::size_t looked_ = 0;
};

} // namespace quorvex::test
