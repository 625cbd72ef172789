// Any number of HTTP exchanges at once, all on the calling thread.
#pragma once

#include "net/http.h"
#include "net/socket_interest.h"

#include <functional>
#include <memory>

namespace quorvex {

// No redirect is followed, and a request other than a GET is written to the wire at most once.
class HttpPool {
public:
  using Done = std::function<void(HttpOutcome)>;

  explicit HttpPool(HttpSettings settings);
  ~HttpPool();

  // `done` is called once: by `advance` or `abandonAll`, or at once when the request is unusable.
  void start(HttpRequest request, Done done);
  std::size_t running() const;

  // Does what can be done without waiting.
  void advance();
  // Until `advance` has more to do, `also` is ready, or the context ends.
  void wait(const Context& ctx, const SocketInterest& also = {});
  void abandonAll(const Error& cause);

private:
  struct State;
  State& state();

  HttpSettings settings_;
  std::unique_ptr<State> state_;
};

} // namespace quorvex
