/*
 * Checks the API key commands against a scripted service, with most attention to where a key's
 * value may end up. The fixture scripts successful create, roll and delete answers, and single
 * tests override a route to make one step fail. Each test then compares the requests sent, the
 * files written and both output streams. The recurring rule is that a value goes to one
 * destination, and that a failure after the service has acted tells the user which value still
 * works and what to run next. Overlap durations are tested on their own without the fixture.
 */
#include "commands/shared/overlap.h"
#include "support/cli_fixture.h"

namespace quorvex::test {
namespace {

const std::string keysPath = "/internal/v1/api-keys";
const std::string keyPath = keysPath + "/" + keyId;

class ApiKeys : public Cli {
protected:
  ApiKeys() {
    scriptTestKey();
    Json key{{"id", keyId}, {"mode", "live"}, {"key", liveKey}};
    service.on("POST " + keysPath, ok(key.dump()));
    // Added after the create answer has been serialized, so only the roll answer carries an expiry
    // for the previous value.
    key["previous_expires_at"] = "noon";
    service.on("POST " + keyPath + "/roll", ok(key.dump()));
    service.on("DELETE " + keyPath, {.status = 204});
  }

  // The 90m overlap reaches the service as 90 × 60 = 5400 seconds.
  const std::string liveRoll = "api-keys roll " + keyId + " --mode live --yes --overlap 90m";
};

TEST(Overlap, IsZeroOrAtMostAWeek) {
  // Zero needs no unit. Larger amounts are worded in days when they divide evenly: 1440m is 1 day
  // and 168h is 7 days, while 90s stays in seconds.
  const std::map<std::string, std::string> accepted{
      {"0", "0 days"}, {"90s", "90 seconds"}, {"1440m", "1 day"}, {"168h", "7 days"}};
  for (const auto& [text, inWords] : accepted)
    EXPECT_EQ(formatOverlap(parseOverlap(text).value()), inWords);
  // A bare number other than zero, a leading zero, an uppercase unit, a fraction, a sign and a
  // trailing newline are all refused. A week is 7 × 86400 = 604800 seconds, so 604801s is one
  // second too long.
  for (const char* text : {"", "5", "01h", "1H", "1.5h", "-1h", "1h\n", "604801s", "9999999d"})
    EXPECT_FALSE(parseOverlap(text)) << text;
}

TEST_F(ApiKeys, ListNeverShowsAKeyAndSurvivesOneFailingMode) {
  const Answer one =
      ok(R"({"data":[{"id":"k","name":"a\u001bb","prefix":"p","key":"SECRET","x":1}]})");
  // Each list command sends two requests, test mode first and then live, so these six answers
  // serve three runs: live refused, test failing, and both failing.
  service.inTurn("GET " + keysPath, {one,
                                     problem(403, "mode_not_allowed"),
                                     {.status = 500},
                                     one,
                                     {.status = 500},
                                     problem(403, "mode_not_allowed")});
  // The escape character in the name is shown as a space on the terminal, while the JSON result
  // below keeps it in escaped form. The key and x fields of the answer appear in neither.
  EXPECT_THAT(run("api-keys list").err,
              EndsWith("✔ API keys (signed in)\n  k  a b  p…  never used\n\nNext steps:\n"
                       "  • Live keys were not listed: your role has no live-mode access.\n"));
  EXPECT_EQ(
      json("api-keys list").resultLine(),
      R"({"type":"result","status":"partial","code":"keys_listed_partial","next_actions":)"
      R"(["The test keys could not be listed (cli-http-500)."],"credential":"sign_in","data":)"
      R"([{"id":"k","name":"a\u001bb","mode":"","prefix":"p","created_at":"",)"
      R"("last_used_at":null}]})");
  // With both modes failing there is nothing to list, so the command fails with the test mode's
  // error instead of a partial result.
  EXPECT_EQ(json("api-keys list").code(), "cli-http-500");
  EXPECT_EQ(apiRequests().at(0).header("X-Mode"), "test");
  EXPECT_EQ(apiRequests().at(1).header("X-Mode"), "live");
}

TEST_F(ApiKeys, SettleTheDestinationBeforeAnythingIsSent) {
  // These mistakes can be seen from the arguments alone, including a key value given where a key
  // ID belongs. Finding them early matters because create and roll change state on the service and
  // their value may not be shown again.
  const std::map<std::string, std::string> cases{
      {"create --pipe", "--pipe needs a command after --"},
      {"create -- cmd", "Arguments after -- are a command for --pipe"},
      {"create --var V --show-secret --pipe -- cmd", "--pipe and --show-secret name two"},
      {"create --replace --show-secret", "--show-secret and --replace name two"},
      {"create --description " + std::string(65, 'x'), "--description must be 1 to 64"},
      {"roll " + testKey + " --mode test", "<api-key-id> must be a key ID"},
      {"roll " + keyId, "--mode is required"},
      {"roll " + keyId + " --mode live --overlap 0s --pipe -- cmd", "A piped live roll needs"},
      {"reveal --mode live", "A live key's value is shown once"},
  };
  for (const auto& [line, message] : cases) {
    const Outcome outcome = run("api-keys " + line);
    EXPECT_THAT(outcome.err, HasSubstr(message));
    EXPECT_EQ(outcome.status, 2) << line;
  }
  // No case may have reached the service, not even with a harmless request.
  EXPECT_THAT(service.requests(), IsEmpty());
}

TEST_F(ApiKeys, RollWritesTheValueToTheEnvFileAndNowhereElse) {
  const Outcome outcome = json(liveRoll);
  EXPECT_EQ(project.read(".env"), "QUORVEX_KEY=" + liveKey + "\n");
  EXPECT_EQ(apiRequests().at(0).body, R"({"overlap_seconds":5400})");
  // The key object holds just the ID and mode. The result names the file and variable that
  // received the value, and the final check makes sure the value itself is in neither stream.
  EXPECT_EQ(
      outcome.resultLine(),
      R"({"type":"result","status":"success","code":"credentials_saved","next_actions":)"
      R"(["Once every place uses the new value, stop the previous one: quorvex api-keys )"
      R"(end-overlap )" +
          keyId + R"( --mode live --json"],"resource_id":")" + keyId +
          R"(","credential":"sign_in","mode":"live","key":{"id":")" + keyId +
          R"(","mode":"live"},"destination":"env-file","env_path":".env",)"
          R"("variable":"QUORVEX_KEY","previous_expires_at":"noon","variables":["QUORVEX_KEY"]})");
  EXPECT_THAT(outcome.out + outcome.err, Not(HasSubstr(liveKey)));
}

