/*
 * Converts API keys between the service's JSON and ApiKey, where decodeKeyList passes the elements
 * of "data" to decodeKey and gives up on the whole list at the first bad one.
 */
#include "commands/shared/key_record.h"

namespace quorvex {

json::Value ApiKey::toJson() const {
  json::Fields fields;
  fields.add("id", ref.id)
      .add("name", ref.name)
      .add("mode", ref.mode)
      .add("prefix", ref.prefix)
      .add("created_at", createdAt)
      .add("last_used_at", lastUsedAt);
  // Unlike last_used_at, which is added even when it is absent, this member appears only when
  // there is an expiry to report.
  if (previousExpiresAt)
    fields.add("previous_expires_at", previousExpiresAt);
  return fields;
}

std::optional<ApiKey> decodeKey(std::optional<json::Raw> record) {
  json::Record members(record);
  ApiKey key{.ref = {.id = members.string("id"),
                     .mode = members.string("mode"),
                     .name = members.string("name"),
                     .prefix = members.string("prefix")},
             .createdAt = members.string("created_at"),
             .lastUsedAt = members.optionalString("last_used_at"),
             .previousExpiresAt = members.optionalString("previous_expires_at"),
             .value = members.string("key")};
  // Asked after all members have been read, so one bad member discards the key. Answers may come
  // without "key", so callers that need the value test it for empty themselves.
  return members.ok() ? std::optional(std::move(key)) : std::nullopt;
}

std::optional<std::vector<ApiKey>> decodeKeyList(std::string_view body) {
  // Far more than any account has. Millions of "{}" fit an answer, and would take gigabytes here.
  constexpr std::size_t maxKeys = 100'000;
  const json::Raw data = json::Record(body).raw("data").value_or(json::Raw());
  const auto elements = data.elements();
  // The count is checked before the first ApiKey is built. Exactly 100,000 elements still pass.
  if (!data.is(json::Type::array) || elements.size() > maxKeys)
    return std::nullopt;
  std::vector<ApiKey> keys;
  for (const json::Raw element : elements) {
    auto key = decodeKey(element);
    if (!key)
      return std::nullopt;
    keys.push_back(std::move(*key));
  }
  return keys;
}

} // namespace quorvex
