// The internal API's record of an API key.
#pragma once

#include "cli/result.h"

namespace quorvex {

struct ApiKey {
  KeyRef ref;
  std::string createdAt;
  std::optional<std::string> lastUsedAt;
  std::optional<std::string> previousExpiresAt; // after a roll with an overlap
  std::string value;                            // only in the answers that hand the key out

  // Never with the value.
  json::Value toJson() const;
};

// Each is absent for an answer that cannot be read.
std::optional<ApiKey> decodeKey(std::optional<json::Raw> record);
std::optional<std::vector<ApiKey>> decodeKeyList(std::string_view body);

} // namespace quorvex
