/*
 * Tells endpoint IDs from listener IDs by their prefix, builds paths below /webhook-endpoints and
 * takes the signing secret out of an answer.
 */
#include "commands/shared/endpoints.h"

#include "base/pattern.h"

namespace quorvex {
namespace {

// Both patterns are anchored and differ in prefix, so no ID can pass as both kinds.
const Pattern endpointIdPattern{"^ep_[0-9A-Za-z]{22}$"};
const Pattern listenerIdPattern{"^cli_[0-9A-Za-z]{22}$"};

} // namespace

bool isEndpointId(std::string_view text) {
  return endpointIdPattern.matches(text);
}

bool isListenerId(std::string_view text) {
  return listenerIdPattern.matches(text);
}

std::string endpointPath(std::string_view id, std::string_view below) {
  return resourcePath("/webhook-endpoints", id, below);
}

Step<std::string> signingSecretOf(const Exec& x, HttpOutcome outcome) {
  const HttpResponse answer = TRY(x.accepted(std::move(outcome)));
  json::Record record(answer.body);
  std::string secret = record.string("signing_secret");
  // An empty secret counts as unreadable, so callers never receive one as a success.
  if (!record.ok() || secret.empty())
    return fail(unreadableAnswer());
  return secret;
}

} // namespace quorvex
