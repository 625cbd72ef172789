// Signing in with a code that the user approves in a browser.
#pragma once

#include "account/cred_store.h"
#include "cli/exec.h"

namespace quorvex {

// The control service for a new sign-in.
Step<std::string> controlBase(const Env& env);

// Shows a code, waits for its approval, and saves the new sign-in in the store.
Step<SignIn> signInNow(const Context& ctx, const Exec& x, const std::string& base,
                       const CredStore& store);

} // namespace quorvex
