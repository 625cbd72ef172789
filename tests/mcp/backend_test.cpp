/*
 * Tests how the tool server checks its settings, picks a credential for each request and turns the
 * service's answers into tool results. Most tests call a tool through the harness and compare its
 * text with the requests the service recorded. Some tools send an API key, others a bearer token
 * obtained by exchanging the stored sign-in. A session takes its keys from the variables when it
 * is created, so a test that changes them must call `restart`.
 */
#include "mcp/harness.h"
#include "platform/process.h"

#include <ctime>
#include <iomanip>

namespace quorvex::test {
namespace {

using Backend = ToolServer;

const std::string signInRequired =
    "sign-in-required: this session has no credential for that operation";
const std::string unreachable = "cell-unavailable: Quorvex could not be reached; try again";
const std::string exchange = "POST /control/v1/cli/tokens";

// Answers an exchange with a token that expires `secondsLeft` from now, written in UTC. The later
// API requests go to `apiBase`. Doubled braces in the pattern stand for single ones.
Answer token(std::time_t secondsLeft, const std::string& apiBase) {
  const std::time_t expiry = std::time(nullptr) + secondsLeft;
  std::ostringstream expiresAt;
  expiresAt << std::put_time(std::gmtime(&expiry), "%Y-%m-%dT%H:%M:%SZ");
  return ok(format(R"({{"token":"t","expires_at":"{}","account_id":"a","api_base":"{}"}})",
                   expiresAt.str(), apiBase));
}

TEST(StartUp, ChecksTheSettings) {
  const auto withBase = [](const char* base) {
    return Variables{{"QUORVEX_KEY", testKey}, {"QUORVEX_API_BASE", base}};
  };
  const std::string notHttps = "QUORVEX_API_BASE must be https (http only on localhost)";
  const std::pair<Variables, std::string> cases[] = {
      {{{"TESSALINE_KEY", testKey}}, ""},
      {{{"TESSALINE_KEY", liveKey}}, "QUORVEX_KEY must hold a test API key (key_test_…)"},
      {{{"QUORVEX_LIVE_KEY", testKey}}, "QUORVEX_LIVE_KEY must hold a live API key (key_live_…)"},
      {{{"QUORVEX_LIVE_KEY", liveKey}}, "set QUORVEX_KEY to a test API key, or run quorvex login"},
      {withBase("http://localhost:8080/"), ""},
      {withBase("http://[::1]"), ""},
      {withBase("//"), ""},
      {withBase("http://localhost.example.com"), notHttps},
      {withBase("http://localhost:80@example.com"), notHttps},
      {withBase("http://127.0.0.2"), notHttps},
      {withBase("HTTPS://example.com"), notHttps},
  };
  FakeKeyring keyring;
  for (const auto& [variables, error] : cases) {
    const auto session = mcp::localSession({}, variables.lookup(), keyring);
    EXPECT_EQ(session ? "" : session.error().text, error) << ::testing::PrintToString(variables);
  }
}

TEST(StartUp, TheProgramReportsAFailureOnStandardErrorAlone) {
  StringWriter output;
  StringWriter errors;
  // Runs the built program itself, as the exit status and the split between the two streams can't
  // be seen from inside the test.
  EXPECT_EQ(runProcess({}, {.words = {TOOLSERVER_PATH},
                            .variables = {{"QUORVEX_KEY", "x"}},
                            .input = "",
                            .output = &output,
                            .errors = &errors}),
            1);
  EXPECT_EQ(output.text(), "");
  EXPECT_EQ(errors.text(),
            "quorvex-toolserver: QUORVEX_KEY must hold a test API key (key_test_…)\n");
}

TEST_F(Backend, SendsEachApiItsOwnCredential) {
  call("list_envelopes");
  call("create_envelope", R"({"mode":"live"})");
  call("list_webhooks", R"({"mode":"live"})");
  Strings seen;
  for (const Request& request : service.requests()) {
    Strings values;
    // A missing header becomes "-", so a credential sent to the wrong API would show up in the
    // comparison.
    for (const char* name : {"User-Agent", "Content-Type", "X-API-Key", "Authorization", "X-Mode"})
      values.push_back(request.header(name).value_or("-"));
    // Skips the token exchange, which goes to the control API.
    if (!request.target.starts_with("/control"))
      seen.push_back(join(values, " "));
  }
  EXPECT_THAT(seen, ElementsAre("Quorvex-Toolserver - " + testKey + " - -",
                                "Quorvex-Toolserver application/json " + liveKey + " - -",
                                "Quorvex-Toolserver - - Bearer token-1 live"));
}

TEST_F(Backend, SendsNothingWithoutTheCredential) {
  variables.erase("QUORVEX_KEY");
  restart();
  EXPECT_EQ(call("list_envelopes"), signInRequired);
  // The sign-in is still in the keyring, and `list_webhooks` works with its token, yet live mode
  // is refused without the live key.
  variables.erase("QUORVEX_LIVE_KEY");
  restart();
  EXPECT_THAT(call("list_webhooks", R"({"mode":"live"})"), StartsWith("live-mode-unavailable: "));
  EXPECT_THAT(service.requests(), IsEmpty());
}

TEST_F(Backend, KeepsATokenUntilItsLastMinuteOrALogout) {
  // The first token has 59 seconds left, under a minute, so it serves its own call but is not
  // reused. The second call fetches the one with 120 seconds and the third reuses it, which makes
  // two exchanges for three calls.
  service.inTurn(exchange, {token(59, service.url()), token(120, service.url())});
  for (int count = 0; count < 3; ++count)
    call("list_webhooks");
  EXPECT_THAT(service.requests(exchange), SizeIs(2));
  // The cached token still has time left, but the call must notice without a restart that the
  // sign-in is gone.
  keyring.secret.reset();
  EXPECT_EQ(call("list_webhooks"), signInRequired);
}

TEST_F(Backend, AFailedExchangeFailsTheCall) {
  for (const Answer& answer : {problem(401, "cli_session_revoked"),
                               token(120, "http://user@" + service.url().substr(7))}) {
    service.on(exchange, answer);
    EXPECT_EQ(call("whoami"), unreachable);
  }
  ctx = cancelledAt(service, exchange);
  EXPECT_EQ(call("whoami"), "cell-unavailable: the request was canceled or timed out");
  // Nothing has been looked at before, so this covers every call in the test: no API request went
  // out without a token.
  EXPECT_EQ(sent(), "");
}

TEST_F(Backend, ShapesEveryKindOfAnswer) {
  const std::string notJson = "api-error: Quorvex sent a response that isn't JSON";
  // 9007199254740993 is 2^53 + 1, which a double can't hold, so it must not pass through one. The
  // long string is valid JSON but two bytes over 4 MiB with its quotes, and the nested arrays are
  // too deep. With a numeric `code`, the last part of the `type` address is used instead. The
  // cut-off body would parse, so the broken transfer must be noticed first.
  const std::pair<Answer, std::string> cases[] = {
      {ok(R"({"b": 9007199254740993, "a": 1.50})"), R"({"a":1.5,"b":9007199254740993})"},
      {{204}, "{}"},
      {ok("<html>"), notJson},
      {ok('"' + std::string(4 << 20, 'a') + '"'), notJson},
      {ok(std::string(9000, '[') + std::string(9000, ']')), notJson},
      {{409, R"({"type":"https://x.example/e/conflict","code":5,"title":"T"})"}, "conflict: T"},
      {{502, "Bad Gateway"}, "api-error"},
      {{307, "", {{"Location", "/v1/other"}}}, "api-error"},
      {dropped, unreachable},
      {{.body = "{} ", .fault = Answer::Fault::cutOff}, unreachable},
  };
  for (const auto& [answer, text] : cases) {
    service.on("POST /v1/envelopes", answer);
    EXPECT_EQ(call("create_envelope"), text);
    // Exactly one request for each case: failures are not retried and the redirect is not
    // followed.
    EXPECT_EQ(sent(), "POST /v1/envelopes {}");
  }
  service.on("GET /internal/v1/emails", ok("[]"));
  EXPECT_EQ(call("list_emails"), "api-error: Quorvex sent an unexpected response");
}

TEST_F(Backend, GivesOutcomesAsTextAndAsStructure) {
  service.inTurn("POST /v1/envelopes",
                 {ok(R"({"a":"<"})"),
                  {422, R"({"code":"c","title":"T","detail":"D","errors":[ {"z":1.0,"a":2} ]})"}});
  // Null arguments count as an empty object. The text is JSON inside a JSON string, so its quotes
  // and the backslash of the escaped "<" are escaped once more.
  EXPECT_EQ(toolResult("create_envelope", "null"),
            R"({"content":[{"text":"{\"a\":\"\\u003c\"}","type":"text"}],)"
            R"("structuredContent":{"a":"\u003c"}})");
  // The detail wins over the title. The errors lose their spaces but keep `1.0` and their key
  // order, unlike a successful body, whose numbers and keys are rewritten.
  EXPECT_EQ(toolResult("create_envelope"),
            R"({"content":[{"text":"c: D","type":"text"}],"isError":true,"structuredContent":)"
            R"({"error":{"code":"c","status":422,"detail":"D","errors":[{"z":1.0,"a":2}]}}})");
}

TEST_F(Backend, PointsUploadsAtALocalService) {
  service.on("POST /v1/upload-urls", ok(R"({"upload_url":"https://storage.example/a%2Fb?sig=x"})"));
  // Scheme and host give way to the local service's, while the path and query stay as they were,
  // `%2F` included.
  EXPECT_EQ(call("mint_upload_url", R"({"media_type":"text/html","size":1,"sha256":"0"})"),
            format(R"({{"upload_url":"{}/a%2Fb?sig=x"}})", service.url()));
}

} // namespace
} // namespace quorvex::test
