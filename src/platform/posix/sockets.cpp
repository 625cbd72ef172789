/*
 * Hands the kernel two limits, a timeout for one connection and a descriptor count for the
 * process.
 */
#include "platform/sockets.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>

#include <algorithm>

namespace quorvex {

void limitRetransmission(std::intptr_t socket, std::chrono::seconds limit) {
  const auto milliseconds = static_cast<unsigned>(std::chrono::milliseconds(limit).count());
  setsockopt(static_cast<int>(socket), IPPROTO_TCP, TCP_USER_TIMEOUT, &milliseconds,
             sizeof milliseconds);
}

std::size_t allowSockets(std::size_t wanted) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  // Never lowered, and capped by the hard limit: with 1024 of at most 4096, wanting 10000 sets
  // 4096, and wanting 100 keeps 1024.
  limit.rlim_cur = std::clamp<rlim_t>(wanted, limit.rlim_cur, limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
  return std::min<std::size_t>(limit.rlim_cur, wanted);
}

} // namespace quorvex
