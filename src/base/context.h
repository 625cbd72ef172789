// The cancellation and the deadline that every wait watches.
#pragma once

#include "base/error.h"

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

namespace quorvex {

using Clock = std::chrono::steady_clock;
using Duration = std::chrono::milliseconds;

// Cheap to copy. A default-constructed context is never cancelled and has no deadline.
class Context {
public:
  Context() = default;
  explicit Context(std::stop_token stop) : stop_(std::move(stop)) {}

  // The same cancellation, with a deadline that is at most `limit` away.
  Context withTimeout(Duration limit) const;

  bool cancelled() const { return stop_.stop_requested(); }

  // Fails once the context is cancelled or its deadline has passed.
  Expected<> check() const;

  // The time until the deadline, when there is one; never negative.
  std::optional<Duration> remaining() const;

  // For `std::stop_callback` and `std::condition_variable_any`, to be woken by the cancellation.
  const std::stop_token& token() const { return stop_; }

private:
  std::stop_token stop_;
  std::optional<Clock::time_point> deadline_;
};

// Waits for `duration`; fails as soon as the context ends.
Expected<> sleepFor(const Context& ctx, Duration duration);
using Sleep = std::function<Expected<>(const Context&, Duration)>;

void waitUntilCancelled(const Context& ctx);

} // namespace quorvex
