/*
 * Turns a stop token and an optional deadline into waits that end early and say why. The waits
 * lean on the token to be woken, and sleepFor ends in check, which turns the state into an error.
 */
#include "base/context.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace quorvex {

Context Context::withTimeout(Duration limit) const {
  Context limited = *this;
  // An earlier deadline wins, so nested limits can shorten the time but not extend it.
  limited.deadline_ = std::min(Clock::now() + limit, deadline_.value_or(Clock::time_point::max()));
  return limited;
}

Expected<> Context::check() const {
  // Cancellation is tested first, so it is the error reported when the deadline has passed as
  // well.
  if (cancelled())
    return fail(Error{"context canceled", Error::Kind::cancelled});
  if (deadline_ && Clock::now() >= *deadline_)
    return fail(Error{"context deadline exceeded", Error::Kind::timeout});
  return {};
}

std::optional<Duration> Context::remaining() const {
  if (!deadline_)
    return std::nullopt;
  // Rounding up keeps a wait from ending just before the deadline: 0.4 ms left gives 1 ms, not 0.
  return std::max(std::chrono::ceil<Duration>(*deadline_ - Clock::now()), Duration::zero());
}

Expected<> sleepFor(const Context& ctx, Duration duration) {
  std::mutex mutex;
  std::unique_lock lock(mutex);
  const Duration wait = std::min(duration, ctx.remaining().value_or(duration));
  // The predicate is always false, so a spurious wake-up goes back to waiting until the token
  // stops or the time is up.
  std::condition_variable_any().wait_for(lock, ctx.token(), wait, [] { return false; });
  return ctx.check();
}

void waitUntilCancelled(const Context& ctx) {
  std::mutex mutex;
  std::unique_lock lock(mutex);
  std::condition_variable_any().wait(lock, ctx.token(), [] { return false; });
}

} // namespace quorvex
