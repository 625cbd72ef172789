#include "support/cli_fixture.h"

namespace quorvex::test {
namespace {

class Lifecycle : public Cli {
protected:
  Lifecycle() {
    useKey();
    service.on("GET /v1/events", ok(R"({"data":[]})"));
    service.on("DELETE /v1/envelopes/e", {.status = 204});
  }
};

TEST_F(Lifecycle, SendsTheKeyOfTheChosenVariable) {
  useKey("");
  variables["TESSALINE_KEY"] = "any-printable-text";
  EXPECT_EQ(json("events list").out,
            R"({"type":"progress","phase":"credentials","code":"api_key_selected",)"
            R"("variable":"TESSALINE_KEY","mode":"live"})"
            "\n"
            R"({"type":"result","status":"success","code":"events_listed","next_actions":[],)"
            R"("credential":"api_key","mode":"live","data":[]})"
            "\n");
  const Request request = service.requests().at(0);
  EXPECT_EQ(request.header("X-API-Key"), "any-printable-text");
  EXPECT_EQ(request.header("User-Agent"), "Quorvex-CLI/0.1.1");
  EXPECT_EQ(request.header("Accept"), "application/json");
  EXPECT_FALSE(request.header("X-Mode"));
}

TEST_F(Lifecycle, RefusesAnUnusableKeyWithoutShowingIt) {
  variables["LIVE"] = liveKey;
  variables["BAD"] = testKey + "\n";
  const std::map<std::string, std::string> cases{
      {"--api-key-var=", "invalid-options"},
      {"--api-key-var UNSET", "api-key-missing"},
      {"--api-key-var BAD", "api-key-invalid"},
      {"--mode live", "api-key-mode-mismatch"},
      {"--mode test --api-key-var LIVE", "api-key-mode-mismatch"},
      {"--credential-store file", "invalid-options"}};
  for (const auto& [options, code] : cases) {
    const Outcome outcome = json("events list " + options);
    EXPECT_EQ(outcome.code(), code);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_THAT(outcome.out, Not(HasSubstr(testKey)));
  }
  EXPECT_THAT(service.requests(), IsEmpty());
}

TEST_F(Lifecycle, UsesTheSignInOnThePublicApiWithoutAKey) {
  useKey("");
  signIn();
  EXPECT_THAT(
      run("events list --mode live").err,
      StartsWith("› Using the sign-in for account acc_1\n✔ Events (live mode, signed in)\n"));
  const Request request = apiRequests().at(0);
  EXPECT_EQ(request.line(), "GET /v1/events");
  EXPECT_EQ(request.header("Authorization"), "Bearer token-1");
  EXPECT_EQ(request.header("X-Mode"), "live");
}

TEST_F(Lifecycle, ChangesNothingWithoutConfirmation) {
  EXPECT_EQ(json("envelopes delete e").code(), "confirmation-required");
  for (const char* answer : {"", "\n", "ye\n", "no\n"}) {
    type(answer);
    EXPECT_EQ(json("envelopes delete e").code(), "confirmation-declined");
  }
  useKey(liveKey);
  type("y\n");
  EXPECT_EQ(json("envelopes create --body -").code(), "confirmation-required");
  EXPECT_THAT(service.requests(), IsEmpty());

  type(" YES \r\n");
  const Outcome confirmed = json("envelopes delete e");
  EXPECT_EQ(confirmed.err,
            "Delete envelope e and its documents (cannot be undone)? (live mode) [y/N] ");
  EXPECT_EQ(confirmed.code(), "envelope_deleted");
}

TEST_F(Lifecycle, AsksBeforeEachChangeThatNeedsConsent) {
  const std::string endpointId = "ep_0000000000000000000001";
  const std::map<std::string, std::string> questions{
      {"api-keys create", "Create a live API key"},
      {"api-keys revoke " + keyId, "Revoke API key " + keyId + " (cannot be undone)"},
      {"api-keys roll --mode live " + keyId,
       "Roll API key " + keyId + " (its current value stops working at once)"},
      {"api-keys end-overlap --mode live " + keyId,
       "Stop the previous value of API key " + keyId + " now"},
      {"envelopes cancel e --mode test", "Cancel envelope e (cannot be undone)"},
      {"recipients resend r --mode live", "Resend the signing request to recipient r"},
      {"recipients replace r --mode live --name N --email n@example.com", "Replace recipient r"},
      {"recipients ceremony r --mode live --body ceremony.json",
       "Create a new ceremony for recipient r (revokes the active one)"},
      {"webhooks rotate-secret --mode live " + endpointId,
       "Rotate the signing secret of webhook endpoint " + endpointId}};
  useKey("");
  signIn();
  type("n\n");
  for (const auto& [line, question] : questions) {
    const Outcome outcome = json(line);
    EXPECT_THAT(outcome.err, StartsWith(question + "? ("));
    EXPECT_EQ(outcome.code(), "confirmation-declined") << line;
  }
  EXPECT_THAT(service.requests(), IsEmpty());
}

TEST_F(Lifecycle, RetriesOnlyAGetThatIsRateLimited) {
  const auto limited = [](std::string wait) {
    return Answer{.status = 429, .headers = {{"Retry-After", std::move(wait)}}};
  };
  service.inTurn("GET /v1/events",
                 {limited("9999999999"), limited("99999999999999999999"), limited("0")});
  service.on("DELETE /v1/envelopes/e", limited("1"));
  EXPECT_EQ(json("events list").code(), "too-many-requests");
  EXPECT_EQ(json("envelopes delete e --yes").code(), "too-many-requests");
  EXPECT_THAT(waits, ElementsAre(10, 2, 4));
  EXPECT_THAT(service.requests(), SizeIs(5));
}

TEST_F(Lifecycle, MapsRefusalsByProblemCodeCredentialAndMode) {
  struct Case {
    Answer answer;
    std::string withKey;
    std::string signedInLive;
  };
  const std::vector<Case> cases{
      {{.status = 500, .body = "<html>"}, "cli-http-500", "cli-http-500"},
      {{.status = 401}, "api-key-rejected", "cli-http-401"},
      {{.status = 302}, "cli-http-302", "cli-http-302"},
      {problem(403, "forbidden"), "api-error", "live-mode-unavailable"},
      {problem(401, "api_key_invalid"), "api-key-rejected", "api-error"},
      {{404, R"({"type":"https://e/resource_not_found/","code":7})"}, "not-found", "not-found"},
      {{503, R"({"type":"about:blank"})"}, "api-error", "api-error"},
  };
  signIn();
  for (const Case& each : cases) {
    service.on("GET /v1/events", each.answer);
    useKey(liveKey);
    EXPECT_EQ(json("events list").code(), each.withKey);
    useKey("");
    EXPECT_EQ(json("events list --mode live").code(), each.signedInLive);
  }
}

TEST_F(Lifecycle, ShowsAProblemWithoutLettingItDriveTheTerminal) {
  service.on("GET /v1/events",
             {422,
              R"({"title":"Bad\u001b[2J","detail":"<x>","code":"validation_failed","status":1,)"
              R"("errors":["a\nb",{"message":"m","field":"f"},7,{}]})"});
  EXPECT_EQ(run("events list").err, "› Using the API key in QUORVEX_KEY, test mode\n"
                                    "✖ The request has invalid fields (validation-error)\n"
                                    "  Problem  Bad [2J\n"
                                    "  Detail   <x>\n"
                                    "  • a b\n"
                                    "  • f: m\n");
  EXPECT_THAT(json("events list").resultLine(),
              EndsWith(R"("problem":{"status":422,"type":"","title":"Bad\u001b[2J",)"
                       R"("detail":"\u003cx\u003e","code":"validation_failed",)"
                       R"("errors":["a\nb",{"message":"m","field":"f"},7,{}]}})"));
}

} // namespace
} // namespace quorvex::test
