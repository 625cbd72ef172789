/*
 * Tests reading a webhook's signing secret and replacing it with a new one. The secret is shown or
 * written to the env file on request, and a rotation reports its outcome without the new secret. A
 * rotation whose outcome is unclear must not be sent again, so the tests count the requests that
 * arrived.
 */
#include "support/cli_fixture.h"

namespace quorvex::test {
namespace {

using Webhooks = Cli;

const std::string endpoint = "/internal/v1/webhook-endpoints/" + listenerId;

TEST_F(Webhooks, SecretGoesToTheEnvFileOrTheTerminal) {
  signIn();
  service.on("GET " + endpoint + "/secret", ok(R"({"signing_secret":"whsec_1"})"));
  // An ID of another kind is refused.
  EXPECT_EQ(json("webhooks secret " + keyId).code(), "invalid-options");
  EXPECT_EQ(json("webhooks secret --mode live " + listenerId).code(), "confirmation-required");
  EXPECT_EQ(run("webhooks secret --show-secret " + listenerId).out, "whsec_1\n");
  EXPECT_THAT(run("webhooks secret --var S " + listenerId).err,
              EndsWith("✔ Secret written to the env file\n  Webhook      " + listenerId +
                       "\n  Variables    S\n  Destination  env file\n"));
  EXPECT_EQ(project.read(".env"), "S=whsec_1\n");
}

TEST_F(Webhooks, RotationHidesTheNewSecretAndIsNeverRepeated) {
  signIn();
  const std::string route = "POST " + endpoint + "/rotate-secret";
  const Answer rotated =
      ok(R"({"signing_secret":"whsec_2","previous_secret_expires_at":"noon","id":")" + listenerId +
         "\"}");
  // One answer for each of the four runs below: two complete ones, one for another endpoint
  // without a secret, and a lost connection.
  service.inTurn(route, {rotated, rotated, ok(R"({"id":"another"})"), dropped});
  const std::string rotate = "webhooks rotate-secret " + listenerId;

  const Outcome usual = json(rotate);
  // `data` holds just the id and the expiry, so the `signing_secret` from the answer was left out.
  EXPECT_THAT(usual.out,
              HasSubstr(R"("data":{"id":")" + listenerId +
                        R"(","previous_secret_expires_at":"noon"},"previous_expires_at")"));
  EXPECT_THAT(usual.nextActions(),
              ElementsAre(EndsWith("--mode test --json --replace. The previous "
                                   "secret keeps signing for 1 day.")));
  // The answer still carries an expiry, but with no overlap the result must not repeat it.
  EXPECT_FALSE(json(rotate + " --overlap 0").result().contains("previous_expires_at"));
  EXPECT_EQ(json(rotate).code(), "secret_rotation_unconfirmed");
  EXPECT_EQ(json(rotate).code(), "secret_rotation_unconfirmed");
  const auto requests = service.requests(route);
  // Four runs and four requests mean that nothing was retried. It is an ASSERT because the lines
  // below index into the list.
  ASSERT_THAT(requests, SizeIs(4));
  // The default overlap is 24 * 60 * 60 = 86400 seconds, the "1 day" in the hint above.
  EXPECT_EQ(requests[0].body, R"({"overlap_seconds":86400})");
  EXPECT_EQ(requests[1].body, R"({"overlap_seconds":0})");
}

} // namespace
} // namespace quorvex::test
