#include "mcp/harness.h"

namespace quorvex::test {
namespace {

// Spells out the placeholders that keep the tables short.
std::string expand(std::string text) {
  // Lower-case placeholders become a JSON member without braces, so {$envelope} is a complete
  // arguments object. Those with one capital letter become request paths. No placeholder may be
  // the start of another, since the replacements run one after the other over the whole text.
  // Headers serves here merely as a list of string pairs.
  for (const auto& [placeholder, meaning] : Headers{
           {"$envelope", R"("envelope_id":"0A1B2C3D-0000-4000-8000-00000000ABCD")"},
           {"$recipient", R"("recipient_id":"re_0123456789")"},
           {"$template", R"("template_id":"tpl_0123456789")"},
           {"$webhook", R"("webhook_id":"ep_0123456789")"},
           {"$E", "/v1/envelopes/" + envelopeId},
           {"$R", "/v1/recipients/re_0123456789"},
           {"$T", "/v1/templates/tpl_0123456789"},
           {"$W", "/internal/v1/webhook-endpoints/ep_0123456789"},
       })
    text = replaceAll(text, placeholder, meaning);
  return text;
}

// What expected holds depends on the table: the requests in order, joined by " | ", or the detail
// of a refusal.
struct Case {
  std::string tool;
  std::string arguments;
  std::string expected;
};

class Tools : public ToolServer {
protected:
  // With this default every route succeeds, so a table row needs no answers of its own.
  Tools() { answerAll("{}"); }

