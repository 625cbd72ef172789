#include "platform/sockets.h"

#include <winsock2.h>

namespace quorvex {

void limitRetransmission(std::intptr_t socket, std::chrono::seconds limit) {
  constexpr int maxRetransmissionTime = 5; // TCP_MAXRT, which MinGW's headers lack
  const auto seconds = static_cast<DWORD>(limit.count());
  setsockopt(static_cast<SOCKET>(socket), IPPROTO_TCP, maxRetransmissionTime,
             reinterpret_cast<const char*>(&seconds), sizeof seconds);
}

// Windows sets a process no limit that it could reach.
std::size_t allowSockets(std::size_t wanted) {
  return wanted;
}

} // namespace quorvex
