// The stored sign-in and its text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvex {

struct SignIn {
  // Every exchange of the refresh token goes to the service that issued it, whatever the
  // environment says by then.
  std::string controlBase;
  std::string refreshToken;
  std::string sessionId;
  std::string orgId;
  std::string accountId;
  std::string region;
};

std::string encodeSignIn(const SignIn& signIn);

// A damaged record is no error: it behaves like an absent one.
std::optional<SignIn> decodeSignIn(std::string_view text);

} // namespace quorvex
