/*
 * Checks the commands that read and change envelopes, recipients, events, deliverables, uploads
 * and emails. A command line goes in, and the tests compare the HTTP request it becomes, then the
 * text or JSON made from the scripted answer. A default answer serves routes that a test does not
 * script itself. For commands that change something, the tests separate three endings: the request
 * was not sent, the service refused it, or its effect is unknown. The email commands differ from
 * the others in needing a sign-in instead of an API key.
 */
#include "support/cli_fixture.h"

namespace quorvex::test {
namespace {

class Resources : public Cli {
protected:
  Resources() {
    useKey();
    // One answer fits both kinds of command: lists read the empty data array, single records the
    // id. The null url also makes this a ceremony without a link.
    service.otherwise([](const Request&) { return ok(R"({"id":"new_1","url":null,"data":[]})"); });
  }
};

TEST_F(Resources, SendExactRequests) {
  struct Case {
    std::string line;
    std::string request;
    std::string body;
    std::string code;
  };
  // Spacing, the 1.0 and the final newline would change if the body were parsed and written again,
  // so this input shows that it is forwarded byte for byte.
  input = " {\"b\": 1.0, \"a\": \"<\"}\n";
  // Query parameters are sorted by name, +07 is sent as 7, and reserved characters in values and
  // IDs are percent-encoded, so a/b?c stays one path segment. An option given with an empty value
  // is still sent, as with status and reason.
  const std::vector<Case> cases{
      {"envelopes list --topic a&b --status= --limit +07",
       "GET /v1/envelopes?limit=7&status=&topic=a%26b", "", "envelopes_listed"},
      {"envelopes get a/b?c", "GET /v1/envelopes/a%2Fb%3Fc", "", "envelope_retrieved"},
      {"envelopes create --body -", "POST /v1/envelopes", input, "envelope_created"},
      {"envelopes cancel e --yes", "POST /v1/envelopes/e/cancel", "{}", "envelope_canceled"},
      {"envelopes cancel e --yes --reason=", "POST /v1/envelopes/e/cancel", R"({"reason":""})",
       "envelope_canceled"},
      {"envelopes delete e --yes", "DELETE /v1/envelopes/e", "", "envelope_deleted"},
      {"recipients resend r --subject s --message m", "POST /v1/recipients/r/resend",
       R"({"message_override":"m","subject_override":"s"})", "request_resent"},
      {"recipients replace r --name n --email e", "POST /v1/recipients/r/replace",
       R"({"email":"e","name":"n"})", "recipient_replaced"},
      {"recipients ceremony r --body -", "POST /v1/recipients/r/ceremonies", input,
       "ceremony_created"},
      {"events list --recipient r --type t", "GET /v1/recipients/r/events?type=t", "",
       "events_listed"},
      {"deliverables list --envelope e", "GET /v1/envelopes/e/deliverables", "",
       "deliverables_listed"},
      {"deliverables get d", "GET /v1/deliverables/d", "", "deliverable_retrieved"},
      {"uploads inspect u", "GET /v1/uploads/u/structure", "", "upload_inspected"},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(json(each.line).code(), each.code);
    const Request request = service.requests().back();
    EXPECT_EQ(request.line(), each.request);
    EXPECT_EQ(request.body, each.body);
    // Content-Type is present exactly when there is a body, so GET and DELETE go without it.
    EXPECT_EQ(request.header("Content-Type").has_value(), !each.body.empty()) << each.line;
  }
}

TEST_F(Resources, RefuseBadOptionsAndIdsThatLeadElsewhere) {
  // Dots and empty IDs are refused because in a path they would lead to a different resource. The
  // limit 21 is one above the highest allowed value.
  const std::map<std::string, std::string> cases{
      {"envelopes list --limit 21", "--limit must be a whole number from 1 to 20."},
      {"envelopes list --cursor=", "--cursor needs the next_cursor of a previous result."},
      {"envelopes delete .. --yes", R"(<envelope-id> must be an ID, not "..".)"},
      {"events list --recipient=", "--recipient must be an ID, not empty."},
      {"events list --envelope= --recipient r", "--envelope and --recipient can't be combined."},
      {"deliverables list --envelope .", R"(--envelope must be an ID, not ".".)"},
      {"recipients replace r --email e", "--email and --name are required."},
      {"envelopes create --body missing.json", "The --body could not be read."},
  };
  for (const auto& [line, message] : cases)
    EXPECT_EQ(json(line).message(), message);
  // Two JSON objects in a row are not one object, even though each is valid.
  input = "{} {}";
  EXPECT_EQ(json("envelopes create --body -").message(), "The --body is not a JSON object.");
  // Two braces and 1,535,998 spaces make exactly 1,536,000 bytes, the largest body allowed. One
  // more space is refused, and the exact size is accepted at the end of the test.
  const std::string largest = "{}" + std::string(1'535'998, ' ');
  EXPECT_EQ(json("envelopes create", {"--body", project.write("a", largest + ' ')}).message(),
            "The --body is over 1536000 bytes.");
  // This has to come before the final command, which does send a request.
  EXPECT_THAT(service.requests(), IsEmpty());
  EXPECT_EQ(json("envelopes create", {"--body", project.write("a", largest)}).status, 0);
}

TEST_F(Resources, ShowAPageWithTheWayToTheNext) {
  variables["OTHER"] = liveKey;
  // The text view shows 1.50 as 1.5, the tab as a space and the null record as a row of dashes,
  // while JSON output keeps the record as received, down to the digits of 1.50. The next cursor is
  // taken from the query of the next link.
  service.on("GET /v1/envelopes",
             ok(R"({"data": [{"title": "A\tB", "id": 1.50, "status": true}, null],)"
                R"("links":{"next":"/v1/envelopes?cursor=seq_9"}})"));
  // The suggested command repeats the options as typed, such as 07, with shell quoting where
  // needed: it's becomes 'it'\''s'. It also names the live mode found from the key.
  EXPECT_EQ(run("envelopes list --limit 07 --api-key-var OTHER --topic", {"it's"}).err,
            R"(› Using the API key in OTHER, live mode
✔ Envelopes (live mode, API key)
  1.5  true  A B  -
  -  -  -  -
  Next page: --cursor seq_9
  Add --json for the full resource.

Next steps:
  • Run quorvex envelopes list --topic 'it'\''s' --limit 07 --mode live --api-key-var OTHER --cursor seq_9 for the next page.
)");
  EXPECT_THAT(json("envelopes list").resultLine(),
              EndsWith(R"("data":[{"title":"A\tB","id":1.50,"status":true},null],)"
                       R"("next_cursor":"seq_9"})"));
}

TEST_F(Resources, ReportAnUnreadableAnswer) {
  // In order: data that is null, an item that is not an object, a next link that is a bare query,
  // over a million nested brackets, and a string of 8 MiB. Each must end in the same error instead
  // of a crash or a partial list.
  for (const std::string& body :
       {std::string(R"({"data":null})"), std::string(R"({"data":[1]})"),
        std::string(R"({"data":[],"links":{"next":"?cursor=x"}})"), std::string(1 << 20, '['),
        R"({"data":[],"a":")" + std::string(8 << 20, 'a') + "\"}"}) {
    service.on("GET /v1/envelopes", ok(body));
    EXPECT_EQ(json("envelopes list").code(), "cli-response-invalid") << body.substr(0, 50);
  }
  service.on("GET /v1/envelopes/e", ok("null"));
  EXPECT_EQ(json("envelopes get e").code(), "cli-response-invalid");
  // The body received would parse, but the connection was cut off, so it counts as a network error
  // and not as an answer.
  service.on("GET /v1/envelopes/e", {.body = "{} ", .fault = Answer::Fault::cutOff});
  EXPECT_EQ(json("envelopes get e").code(), "cli-network-error");
}

TEST_F(Resources, ShowOneRecord) {
  // The byte \xff is not valid UTF-8 and is replaced in both text and JSON output. The mode object
  // has no simple value to show, so the text view leaves it out.
  service.on("GET /v1/envelopes/e",
             ok("{\"id\":\"e\",\"status\":3.0,\"title\":\"\xff\",\"mode\":{}}"));
  EXPECT_THAT(run("envelopes get e").err,
              EndsWith("✔ Envelope (test mode, API key)\n"
                       "  ID  e\n  ID      e\n  Status  3\n  Title   �\n"
                       "  Add --json for the full resource.\n"));
  EXPECT_EQ(json("envelopes get e").result()["data"]["title"], "�");
  input = "{}";
  EXPECT_THAT(
      run("recipients ceremony re_1 --body -").err,
      HasSubstr("  Recipient  re_1\n  No URL: the recipient gets the signing link by email.\n"));
}

TEST_F(Resources, TellNotSentFromRefusedFromUnknown) {
  const std::string route = "POST /v1/envelopes/a%20b/cancel";
  const auto cancel = [&] { return json("envelopes cancel --yes", {"a b"}); };
  // Nothing listens at this address, so the request was certainly not sent and a plain network
  // error is enough.
  variables["QUORVEX_API_BASE"] = refusingUrl();
  EXPECT_EQ(cancel().code(), "cli-network-error");

  useKey("");
  signIn();
  // A 409 is a clear refusal by the service, so nothing has changed and the result is an ordinary
  // error.
  service.on(route, problem(409, "conflict"));
  EXPECT_EQ(cancel().code(), "api-error");
  // A lost, empty or wrongly shaped answer does not tell whether the envelope was canceled. The
  // result is partial, and the user is told to look before trying again.
  for (const Answer& answer : {dropped, ok(""), ok("[]")}) {
    service.on(route, answer);
    const Outcome outcome = cancel();
    EXPECT_EQ(outcome.result()["status"], "partial");
    EXPECT_THAT(outcome.nextActions(),
                ElementsAre("Check before you try again: quorvex envelopes get 'a b' --json"));
  }
  ctx = cancelledAt(service, route);
  EXPECT_EQ(cancel().code(), "envelope_cancel_unconfirmed");
  // One refusal, three unclear answers and one cancelled run make five, so no request was repeated
  // automatically.
  EXPECT_THAT(service.requests(route), SizeIs(5));
}

TEST_F(Resources, TakeNoAnswerForProofThatLacksWhatWasMade) {
  input = "{}";
  // An ID with a slash is not usable, so the created envelope cannot be confirmed. Replacing a
  // recipient still succeeds because its result reports the ID given on the command line.
  service.otherwise([](const Request&) { return ok(R"({"id":"a/b"})"); });
  EXPECT_EQ(json("envelopes create --body -").code(), "envelope_creation_unconfirmed");
  EXPECT_EQ(json("recipients replace r --email e --name n").result()["resource_id"], "r");
  EXPECT_EQ(json("recipients ceremony r --body -").code(), "ceremony_creation_unconfirmed");
}

TEST_F(Resources, ReadEmailsWithTheSignInOnly) {
  signIn();
  // The API key from the constructor is still set and takes precedence over the sign-in, so the
  // command is refused. That happens before the bad ID is looked at.
  EXPECT_EQ(json("emails get ..").code(), "sign-in-required");
  useKey("");
  // Unlike the envelope list, this one accepts null data as an empty page, and it reads
  // next_cursor directly from the answer.
  service.on("GET /internal/v1/emails", ok(R"({"data":null,"next_cursor":"a;b"})"));
  EXPECT_THAT(
      run("emails list --search x --envelope e --mode live").err,
      EndsWith("  No emails.\n  Next page: --cursor a;b\n  Add --json for the full resource.\n"
               "\nNext steps:\n  • Run quorvex emails list --envelope e --search x --mode live "
               "--cursor 'a;b' for the next page.\n"));
  // The options are renamed on the way: --envelope becomes envelope_id and --search becomes q. The
  // mode travels in a header, not in the query.
  EXPECT_EQ(apiRequests().at(0).line(), "GET /internal/v1/emails?envelope_id=e&q=x");
  EXPECT_EQ(apiRequests().at(0).header("X-Mode"), "live");
}

} // namespace
} // namespace quorvex::test
