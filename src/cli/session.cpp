/*
 * Gets from a stored sign-in to a REST client that is ready to use. `openSession` has
 * `obtainToken` choose a store, load the sign-in and exchange it for a token, with a new sign-in
 * where that is needed, and then fills in `x.api`. The sign-in stays in `x.signIn`, which
 * `renewToken` uses later, so a session must be opened before it can be renewed. Failures on the
 * way become results that end the command.
 */
#include "cli/session.h"

#include "account/addresses.h"
#include "cli/device_sign_in.h"

namespace quorvex {
namespace {

// Cut off by Ctrl+C, a look into the keychain says nothing about the keychain.
Result storeFailureUnlessStopped(const Context& ctx, std::string_view storeName) {
  return ctx.cancelled() ? stopped() : storeFailure(storeName);
}

Step<CliToken> obtainToken(const Context& ctx, Exec& x) {
  const auto store = TRY(chooseStore(ctx, x));
  if (const auto stored = TRY(loadSignIn(ctx, *store))) {
    // Kept in `x` and not in a local, because later renewals exchange the same sign-in.
    x.signIn = *stored;
    const auto token = refresh(ctx, x.env.http, x.signIn);
    if (token)
      return *token;
    // A new sign-in is only worth starting when the old one has ended and the command allows it.
    // After a network failure, say, the stored one may still work, so the command ends with that
    // error.
    if (!x.cmd.signInFirst || !token.error().signInEnded())
      return fail(refreshFailure(token.error()));
  }
  // Reached with no stored sign-in, or with one that has ended.
  const std::string base = TRY(controlBase(x.env));
  x.signIn = TRY(signInNow(ctx, x, base, *store));
  x.out.progress({.phase = "credentials", .code = "signed_in", .text = {"Signed in"}});
  // The new sign-in is not a token yet and needs the same exchange. A failure here is final; there
  // is no second round.
  const auto token = refresh(ctx, x.env.http, x.signIn);
  if (!token)
    return fail(refreshFailure(token.error()));
  return *token;
}

} // namespace

Step<std::unique_ptr<CredStore>> chooseStore(const Context& ctx, const Exec& x) {
  const std::string name = x.opts.get("credential-store");
  if (name.empty()) {
    auto store = defaultStore(ctx, x.env.keyring, x.env.getenv);
    // A store that was found is refused after Ctrl+C too, as the cut-off search may have settled
    // on the wrong one.
    if (!store || ctx.cancelled())
      return fail(storeFailureUnlessStopped(ctx, "file"));
    return store;
  }
  if (name != "file" && name != "keychain")
    return fail(usage("--credential-store must be keychain or file."));
  // Other names were turned away above, so whatever is not "file" is "keychain" here.
  auto store = name == "file" ? fileStore(x.env.getenv) : keychainStore(x.env.keyring);
  if (!store->usable(ctx))
    return fail(storeFailureUnlessStopped(ctx, name));
  return store;
}

// Tells two cases apart: a store that can't be read is a failure, while a readable store without a
// sign-in succeeds with an empty optional.
Step<std::optional<SignIn>> loadSignIn(const Context& ctx, const CredStore& store) {
  auto stored = store.load(ctx);
  if (!stored)
    return fail(storeFailureUnlessStopped(ctx, store.name()));
  return std::move(*stored);
}

Result storeFailure(std::string_view storeName) {
  if (storeName == "keychain")
    return failure(
        "credential-store-unavailable", "The OS keychain can't be used.",
        {"Unlock the keychain (on Linux, start a Secret Service such as GNOME Keyring or "
         "KWallet in a desktop session), or pass --credential-store file."});
  return failure("credential-store-unavailable", "The sign-in file can't be used.",
                 {"Check that $HOME (or $XDG_CONFIG_HOME) is set, and that its quorvex directory "
                  "belongs to you and is writable."});
}

// Cancellation is tested first, so that Ctrl+C during the exchange is not reported as a network
// error. Only a revoked or invalid session advises starting over; the other failures keep the
// stored sign-in.
Result refreshFailure(const ControlError& error) {
  const std::string startOver = "Run quorvex logout, then quorvex login.";
  if (error.cancelled())
    return stopped();
  if (error.transport)
    return failure("oauth-network-error",
                   "Could not reach the Quorvex sign-in service. The stored sign-in is kept.",
                   {checkNetworkAdvice});
  if (error.code == "cli_session_revoked")
    return failure("cli-authorization-revoked", "The CLI sign-in was revoked.", {startOver});
  if (error.code == "cli_session_invalid")
    return failure("invalid-cli-token", "The CLI sign-in is no longer valid.", {startOver});
  if (error.code == ControlError::responseInvalid)
    return failure(
        "oauth-response-invalid",
        "The sign-in service sent an answer the CLI can't read. The stored sign-in is kept.",
        {signInAgainAdvice});
  return failure("authorization-failed", "The stored sign-in could not be refreshed. It is kept.",
                 {signInAgainAdvice});
}

Step<> openSession(const Context& ctx, Exec& x) {
  const CliToken token = TRY(obtainToken(ctx, x));
  // Checked before `x.api` is touched, so the token is never set up for a host that was refused.
  if (!isTrustedBase(token.apiBase))
    return fail(failure(
        "oauth-response-invalid",
        "The sign-in service named an API host the CLI won't use. The stored sign-in is kept.",
        {signInAgainAdvice}));
  // Request paths begin with a slash, so one left at the end of the base would be doubled.
  x.api.base = trimRight(token.apiBase, "/");
  if (x.cmd.kind == Command::Kind::session)
    x.api.base += "/internal/v1";
  x.api.bearer = token.token;
  x.api.mode = x.mode;
  x.out.progress({.phase = "credentials",
                  .code = "sign_in_selected",
                  .mode = x.mode,
                  .text = {"Using the sign-in for account " + token.accountId}});
  return {};
}

// Replaces only the bearer; the base and the mode stay as `openSession` set them.
void renewToken(const Context& ctx, Exec& x) {
  if (const auto token = refresh(ctx, x.env.http, x.signIn))
    x.api.bearer = token->token;
}

} // namespace quorvex
