/*
 * Checks event type names and the options that say which listener to use and which env variables
 * hold its ID and secret. idVariable and secretVariable fall back to the default names, and
 * checkWebhookVars asks them instead of the raw options, so it judges the names in force whether
 * typed or not. Its checks run in order and stop at the first problem. One table of event types
 * feeds the help sentence, the check and the suggestion.
 */
#include "commands/shared/listener_options.h"

#include "cli/words.h"
#include "commands/shared/endpoints.h"

#include <algorithm>
#include <array>

namespace quorvex {
namespace {

// A type that is not listed here is refused by checkEventType, even if the service knows it.
constexpr auto eventTypes = std::to_array<std::string_view>({
    "envelope.created",
    "envelope.started",
    "envelope.completed",
    "envelope.failed",
    "envelope.canceled",
    "recipient.released",
    "recipient.sent",
    "recipient.accessed",
    "recipient.identity_verification_started",
    "recipient.identity_verified",
    "recipient.identity_rejected",
    "recipient.viewed",
    "recipient.completed",
    "recipient.soft_bounced",
    "recipient.hard_bounced",
    "recipient.rejected",
    "recipient.failed",
    "recipient.replaced",
    "recipient.resent",
    "deliverable.generated",
    "deliverable.failed",
    "sender.created",
    "sender.verified",
    "sender.failed",
    "sender.deleted",
});

} // namespace

std::string eventTypesSentence() {
  return format("Event types: {}.", join(eventTypes, ", "));
}

Step<> checkEventType(const Exec& x, std::string_view label, std::string_view value) {
  if (std::ranges::count(eventTypes, value) > 0)
    return {};
  // The search gets the whole value; only the message shows it clipped.
  const auto suggestion = suggestWord(value, {eventTypes.begin(), eventTypes.end()});
  return fail(failure("invalid-options",
                      format("{} {} is not an event type{}.", label, clip(value),
                             suggestion ? format(" (did you mean {}?)", *suggestion) : ""),
                      {format("Run quorvex {} --help for the list.", x.cmd.path())}));
}

std::string idVariable(const Exec& x) {
  return x.opts.find("webhook-id-var").value_or(webhookIdVariable);
}

std::string secretVariable(const Exec& x) {
  return x.opts.find("secret-var").value_or(webhookSecretVariable);
}

Step<> checkWebhookVars(const Exec& x) {
  if (const auto id = x.opts.find("webhook-id"); id && !isListenerId(*id))
    return fail(usage("--webhook-id must be a CLI webhook ID (cli_…), as listen saved it."));
  if (!isEnvName(idVariable(x)))
    return fail(usage("--webhook-id-var must be an env variable name such as QUORVEX_WEBHOOK_ID."));
  if (!isEnvName(secretVariable(x)))
    return fail(usage("--secret-var must be an env variable name such as QUORVEX_WEBHOOK_SECRET."));
  // Defaults take part in the comparison: --webhook-id-var QUORVEX_WEBHOOK_SECRET on its own is
  // refused here, because the secret's name is still the default.
  if (idVariable(x) == secretVariable(x))
    return fail(usage("--webhook-id-var and --secret-var name the same variable."));
  // Keeps a second listener from replacing the first one's secret. --webhook-id-var OTHER_ID alone
  // is refused; with --secret-var OTHER_SECRET it passes. A changed --secret-var alone is allowed.
  if (idVariable(x) != webhookIdVariable && secretVariable(x) == webhookSecretVariable)
    return fail(failure("secondary-secret-required",
                        "--webhook-id-var names a second listener, but its secret would go to the "
                        "default QUORVEX_WEBHOOK_SECRET.",
                        {"Pass --secret-var for the second listener, or use another --env-path."}));
  return {};
}

Result notAListenerId(const Exec& x, const EnvTarget& file, std::string advice) {
  return failure("invalid-options",
                 format("The variable {} in {} does not hold a CLI webhook ID (cli_…).",
                        idVariable(x), file.rel),
                 {std::move(advice)});
}

} // namespace quorvex
