// Bytes as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvex {

std::string toHex(std::string_view bytes);

// The standard alphabet, padded. Decoding passes over line breaks.
std::string toBase64(std::string_view bytes);
std::optional<std::string> fromBase64(std::string_view text);

} // namespace quorvex
