// recipients resend, replace and ceremony.
#include "commands/shared/request_body.h"
#include "commands/shared/resources.h"
#include "commands/table.h"

namespace quorvex {
namespace {

// The recipient ID is the command's one argument, and below is the part after it, such as
// "/resend". Each command's prepare step runs prepareId on that argument first.
std::string recipientPath(const Exec& x, std::string_view below) {
  return resourcePath("/v1/recipients", x.argument(), below);
}

// Sets the two fields that all three commands share, so their specs leave them out. The check
// holds the words of a command that shows what happened to the recipient: events list --recipient
// with the same ID. The spec is taken by value, so filling it in doesn't affect the caller.
Result changeRecipient(const Context& ctx, const Exec& x, ChangeSpec spec) {
  spec.resourceId = x.argument();
  spec.check = {"events", "list", "--recipient", x.argument()};
  return change(ctx, x, spec);
}

// Only the overrides that were given are sent. Without --subject and --message the body is an
// empty object, which leaves the original texts in force.
Result recipientsResend(const Context& ctx, Exec& x) {
  json::Object body;
  if (const auto subject = x.opts.find("subject"))
    body["subject_override"] = *subject;
  if (const auto message = x.opts.find("message"))
    body["message_override"] = *message;
  return changeRecipient(ctx, x,
                         {.request = httpPost(recipientPath(x, "/resend"), body),
                          .code = "request_resent",
                          .title = "Signing request resent",
                          .unconfirmedCode = "resend_unconfirmed"});
}

// An option that is absent and one given as "" both read as empty, so a single test refuses both.
// The ID is checked last, so a missing email or name is reported before a bad ID.
Step<> prepareReplace(Exec& x) {
  if (x.opts.get("email").empty() || x.opts.get("name").empty())
    return fail(usage("--email and --name are required."));
  return prepareId(x);
}

// The only one of the three requests that sets takeId. The follow-up check still names the
// recipient from the command line, that is, the one being replaced.
Result recipientsReplace(const Context& ctx, Exec& x) {
  const json::Object body{{"email", x.opts.get("email")}, {"name", x.opts.get("name")}};
  return changeRecipient(ctx, x,
                         {.request = httpPost(recipientPath(x, "/replace"), body),
                          .code = "recipient_replaced",
                          .title = "Recipient replaced",
                          .takeId = true,
                          .unconfirmedCode = "replace_unconfirmed"});
}

// The body option is checked before the ID, so with both wrong the body's error is the one shown.
// The body itself is made ready in the later readyBody step.
Step<> prepareCeremony(Exec& x) {
  TRY(prepareBody(x));
  return prepareId(x);
}

// The URL is null when the recipient gets the link by email.
bool hasCeremonyUrl(json::Raw answer) {
  // The key must be present, with a string or null as its value. {"url": null} passes, while {}
  // and {"url": 5} don't.
  const auto url = answer.find("url");
  return url && (url->is(json::Type::string) || url->is(json::Type::null));
}

// Sends the body text held in RequestBody as it stands instead of building an object from options.
// This is also the only recipient request with a verify step, because showing the URL is the point
// of the command and an answer without that field can't be taken as confirmation.
Result recipientsCeremony(const Context& ctx, Exec& x) {
  return changeRecipient(
      ctx, x,
      {.request = httpPost(recipientPath(x, "/ceremonies"), x.state<RequestBody>().text),
       .code = "ceremony_created",
       .title = "Ceremony created",
       .verify = hasCeremonyUrl,
       .unconfirmedCode = "ceremony_creation_unconfirmed"});
}

} // namespace

// Every command here changes something for a real signer, so each has a live-mode confirmation and
// takes yesOption. Only ceremony has a ready step, as it alone reads a body; resend needs no
// prepare step of its own beyond prepareId.
Commands recipientCommands() {
  return {
      {.group = "recipients",
       .name = "resend",
       .args = {"<recipient-id>"},
       .summary = "Send the recipient's signing request again, optionally with another subject or "
                  "message. Live mode asks for confirmation first.",
       .opts = {{"subject", "<text>", "Subject to use instead of the original"},
                {"message", "<text>", "Message to use instead of the original"},
                yesOption},
       .examples = {R"(quorvex recipients resend re_… --subject "Reminder: please sign")"},
       .confirmation = askInLiveMode("Resend the signing request to recipient {id}"),
       .prepare = prepareId,
       .run = recipientsResend},
      {.group = "recipients",
       .name = "replace",
       .args = {"<recipient-id>"},
       .summary = "Replace a recipient who has not signed with another person. Live mode asks for "
                  "confirmation first.",
       .opts = {{"email", "<email>", "Email of the new recipient (required)"},
                {"name", "<name>", "Name of the new recipient (required)"},
                yesOption},
       .examples =
           {R"(quorvex recipients replace re_… --email mia@example.com --name "Mia Novak")"},
       .confirmation = askInLiveMode("Replace recipient {id}"),
       .prepare = prepareReplace,
       .run = recipientsReplace},
      {.group = "recipients",
       .name = "ceremony",
       .args = {"<recipient-id>"},
       .summary =
           "Create a signing ceremony for a recipient from a JSON body (the public Create a "
           "ceremony request) and show its URL. A new ceremony revokes the active one. Anyone "
           "with the URL can sign as the recipient. Live mode asks for confirmation first.",
       .opts = {bodyOption, yesOption},
       .examples = {"quorvex recipients ceremony re_… --body ceremony.json"},
       .confirmation =
           askInLiveMode("Create a new ceremony for recipient {id} (revokes the active one)"),
       .prepare = prepareCeremony,
       .ready = readyBody,
       .run = recipientsCeremony},
  };
}

} // namespace quorvex
