/*
 * Turns a sign-in into a JSON record and back. The field names in the two functions must stay the
 * same, or stored sign-ins are lost.
 */
#include "account/sign_in.h"

#include "base/json_value.h"

namespace quorvex {
namespace {

// Raising this makes every record stored before read as absent, so its user has to sign in again.
constexpr int formatVersion = 1;

} // namespace

std::string encodeSignIn(const SignIn& signIn) {
  return json::Fields()
      .add("version", formatVersion)
      .add("control_base", signIn.controlBase)
      .add("refresh_token", signIn.refreshToken)
      .add("cli_session_id", signIn.sessionId)
      .add("org_id", signIn.orgId)
      .add("account_id", signIn.accountId)
      .add("region", signIn.region)
      .text();
}

std::optional<SignIn> decodeSignIn(std::string_view text) {
  json::Record record(text);
  SignIn signIn{.controlBase = record.string("control_base"),
                .refreshToken = record.string("refresh_token"),
                .sessionId = record.string("cli_session_id"),
                .orgId = record.string("org_id"),
                .accountId = record.string("account_id"),
                .region = record.string("region")};
  // Without a service or a refresh token the record is of no use; the other texts may be empty.
  if (record.integer("version") != formatVersion || !record.ok() || signIn.controlBase.empty() ||
      signIn.refreshToken.empty())
    return std::nullopt;
  return signIn;
}

} // namespace quorvex
