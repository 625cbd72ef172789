// A socket to be watched beside running HTTP exchanges.
#pragma once

#include <cstdint>

namespace quorvex {

struct SocketInterest {
  std::intptr_t socket = -1;
  bool read = false;
  bool write = false;
};

} // namespace quorvex
