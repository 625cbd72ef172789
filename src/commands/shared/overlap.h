// Overlaps: how long a replaced key or secret keeps working.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quorvex {

// 0, or a whole number followed by s, m, h or d; at most 7 days.
std::optional<std::chrono::seconds> parseOverlap(std::string_view text);

// In the largest unit that divides it, such as "36 hours".
std::string formatOverlap(std::chrono::seconds overlap);

} // namespace quorvex
