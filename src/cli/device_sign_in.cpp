/*
 * Runs the sign-in by device code: it requests a code, shows it, polls until the user has approved
 * it, and stores the outcome. Each way this can end early becomes a failure with its own code and
 * advice. The first request and the later polls have separate error mappings, since a refused poll
 * often only means that the user is not done yet. A sign-in reaches the caller only after the
 * store has accepted it.
 */
#include "cli/device_sign_in.h"

#include "account/addresses.h"
#include "account/product.h"
#include "cli/session.h"

#include <algorithm>
#include <tuple>

namespace quorvex {
namespace {

using namespace std::chrono_literals;

constexpr const char* runAgainAdvice = "Run the command again.";
constexpr const char* tryLaterAdvice = "Try again later.";
constexpr int maxNetworkFailures = 3; // in a row

Result unreadable(std::string advice) {
  return failure("oauth-response-invalid", "The sign-in service sent an answer the CLI can't read.",
                 {std::move(advice)});
}

Result expired() {
  return failure("authorization-expired", "The code expired before it was approved.",
                 {"Run the command again and approve the new code."});
}

Result stoppedWaiting() {
  return failure("authorization-canceled", "Stopped while waiting for the approval.",
                 {runAgainAdvice});
}

// Cancellation is tested first, so an error that also counts as a transport failure is still
// reported as a stop by the user.
Result startFailure(const ControlError& error) {
  if (error.cancelled())
    return failure("authorization-canceled", "Stopped before the sign-in started.",
                   {runAgainAdvice});
  if (error.transport)
    return failure("oauth-network-error", "Could not reach the Quorvex sign-in service.",
                   {checkNetworkAdvice});
  if (error.code == "rate_limited")
    return failure("too-many-requests", "Too many sign-in attempts from this network.",
                   {waitAdvice});
  return failure("authorization-failed", "The sign-in service refused to start a sign-in.",
                 {tryLaterAdvice});
}

// At least a second, and not so many that a clock overflows.
std::chrono::seconds saneSeconds(std::int64_t count) {
  // The lower bound also makes the polling loop end: each round takes at least one second off the
  // budget. A count of 0 or -5 becomes 1.
  return std::chrono::seconds(std::clamp<std::int64_t>(count, 1, 1'000'000'000));
}

// By how much a refused poll lengthens the interval, when polling goes on at all.
Step<std::chrono::seconds> slowdownAfter(const ControlError& refusal) {
  if (refusal.code == "slow_down")
    return 5s;
  if (refusal.code == "rate_limited")
    return 1s;
  if (refusal.code == "access_denied")
    return fail(failure("authorization-denied", "The sign-in was denied in the browser.",
                        {"Run the command again and approve it."}));
  if (refusal.code == "expired_token")
    return fail(expired());
  // The approval is still open, or the service has a passing fault: polling goes on at the same
  // pace. A code tested above decides before the status does, so access_denied ends the wait even
  // in a 5xx answer.
  if (refusal.code == "authorization_pending" || refusal.status >= 500)
    return 0s;
  return fail(
      failure("authorization-failed", "The sign-in could not be completed.", {runAgainAdvice}));
}

// The budget counts the waits alone. With an expiry of 10 and an interval of 5, polls follow after
// 5 and 10 seconds, and then the code counts as expired. If the first poll is answered with
// slow_down, the interval becomes 10, so the second and last poll comes after 15 seconds.
Step<SignIn> awaitApproval(const Context& ctx, const Env& env, const std::string& base,
                           const DeviceCode& code) {
  auto interval = saneSeconds(code.interval);
  int networkFailures = 0;
  for (auto budget = saneSeconds(code.expiresIn); budget > 0s;) {
    if (!env.sleep(ctx, interval))
      return fail(stoppedWaiting());
    budget -= interval;
    const auto signIn = pollDeviceCode(ctx, env.http, base, code);
    // An approval without a refresh token or an account is turned down here, before it can be
    // saved.
    if (signIn && (signIn->refreshToken.empty() || signIn->accountId.empty()))
      return fail(unreadable(runAgainAdvice));
    if (signIn)
      return *signIn;
    // This comes before the transport test, or a poll broken off by Ctrl+C would count as a
    // network failure.
    if (ctx.cancelled())
      return fail(stoppedWaiting());
    if (!signIn.error().transport) {
      // Even a refusal shows that the service can be reached, so the count starts again. Two
      // failures, a pending answer and one more failure leave it at 1.
      networkFailures = 0;
      // Slowdowns add up and are not taken back: two slow_down answers turn 5 seconds into 15.
      interval += TRY(slowdownAfter(signIn.error()));
    } else if (++networkFailures == maxNetworkFailures) {
      return fail(failure("oauth-network-error",
                          "Lost the connection to the Quorvex sign-in service.",
                          {"Check your network connection or proxy, then run the command again."}));
    }
  }
  return fail(expired());
}

Step<SignIn> deviceSignIn(const Context& ctx, const Exec& x, const std::string& base) {
  const auto code = requestDeviceCode(ctx, x.env.http, base);
  if (!code)
    return fail(startFailure(code.error()));
  if (code->deviceCode.empty() || code->userCode.empty() || !isWebAddress(code->verificationUri))
    return fail(unreadable(tryLaterAdvice));
  x.out.authorizationRequired(code->verificationUri, code->userCode);
  // The complete address is optional, and a failure to open it is ignored, because the address and
  // code printed before it are enough to go on.
  if (x.env.interactive && isWebAddress(code->verificationUriComplete))
    std::ignore = x.env.openUrl(code->verificationUriComplete);
  return awaitApproval(ctx, x.env, base, *code);
}

} // namespace

// An empty variable counts as unset. The default passes the same check as a named base, and a
// trailing slash is dropped before the base is handed on.
Step<std::string> controlBase(const Env& env) {
  const std::string named = env.getenv("QUORVEX_CONTROL_BASE");
  const std::string_view base = named.empty() ? defaultControlBase : named;
  if (!isTrustedBase(base))
    return fail(usage("QUORVEX_CONTROL_BASE must be an https URL (http only on localhost)."));
  return std::string(trimRight(base, "/"));
}

Step<SignIn> signInNow(const Context& ctx, const Exec& x, const std::string& base,
                       const CredStore& store) {
  SignIn signIn = TRY(deviceSignIn(ctx, x, base));
  if (store.save(ctx, signIn))
    return signIn;
  // A sign-in that nobody holds must not stay valid, so Ctrl+C does not stop this.
  std::ignore = revoke(Context(), x.env.http, signIn);
  return fail(storeFailure(store.name()));
}

} // namespace quorvex
