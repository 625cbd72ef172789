// Points in time as the service writes them.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace quorvex {

// Milliseconds, because nanoseconds overflow before the year 9999.
using Timestamp = std::chrono::sys_time<std::chrono::milliseconds>;

Timestamp currentTime();

// Reads an RFC 3339 text such as 2026-01-02T15:04:05.5+01:00.
std::optional<Timestamp> parseTimestamp(std::string_view text);

} // namespace quorvex
