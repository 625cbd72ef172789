// What the server may do for its one client, as the environment sets it up.
#pragma once

#include "mcp/backend.h"

namespace quorvex::mcp {

struct Session {
  std::unique_ptr<Backend> backend;
  bool liveAllowed = false;
  std::string dashboardBase;
  std::optional<std::string> client; // its name, once it has given one
  Sleep sleep = sleepFor;

  // The link to a page of the dashboard; absent when the dashboard's address is unknown.
  std::optional<std::string> dashboardUrl(std::string_view page) const;
};

// Fails when a setting is unusable, or there is neither a test key nor a stored sign-in.
Expected<Session> localSession(const Context& ctx, const Getenv& getenv, Keyring& keyring);

} // namespace quorvex::mcp
