// One tool call: its arguments, and its way to the service.
#pragma once

#include "mcp/session.h"

namespace quorvex::mcp {

using Names = std::initializer_list<std::string_view>;

// What an integer argument may be. A tool publishes and checks the same constant.
struct IntegerRange {
  int minimum;
  int maximum;
  int fallback; // when the argument is not given
};

inline constexpr IntegerRange pageSizes{.minimum = 1, .maximum = 20, .fallback = 10};

// An argument is given when it is present and not null. A reader's failure names the argument.
class Call {
public:
  // The text of `arguments` must outlive the call.
  Call(const Context& context, Session& ofSession, json::Raw arguments = {});

  const Context& ctx;
  Session& session;

  bool has(std::string_view name) const { return !raw(name).is(json::Type::null); }
  // Null when the argument is absent.
  json::Raw raw(std::string_view name) const;

  // Fails unless the argument is given, whatever its type.
  Outcome<void> require(std::string_view name) const;
  // Empty when it is not given.
  Outcome<std::string> str(std::string_view name) const;
  Outcome<std::string> requiredStr(std::string_view name) const;
  Outcome<int> integer(std::string_view name, IntegerRange range) const;
  Outcome<bool> boolean(std::string_view name, bool fallback) const;
  // Test, unless the agent asks for live mode and the session allows it.
  Outcome<Mode> mode() const;
  // A required ID with this prefix.
  Outcome<std::string> id(std::string_view name, std::string_view prefix) const;
  // The required `envelope_id`, in lower case.
  Outcome<std::string> envelopeId() const;

  // `limit` and `cursor`, and the string arguments in `filters` that are not empty.
  Outcome<Query> listQuery(Names filters = {}) const;

  // Arguments for a request body, as the agent wrote them, null included.
  json::Object body(Names names) const;
  json::Object bodyWithout(Names names) const;

  // The JSON of an answer in 2xx; an empty answer counts as {}.
  Outcome<> send(const Request& request) const;
  // The same, for an answer that must be an object.
  Outcome<> object(const Request& request) const;
  // Deletes one member of a collection, and says so.
  Outcome<> remove(Api api, Mode mode, std::string_view collection, std::string_view id) const;

private:
  std::map<std::string, json::Raw, std::less<>> arguments_;
};

// The UUID in lower case; absent for any other text.
std::optional<std::string> parseUuid(std::string_view text);

// Each segment, escaped, behind a "/".
std::string path(Names segments);

} // namespace quorvex::mcp
