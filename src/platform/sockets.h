// The socket options that libcurl does not offer.
#pragma once

#include <chrono>
#include <cstdint>

namespace quorvex {

// Ends the connection when sent data stays unacknowledged for so long. Keep-alive probes do not
// cover that case, and the system's own patience is a quarter of an hour.
void limitRetransmission(std::intptr_t socket, std::chrono::seconds limit);

} // namespace quorvex
