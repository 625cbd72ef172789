/*
 * Builds the session for a local server from environment variables and the stored sign-in. The
 * settings are read and checked first, then the presence of a test credential, and only then is
 * the backend made, which takes over both the keys and the sign-in source.
 */
#include "mcp/session.h"

#include "account/product.h"

namespace quorvex::mcp {
namespace {

Expected<KeyAccess> readKeyAccess(const Getenv& getenv) {
  const auto testKeyVariable = findKeyVariable(getenv);
  // Trailing slashes go first, so a value of just "/" ends up empty and gets the default base
  // below.
  KeyAccess access{.apiBase = std::string(trimRight(getenv("QUORVEX_API_BASE"), "/")),
                   .testKey = testKeyVariable ? getenv(*testKeyVariable) : "",
                   .liveKey = getenv("QUORVEX_LIVE_KEY")};
  if (access.apiBase.empty())
    access.apiBase = defaultApiBase;

  // An unset key passes, since it may be optional; a set one must belong to the mode its variable
  // stands for.
  if (!access.testKey.empty() && keyMode(access.testKey) != Mode::test)
    return fail(Error{"QUORVEX_KEY must hold a test API key (key_test_…)"});
  if (!access.liveKey.empty() && keyMode(access.liveKey) != Mode::live)
    return fail(Error{"QUORVEX_LIVE_KEY must hold a live API key (key_live_…)"});
  if (!access.apiBase.starts_with("https://") && !loopbackHttp(access.apiBase))
    return fail(Error{"QUORVEX_API_BASE must be https (http only on localhost)"});
  return access;
}

} // namespace

std::optional<std::string> Session::dashboardUrl(std::string_view page) const {
  if (dashboardBase.empty())
    return std::nullopt;
  return format("{}{}", trimRight(dashboardBase, "/"), page);
}

Expected<Session> localSession(const Context& ctx, const Getenv& getenv, Keyring& keyring) {
  const KeyAccess access = TRY(readKeyAccess(getenv));
  SignInSource signIn(keyring, getenv);
  // The stored sign-in is looked up only when there is no test key. A live key alone is not enough
  // to start.
  if (access.testKey.empty() && !signIn.stored(ctx))
    return fail(Error{"set QUORVEX_KEY to a test API key, or run quorvex login"});
  // The sign-in source holds the keyring by reference, so the keyring must outlive the source
  // moved into the backend.
  return Session{.backend =
                     std::make_unique<Backend>(access, std::move(signIn),
                                               HttpSettings::fromEnvironment(getenv, std::nullopt)),
                 .liveAllowed = !access.liveKey.empty(),
                 .dashboardBase = getenv("QUORVEX_DASHBOARD_BASE")};
}

} // namespace quorvex::mcp
