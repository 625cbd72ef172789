// The HTTP exchange that turns a connection into a websocket. For the rest of net/ only.
#pragma once

#include "net/connection.h"

namespace quorvex {

struct Handshake {
  int status = 0;
  bool accepted = false;
};

// Reads nothing beyond the head of the answer, so the first frames stay in the connection.
Expected<Handshake> shakeHands(const Context& ctx, Connection& connection, const Url& url,
                               const std::vector<Header>& headers);

} // namespace quorvex
