// A wait that the context can end, for calls that cannot be cancelled themselves.
#pragma once

#include "base/context.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quorvex {

// Runs a blocking call on a thread of its own, which is left behind when the context ends first.
// So the call must own all that it uses.
template <class Call>
std::invoke_result_t<Call> abandonable(const Context& ctx, Call call) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable_any done;
    std::optional<std::invoke_result_t<Call>> outcome;
  };
  const auto shared = std::make_shared<Shared>();
  std::thread([shared, call = std::move(call)] {
    auto outcome = call();
    const std::lock_guard lock(shared->mutex);
    shared->outcome = std::move(outcome);
    shared->done.notify_one();
  }).detach();

  std::unique_lock lock(shared->mutex);
  const auto finished = [&] { return shared->outcome.has_value(); };
  if (const auto remaining = ctx.remaining())
    shared->done.wait_for(lock, ctx.token(), *remaining, finished);
  else
    shared->done.wait(lock, ctx.token(), finished);
  if (!shared->outcome)
    return fail(ctx.check().error());
  return std::move(*shared->outcome);
}

} // namespace quorvex
