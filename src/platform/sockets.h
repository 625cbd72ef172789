// What sockets need of the system beyond what libcurl offers.
#pragma once

#include <chrono>
#include <cstdint>

namespace quorvex {

// Ends the connection when sent data stays unacknowledged for so long. Keep-alive probes do not
// cover that case, and the system's own patience is a quarter of an hour.
void limitRetransmission(std::intptr_t socket, std::chrono::seconds limit);

// Raises the process's limit on open sockets and files towards `wanted`, and gives how many of
// those it may have.
std::size_t allowSockets(std::size_t wanted);

} // namespace quorvex
