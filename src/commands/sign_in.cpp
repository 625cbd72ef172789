// login, whoami and logout.
#include "cli/device_sign_in.h"
#include "cli/session.h"
#include "commands/table.h"

namespace quorvex {
namespace {

using Stores = std::vector<std::unique_ptr<CredStore>>;

// The code is what tells the callers' successes apart: login uses already_logged_in or logged_in,
// and whoami uses signed_in.
Result signedIn(std::string code, const std::string& accountId, const CredStore& store) {
  return {.code = std::move(code),
          .accountId = accountId,
          .credentialStore = std::string(store.name())};
}

// A stored sign-in is tried with a refresh before it is reported as good. The device sign-in
// starts only when nothing is stored or the stored one has ended.
Result login(const Context& ctx, Exec& x) {
  const auto store = TRY(chooseStore(ctx, x));
  const std::string base = TRY(controlBase(x.env));
  if (const auto stored = TRY(loadSignIn(ctx, *store))) {
    const auto token = refresh(ctx, x.env.http, *stored);
    if (token)
      return signedIn("already_logged_in", token->accountId, *store);
    // A refresh can fail while the sign-in itself still stands. Going on to signInNow here would
    // replace a sign-in that may work next time, so the command reports the failure instead.
    if (!token.error().signInEnded())
      return refreshFailure(token.error());
  }
  const SignIn signIn = TRY(signInNow(ctx, x, base, *store));
  return signedIn("logged_in", signIn.accountId, *store);
}

Result whoami(const Context& ctx, Exec& x) {
  const auto store = TRY(chooseStore(ctx, x));
  const auto stored = TRY(loadSignIn(ctx, *store));
  if (!stored)
    return failure("authorization-required", "There is no sign-in on this machine.",
                   {"Run quorvex login."});
  // The account comes from a refreshed token, so a sign-in that is stored but no longer refreshes
  // is reported as a failure, not as signed in.
  const auto token = refresh(ctx, x.env.http, *stored);
  return token ? signedIn("signed_in", token->accountId, *store) : refreshFailure(token.error());
}

Step<Stores> storesToSignOutOf(const Context& ctx, const Exec& x) {
  Stores stores;
  if (x.opts.has("credential-store")) {
    auto named = TRY(chooseStore(ctx, x));
    stores.push_back(std::move(named));
    return stores;
  }
  stores.push_back(keychainStore(x.env.keyring));
  stores.push_back(fileStore(x.env.getenv));
  // This can leave the list empty; logout then finds nothing to do and answers not_logged_in.
  std::erase_if(stores, [&](const auto& store) { return !store->usable(ctx); });
  // Without this check a cancelled run would go on to sign out of whatever list it had gathered so
  // far.
  if (ctx.cancelled())
    return fail(stopped());
  return stores;
}

// Stores are handled one after the other, and a failure to load or remove returns at once. Stores
// before it in the list stay signed out.
Result logout(const Context& ctx, Exec& x) {
  const Stores stores = TRY(storesToSignOutOf(ctx, x));
  bool signedOut = false;
  bool unconfirmed = false;
  for (const auto& store : stores) {
    const auto stored = TRY(loadSignIn(ctx, *store));
    if (!stored)
      continue;
    // Revoking comes before removing, because it needs the stored sign-in. If it fails, the local
    // copy is still deleted and the doubt is kept for the final result.
    if (!revoke(ctx, x.env.http, *stored))
      unconfirmed = true;
    if (!store->remove(ctx))
      return storeFailure(store->name());
    signedOut = true;
  }
  if (!unconfirmed)
    return {.code = signedOut ? "logged_out" : "not_logged_in"};
  // A removal that fails has already returned, so every sign-in found was deleted by now. One
  // unconfirmed revocation among two stores is enough to make the result partial.
  return {
      .status = Status::partial,
      .code = "logout_revocation_unconfirmed",
      .message =
          "The sign-in was deleted here, but the CLI could not confirm that Quorvex revoked it.",
      .nextActions = {"Check Settings → Security → CLI sign-ins in the Dashboard, and revoke it "
                      "there if it is still listed."}};
}

} // namespace

Commands signInCommands() {
  return {
      {.group = "login",
       .summary = "Sign in with a device code: approve the code in a browser on any device and "
                  "choose the organization the CLI acts for. Keeps a sign-in that still works. "
                  "Other commands sign in on their own when there is no key or sign-in.",
       .examples = {"quorvex login", "quorvex login --credential-store file --json"},
       .kind = Command::Kind::signIn,
       .run = login},
      {.group = "whoami",
       .summary = "Show the account the stored sign-in acts for. Never starts a sign-in.",
       .examples = {"quorvex whoami", "quorvex whoami --json"},
       .kind = Command::Kind::signIn,
       .run = whoami},
      {.group = "logout",
       .summary = "Revoke the CLI's sign-in and delete it from this machine. Without "
                  "--credential-store, signs out of every store.",
       .examples = {"quorvex logout", "quorvex logout --credential-store file"},
       .kind = Command::Kind::signIn,
       .run = logout},
  };
}

} // namespace quorvex
