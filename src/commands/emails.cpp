// emails list and get.
#include "commands/shared/pages.h"
#include "commands/shared/resources.h"
#include "commands/table.h"

namespace quorvex {
namespace {

// With a key in the environment the user would take these emails for that key's account and mode.
Step<> refuseApiKey(Exec& x) {
  // Yields the name of the variable that holds a key, not the key, so the message can say which
  // one to empty without showing its value.
  const auto variable = findKeyVariable(x.env.getenv);
  if (!variable)
    return {};
  // The suggested line empties the variable for a single run, in the shell form NAME= quorvex …,
  // and leaves the user's environment as it is.
  return fail(failure(
      "sign-in-required",
      format("The emails commands run with the sign-in, not an API key, and {} is set.", *variable),
      {format("Empty the variable for this command ({}= quorvex {}), and run quorvex login if you "
              "have not signed in.",
              *variable, x.cmd.path())}));
}

// Each filter pairs an option with the query parameter it is sent as: --envelope goes out as
// envelope_id, --recipient as recipient_id and --search as q. Renaming an option must leave the
// second name alone.
Result emailsList(const Context& ctx, Exec& x) {
  return listPage(
      ctx, x,
      {.path = "/emails",
       .filters = {{"envelope", "envelope_id"}, {"recipient", "recipient_id"}, {"search", "q"}},
       .paging = ListSpec::Paging::cursor,
       .code = "emails_listed",
       .title = "Emails",
       .noun = "emails",
       .columns = {"id", "status", "to", "subject", "sent_at"}});
}

// The API key is refused before the ID is looked at, since even a correct ID would not help while
// the variable is set.
Step<> prepareEmail(Exec& x) {
  TRY(refuseApiKey(x));
  return prepareId(x);
}

Result emailsGet(const Context& ctx, Exec& x) {
  return getResource(ctx, x, resourcePath("/emails", x.argument()), "email_retrieved", "Email");
}

} // namespace

// Both commands run with the sign-in, so both must refuse an API key while preparing: list does so
// directly and get through prepareEmail. A new command in this group needs the same step.
Commands emailCommands() {
  return {
      {.group = "emails",
       .name = "list",
       .summary = "List the emails Quorvex sent or stored for the account, newest first, up to 20 "
                  "per page. Filter by envelope, recipient or text, and pass --cursor for the next "
                  "page.",
       .opts = {{"envelope", "<envelope-id>", "Only this envelope's emails"},
                {"recipient", "<recipient-id>", "Only the emails sent to this recipient"},
                {"search", "<text>", "Only emails whose subject or to address matches this text"},
                limitOption,
                cursorOption},
       .examples = {"quorvex emails list",
                    "quorvex emails list --envelope 5e5ace5e-… --mode live --json"},
       .kind = Command::Kind::session,
       .prepare = refuseApiKey,
       .run = emailsList},
      {.group = "emails",
       .name = "get",
       .args = {"<email-id>"},
       .summary = "Show an email: its status, address, subject and attachments. --json adds the "
                  "rendered content; in live mode links and codes are masked.",
       .examples = {"quorvex emails get eml_…"},
       .kind = Command::Kind::session,
       .prepare = prepareEmail,
       .run = emailsGet},
  };
}

} // namespace quorvex
