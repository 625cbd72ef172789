// Posts deliveries to the developer's local handler, many at once on one thread.
#pragma once

#include "cli/printer.h"
#include "net/http_pool.h"
#include "tunnel/frames.h"

#include <deque>

namespace quorvex {

inline constexpr Duration handlerLimit = std::chrono::seconds(30);

// Each delivery reaches the handler at most once, and is answered exactly once.
class Forwarder {
public:
  using OnAnswer = std::function<void(const DeliveryAnswer&)>;

  // Uses no proxy. Once `ctx` is cancelled, deliveries are no longer printed.
  Forwarder(Context ctx, const Printer& printer, std::string target, HttpSettings settings,
            OnAnswer onAnswer);

  void accept(Delivery delivery);
  // The deliveries at hand take so much memory that no more should be taken in.
  bool full() const;
  bool idle() const { return waiting_.empty() && pool_.running() == 0; }

  // Does what can be done without waiting.
  void advance();
  // Until `advance` has more to do, `also` is ready, or the context ends.
  void wait(const Context& ctx, const SocketInterest& also) { pool_.wait(ctx, also); }
  // Answers all that are running or waiting as failed.
  void abandonAll(const Error& cause);

private:
  void startWaiting();
  void forward(Delivery delivery);
  void answer(const Delivery& delivery, HttpOutcome outcome, Clock::duration took);

  Context ctx_;
  const Printer& printer_;
  std::string target_;
  OnAnswer onAnswer_;
  HttpPool pool_;
  std::deque<Delivery> waiting_;
  std::size_t maxInFlight_;
  std::size_t heldSize_ = 0; // of the deliveries not yet answered; roughly, in bytes
};

} // namespace quorvex
