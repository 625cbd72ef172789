// The control (sign-in) service: device codes, and the exchange and revocation of a sign-in.
#pragma once

#include "account/sign_in.h"
#include "base/timestamp.h"
#include "net/http_client.h"

namespace quorvex {

struct ControlError {
  static constexpr std::string_view responseInvalid = "response_invalid";

  std::optional<Error> transport; // set when no answer arrived
  int status = 0;
  std::string code;

  bool cancelled() const { return transport && transport->is(Error::Kind::cancelled); }
  // The sign-in will never work again.
  bool signInEnded() const {
    return code == "cli_session_revoked" || code == "cli_session_invalid";
  }
};

struct DeviceCode {
  std::string deviceCode;
  std::string userCode;
  std::string verificationUri;
  std::string verificationUriComplete;
  std::int64_t expiresIn = 0; // seconds
  std::int64_t interval = 0;  // seconds
};

// The short-lived token of a sign-in. It is never stored.
struct CliToken {
  std::string token;
  Timestamp expiresAt;
  std::string accountId;
  std::string apiBase; // not checked yet: see isTrustedBase
};

template <class T = void>
using ControlOutcome = std::expected<T, ControlError>;

ControlOutcome<DeviceCode> requestDeviceCode(const Context& ctx, HttpClient& http,
                                             const std::string& controlBase);
// Fails with the code "authorization_pending" until the user has decided.
ControlOutcome<SignIn> pollDeviceCode(const Context& ctx, HttpClient& http,
                                      const std::string& controlBase, const DeviceCode& code);

ControlOutcome<CliToken> refresh(const Context& ctx, HttpClient& http, const SignIn& signIn);
ControlOutcome<> revoke(const Context& ctx, HttpClient& http, const SignIn& signIn);

} // namespace quorvex
