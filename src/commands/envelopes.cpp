// envelopes list, get, create, cancel and delete.
#include "commands/shared/pages.h"
#include "commands/shared/request_body.h"
#include "commands/shared/resources.h"
#include "commands/table.h"

namespace quorvex {
namespace {

// Without a second argument this is the envelope itself, as get and delete use it. With "/cancel"
// it is the action below that envelope. It reads the command's argument, so it suits commands that
// take an envelope ID and not list or create.
std::string envelopePath(const Exec& x, std::string_view below = {}) {
  return resourcePath("/v1/envelopes", x.argument(), below);
}

// Both filters are sent under the same names as their options. The status is not checked against a
// list of known values here.
Result envelopesList(const Context& ctx, Exec& x) {
  return listPage(ctx, x,
                  {.path = "/v1/envelopes",
                   .filters = {{"status", "status"}, {"topic", "topic"}},
                   .code = "envelopes_listed",
                   .title = "Envelopes",
                   .noun = "envelopes",
                   .columns = {"id", "status", "title", "created_at"}});
}

Result envelopesGet(const Context& ctx, Exec& x) {
  return getResource(ctx, x, envelopePath(x), "envelope_retrieved", "Envelope");
}

// Sends the text held in the RequestBody state, which prepareBody and readyBody deal with before
// the run. No field is added or changed here.
Result envelopesCreate(const Context& ctx, Exec& x) {
  // The ID does not exist before the request, so takeId has it taken from the answer. For the same
  // reason the check after an unconfirmed creation cannot name the envelope and lists the latest
  // five instead.
  return change(ctx, x,
                {.request = httpPost("/v1/envelopes", x.state<RequestBody>().text),
                 .code = "envelope_created",
                 .title = "Envelope created",
                 .takeId = true,
                 .unconfirmedCode = "envelope_creation_unconfirmed",
                 .check = {"envelopes", "list", "--limit", "5"}});
}

// The reason is optional. Without it the request carries an empty JSON object, not a reason with
// an empty text.
Result envelopesCancel(const Context& ctx, Exec& x) {
  json::Object body;
  if (const auto reason = x.opts.find("reason"))
    body["reason"] = *reason;
  // The ID is known from the command, so it is passed as resourceId rather than taken from the
  // answer. If the outcome stays unconfirmed, getting the same envelope shows whether it was
  // canceled.
  return change(ctx, x,
                {.request = httpPost(envelopePath(x, "/cancel"), body),
                 .code = "envelope_canceled",
                 .title = "Envelope canceled",
                 .resourceId = x.argument(),
                 .unconfirmedCode = "envelope_cancel_unconfirmed",
                 .check = {"envelopes", "get", x.argument()}});
}

// Works like cancel, but sends no body and sets noData. After an unconfirmed delete, the check
// asks for the same ID again, which tells whether the envelope is still there.
Result envelopesDelete(const Context& ctx, Exec& x) {
  return change(ctx, x,
                {.request = httpDelete(envelopePath(x)),
                 .code = "envelope_deleted",
                 .title = "Envelope deleted",
                 .resourceId = x.argument(),
                 .noData = true,
                 .unconfirmedCode = "envelope_delete_unconfirmed",
                 .check = {"envelopes", "get", x.argument()}});
}

} // namespace

// Cancel and delete cannot be undone, so they ask for confirmation in test mode too; create asks
// in live mode, where real emails go out. The commands that take an envelope ID all run prepareId
// first, on which envelopePath relies. Create reads its input in two stages, prepareBody and then
// readyBody, and a change to one has to fit the other.
Commands envelopeCommands() {
  return {
      {.group = "envelopes",
       .name = "list",
       .summary = "List envelopes, newest first, up to 20 per page. Filter by status or topic, and "
                  "pass --cursor for the next page.",
       .opts = {{"status", "<status>", "Only envelopes with this status, such as in_progress"},
                {"topic", "<topic>", "Only envelopes with this topic"},
                limitOption,
                cursorOption},
       .examples = {"quorvex envelopes list", "quorvex envelopes list --status completed --json"},
       .prepare = preparePage,
       .run = envelopesList},
      {.group = "envelopes",
       .name = "get",
       .args = {"<envelope-id>"},
       .summary = "Show an envelope with its documents and recipients. A live envelope needs a "
                  "live API key.",
       .examples = {"quorvex envelopes get 5e5ace5e-…"},
       .prepare = prepareId,
       .run = envelopesGet},
      {.group = "envelopes",
       .name = "create",
       .summary =
           "Create an envelope from a JSON body: the public Create an envelope request, sent "
           "as written. Live mode asks for confirmation first.",
       .opts = {bodyOption, yesOption},
       .examples = {"quorvex envelopes create --body envelope.json",
                    "quorvex envelopes create --body - --yes < envelope.json"},
       .confirmation = askInLiveMode("Create a live envelope (recipients get real emails)"),
       .prepare = prepareBody,
       .ready = readyBody,
       .run = envelopesCreate},
      {.group = "envelopes",
       .name = "cancel",
       .args = {"<envelope-id>"},
       .summary =
           "Cancel an envelope so its recipients can no longer sign. It cannot be undone, so "
           "it asks for confirmation in both modes.",
       .opts = {{"reason", "<text>", "Reason recorded in the envelope.canceled event"}, yesOption},
       .examples =
           {R"(quorvex envelopes cancel 5e5ace5e-… --reason "Replaced by a new version" --yes)"},
       .confirmation = alwaysAsk("Cancel envelope {id} (cannot be undone)"),
       .prepare = prepareId,
       .run = envelopesCancel},
      {.group = "envelopes",
       .name = "delete",
       .args = {"<envelope-id>"},
       .summary = "Delete a completed, canceled or failed envelope and its documents. It cannot be "
                  "undone, so it asks for confirmation in both modes.",
       .opts = {yesOption},
       .examples = {"quorvex envelopes delete 5e5ace5e-… --yes"},
       .confirmation = alwaysAsk("Delete envelope {id} and its documents (cannot be undone)"),
       .prepare = prepareId,
       .run = envelopesDelete},
  };
}

} // namespace quorvex