  void answerAll(const std::string& body) {
    // The handler runs long after this call returns, so it keeps its own copy of the body.
    service.otherwise([body](const Request&) { return ok(body); });
  }
};

TEST_F(Tools, SendTheirRequests) {
  // Bodies come out with sorted members, and numbers as they were written: 1.0 stays 1.0. The mode
  // never appears in a request. Some tools pass unknown members on, as create_ceremony does with
  // x, and others drop them, as mint_upload_url does. In queries an empty string is left out and a
  // missing limit becomes 10, but a null in a body is sent. A webhook update makes up to three
  // requests: a PATCH for changed fields, a POST to enable or disable, and a GET for the final
  // state. With a new url, disabled false needs no POST to enable.
  const Case cases[] = {
      {"create_envelope", R"({"z":1.0,"mode":"test","a":null})",
       R"(POST /v1/envelopes {"a":null,"z":1.0})"},
      {"get_envelope", R"({$envelope,"mode":""})", "GET $E"},
      {"mint_upload_url", R"({"media_type":"m","size":"12","sha256":"s","x":1})",
       R"(POST /v1/upload-urls {"media_type":"m","sha256":"s","size":"12"})"},
      {"inspect_upload", R"({"upload_id":"upl_0123456789"})",
       "GET /v1/uploads/upl_0123456789/structure"},
      {"cancel_envelope", "{$envelope}", "POST $E/cancel {}"},
      {"cancel_envelope", R"({$envelope,"reason":null})", R"(POST $E/cancel {"reason":null})"},
      {"delete_envelope", "{$envelope}", "DELETE $E"},
      {"list_envelopes", R"({"limit":20.0,"cursor":"c","status":"","topic":"a&b"})",
       "GET /v1/envelopes?cursor=c&limit=20&topic=a%26b"},
      {"list_events", R"({"type":"t"})", "GET /v1/events?limit=10&type=t"},
      {"list_events", R"({$envelope,"recipient_id":null})", "GET $E/events?limit=10"},
      {"list_events", R"({$recipient,"cursor":"c","wait_seconds":20})",
       "GET $R/events?cursor=c&limit=10"},
      {"get_deliverables", "{$envelope}", "GET $E/deliverables"},
      {"resend_request", R"({$recipient,"subject_override":1,"message_override":""})",
       R"(POST $R/resend {"message_override":"","subject_override":1})"},
      {"replace_recipient", R"({$recipient,"name":"n","email":"e"})",
       R"(POST $R/replace {"email":"e","name":"n"})"},
      {"create_ceremony", R"({$recipient,"mode":"test","x":{"b":1,"a":2}})",
       R"(POST $R/ceremonies {"x":{"b":1,"a":2}})"},
      {"list_emails", R"({$envelope,$recipient,"search":"s"})",
       "GET /internal/v1/emails?envelope_id=" + envelopeId +
           "&limit=10&q=s&recipient_id=re_0123456789"},
      {"get_email", R"({"email_id":"eml_0123456789"})", "GET /internal/v1/emails/eml_0123456789"},
      {"create_webhook", R"({"url":"u","description":null,"event_types":["e"],"topics":null})",
       R"(POST /internal/v1/webhook-endpoints {"description":null,"events":["e"],"url":"u"})"},
      {"delete_webhook", "{$webhook}", "DELETE $W"},
      {"update_webhook", "{$webhook}", "GET $W"},
      {"update_webhook", R"({$webhook,"event_types":null,"topics":["t"]})",
       R"(PATCH $W {"events":[],"topics":["t"]})"},
      {"update_webhook", R"({$webhook,"disabled":false})", "POST $W/enable | GET $W"},
      {"update_webhook", R"({$webhook,"url":"u","disabled":false})",
       R"(PATCH $W {"url":"u"} | GET $W)"},
      {"update_webhook", R"({$webhook,"url":"u","disabled":true})",
       R"(PATCH $W {"url":"u"} | POST $W/disable | GET $W)"},
      {"list_webhook_attempts", R"({$webhook,"limit":50})", "GET $W/deliveries?limit=50"},
      {"get_template", "{$template}", "GET $T | GET $T/content"},
      {"get_template", R"({$template,"include_content":false})", "GET $T"},
      {"create_template", R"({"title":"t","content":"c","format":""})",
       R"(POST /v1/templates {"content":"c","format":"markdown","title":"t"})"},
      {"update_template", R"({$template,"title":"t","content":"c"})",
       R"(PUT $T/content {"content":"c"} | PATCH $T {"title":"t"})"},
      {"update_template", R"({$template,"title":"t","content":null})", R"(PATCH $T {"title":"t"})"},
      {"preview_template", "{$template}", "POST $T/preview {}"},
      {"duplicate_template", R"({$template,"title":null,"data":{}})",
       R"(POST $T/duplicate {"data":{},"title":null})"},
      {"delete_template", "{$template}", "DELETE $T"},
  };
  for (const auto& [tool, arguments, requests] : cases) {
    // A refusal or failure starts with its code, such as invalid-arguments, so an opening brace
    // proves that the call went through.
    EXPECT_THAT(call(tool, expand(arguments)), StartsWith("{")) << tool << arguments;
    EXPECT_EQ(sent(), expand(requests));
  }
}

TEST_F(Tools, RefuseBadArgumentsBeforeSendingAnything) {
  // The limits are tried just past their edge: 21 where 20 is the most, 101 edits where 100 are
  // allowed. 20.5 is no integer, and 1e19 is whole but too large for 64 bits. The shape of the
  // whole edits list is checked before any single edit, so the 5 in the second entry is reported
  // ahead of the empty first one. Positions count from 0, which makes the second edit edits[1]. An
  // update_webhook with a good url and a bad disabled must fail before its PATCH, or half the
  // change would be saved.
  const Case cases[] = {
      {"whoami", "[]", "arguments must be an object"},
      {"get_envelope", R"({"mode":"Live"})", "mode must be test or live"},
      {"get_envelope", R"({"envelope_id":null})", "envelope_id is required"},
      {"get_envelope", R"({"envelope_id":"../x"})", "envelope_id must be an envelope ID (a UUID)"},
      {"get_template", R"({"template_id":"ep_0123456789"})",
       "template_id must be an ID starting with tpl_"},
      {"get_email", R"({"email_id":"eml_0123456789/.."})",
       "email_id must be an ID starting with eml_"},
      {"list_envelopes", R"({"limit":20.5})", "limit must be an integer"},
      {"list_envelopes", R"({"limit":1e19})", "limit must be an integer"},
      {"list_envelopes", R"({"limit":21})", "limit must be between 1 and 20"},
      {"cancel_envelope", R"({$envelope,"reason":5})", "reason must be a string"},
      {"mint_upload_url", R"({"media_type":"","size":null})", "size is required"},
      {"list_events", "{$envelope,$recipient}", "pass envelope_id or recipient_id, not both"},
      {"replace_recipient", R"({$recipient,"name":""})", "name is required"},
      {"update_webhook", R"({$webhook,"url":"u","disabled":"yes"})",
       "disabled must be true or false"},
      {"list_webhook_attempts", R"({$webhook,"cursor":""})",
       "cursor is not supported: the latest attempts are all there is"},
      {"update_template", R"({$template,"title":null})", "pass title, content or both"},
      {"update_template", R"({$template,"title":"","content":"c"})", "title must not be empty"},
      {"edit_template", R"({$template,"edits":[{},{"find":5}]})",
       "edits must be a list of {find, replace}"},
      {"edit_template", R"({$template,"edits":[)" + join(Strings(101, "{}"), ",") + "]}",
       "edits must hold 1 to 100 edits"},
      {"edit_template", R"({$template,"edits":[{"find":"a","replace":""},{"find":"a"}]})",
       "edits[1] needs a non-empty find and a replace"},
      {"edit_template", R"({$template,"edits":[{"find":"a","replace":""}],"dry_run":"true"})",
       "dry_run must be a boolean"},
      {"preview_template", R"({$template,"data":[]})",
       "data must be an object of placeholder values"},
      {"duplicate_template", R"({$template,"title":""})", "title is required"},
      {"search_documentation", R"({"query":" "})", "query or page is required"},
  };
  for (const auto& [tool, arguments, detail] : cases)
    EXPECT_EQ(call(tool, expand(arguments)), "invalid-arguments: " + detail);
  // The rows share one service and nothing clears its record in between, so this covers every call
  // above.
  EXPECT_THAT(service.requests(), IsEmpty());
}

TEST_F(Tools, ShowOnlyTheirViewsOfTheAnswer) {
  // Both trailing slashes must go before the settings path is added, as the expected link shows.
  session.dashboardBase = "https://app.example//";
  // Used for listing and for creating. Its secret must not reach the agent, its empty events list
  // is shown as null, and the slash in its id has to become %2F in the dashboard link.
  const std::string endpoint =
      R"({"id":"e/1","secret":"s","status":"disabled","events":[],"topics":["t"]})";
  // Each row gives the tool, its arguments, the service's answer and what the agent sees of it.
  // Cursors are taken from the next link if there is one. List entries that are no objects are
  // dropped, and an unknown email kind becomes "other". The mode of an email is the one the call
  // was made in, test by default, even where the service says live. Email text, attachment links
  // and webhook response bodies are left out of these views, and attempts never offer a next
  // cursor.
  const std::array<std::string, 4> cases[] = {
      {"list_templates", "{}", R"({"links":{"next":"https://x.example/?a=1&cursor=n"}})",
       R"({"links":{"next":"https://x.example/?a=1\u0026cursor=n"},)"
       R"("next_cursor":"n","previous_cursor":null})"},
      {"list_envelopes", "{}", "[]", "[]"},
      {"delete_envelope", "{$envelope}", "", R"({"deleted":true,"id":")" + envelopeId + "\"}"},
      {"get_template", "{$template}", R"({"id":"t"})", R"({"content":null,"id":"t"})"},
      {"list_emails", "{}", R"({"data":[{"kind":"x","mode":"live","text":"t"},5],"next_cursor":3})",
       R"({"data":[{"kind":"x","mode":"test","type":"other"}],)"
       R"("next_cursor":3,"previous_cursor":null})"},
      {"get_email", R"({"email_id":"eml_0123456789"})",
       R"({"html":"h","reply_to":null,"attachments":[{"name":"n","url":"u"},1]})",
       R"({"attachments":[{"name":"n"}],"ceremony_url":null,"mode":"test","reply_to":null,)"
       R"("text":"","type":"other"})"},
      {"list_webhooks", "{}", R"({"data":[)" + endpoint + "]}",
       R"({"data":[{"disabled":true,"event_types":null,"id":"e/1","status":"disabled",)"
       R"("topics":["t"]}]})"},
      {"create_webhook", R"({"url":"u","mode":"live"})", endpoint,
       R"({"disabled":true,"event_types":null,"id":"e/1","signing_secret_dashboard_url":)"
       R"("https://app.example/settings/webhooks/e%2F1?mode=live",)"
       R"("status":"disabled","topics":["t"]})"},
      {"list_webhook_attempts", "{$webhook}",
       R"({"data":[{"attempt":2,"response_code":500,"response_body":"b"}],"next_cursor":"n"})",
       R"({"data":[{"attempt":2,"response_status_code":500}],"next_cursor":null})"},
  };
  for (const auto& [tool, arguments, answer, view] : cases) {
    // Every request of the row gets this same answer. For get_template that includes the one for
    // the content, which is why its content is null.
    answerAll(answer);
    EXPECT_EQ(call(tool, expand(arguments)), view);
  }
}

TEST_F(Tools, WhoamiTellsAsMuchAsItCanLearn) {
  // One answer for each of the first three calls: full details, modes alone, and a refused
  // sign-in.
  service.inTurn(
      "GET /internal/v1/me",
      {ok(R"({"account":{"id":"a","x":1},"user":{"role":"r","email":"e"},"modes":["test"]})"),
       ok(R"({"modes":["live"]})"), problem(401, "sign-in-required")});
  // Only one of the two keys is a test key, hence the count of 1 below. The second answer is a
  // refusal, which turns test_api_key into null but does not fail the call.
  service.inTurn("GET /internal/v1/api-keys",
                 {ok(R"({"data":[{"mode":"test"},{"mode":"live"}]})"), problem(403, "forbidden")});
  EXPECT_EQ(
      call("whoami"),
      R"({"account":{"id":"a"},"connection":{"client":null},"modes":{"live":false,"test":true},)"
      R"("test_api_key":{"count":1,"exists":true},"user":{"role":"r"}})");
  // Test mode shows as true even though the second answer lists only live.
  const std::string bare = R"({"account":null,"connection":{"client":null},)"
                           R"("modes":{"live":true,"test":true},"test_api_key":null,"user":null})";
  EXPECT_EQ(call("whoami"), bare);
  EXPECT_EQ(call("whoami"), "sign-in-required: Refused");
  // Without a secret the tool still answers, with the same bare view instead of an error.
  keyring.secret.reset();
  EXPECT_EQ(call("whoami"), bare);
}

TEST_F(Tools, GetEmailShowsTextAndLinkOnlyWhereTheyProveNothing) {
  // Returns whether the text was shown, then a space and the link. A null link reads as an empty
  // string, so "text " means text without a link.
  const auto shown = [&](std::string_view mode, std::string_view members, std::string_view text) {
    answerAll(format(R"({{{},"text":"{}"}})", members, text));
    const json::Value email =
        parsed(call("get_email", format(R"({{"email_id":"eml_0123456789","mode":"{}"}})", mode)));
    return format("{} {}", email["text"].isNull() ? "hidden" : "text",
                  email["ceremony_url"].string());
  };
  const std::string request = R"("kind":"signing_request")";
  // The first link is a decoy that must be passed over. In the second, &amp; has to be decoded to
  // a plain ampersand.
  const std::string text = "https://x.example/help https://x.example/en-GB/start?token=a&amp;b=c <";
  EXPECT_EQ(shown("test", request, text), "text https://x.example/en-GB/start?token=a&b=c");
  // A million characters of nothing but link starts. A search that ran from each of them to the
  // end would take tens of billions of steps, so this row also guards the running time. The full
  // stop after the link is not part of it.
  EXPECT_EQ(shown("test", R"("kind":"signing_reminder")",
                  join(Strings(150'000, "http://"), "") + " http://x.example/s/a_1."),
            "text http://x.example/s/a_1");
  // From here on one thing differs per row: a notification keeps its text but gets no link, and a
  // code email, a redacted one or live mode hides both.
  EXPECT_EQ(shown("test", R"("kind":"notification")", text), "text ");
  EXPECT_EQ(shown("test", R"("kind":"email_code")", text), "hidden ");
  EXPECT_EQ(shown("test", request + R"(,"redacted":true)", text), "hidden ");
  EXPECT_EQ(shown("live", request, text), "hidden ");
}

TEST_F(Tools, ListEventsWaitsForAnotherFirstEvent) {
  Duration slept{};
  // Adds up the pauses instead of taking them, so the test runs at once and can check the total.
  session.sleep = [&](const Context&, Duration duration) {
    slept += duration;
    return Expected<>();
  };
  // Queues the answers to successive polls and makes one call that may wait 5 seconds.
  const auto wait = [&](std::vector<Answer> answers) {
    service.inTurn("GET /v1/events", std::move(answers));
    return call("list_events", R"({"wait_seconds":5})");
  };
  const Answer first = ok(R"({"data":[{"id":"a"}]})");
  const std::string timedOut =
      R"({"data":[{"id":"a"}],"next_cursor":null,"previous_cursor":null,"timed_out":true})";

  // Neither an empty page nor another page that starts with the same event ends the wait.
  EXPECT_EQ(wait({first, ok(R"({"data":[]})"), ok(R"({"data":[{"id":"a"},{}]})")}), timedOut);
  // Four requests leave room for three pauses, 6 seconds in all, so a wait can run slightly past
  // the 5 it was given.
  EXPECT_EQ(slept, std::chrono::seconds(6));
  EXPECT_THAT(service.requests(), SizeIs(4));
  // A different first event ends the wait early, and timed_out is then absent.
  EXPECT_EQ(wait({first, first, ok(R"({"data":[{"id":"b"}]})")}),
            R"({"data":[{"id":"b"}],"next_cursor":null,"previous_cursor":null})");
  EXPECT_EQ(wait({first, problem(500, "down")}), "down: Refused");
  session.sleep = [](const Context&, Duration) -> Expected<> { return fail(Error{"cancelled"}); };
  // A pause that fails ends the wait with what is known so far. The queued error is not reached,
  // or the answer would be "down: Refused".
  EXPECT_EQ(wait({first, problem(500, "down")}), timedOut);
}

TEST_F(Tools, EditTemplateSavesOnlyAfterADryRunInWhichEveryEditMatched) {
  // "replace" stands before "find" on purpose of comparison: the edits must be sent on in the
  // order they were given.
  const std::string edits = R"("edits":[{"replace":"","find":"a"}])";
  const std::string route = expand("POST $T/content/edits");
  const std::string trial = route + R"( {"dry_run":true,)" + edits + "}";
  // The first answer is for the trial and the second for the save, so "saved" comes back only if
  // both requests were made.
  const auto edit = [&](std::string_view applied, bool dryRun) {
    service.inTurn(route, {ok(format(R"({{"applied":{}}})", applied)), ok(R"("saved")")});
    return call("edit_template", expand(format(R"({{$template,{},"dry_run":{}}})", edits, dryRun)));
  };
  // The second count is 0.0, which must be read as zero and reported as edits[1]. Only the trial
  // has been sent, so the template is unchanged.
  EXPECT_THAT(edit(R"([{"count":1},{"count":0.0}])", false),
              StartsWith("edit-not-found: edits[1].find"));
  EXPECT_EQ(sent(), trial);
  EXPECT_EQ(edit("[]", true), R"({"applied":[]})");
  EXPECT_EQ(sent(), trial);
  // An edit that matches more than once is fine. The save repeats the request without dry_run.
  EXPECT_EQ(edit(R"([{"count":2}])", false), R"("saved")");
  EXPECT_EQ(sent(), trial + " | " + route + " {" + edits + "}");
}

TEST_F(Tools, PublishSchemasThatJoinTheDescriptionWithTheirOwnArguments) {
  const json::Value list = parsed(ask("tools/list"));
  // The keys are views that own no text, so list has to outlive this map.
  std::map<std::string_view, json::Value> schemas;
  for (const json::Value& tool : list["tools"].elements())
    schemas[tool["name"].string()] = tool["inputSchema"];
  // A new tool changes this number and also needs a place in the table of hints in the next test.
  EXPECT_THAT(schemas, SizeIs(29));
  EXPECT_EQ(schemas["whoami"].text(),
            R"({"additionalProperties":false,"properties":{},"type":"object"})");
  EXPECT_EQ(schemas["create_envelope"]["required"].text(), R"(["title","documents","recipients"])");
  EXPECT_EQ(schemas["create_envelope"]["properties"]["mode"]["default"].string(), "test");
  EXPECT_EQ(schemas["create_ceremony"]["required"].text(), R"(["recipient_id","authentication"])");
  EXPECT_THAT(schemas["list_events"]["properties"]["type"]["enum"].elements(), SizeIs(25));
  // A required argument that no property describes could not be filled in by an agent, so each
  // name must be found among the properties. Schemas that require nothing, such as that of whoami,
  // are passed over.
  for (const auto& [name, schema] : schemas)
    for (const json::Value& required : schema["required"].elements())
      EXPECT_FALSE(schema["properties"][required.string()].isNull()) << name;
}

TEST_F(Tools, TellAgentsWhichOfThemChangeThings) {
  std::map<std::string, std::string> byHints;
  const json::Value list = parsed(ask("tools/list"));
  // A hint counts as set unless it is literally false. One that a tool leaves out therefore shows
  // up as set, and the comparison fails unless the table expects it.
  for (const json::Value& tool : list["tools"].elements()) {
    Strings hints;
    for (const char* hint : {"readOnly", "destructive", "idempotent", "openWorld"})
      if (tool["annotations"][format("{}Hint", hint)].text() != "false")
        hints.emplace_back(hint);
    // Names are added in the order of the published list, each with a space after it, so the table
    // below depends on that order and on its trailing spaces.
    byHints[join(hints, " ")] += format("{} ", tool["name"].string());
  }
  const std::map<std::string, std::string> expected{
      {"readOnly idempotent",
       "whoami get_envelope inspect_upload list_envelopes list_events get_deliverables list_emails "
       "get_email list_webhooks list_webhook_attempts search_documentation list_templates "
       "get_template preview_template "},
      {"", "mint_upload_url create_template duplicate_template "},
      {"destructive", "cancel_envelope edit_template "},
      {"destructive idempotent", "delete_envelope delete_webhook update_template delete_template "},
      {"destructive openWorld",
       "create_envelope resend_request replace_recipient create_ceremony create_webhook "},
      {"destructive idempotent openWorld", "update_webhook "}};
  EXPECT_EQ(byHints, expected);
}

} // namespace
} // namespace quorvex::test
