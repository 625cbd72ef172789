/*
 * Turns the result of a command into its JSON event and its exit status. `toJson` writes the
 * members in a fixed order, using the helpers above it for enumerations and nested records, and
 * gives `object` instead when that is set. `exitCode` works from the status and the code, so the
 * choice of a failure code also decides between exit 1 and 2.
 */
#include "cli/result.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quorvex {
namespace {

// The failures that mean "nothing was sent, correct the command line".
constexpr auto usageErrorCodes = std::to_array<std::string_view>({
    "invalid-options",
    "confirmation-required",
    "api-key-missing",
    "api-key-invalid",
    "api-key-mode-mismatch",
    "sign-in-required",
    "not-revealable",
    "invalid-description",
    "invalid-env-path",
    "reserved-env-path",
    "secondary-secret-required",
    "pipe-requires-overlap",
});

// In the order of their enumerations.
constexpr std::array statusNames{"success", "partial", "failed"};
// The empty first name stands for `none`, which `addIfSet` then leaves out of the event.
constexpr std::array credentialNames{"", "api_key", "sign_in"};
constexpr std::array destinationNames{"", "env-file", "terminal", "pipe"};

// The value is used as an index, so a new enumerator needs its name at the same position. `at`
// throws when the name is missing instead of reading past the array.
const char* nameOf(auto value, const auto& names) {
  return names.at(static_cast<std::size_t>(value));
}

// An absent problem gives a null value, which drops the member from the event. The same holds for
// the key and the webhook below.
json::Value jsonOf(const std::optional<ApiProblem>& problem) {
  if (!problem)
    return {};
  return json::Fields()
      .add("status", problem->status)
      .add("type", problem->type)
      .add("title", problem->title)
      .addIfSet("detail", problem->detail)
      .addIfSet("code", problem->code)
      .addIfSet("errors", json::Raw::parse(problem->errors));
}

json::Value jsonOf(const std::optional<KeyRef>& key) {
  if (!key)
    return {};
  return json::Fields()
      .add("id", key->id)
      .add("mode", key->mode)
      .addIfSet("name", key->name)
      .addIfSet("prefix", key->prefix);
}

json::Value jsonOf(const std::optional<WebhookRef>& webhook) {
  if (!webhook)
    return {};
  return json::Fields().add("id", webhook->id).add("mode", modeName(webhook->mode));
}

} // namespace

// A key without an id does not end the search; the webhook is still tried.
std::string Result::resource() const {
  if (!resourceId.empty())
    return resourceId;
  if (key && !key->id.empty())
    return key->id;
  return webhook ? webhook->id : "";
}

json::Value Result::toJson() const {
  if (!object.isNull())
    return object;
  const auto rawData = json::Raw::parse(data);
  // Text that is not JSON can't be embedded, so a failure event takes the place of the whole
  // result. That failure has no data of its own, which ends the recursion after one step. Empty
  // data is simply left out.
  if (!rawData && !data.empty())
    return failure("command-failed", "").toJson();
  return json::Fields()
      .add("type", "result")
      .add("status", nameOf(status, statusNames))
      .add("code", code)
      .addIfSet("message", message)
      .add("next_actions", nextActions)
      .addIfSet("resource_id", resource())
      .addIfSet("credential", nameOf(credential, credentialNames))
      .addIfSet("mode", modeName(mode))
      .addIfSet("data", rawData)
      .addIfSet("next_cursor", nextCursor)
      .addIfSet("problem", jsonOf(problem))
      .addIfSet("account", accountId ? json::Fields().add("id", accountId) : json::Value())
      .addIfSet("key", jsonOf(key))
      .addIfSet("destination", nameOf(destination, destinationNames))
      .addIfSet("env_path", envPath)
      .addIfSet("variable", variable)
      .addIfSet("secret", secret)
      .addIfSet("previous_expires_at", previousExpiresAt)
      .addIfSet("webhook", jsonOf(webhook))
      .addIfSet("variables", variables)
      .addIfSet("exit_code", childExitCode)
      .addIfSet("credential_store", credentialStore)
      .addIfSet("event_type", eventType)
      .addIfSet("message_id", messageId)
      .addIfSet("agent_setup", agentSetup);
}

// An explicit `exit` wins, even over success. Otherwise a failed "api-key-missing" gives 2, a
// failed "not-found" gives 1, and a partial result gives 1 as well.
int Result::exitCode() const {
  if (exit != 0)
    return exit;
  if (status == Status::failed && std::ranges::count(usageErrorCodes, code) > 0)
    return 2;
  return status == Status::success ? 0 : 1;
}

// Leaves `exit` at 0, so that `exitCode` derives the status from the code.
Result failure(std::string code, std::string message, Strings nextActions) {
  return {.status = Status::failed,
          .code = std::move(code),
          .message = std::move(message),
          .nextActions = std::move(nextActions)};
}

// This code is among `usageErrorCodes`, so the command exits with 2.
Result usage(std::string message) {
  return failure("invalid-options", std::move(message));
}

Result stopped() {
  return failure("command-failed", "The command was stopped.");
}

} // namespace quorvex
