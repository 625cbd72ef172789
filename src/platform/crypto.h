// Hashing and random numbers from the system's cryptography.
#pragma once

#include <string>
#include <string_view>

namespace quorvex {

// Each gives the bytes of the digest.
std::string sha256(std::string_view bytes);
std::string sha1(std::string_view bytes);

std::string randomBytes(std::size_t count);

} // namespace quorvex
