/*
 * Follows a webhook listener through its life: options are checked, the endpoint is registered,
 * its ID and secret are saved, it is started, and it is stopped again on interrupt. The order
 * matters, because the secret must be on disk before deliveries can arrive. Tests script the
 * register, start and stop routes one by one to break the sequence at different points. The
 * trigger command is covered here too, since it reads the listener ID that listen saved.
 */
#include "support/listen_fixture.h"

namespace quorvex::test {
namespace {

const std::string publicUrl = "--public-url https://dev.example.com/hook";

TEST_F(Listen, RefusesBadOptionsBeforeAnythingIsSent) {
  // These cover a forward target without a scheme, a public URL with user information, a
  // misspelled event and two options naming the same variable. The trigger case at the end fails
  // because no listener ID has been saved yet.
  const std::map<std::string, std::string> cases{
      {"listen", "Name where deliveries go"},
      {"listen --forward-to localhost:3000", "--forward-to must be"},
      {"listen --public-url https://u@h/", "--public-url must be"},
      {"listen --event envelope.complete " + publicUrl,
       "--event envelope.complete is not an event type (did you mean envelope.completed?)."},
      {"listen --webhook-id-var OTHER " + publicUrl, "--webhook-id-var names a second listener"},
      {"listen --secret-var QUORVEX_WEBHOOK_ID " + publicUrl, "--webhook-id-var and --secret-var"},
      {"trigger nothing", "trigger nothing is not an event type."},
      {"trigger sender.failed", "There is no CLI webhook ID in .env as QUORVEX_WEBHOOK_ID."},
  };
  for (const auto& [line, message] : cases) {
    EXPECT_THAT(json(line).message(), StartsWith(message));
    EXPECT_EQ(json(line).status, 2);
  }
  EXPECT_THAT(service.requests(), IsEmpty());
}

TEST_F(Listen, SavesTheListenerThenEnablesItUntilCtrlC) {
  // This runs while the start request is being answered, so it proves that ID and secret were
  // already in the file at that moment.
  service.on(startRoute, [&](const Request&) {
    EXPECT_EQ(project.read("a;b"),
              "QUORVEX_WEBHOOK_SECRET=whsec_1\nQUORVEX_WEBHOOK_ID=" + listenerId + "\n");
    return ok();
  });
  // The semicolon in the file name must be quoted in the suggested trigger command. The repeated
  // event must be sent once, and the query and fragment of the forward URL must not be shown.
  startListening("--env-path a;b --event sender.failed --event sender.failed --forward-to " +
                 refusingUrl() + "/in?token=hidden#f");
  const auto tunnel = nextTunnel();
  tunnel->send(R"({"type":"delivery","id":"1","event_type":"a\u001bb","message_id":"m"})");
  // Waiting for the reply makes sure the delivery has been handled before the interrupt; otherwise
  // its output line might be absent.
  tunnel->receive();
  const Outcome stopped = interrupt();
  EXPECT_EQ(stopped.status, 0);
  EXPECT_THAT(stopped.err, HasSubstr(format(R"(› ✔ Listening for test webhooks
  Webhook        {}
  Forwarding to  {}/in
  Events         sender.failed
  Saved in       a;b as QUORVEX_WEBHOOK_ID, QUORVEX_WEBHOOK_SECRET

To send an example event, run this in another terminal (with the same env file and webhook options):
  quorvex trigger envelope.completed --env-path 'a;b'
Press Ctrl+C to stop; the endpoint is disabled when the listener stops.
›   ✗ a b  m  handler unreachable  )",
                                            listenerId, refusingUrl())));
  EXPECT_EQ(apiRequests().front().body, R"({"events":["sender.failed"],"tunnel":true})");
  // Stopping sends a lease, so the request identifies the run that is ending and not just the
  // endpoint.
  EXPECT_EQ(service.requests(stopRoute).at(0).body, R"({"lease":"lease-1"})");
}

TEST_F(Listen, RegistersAnewWhenTheSavedListenerIsGone) {
  project.write(".env",
                "QUORVEX_WEBHOOK_ID=cli_0000000000000000000000\nQUORVEX_WEBHOOK_SECRET=old");
  // The 404 answers stand for a saved listener that the service no longer knows. Registering anew
  // would overwrite the saved values, so the first run stops with a conflict and the second one
  // needs --replace.
  service.inTurn(registerRoute, {{.status = 404}, {.status = 404}, registered});
  EXPECT_EQ(json("listen " + publicUrl).code(), "credential-conflict");

  service.on(startRoute, {.status = 409});
  EXPECT_EQ(json("listen --replace " + publicUrl).code(), "listener_superseded");
  // The third registration carries just the URL, with no trace of the old listener's ID.
  EXPECT_EQ(service.requests(registerRoute).at(2).body,
            R"({"url":"https://dev.example.com/hook"})");
  EXPECT_EQ(project.read(".env"),
            "QUORVEX_WEBHOOK_ID=" + listenerId + "\nQUORVEX_WEBHOOK_SECRET=whsec_1");
  // The new values are saved before the start is refused with 409. This run never started the
  // listener, so it must not send a stop for it.
  EXPECT_THAT(service.requests(stopRoute), IsEmpty());
}

TEST_F(Listen, AdmitsAStopThatWasNotConfirmed) {
  service.on(stopRoute, {.status = 500});
  startListening("--json " + publicUrl);
  // Without this wait the interrupt could come before the start request, and there would be no
  // running listener to stop.
  service.await(startRoute);
  const Outcome stopped = interrupt();
  // The user asked for the stop, but a failed one exits with 1 because the endpoint may still be
  // enabled.
  EXPECT_EQ(stopped.code(), "listener_cleanup_unavailable");
  EXPECT_EQ(stopped.status, 1);
}

TEST_F(Listen, TriggerSendsAnExampleToTheSavedListener) {
  const std::string route = "POST /internal/v1/webhook-endpoints/" + listenerId + "/test";
  project.write(".env", "QUORVEX_WEBHOOK_ID=" + listenerId);
  // The second answer has no message_id, so it is reported as invalid although the request itself
  // succeeded.
  service.inTurn(route, {ok(R"({"message_id":"msg_1"})"), ok()});
  EXPECT_THAT(run("trigger sender.failed").err,
              HasSubstr("✔ Example event sent\n  Webhook  " + listenerId +
                        "\n  Event    sender.failed\n  Message  msg_1\n"));
  EXPECT_EQ(service.requests(route).at(0).body, R"({"event_type":"sender.failed"})");
  EXPECT_EQ(json("trigger sender.failed").code(), "cli-response-invalid");
}

} // namespace
} // namespace quorvex::test
