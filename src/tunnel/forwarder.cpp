/*
 * Posts webhook deliveries to a local handler and reports how each one went. `accept` only queues;
 * `advance` must be called again and again to start waiting deliveries and move running requests
 * along. When a request ends, its callback gives the size back and `answer` turns the outcome into
 * a status or a failure, prints a line and calls `onAnswer_`. `heldSize_` covers waiting and
 * running deliveries alike, and the caller is expected to ask `full` before it takes in more.
 */
#include "tunnel/forwarder.h"

#include "base/url.h"
#include "platform/sockets.h"

#include <algorithm>
#include <cctype>

namespace quorvex {
namespace {

// Up to here the tunnel is still read, so that its pings are answered while a handler is stuck.
constexpr std::size_t maxHeldSize = 32 << 20;
constexpr std::size_t excerptSize = 1024;
constexpr std::size_t maxDroppedSize = 1 << 20;

// A delivery that found no descriptor would be lost, so beyond this number they wait.
std::size_t inFlightLimit(const std::string& target) {
  constexpr std::size_t wanted = 256;
  constexpr std::size_t forOtherUses = 24;
  // Looking a name up takes descriptors too.
  const std::size_t each = isLoopback(Url::parse(target).value_or(Url()).hostName()) ? 1 : 4;
  const std::size_t allowed = allowSockets(wanted * each + forOtherUses);
  // With 100 descriptors allowed and 4 for each delivery, (100 - 24) / 4 gives 19. The maximum
  // keeps the subtraction from wrapping and the result at 1 or more, without which nothing would
  // ever start.
  return (std::max(allowed, forOtherUses + each) - forOtherUses) / each;
}

HttpSettings forLocalHandler(HttpSettings settings) {
  // Only the certificate file is carried over. The other settings fall back to their defaults.
  return {.timeout = handlerLimit, .certificateFile = std::move(settings.certificateFile)};
}

std::size_t sizeOf(const Delivery& delivery) {
  // The fixed sizes count too, so that a flood of tiny deliveries also reaches the limit.
  std::size_t size = sizeof delivery + delivery.id.size() + delivery.messageId.size() +
                     delivery.eventType.size() + delivery.body.size();
  for (const auto& header : delivery.headers)
    size += sizeof header + header.first.size() + header.second.size();
  return size;
}

// "x-webhook-ID" becomes "X-Webhook-Id".
std::string canonicalName(std::string_view name) {
  std::string canonical = toLowerAscii(name);
  for (std::size_t i = 0; i < canonical.size(); ++i)
    if (i == 0 || canonical[i - 1] == '-')
      canonical[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(canonical[i])));
  return canonical;
}

std::vector<Header> headersOf(const Delivery& delivery) {
  std::map<std::string, std::string> byName;
  // Names that differ only in case fall together here, and the last value stays.
  for (const auto& [name, value] : delivery.headers)
    byName[canonicalName(name)] = value;
  // The lookup creates a missing entry, so an absent type and an empty one both get the default.
  if (std::string& type = byName["Content-Type"]; type.empty())
    type = "application/json";
  std::vector<Header> headers;
  for (const auto& [name, value] : byName) {
    // These frame our own request. An invalid one stays, and has the whole delivery refused.
    const bool ours = name == "Host" || name == "Content-Length" || name == "Transfer-Encoding";
    if (Header header{name, value}; !ours || !isValidHeader(header))
      headers.push_back(std::move(header));
  }
  return headers;
}

Progress deliveryLine(const Delivery& delivery, const DeliveryAnswer& answer) {
  // Without a status the 0 leads to the cross. A handler that answers 500 gets the cross as well,
  // but its delivery still counts as forwarded.
  const int status = answer.statusCode.value_or(0);
  return {.phase = "listen",
          .code = answer.statusCode ? "webhook_forwarded" : "webhook_forward_failed",
          .eventType = delivery.eventType,
          .deliveryId = delivery.messageId,
          .statusCode = answer.statusCode,
          .reason = answer.failure,
          .durationMs = answer.durationMs,
          .text = {format("  {} {}  {}  {}  {} ms", status / 100 == 2 ? "✔" : "✗",
                          delivery.eventType, delivery.messageId,
                          answer.statusCode ? std::to_string(status)
                                            : replaceAll(answer.failure, "_", " "),
                          answer.durationMs)}};
}

} // namespace

// The limit is computed from the member `target_`, as the parameter has been moved from. So
// `target_` has to be declared before `maxInFlight_`.
Forwarder::Forwarder(Context ctx, const Printer& printer, std::string target, HttpSettings settings,
                     OnAnswer onAnswer)
    : ctx_(std::move(ctx)), printer_(printer), target_(std::move(target)),
      onAnswer_(std::move(onAnswer)), pool_(forLocalHandler(std::move(settings))),
      maxInFlight_(inFlightLimit(target_)) {}

void Forwarder::accept(Delivery delivery) {
  heldSize_ += sizeOf(delivery);
  waiting_.push_back(std::move(delivery));
}

bool Forwarder::full() const {
  return heldSize_ >= maxHeldSize;
}

void Forwarder::advance() {
  startWaiting();
  pool_.advance();
  startWaiting(); // in the places that have just become free
}

void Forwarder::startWaiting() {
  // The emptied front is removed only after `forward` has taken its content.
  for (; !waiting_.empty() && pool_.running() < maxInFlight_; waiting_.pop_front())
    forward(std::move(waiting_.front()));
}

void Forwarder::abandonAll(const Error& cause) {
  pool_.abandonAll(cause);
  // These never reached the pool, so no callback will answer them or give back their size. They
  // are answered here with a duration of zero.
  for (const Delivery& delivery : std::exchange(waiting_, {}))
    answer(delivery, fail(SendError{cause}), {});
  heldSize_ = 0;
}

void Forwarder::forward(Delivery delivery) {
  // Measured before the body moves into the request, so that the callback subtracts exactly what
  // `accept` added.
  const std::size_t size = sizeOf(delivery);
  HttpRequest request{.method = "POST",
                      .url = target_,
                      .headers = headersOf(delivery),
                      .body = std::exchange(delivery.body, {}),
                      .keepLimit = excerptSize,
                      .dropLimit = maxDroppedSize};
  // The callback uses `this`, so the forwarder must stay where it is while requests run.
  pool_.start(std::move(request), [this, size, delivery = std::move(delivery),
                                   start = Clock::now()](HttpOutcome outcome) {
    heldSize_ -= size;
    answer(delivery, std::move(outcome), Clock::now() - start);
  });
}

void Forwarder::answer(const Delivery& delivery, HttpOutcome outcome, Clock::duration took) {
  DeliveryAnswer answer{.id = delivery.id,
                        .durationMs = std::chrono::floor<Duration>(took).count()};
  // A status counts even when the body after it broke off.
  if (auto response = outcome ? std::move(*outcome) : std::move(outcome.error().partial)) {
    answer.statusCode = response->status;
    answer.excerpt = std::move(response->body);
  } else if (ctx_.cancelled()) {
    // Once the user has stopped the command, an error says nothing about the handler.
    answer.failure = "delivery_closed";
  } else {
    // Any cause other than a timeout counts as unreachable.
    answer.failure =
        outcome.error().cause.is(Error::Kind::timeout) ? "handler_timeout" : "handler_unreachable";
  }
  // Cancelling silences the printed line only; `onAnswer_` still hears of the delivery.
  if (!ctx_.cancelled())
    printer_.progress(deliveryLine(delivery, answer));
  onAnswer_(answer);
}

} // namespace quorvex
