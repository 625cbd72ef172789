#include "tunnel/frames.h"

#include "base/encoding.h"
#include "base/json_value.h"

namespace quorvex {

std::optional<Delivery> decodeFrame(std::string_view message) {
  json::Record record(message);
  Delivery delivery{.type = record.string("type"),
                    .id = record.string("id"),
                    .messageId = record.string("message_id"),
                    .eventType = record.string("event_type")};
  for (const auto& [name, value] : record.object("headers").members()) {
    if (!value.is(json::Type::string) && !value.is(json::Type::null))
      return std::nullopt;
    delivery.headers[name] = value.string().value_or("");
  }
  auto body = fromBase64(record.string("body"));
  // The members of an answer mean nothing here, but they must have their types.
  record.integer("status_code");
  record.integer("duration_ms");
  record.string("failure");
  if (!body || !fromBase64(record.string("excerpt")) || !record.ok())
    return std::nullopt;
  delivery.body = std::move(*body);
  return delivery;
}

std::string encodeFrame(const DeliveryAnswer& answer) {
  return json::Fields()
             .add("type", "answer")
             .add("id", answer.id)
             .addIfSet("status_code", answer.statusCode)
             .addIfSet("excerpt", toBase64(answer.excerpt))
             .addIfSet("failure", answer.failure)
             .add("duration_ms", answer.durationMs)
             .text() +
         '\n';
}

} // namespace quorvex
