/*
 * Runs exchanges side by side on one libcurl multi handle. start puts a Transfer into the map
 * under its handle, and advance or abandonAll takes it out before calling back, so a callback may
 * start another exchange. Nothing moves between calls: the caller alternates advance and wait.
 */
#include "net/http_pool.h"

#include "net/transfer.h"

#include <algorithm>
#include <map>

namespace quorvex {

struct HttpPool::State {
  struct Running {
    std::unique_ptr<Transfer> transfer;
    Done done;
  };

  // Declared before the map, so that it outlives the transfers, whose destructors still remove
  // their handles from it.
  curl::Multi multi;
  std::map<CURL*, Running> running;
};

HttpPool::HttpPool(HttpSettings settings) : settings_(std::move(settings)) {}

HttpPool::~HttpPool() = default;

// Made on first use, because setting libcurl up takes longer than all else that --help does.
HttpPool::State& HttpPool::state() {
  if (!state_)
    state_ = std::make_unique<State>();
  return *state_;
}

void HttpPool::start(HttpRequest request, Done done) {
  const auto url = Url::parse(request.url);
  if (!url || !url->isHttp())
    return done(fail(SendError{{"not an http or https URL"}}));
  if (!std::ranges::all_of(request.headers, isValidHeader))
    return done(fail(SendError{{"invalid header"}}));
  auto transfer = std::make_unique<Transfer>(state().multi, *url, std::move(request), settings_);
  // Read before the move below empties `transfer`.
  CURL* handle = transfer->handle();
  state().running[handle] = {std::move(transfer), std::move(done)};
}

std::size_t HttpPool::running() const {
  // Asks without setting libcurl up.
  return state_ ? state_->running.size() : 0;
}

void HttpPool::advance() {
  for (const auto [handle, code] : state().multi.perform()) {
    const auto finished = state().running.extract(handle);
    finished.mapped().done(finished.mapped().transfer->finish(code));
  }
}

void HttpPool::wait(const Context& ctx, const SocketInterest& also) {
  state().multi.wait(ctx, also);
}

void HttpPool::abandonAll(const Error& cause) {
  // The map is emptied first, so an exchange that a callback starts is not abandoned with the old
  // ones.
  for (auto& [handle, running] : std::exchange(state().running, {}))
    running.done(fail(running.transfer->abandon(cause)));
}

} // namespace quorvex
