/*
 * Tests signing in by device code, storing the result, exchanging it for an access token and
 * logging out. `login` asks for a code, polls until there is an answer and saves the refresh token
 * in the keyring or a file. Later commands send that stored token to the exchange route before
 * they do their work. The runs in a test share the scripted service, the keyring, the home folder
 * and the variables, so the order of the steps matters.
 */
#include "support/cli_fixture.h"

namespace quorvex::test {
namespace {

const std::string codeRoute = "POST /control/v1/device/code";
const std::string pollRoute = "POST /control/v1/device/token";
const std::string tokenRoute = "POST /control/v1/cli/tokens";
const std::string revokeRoute = "POST /control/v1/cli/revoke";
const std::string signInFile = "config/quorvex/credentials";
const Answer approved = ok(R"({"refresh_token":"refresh-2","account_id":"acc_2","region":"eu"})");
const Answer pending = problem(400, "authorization_pending");

class SigningIn : public Cli {
protected:
  SigningIn() {
    scriptSignIn(service);
    // The user code carries an escaped control character, which the login text must show as a
    // space: "AB CD".
    service.on(codeRoute, ok(R"({"device_code":"d","user_code":"AB\u001bCD","expires_in":60,)"
                             R"("interval":5,"verification_uri":"https://quorvex.example/d"})"));
    service.on(pollRoute, approved);
    service.on(revokeRoute, ok());
  }
};

TEST_F(SigningIn, StoresTheApprovedSignInAndKeepsItWhileItWorks) {
  // Lost connections, a rate limit and a 503 must not end the polling while the code is still
  // valid.
  service.inTurn(pollRoute, {dropped,
                             dropped,
                             problem(400, "slow_down"),
                             dropped,
                             problem(429, "rate_limited"),
                             {.status = 503},
                             approved});
  EXPECT_EQ(run("login").err,
            "To sign in, open this page and confirm the code:\n"
            "  https://quorvex.example/d\n  Code: AB CD\n"
            "Waiting for the approval…\n"
            "✔ Signed in\n  Credential store  keychain\n  Account           acc_2\n");
  // One wait comes before each of the seven polls. `slow_down` raises the interval from 5 to 10
  // and the 429 raises it to 11, while dropped connections and the 503 leave it alone. The sum is
  // 57, just within the 60 seconds the code lasts.
  EXPECT_THAT(waits, ElementsAre(5, 5, 5, 10, 10, 11, 11));
  EXPECT_EQ(keyring.secret,
            R"({"version":1,"control_base":")" + service.url() +
                R"(/control/v1","refresh_token":"refresh-2","cli_session_id":"","org_id":"",)"
                R"("account_id":"acc_2","region":"eu"})");