TEST_F(ApiKeys, ShowASecretOnStandardOutputOnly) {
  const Outcome text = run("api-keys create --yes --show-secret");
  // Standard output carries nothing but the value and a newline, so it can be captured by a
  // script; messages go to standard error.
  EXPECT_EQ(text.out, liveKey + "\n");
  EXPECT_THAT(text.err, Not(HasSubstr(liveKey)));
  EXPECT_EQ(apiRequests().at(0).body, R"({"name":"Created with the CLI"})");
  EXPECT_EQ(json("api-keys reveal --mode test --show-secret").result()["secret"], testKey);
  EXPECT_THAT(project.files(), IsEmpty());
}

TEST_F(ApiKeys, SayHowToGetAValueThatCouldNotBeWritten) {
  // An existing lock file makes the write to .env fail with env-locked.
  project.write(".env.quorvex-lock", "");
  const Outcome outcome = json(liveRoll);
  // The roll has already happened on the service when the write fails, so the message must say
  // that the new value is lost and how long the previous one lasts.
  EXPECT_EQ(outcome.message(),
            "The key " + keyId +
                " was rolled, but the CLI could not write it to .env (env-locked). "
                "Its value is not shown again. The previous value keeps working "
                "until noon.");
  // The suggested command switches to --show-secret, which needs no file, and keeps the 90m
  // overlap that was asked for.
  EXPECT_THAT(outcome.nextActions(), ElementsAre(EndsWith("--show-secret --overlap 90m --json")));
  EXPECT_EQ(json("api-keys reveal --mode test").code(), "env-locked");
}

