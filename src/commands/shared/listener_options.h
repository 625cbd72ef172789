// What `listen` and `trigger` share: the event types, and the options that name a listener.
#pragma once

#include "cli/exec.h"
#include "secrets/env_target.h"

namespace quorvex {

inline constexpr OptSpec webhookIdOption{
    "webhook-id", "<webhook-id>",
    "CLI webhook ID (cli_…) to use instead of the one saved in the env file"};
inline constexpr OptSpec webhookIdVarOption{
    "webhook-id-var", "<name>",
    "Env variable that holds the CLI webhook ID (default QUORVEX_WEBHOOK_ID)"};
inline constexpr OptSpec secretVarOption{
    "secret-var", "<name>",
    "Env variable that holds the webhook signing secret (default QUORVEX_WEBHOOK_SECRET)"};

// The last sentence of both summaries.
std::string eventTypesSentence();
// `label` is what the message calls the value.
Step<> checkEventType(const Exec& x, std::string_view label, std::string_view value);

std::string idVariable(const Exec& x);
std::string secretVariable(const Exec& x);
Step<> checkWebhookVars(const Exec& x);

// For a variable that holds something else than a listener's ID.
Result notAListenerId(const Exec& x, const EnvTarget& file, std::string advice);

} // namespace quorvex
