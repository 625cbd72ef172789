// Webhook endpoints, and the listeners among them that `listen` saves in the env file.
#pragma once

#include "cli/exec.h"

namespace quorvex {

inline constexpr const char* webhookIdVariable = "QUORVEX_WEBHOOK_ID";
inline constexpr const char* webhookSecretVariable = "QUORVEX_WEBHOOK_SECRET";

bool isEndpointId(std::string_view text);
bool isListenerId(std::string_view text);

std::string endpointPath(std::string_view id, std::string_view below);

// The signing secret in the answer to a GET of an endpoint's "/secret".
Step<std::string> signingSecretOf(const Exec& x, HttpOutcome outcome);

} // namespace quorvex
