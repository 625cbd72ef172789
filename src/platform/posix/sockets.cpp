#include "platform/sockets.h"

#include <netinet/in.h>
#include <netinet/tcp.h>

namespace quorvex {

void limitRetransmission(std::intptr_t socket, std::chrono::seconds limit) {
  const auto milliseconds = static_cast<unsigned>(std::chrono::milliseconds(limit).count());
  setsockopt(static_cast<int>(socket), IPPROTO_TCP, TCP_USER_TIMEOUT, &milliseconds,
             sizeof milliseconds);
}

} // namespace quorvex
