// The stored sign-in at work: choosing its store, and exchanging it for a token.
#pragma once

#include "account/control.h"
#include "account/cred_store.h"
#include "cli/exec.h"

namespace quorvex {

// The store that --credential-store names, else the default one.
Step<std::unique_ptr<CredStore>> chooseStore(const Context& ctx, const Exec& x);
Step<std::optional<SignIn>> loadSignIn(const Context& ctx, const CredStore& store);
Result storeFailure(std::string_view storeName);

// For a failed token exchange.
Result refreshFailure(const ControlError& error);

// Points the REST client at the API with a new token, in the command's mode. Signs in first when
// there is no sign-in.
Step<> openSession(const Context& ctx, Exec& x);

// Gives the REST client of a long session a new token; on failure it keeps the old one.
void renewToken(const Context& ctx, Exec& x);

} // namespace quorvex
