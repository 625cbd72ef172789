// The sign-in that `quorvex login` stored, as a source of bearer tokens. It is only ever read.
#pragma once

#include "account/control.h"
#include "mcp/tool_error.h"
#include "platform/keyring.h"

namespace quorvex::mcp {

class SignInSource {
public:
  SignInSource(Keyring& keyring, Getenv getenv) : keyring_(keyring), getenv_(std::move(getenv)) {}

  // Absent also when the store cannot be read.
  std::optional<SignIn> stored(const Context& ctx) const;

  // A token whose API base may be trusted. The store is read every time, so that a logout takes
  // effect at once; the token is kept until it is about to expire.
  Outcome<CliToken> token(const Context& ctx, HttpClient& http);

private:
  Keyring& keyring_;
  Getenv getenv_;
  std::optional<CliToken> cached_;
};

} // namespace quorvex::mcp
