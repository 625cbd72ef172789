/*
 * Turns a failed exchange with the API into the Result that a command reports. An HTTP answer is
 * read as a problem document, its code is mapped to a result code, and that code selects the
 * advice. The credential and the mode matter because the same problem can call for different
 * advice. Failures without an HTTP answer, and answers that cannot be read, have their own
 * functions and skip this mapping.
 */
#include "cli/api_failures.h"

#include "base/url.h"

#include <algorithm>
#include <array>
#include <span>

namespace quorvex {
namespace {

using Entry = std::pair<std::string_view, std::string_view>;

// The problem codes whose result code depends on nothing else.
constexpr auto resultCodes = std::to_array<Entry>({
    {"rate_limited", "too-many-requests"},
    {"mode_mismatch", "mode-error"},
    {"session_invalid", "authorization-failed"},
    {"session_required", "authorization-failed"},
    {"live_mode_paused", "live-mode-unavailable"},
    {"mode_not_allowed", "live-mode-unavailable"},
    {"live_mode_not_enabled", "live-mode-unavailable"},
    {"request_too_large", "request-too-large"},
    {"validation_failed", "validation-error"},
    {"resource_not_found", "not-found"},
    {"api_key_limit_reached", "cli-key-limit-reached"},
    {"media_type_unsupported", "unsupported-media-type"},
});

// Keyed by the result code, not the API's, so that session_invalid and session_required share one
// entry. A code missing here simply brings no advice from this table.
constexpr auto adviceByResultCode = std::to_array<Entry>({
    {"mode-error",
     "Pass the mode the resource belongs to with --mode, or use an API key of that mode."},
    {"api-key-rejected",
     "Check that the variable holds an active API key; the Dashboard's API keys "
     "page lists the account's keys."},
    {"too-many-requests", waitAdvice},
    {"authorization-failed", signInAgainAdvice},
    {"cli-key-limit-reached", "Revoke a live key you no longer use (quorvex api-keys list, then "
                              "quorvex api-keys revoke), or roll an existing key instead."},
    {"live-mode-unavailable",
     "Use test mode, or ask an owner or admin of the organization for live-mode access."},
    {"cli-service-unavailable", "Try again in a few minutes."},
});

// Nothing found is no error: each caller decides what a missing entry means.
std::optional<std::string> lookUp(std::span<const Entry> table, std::string_view key) {
  const auto entry = std::ranges::find(table, key, &Entry::first);
  return entry == table.end() ? std::nullopt : std::optional<std::string>(entry->second);
}

// The fallback for answers without a problem code, where only the status is left to go by.
std::string resultCodeOfStatus(int status, Credential credential) {
  if (status == 429)
    return "too-many-requests";
  if (status == 503)
    return "cli-service-unavailable";
  // Blames the key only if one was used; a 401 after a sign-in becomes cli-http-401.
  if (status == 401 && credential == Credential::apiKey)
    return "api-key-rejected";
  return format("cli-http-{}", status);
}

std::string resultCode(const ApiProblem& problem, Credential credential, Mode mode) {
  const std::string code = problemCode(problem);
  if (code.empty())
    return resultCodeOfStatus(problem.status, credential);
  // Both special cases depend on the credential, so they cannot be in the table. When their
  // conditions fail, these codes are not found there either and end as api-error, as does any
  // unknown code.
  if (code == "forbidden" && problem.status == 403 && credential == Credential::signIn &&
      mode == Mode::live)
    return "live-mode-unavailable";
  if (code == "api_key_invalid" && credential == Credential::apiKey)
    return "api-key-rejected";
  return lookUp(resultCodes, code).value_or("api-error");
}

} // namespace

ApiProblem problemOf(const HttpResponse& answer) {
  json::Record record(answer.body);
  // The field errors are carried along as raw text, not interpreted here; without them the text is
  // empty.
  const auto errors = record.raw("errors");
  return {.status = answer.status,
          .type = record.string("type"),
          .title = record.string("title"),
          .detail = record.string("detail"),
          .code = record.string("code"),
          .errors = std::string(errors ? errors->text() : "")};
}

std::string problemCode(const ApiProblem& problem) {
  // An explicit code wins. Otherwise the last path element of the type serves as the code, so a
  // type ending in /rate_limited gives rate_limited. With neither, the result is empty and the
  // status decides.
  if (!problem.code.empty() || problem.type.empty())
    return problem.code;
  const auto type = Url::parse(problem.type);
  return type ? type->lastPathElement() : "";
}

Result failureFor(const HttpResponse& answer, Credential credential, Mode mode) {
  ApiProblem problem = problemOf(answer);
  // The message starts empty and is filled in below only if there is no problem to show. The code
  // must be worked out here, before `problem` is moved into the result.
  Result result = failure(resultCode(problem, credential, mode), "");
  if (auto advice = lookUp(adviceByResultCode, result.code))
    result.nextActions = {std::move(*advice)};
  // With neither title nor type the body was probably no problem document, such as a proxy's error
  // page, so just the status is reported.
  if (problem.title.empty() && problem.type.empty())
    result.message = format("The API answered with HTTP {}.", answer.status);
  else
    result.problem = std::move(problem);
  return result;
}

Result networkFailure(const SendError& error) {
  // A cancelled request arrives as a SendError as well. Tested later, an interrupt would be
  // reported as a network failure, with advice to check the connection.
  if (error.cancelled())
    return stopped();
  return failure("cli-network-error", "Could not reach Quorvex.", {checkNetworkAdvice});
}

Result unreadableAnswer() {
  return failure("cli-response-invalid", "The API's answer could not be read.");
}

} // namespace quorvex
