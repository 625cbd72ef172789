/*
 * Talks to the control service in JSON over POST. Every call goes through `post`, which turns a
 * missing answer into a transport error and an answer outside 2xx into its status and code, so the
 * callers parse successful answers only. A device code is requested and then polled until it
 * yields a SignIn; that SignIn carries the base address it came from, which `refresh` and `revoke`
 * use from then on.
 */
#include "account/control.h"

#include "account/product.h"
#include "base/json_value.h"

namespace quorvex {
namespace {

// 1 MiB, the most of an answer's body that is kept.
constexpr std::size_t maxAnswerSize = 1 << 20;

// Gives only answers in 2xx.
ControlOutcome<HttpResponse> post(const Context& ctx, HttpClient& http, std::string_view base,
                                  std::string_view path, json::Object body) {
  auto answer = http.send(ctx, {.method = "POST",
                                .url = format("{}{}", trimRight(base, "/"), path),
                                .headers = {{"User-Agent", std::string(cliUserAgent)},
                                            {"Accept", "application/json"},
                                            {"Content-Type", "application/json"}},
                                .body = json::Value(std::move(body)).text(),
                                .keepLimit = maxAnswerSize});
  if (!answer)
    return fail(ControlError{.transport = answer.error().cause});
  // Whether the body could be read is not checked here, so the status is reported in any case.
  if (!answer->ok())
    return fail(
        ControlError{.status = answer->status, .code = json::Record(answer->body).string("code")});
  return std::move(*answer);
}

// For a 2xx answer whose fields are not as expected: the status stays that of the success, and the
// code tells the failure apart.
Failure<ControlError> unreadable(const HttpResponse& answer) {
  return fail(
      ControlError{.status = answer.status, .code = std::string(ControlError::responseInvalid)});
}

} // namespace

ControlOutcome<DeviceCode> requestDeviceCode(const Context& ctx, HttpClient& http,
                                             const std::string& controlBase) {
  const HttpResponse answer = TRY(post(ctx, http, controlBase, "/device/code", {}));
  json::Record record(answer.body);
  DeviceCode code{.deviceCode = record.string("device_code"),
                  .userCode = record.string("user_code"),
                  .verificationUri = record.string("verification_uri"),
                  .verificationUriComplete = record.string("verification_uri_complete"),
                  .expiresIn = record.integer("expires_in"),
                  .interval = record.integer("interval")};
  // The record gathers problems while the fields are read, so one check after the last of them
  // covers them all.
  if (!record.ok())
    return unreadable(answer);
  return code;
}

ControlOutcome<SignIn> pollDeviceCode(const Context& ctx, HttpClient& http,
                                      const std::string& controlBase, const DeviceCode& code) {
  const HttpResponse answer =
      TRY(post(ctx, http, controlBase, "/device/token", {{"device_code", code.deviceCode}}));
  json::Record record(answer.body);
  SignIn signIn{.controlBase = controlBase,
                .refreshToken = record.string("refresh_token"),
                .sessionId = record.string("cli_session_id"),
                .orgId = record.string("org_id"),
                .accountId = record.string("account_id"),
                .region = record.string("region")};
  if (!record.ok())
    return unreadable(answer);
  return signIn;
}

ControlOutcome<CliToken> refresh(const Context& ctx, HttpClient& http, const SignIn& signIn) {
  const HttpResponse answer = TRY(
      post(ctx, http, signIn.controlBase, "/cli/tokens", {{"refresh_token", signIn.refreshToken}}));
  json::Record record(answer.body);
  const auto expiry = record.optionalString("expires_at");
  // A missing expiry is allowed and gives the default Timestamp. One that is present but cannot be
  // parsed leaves this empty, and the answer is refused below.
  const auto expiresAt = expiry ? parseTimestamp(*expiry) : Timestamp();
  CliToken token{.token = record.string("token"),
                 .expiresAt = expiresAt.value_or(Timestamp()),
                 .accountId = record.string("account_id"),
                 .apiBase = record.string("api_base")};
  record.string("region"); // unused, but it must be a string
  if (!record.ok() || !expiresAt || token.accountId.empty())
    return unreadable(answer);
  return token;
}

ControlOutcome<> revoke(const Context& ctx, HttpClient& http, const SignIn& signIn) {
  // The body of the answer is of no interest; only a failure is passed on.
  TRY(post(ctx, http, signIn.controlBase, "/cli/revoke", {{"refresh_token", signIn.refreshToken}}));
  return {};
}

} // namespace quorvex
