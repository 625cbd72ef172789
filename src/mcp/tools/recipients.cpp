// The tools that act on one recipient. In live mode each of them can email a real person.

#include "mcp/tools/catalog.h"
#include "mcp/tools/properties.h"

namespace quorvex::mcp {
namespace {

// A POST to the recipient that the call names; the body is the caller's to add.
Outcome<Request> recipientAction(const Call& call, std::string_view action) {
  // Both arguments are checked before the Request exists, so a handler that gets one back can rely
  // on its mode and path.
  const Mode mode = TRY(call.mode());
  const std::string id = TRY(call.id("recipient_id", "re_"));
  // The body is left unset. For `resend` the path is made of `recipients`, the ID and `resend`,
  // and `path` joins the parts.
  return Request{Api::v1, mode, "POST", path({"recipients", id, action})};
}

Outcome<> resendRequest(const Call& call) {
  // TRY passes a bad mode or ID straight back, so nothing is sent and no email goes out.
  Request request = TRY(recipientAction(call, "resend"));
  // Both overrides are optional and only these two names are taken, so `mode` and `recipient_id`,
  // which the request already carries, stay out of the body.
  request.body = call.body({"subject_override", "message_override"});
  return call.send(request);
}

Tool resendRequestTool() {
  return {
      .name = "resend_request",
      .title = "Resend a signing request",
      .description =
          "Emails the signing request again to a recipient who hasn't finished (status `sent` or "
          "`soft_bounced`, envelope `in_progress`), optionally with a different subject and "
          "message for this email. Resends are spaced out: a refusal says when the next one is "
          "allowed. In live mode this emails a real person, so confirm first; in test mode the "
          "email is only stored (see list_emails).",
      .properties = {{"recipient_id", recipientIdProp()},
                     {"subject_override", strProp("A subject for this email only.")},
                     {"message_override", strProp("A message for this email only.")},
                     {"mode", modeProp(envelopeModeText)}},
      .required = {"recipient_id"},
      .annotations = {.destructive = true, .openWorld = true},
      .run = resendRequest,
  };
}

Outcome<> replaceRecipient(const Call& call) {
  Request request = TRY(recipientAction(call, "replace"));
  // The recipient's ID has been checked by now, so of several mistakes the ID is reported before
  // the name, and the name before the email. Both checks come before the send, because a live
  // replacement emails the new person.
  TRY(call.requiredStr("name"));
  TRY(call.requiredStr("email"));
  // Read from the call again, since the checks above keep no values.
  request.body = call.body({"name", "email"});
  return call.send(request);
}

Tool replaceRecipientTool() {
  return {
      .name = "replace_recipient",
      .title = "Replace a recipient",
      .description =
          "Hands a recipient's part to another person: the recipient becomes `replaced` and a "
          "new one with this `name` and `email` takes over the same key, routing position and "
          "places. Allowed until the recipient finishes, while the envelope is processing or in "
          "progress. Use it after a hard bounce or a wrong address. In live mode the new person "
          "is emailed, so confirm first.",
      .properties = {{"recipient_id", recipientIdProp()},
                     {"name", strProp("The new person's full name.")},
                     {"email", strProp("The new person's email address.")},
                     {"mode", modeProp(envelopeModeText)}},
      .required = {"recipient_id", "name", "email"},
      .annotations = {.destructive = true, .openWorld = true},
      .run = replaceRecipient,
  };
}

// Passes on everything except the two arguments used for the request itself. A field added to the
// component therefore reaches the API without a change here, but it also isn't checked here.
Outcome<> createCeremony(const Call& call) {
  Request request = TRY(recipientAction(call, "ceremonies"));
  request.body = call.bodyWithout({"mode", "recipient_id"});
  return call.send(request);
}

Tool createCeremonyTool(const Components& components) {
  // A copy of the component's properties, so the two additions below stay out of the shared
  // schema.
  json::Object properties = components.ceremonyInput["properties"].members();
  // The API has the recipient in the path and not in the body, so the tool has to add it as an
  // argument of its own.
  properties.emplace("recipient_id", strProp("The recipient's ID (`re_…`)."));
  properties["mode"] = modeProp(envelopeModeText);
  Strings required = requiredNames(components.ceremonyInput);
  // Put first so that the agent reads it before the ceremony's own required fields. The list is a
  // local one, and the component keeps its own.
  required.insert(required.begin(), "recipient_id");
  return {
      .name = "create_ceremony",
      .title = "Create a ceremony",
      .description =
          "Creates a new signing ceremony for a recipient and revokes the previous one: to "
          "change how the recipient authenticates (`email_link`, `email_code`, `custom`), to "
          "embed signing in a site (`embeddable_in` with `custom`), or to set a `redirect_url`. "
          "The response has a `url` for `custom` and `email_code`; for `email_link` it is null, "
          "because the emailed link is the recipient's proof of identity (in test mode, read it "
          "with get_email). In live mode this can email a real person.",
      .properties = std::move(properties),
      .required = std::move(required),
      .annotations = {.destructive = true, .openWorld = true},
      .run = createCeremony,
  };
}

} // namespace

// Only create_ceremony needs the components, because the other two have short, fixed argument
// lists.
Tools recipientTools(const Components& components) {
  return {resendRequestTool(), replaceRecipientTool(), createCeremonyTool(components)};
}

} // namespace quorvex::mcp