  variables["QUORVEX_CONTROL_BASE"] = refusingUrl(); // counts for new sign-ins only
  EXPECT_EQ(json("login").code(), "already_logged_in");
  EXPECT_EQ(json("whoami").out,
            R"({"type":"result","status":"success","code":"signed_in","next_actions":[],)"
            R"("account":{"id":"acc_1"},"credential_store":"keychain"})"
            "\n");
  // The request reached the service although the variable now points elsewhere, so the address
  // came from the stored sign-in.
  EXPECT_EQ(service.requests().back().body, R"({"refresh_token":"refresh-2"})");
}

TEST_F(SigningIn, EndsPollingWithTheReason) {
  // The code in the body decides, not the status: `access_denied` ends the polling even with a
  // 500. An answer that stays pending ends as expired, while a connection that keeps dropping is
  // reported as a network error. An approval without account and region is refused.
  const std::vector<std::pair<Answer, std::string>> cases{
      {pending, "authorization-expired"},
      {problem(400, "expired_token"), "authorization-expired"},
      {problem(500, "access_denied"), "authorization-denied"},
      {problem(400, "other"), "authorization-failed"},
      {dropped, "oauth-network-error"},
      {ok(R"({"refresh_token":"r"})"), "oauth-response-invalid"}};
  for (const auto& [answer, code] : cases) {
    service.on(pollRoute, answer);
    EXPECT_EQ(json("login").code(), code);
  }
  ctx = cancelledAt(service, pollRoute);
  EXPECT_EQ(json("login").code(), "authorization-canceled");
  // Covers the whole test: none of the failed logins may leave anything in the keyring.
  EXPECT_FALSE(keyring.secret);
}

TEST_F(SigningIn, TrustsNoUnsafeAddress) {
  service.on(codeRoute,
             ok(R"({"device_code":"d","user_code":"u","verification_uri":"file:///x"})"));
  EXPECT_EQ(json("login").code(), "oauth-response-invalid");
  variables["QUORVEX_CONTROL_BASE"] = "http://auth.quorvex.example";
  EXPECT_EQ(json("login").code(), "invalid-options");
  // The refused address is still set in the variables, so this part needs a sign-in that is
  // already stored. It is the `api_base` in the exchange's answer that gets refused here.
  signIn();
  service.on(tokenRoute,
             ok(R"({"token":"t","account_id":"a","api_base":"http://quorvex.example"})"));
  EXPECT_EQ(json("events list").code(), "oauth-response-invalid");
}

TEST_F(SigningIn, RevokesASignInThatCannotBeSaved) {
  keyring.readOnly = true;
  EXPECT_EQ(json("login").message(), "The OS keychain can't be used.");
  // The token was already issued when saving failed. Without this request it would stay valid with
  // no local copy left to revoke it by.
  EXPECT_EQ(service.requests(revokeRoute).at(0).body, R"({"refresh_token":"refresh-2"})");
}

TEST_F(SigningIn, FallsBackToTheFileOnlyByDefault) {
  keyring.locked = true;
  // Naming the keychain rules out the file, so a locked keychain is an error here and a reason to
  // fall back in the next run.
  EXPECT_EQ(json("login --credential-store keychain").code(), "credential-store-unavailable");
  EXPECT_EQ(json("login").result()["credential_store"], "file");
  EXPECT_THAT(home.files(), ElementsAre(signInFile));

  keyring.locked = false;
  // Login writes version 1, so version 2 is passed over and the file from the run above answers.
  keyring.secret = R"({"version":2,"control_base":"c","refresh_token":"r"})"; // counts as none
  EXPECT_EQ(json("whoami").result()["credential_store"], "file");
  EXPECT_EQ(json("whoami --credential-store keychain").code(), "authorization-required");

  keyring.locked = true;
  // Assigns the whole map rather than one entry, so this relative path is the only setting left
  // for finding the file.
  variables = {{"APPDATA", "relative"}};
  EXPECT_EQ(json("whoami").message(), "The sign-in file can't be used.");
}

TEST_F(SigningIn, KeepsTheSignInWhenTheExchangeFails) {
  signIn();
  const auto stored = keyring.secret;
  // Two answers with the same 401 lead to different codes, so the problem code must be read before
  // the status.
  const std::vector<std::pair<Answer, std::string>> cases{
      {problem(401, "cli_session_revoked"), "cli-authorization-revoked"},
      {problem(401, "cli_session_invalid"), "invalid-cli-token"},
      {ok(R"({"account_id":"a","expires_at":"soon"})"), "oauth-response-invalid"},
      {{.status = 500}, "authorization-failed"},
      {dropped, "oauth-network-error"}};
  for (const auto& [answer, code] : cases) {
    service.on(tokenRoute, answer);
    EXPECT_EQ(json("api-keys list").code(), code);
  }
  // Even a revoked sign-in stays stored, since a failed exchange must not delete it.
  EXPECT_EQ(keyring.secret, stored);
}

TEST_F(SigningIn, IsStartedByInitWhenTheStoredOneHasEnded) {
  scriptTestKey();
  // The first answer rejects the stored sign-in, and the second serves the exchange that follows
  // the new login. Its `api_base` is the service's own address, which keeps the later requests
  // inside the test.
  service.inTurn(
      tokenRoute,
      {problem(401, "cli_session_revoked"),
       ok(Json{{"token", "t"}, {"account_id", "a"}, {"api_base", service.url()}}.dump())});
  const Outcome outcome = json("init");
  EXPECT_EQ(outcome.code(), "credentials_saved");
  EXPECT_THAT(outcome.out, HasSubstr(R"("phase":"credentials","code":"signed_in")"));
  EXPECT_THAT(*keyring.secret, HasSubstr("refresh-2"));
}

TEST_F(SigningIn, LogoutEmptiesEveryStoreAndAdmitsAFailedRevocation) {
  signIn();
  // Puts the same sign-in in both stores, so that logout has two copies to remove.
  home.write(signInFile, *keyring.secret);
  service.inTurn(revokeRoute, {{.status = 500}, ok()});
  const Outcome outcome = json("logout");
  EXPECT_EQ(outcome.code(), "logout_revocation_unconfirmed");
  // The local copies go even though the revocation got a 500, and the nonzero status tells the
  // caller that the token may still work.
  EXPECT_EQ(outcome.status, 1);
  EXPECT_FALSE(keyring.secret);
  EXPECT_THAT(home.files(), IsEmpty());
  EXPECT_EQ(json("logout").code(), "not_logged_in");
  signIn();
  EXPECT_EQ(json("logout").code(), "logged_out");
}

} // namespace
} // namespace quorvex::test
