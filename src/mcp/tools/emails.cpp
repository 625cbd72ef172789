// The tools that read the account's emails. The agent sees fixed views, never the service's
// records.

#include "base/pattern.h"
#include "mcp/answers.h"
#include "mcp/tools/catalog.h"
#include "mcp/tools/properties.h"

#include <algorithm>
#include <array>

namespace quorvex::mcp {
namespace {

// One row of the table below. Both views point at string literals, so a row owns nothing and stays
// valid for the whole run.
struct EmailType {
  std::string_view kind; // the service's word
  std::string_view type; // the agent's
};

// Several kinds may share one type: `envelope_completed` and `recipient_completed` both become
// `deliverable`. A kind without a row here reaches the agent as `other`, so a new kind that
// carries a signing link also needs a row before ceremonyUrl will look at it.
constexpr std::array<EmailType, 8> emailTypes{{
    {"signing_request", "request"},
    {"signing_reminder", "reminder"},
    {"email_code", "code"},
    {"envelope_completed", "deliverable"},
    {"recipient_completed", "deliverable"},
    {"notification", "notification"},
    {"notification_verification", "notification"},
    {"sender_verification", "sender_verification"},
}};

// Matches two forms of link after the last fitting slash: a language tag with a token, such as
// `en-GB/start?token=abc`, or a short `s/Ab_9`. The token runs until whitespace, a quote or an
// angle bracket, so it may still contain an escaped `&amp;`. The groups capture nothing, which
// leaves the whole link as the match.
const Pattern signingLink{
    R"(https?://[^\s"<>]+/)"
    R"((?:[A-Za-z]{2,3}(?:-[A-Za-z0-9]{2,4})?/start\?token=[^\s"<>]+|s/[0-9A-Za-z_-]+))"};

// The match is exact and case-sensitive. The returned view points into static data, so it may
// outlive the email.
std::string_view emailType(const json::Value& email) {
  const auto known = std::ranges::find(emailTypes, email["kind"].string(), &EmailType::kind);
  return known == emailTypes.end() ? "other" : known->type;
}

// Copies a fixed list of fields, so a field the service adds later stays hidden until it is named
// here. The mode comes from the call and not from the record.
json::Object emailSummary(const json::Value& email, Mode mode) {
  json::Object summary = pick(email, {"id", "kind", "to", "subject", "status", "envelope_id",
                                      "recipient_id", "attachment_count", "created_at", "sent_at"});
  summary["mode"] = modeName(mode);
  summary["type"] = emailType(email);
  return summary;
}

// Holding a live email or a one-time code proves who the recipient is, so neither is ever shown.
bool mayShowText(const json::Value& email, Mode mode) {
  // All three conditions must hold. A test-mode `signing_request` that isn't redacted is shown,
  // while the same email in live mode, or an `email_code` in either mode, is not.
  return mode == Mode::test && !email["redacted"].isTrue() &&
         email["kind"].string() != "email_code";
}

// Doesn't check the mode or redaction itself, so callers must ask mayShowText first.
std::optional<std::string> ceremonyUrl(const json::Value& email) {
  if (emailType(email) != "request" && emailType(email) != "reminder")
    return std::nullopt;
  const auto match = signingLink.find(email["text"].string());
  // The text may hold the link in its HTML-escaped form: `token=a&amp;b=1` has to become
  // `token=a&b=1` before it can be opened.
  return match ? std::optional(replaceAll(match->front(), "&amp;", "&")) : std::nullopt;
}

json::Object emailDetail(const json::Value& email, Mode mode) {
  json::Object detail = emailSummary(email, mode);
  detail.merge(pick(email, {"from_name", "reply_to", "error_kind", "updated_at"}));
  // Without an array the `attachments` key is left out, and `attachment_count` from the summary
  // still gives the number.
  if (email["attachments"].as<json::Array>())
    detail["attachments"] = viewsOf(email["attachments"], [](const json::Value& attachment) {
      return pick(attachment, {"name", "content_type", "size"});
    });
  // One decision covers both fields, because the link is taken from the text. When it is false
  // both keys are still set, but without a value.
  const bool shown = mayShowText(email, mode);
  detail["text"] = shown ? email["text"].string() : json::Value();
  detail["ceremony_url"] = shown ? ceremonyUrl(email) : std::nullopt;
  return detail;
}

Outcome<> listEmails(const Call& call) {
  const Mode mode = TRY(call.mode());
  Query query = TRY(call.listQuery());
  // Optional filters enter the query only when the call has them, and a malformed ID ends the call
  // before any request is made.
  if (call.has("envelope_id"))
    query["envelope_id"] = TRY(call.envelopeId());
  if (call.has("recipient_id"))
    query["recipient_id"] = TRY(call.id("recipient_id", "re_"));
  const std::string search = TRY(call.str("search"));
  // An empty search counts as no search, so no `q` is sent.
  if (!search.empty())
    query["q"] = search;

  const json::Value page = TRY(call.object({Api::internal, mode, "GET", "/emails", query}));
  // The mode is captured by value, as each summary has to carry it for a later get_email.
  const auto summary = [mode](const json::Value& email) { return emailSummary(email, mode); };
  return json::Object{{"data", viewsOf(page["data"], summary)},
                      {"next_cursor", page["next_cursor"]},
                      {"previous_cursor", page["previous_cursor"]}};
}

Tool listEmailsTool() {
  return {
      .name = "list_emails",
      .title = "List emails",
      .description =
          "Lists the emails Quorvex produced for the account in one mode, newest first: signing "
          "requests, reminders, codes, completion emails and notifications. Test-mode emails are "
          "stored here instead of being sent, so after creating a test envelope, find the "
          "recipient's `signing_request` email here and open it with get_email to reach the "
          "ceremony. Also the place to check delivery (`status`, `sent_at`). A cursor doesn't "
          "carry the mode: pass the same `mode` with it.",
      .properties = {{"envelope_id", envelopeIdProp()},
                     {"recipient_id", recipientIdProp()},
                     {"search", strProp("Search the subject and recipient address.")},
                     {"cursor", cursorProp()},
                     {"limit", limitProp()},
                     {"mode", modeProp("Which mode's emails to list. Default `test`.")}},
      .annotations = onlyReads,
      .run = listEmails,
  };
}

Outcome<> getEmail(const Call& call) {
  const Mode mode = TRY(call.mode());
  const std::string id = TRY(call.id("email_id", "eml_"));
  // The request uses the internal API, so the answer goes through emailDetail and is never
  // returned as it came.
  const json::Value email = TRY(call.object({Api::internal, mode, "GET", path({"emails", id})}));
  return emailDetail(email, mode);
}

Tool getEmailTool() {
  return {
      .name = "get_email",
      .title = "Get an email",
      .description =
          "Returns one email from list_emails with its delivery details. A test-mode signing "
          "request or reminder also has its `ceremony_url`, which is how to open an `email_link` "
          "ceremony in test mode. Live emails never include their content or link: holding the "
          "email is the recipient's proof of identity. One-time codes are never shown.",
      .properties = {{"email_id", strProp("The email's ID (`eml_…`), from list_emails.")},
                     {"mode",
                      modeProp("The email's mode (its `mode` in list_emails). Default `test`.")}},
      .required = {"email_id"},
      .annotations = onlyReads,
      .run = getEmail,
  };
}

} // namespace

Tools emailTools() {
  return {listEmailsTool(), getEmailTool()};
}

} // namespace quorvex::mcp
