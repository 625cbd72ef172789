// The two messages of the tunnel.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quorvex {

// From the service: a webhook request to post to the local handler.
struct Delivery {
  std::string type;
  std::string id;
  std::string messageId;
  std::string eventType;
  std::map<std::string, std::string> headers;
  std::string body;

  // Frames of other types are not for us.
  bool wantsAnswer() const { return type == "delivery" && !id.empty(); }
};

// To the service: what the handler made of it.
struct DeliveryAnswer {
  std::string id;
  std::optional<int> statusCode;
  std::string excerpt; // of the handler's answer
  std::string failure; // when there was none
  std::int64_t durationMs = 0;
};

// Absent for a message that is no frame.
std::optional<Delivery> decodeFrame(std::string_view message);
std::string encodeFrame(const DeliveryAnswer& answer);

} // namespace quorvex