TEST_F(ApiKeys, PipeTheExactValueAndMaskItsEcho) {
  // The child saves its input to a file, and the comparison shows that it receives the value with
  // no newline added.
  EXPECT_EQ(json(liveRoll, {"--pipe", "--", childProgram, "save", "got"}).code(), "secret_piped");
  EXPECT_EQ(project.read("got"), liveKey);

  // The child writes to its standard output, sends the given number of dots to standard error and
  // then echoes its input there. The value must come out as four asterisks, and the child's
  // standard output must not appear in the CLI's.
  const auto echo = [&](const std::string& before) {
    return json(
        "api-keys reveal --mode test",
        words("--pipe --", {childProgram, "out", "dropped", "flood", before, "input-to-err"}));
  };
  EXPECT_EQ(echo("2").err, "..****\n");
  EXPECT_THAT(echo("2").out, Not(HasSubstr("dropped")));
  // With 65520 dots in front, the value begins 16 bytes before offset 65536, so a longer value
  // crosses that boundary and must still be masked whole. Comparing inside EXPECT_TRUE keeps a
  // failure from printing both long strings.
  EXPECT_TRUE(echo("65520").err == std::string(65520, '.') + "****\n");
}

TEST_F(ApiKeys, RevokeANewKeyThatThePipeDidNotTake) {
  const Strings failing{"--pipe", "--", childProgram, "exit", "3"};
  // A new key whose value nobody received is of no use, so create revokes it and reports no key
  // object, just the ID.
  const Outcome created = json("api-keys create --yes", failing);
  EXPECT_THAT(created.message(), EndsWith(keyId + " was revoked. Nothing else changed."));
  EXPECT_FALSE(created.result().contains("key"));
  EXPECT_EQ(created.result()["resource_id"], keyId);

  EXPECT_THAT(json(liveRoll, failing).message(), EndsWith("keeps working until noon."));
  // The one DELETE came from create. A failed pipe after a roll must not revoke the key, because
  // its previous value is still in use.
  EXPECT_THAT(service.requests("DELETE " + keyPath), SizeIs(1));
  // The suggested retry has to repeat the options that were given, here the credential store, or
  // it could run with a different credential.
  EXPECT_THAT(
      json("api-keys reveal --mode test --credential-store keychain", failing).nextActions(),
      ElementsAre(EndsWith(" --pipe --credential-store keychain --json -- <command…>")));
  service.on("POST " + keyPath + "/roll", ok(Json{{"id", keyId}, {"key", testKey}}.dump()));
  EXPECT_THAT(json("api-keys roll --mode test " + keyId, failing).nextActions(),
              ElementsAre(EndsWith(" --mode test --pipe --json -- <command…>")));

  // If the answer to the revocation is lost as well, the key may still exist, so the user is given
  // the command to revoke it.
  service.on("DELETE " + keyPath, dropped);
  EXPECT_THAT(json("api-keys create --yes", {"--pipe", "--", "no-such-program"}).nextActions(),
              ElementsAre("Revoke it: quorvex api-keys revoke " + keyId + " --json"));
}

TEST_F(ApiKeys, LeaveTheOutcomeOpenWhenTheAnswerIsLost) {
  // A dropped connection and an answer without a key value are treated alike: the key may have
  // been created, so the result is unconfirmed, not failed.
  for (const Answer& answer : {dropped, ok(R"({"id":"k"})")}) {
    service.on("POST " + keysPath, answer);
    EXPECT_EQ(json("api-keys create --yes").code(), "key_creation_unconfirmed");
  }
  EXPECT_THAT(project.files(), IsEmpty());
  EXPECT_THAT(run("api-keys revoke --yes " + keyId).err,
              EndsWith("✔ API key revoked\n  Key  " + keyId + "\n"));
  // The run is cancelled at the end-overlap request, when the service may already have acted on
  // it, so the outcome stays open.
  ctx = cancelledAt(service, "POST " + keyPath + "/end-overlap");
  EXPECT_EQ(json("api-keys end-overlap --mode test " + keyId).code(), "overlap_end_unconfirmed");
}

TEST_F(ApiKeys, RevealReplacesAnotherValueOnlyWhenTold) {
  project.write(".env", "QUORVEX_KEY=other\n");
  EXPECT_EQ(json("api-keys reveal --mode test").code(), "credential-conflict");
  EXPECT_EQ(json("api-keys reveal --mode test --replace").code(), "secret_written");
  // The file already holds this value from the previous command, so the lock does not matter and
  // the command succeeds.
  project.write(".env.quorvex-lock", ""); // the same value needs no write
  EXPECT_EQ(json("api-keys reveal --mode test").code(), "secret_written");

  service.on("GET " + keyPath + "/secret", problem(409, "api_key_not_revealable"));
  EXPECT_EQ(json("api-keys reveal --mode test").status, 2);
}

} // namespace
} // namespace quorvex::test
