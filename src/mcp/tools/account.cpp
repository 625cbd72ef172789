// The tool that tells the agent whom it acts for.

#include "mcp/answers.h"
#include "mcp/tools/catalog.h"

#include <algorithm>

namespace quorvex::mcp {
namespace {

json::Value pickOrNull(const json::Value& record, Names names) {
  return record.as<json::Object>() ? pick(record, names) : json::Value();
}

// The session decides, and the service can only narrow that by a list of modes.
bool liveIsOpen(const Session& session, const json::Value& modes) {
  const bool granted = std::ranges::count(modes.elements(), "live", &json::Value::string) > 0;
  return session.liveAllowed && (granted || !modes.as<json::Array>());
}

// Null when the keys cannot be listed, which is no reason to withhold the rest.
json::Value testKeySummary(const Call& call) {
  const auto keys = call.object({Api::internal, Mode::test, "GET", "/api-keys"});
  if (!keys)
    return nullptr;
  const auto count = std::ranges::count_if((*keys)["data"].elements(), [](const json::Value& key) {
    return key["mode"].string() == "test";
  });
  return json::Object{{"exists", count > 0}, {"count", count}};
}

Outcome<> whoami(const Call& call) {
  const auto signedIn = call.object({Api::internal, Mode::test, "GET", "/me"});
  if (!signedIn && !signedIn.error().lacksCredential())
    return signedIn;
  // Without a sign-in there is still what the session knows by itself.
  const json::Value me = signedIn.value_or(nullptr);
  const Session& session = call.session;
  json::Object result{
      {"account",
       pickOrNull(me["account"], {"id", "name", "region", "live_enabled", "live_paused"})},
      {"user", pickOrNull(me["user"], {"id", "role"})},
      {"modes", json::Object{{"test", true}, {"live", liveIsOpen(session, me["modes"])}}},
      {"connection", json::Object{{"client", session.client}}},
      {"test_api_key", signedIn ? testKeySummary(call) : nullptr}};
  if (const auto url = session.dashboardUrl("/settings/api-keys"))
    result["api_keys_dashboard_url"] = *url;
  return result;
}

Tool whoamiTool() {
  return {
      .name = "whoami",
      .title = "Who am I",
      .description =
          "Shows the Quorvex account and user this session acts for, whether live mode is open "
          "to it (`modes.live`; test mode always is), how many test API keys the account has, "
          "and the dashboard page where the user manages keys. Call it first instead of "
          "guessing. No tool ever returns an API key: if the user's application needs one, ask "
          "them to create it on the API keys page and put it in their environment themselves, "
          "never in this chat.",
      .annotations = onlyReads,
      .run = whoami,
  };
}

} // namespace

Tools accountTools() {
  return {whoamiTool()};
}

} // namespace quorvex::mcp
