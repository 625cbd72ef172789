// The websocket over which the service reaches a handler on the developer's machine.
#pragma once

#include "cli/exec.h"
#include "net/websocket.h"

namespace quorvex {

enum class TunnelEnd {
  cancelled,
  superseded, // another run has taken the listener over
  gone,       // the listener no longer exists
  closed,     // the connection could not be reopened
};

// The listener's own URL when it is exactly what a tunnel's should be, else one under the API.
std::string tunnelAddress(const RestClient& api, const std::string& endpointUrl,
                          std::string_view listenerId);

class Tunnel {
public:
  Tunnel(Exec& x, std::string address, std::string lease)
      : x_(x), address_(std::move(address)), lease_(std::move(lease)) {}

  std::expected<void, DialError> dial(const Context& ctx);

  // After a successful `dial`: forwards deliveries to `target`, and reconnects, until it ends.
  TunnelEnd run(const Context& ctx, const std::string& target);

private:
  std::expected<void, TunnelEnd> reconnect(const Context& ctx);

  Exec& x_;
  std::string address_;
  std::string lease_;
  std::optional<WebSocket> socket_;
};

// For a first dial that failed.
Result tunnelStartFailure(const DialError& error);

} // namespace quorvex
