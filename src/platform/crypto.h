// Hashing and random numbers from the system's cryptography.
#pragma once

#include <string>
#include <string_view>

namespace quorvex {

// The 32 bytes of the digest.
std::string sha256(std::string_view bytes);

} // namespace quorvex
