// trigger: an example event for the listener that `listen` saved.
#include "commands/shared/endpoints.h"
#include "commands/shared/listener_options.h"
#include "commands/shared/pages.h"
#include "commands/table.h"
#include "secrets/prepare_env.h"

namespace quorvex {
namespace {

// Filled by readyTrigger and read by trigger, which has no other source for the listener's ID.
struct TriggerState {
  std::string webhookId;
};

// The mode is set here, not taken from an option, and trigger later reports it in the result's
// webhook.
Step<> prepareTrigger(Exec& x) {
  x.mode = Mode::test;
  TRY(checkEventType(x, "trigger", x.argument()));
  return checkWebhookVars(x);
}

// Reads the ID from the env file under the variable that idVariable names. An empty value and a
// value of the wrong form get separate errors, since the first calls for starting a listener and
// the second for replacing what is saved.
Step<std::string> savedListenerId(const Context& ctx, const Exec& x) {
  const EnvTarget file = TRY(prepareEnv(ctx, x, {.variable = idVariable(x)}));
  if (file.current().empty())
    return fail(failure(
        "invalid-options",
        format("There is no CLI webhook ID in {} as {}.", file.rel, idVariable(x)),
        {"Start quorvex listen in another terminal first (with the same env file and webhook "
         "options), or pass --webhook-id."}));
  if (!isListenerId(file.current()))
    return fail(notAListenerId(x, file, "Run quorvex listen to save one, or pass --webhook-id."));
  return file.current();
}

// --webhook-id wins over the env file, which is not opened when the option has a value.
Step<> readyTrigger(const Context& ctx, Exec& x) {
  // This is a reference into the command's state, so assigning to it is what hands the ID to
  // trigger.
  std::string& id = x.state<TriggerState>().webhookId;
  id = x.opts.get("webhook-id");
  if (id.empty())
    id = TRY(savedListenerId(ctx, x));
  return {};
}

Result trigger(const Context& ctx, Exec& x) {
  const std::string& id = x.state<TriggerState>().webhookId;
  const json::Object body{{"event_type", x.argument()}};
  const HttpResponse answer = TRY(x.fetch(ctx, httpPost(endpointPath(id, "/test"), body)));
  Result result = x.result(Status::success, "example_sent");
  // A body that does not parse as an object becomes an empty value and so gives no message ID. The
  // check below then ends the command, so success is reported only with an ID to show for it.
  result.messageId = cellText(json::parseObject(answer.body).value_or(json::Raw()), "message_id");
  if (result.messageId.empty())
    return unreadableAnswer();
  result.data = answer.body;
  result.webhook = WebhookRef{id, x.mode};
  result.eventType = x.argument();
  result.nextActions = {
      "Check that your webhook handler received the event. The delivery log is in "
      "the Dashboard's Settings → Webhooks."};
  return result;
}

} // namespace

Commands triggerCommands() {
  return {
      {.group = "trigger",
       .args = {"<event-type>"},
       .summary = "Send an example event to the listener that listen registered. No envelope "
                  "changes, and no other endpoint receives it. " +
                  eventTypesSentence(),
       .opts = {{"env-path", "<path>",
                 "Env file that holds the webhook ID and signing secret (default .env, or "
                 ".env.local in Next.js projects)"},
                webhookIdOption,
                webhookIdVarOption,
                secretVarOption},
       .examples = {"quorvex trigger envelope.completed",
                    "quorvex trigger envelope.completed --webhook-id-var WORKER_WEBHOOK_ID "
                    "--secret-var WORKER_WEBHOOK_SECRET"},
       .kind = Command::Kind::session,
       .ownMode = true,
       .prepare = prepareTrigger,
       .ready = readyTrigger,
       .run = trigger},
  };
}

} // namespace quorvex
