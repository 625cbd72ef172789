/*
 * Supplies bearer tokens from the stored sign-in, refreshing over HTTP when the cached one is
 * missing or near its end. The sign-in is looked up before the cache, so a cached token is of no
 * use once the sign-in is gone.
 */
#include "mcp/sign_in_source.h"

#include "account/addresses.h"
#include "account/cred_store.h"

namespace quorvex::mcp {
namespace {

constexpr std::chrono::seconds expiryMargin{60};

} // namespace

std::optional<SignIn> SignInSource::stored(const Context& ctx) const {
  const auto store = defaultStore(ctx, keyring_, getenv_);
  return store ? store->load(ctx).value_or(std::nullopt) : std::nullopt;
}

Outcome<CliToken> SignInSource::token(const Context& ctx, HttpClient& http) {
  const auto signIn = stored(ctx);
  // A look at the keychain that was cut off says nothing about the sign-in.
  if (const auto going = ctx.check(); !going)
    return backendFailure(going.error());
  if (!signIn)
    return noCredential();
  // With expiry at 12:00:00 the cached token serves until 11:59:00, when a refresh is due.
  if (cached_ && currentTime() + expiryMargin < cached_->expiresAt)
    return *cached_;

  const auto fresh = refresh(ctx, http, *signIn);
  if (!fresh)
    return backendFailure(fresh.error().transport.value_or(Error()));
  // Checked before caching, so a token with a refused base is never kept.
  if (!isTrustedBase(fresh->apiBase))
    return backendFailure({});
  return cached_.emplace(*fresh);
}

} // namespace quorvex::mcp
