/*
 * Reads the arguments of one tool call and sends the requests that the call needs. The constructor
 * stores the arguments by name; the typed readers check them and answer with an invalid-argument
 * error that names the culprit. Requests go through send, which turns the service's answer into
 * JSON or a tool error, and object and remove build on it.
 */
#include "mcp/call.h"

#include "base/pattern.h"

#include <algorithm>
#include <cmath>

namespace quorvex::mcp {
namespace {

const Pattern uuidPattern{
    "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"};
const Pattern prefixedIdPattern{"^[a-z]{2,4}_[0-9A-Za-z]{10,40}$"};

Failure<ToolError> missing(std::string_view name) {
  return invalidArgs(format("{} is required", name));
}

// The upper bound is excluded because 2^63 itself does not fit a signed 64-bit integer, while
// -2^63 does. NaN fails the first comparison, and infinity fails the range.
bool fitsInteger(double number) {
  return number == std::trunc(number) && number >= -0x1p63 && number < 0x1p63;
}

} // namespace

Call::Call(const Context& context, Session& ofSession, json::Raw arguments)
    : ctx(context), session(ofSession) {
  // If a name occurs twice, the later value replaces the earlier one.
  for (auto& [name, value] : arguments.members())
    arguments_[std::move(name)] = value;
}

json::Raw Call::raw(std::string_view name) const {
  const auto argument = arguments_.find(name);
  return argument == arguments_.end() ? json::Raw() : argument->second;
}

Outcome<void> Call::require(std::string_view name) const {
  if (!has(name))
    return missing(name);
  return {};
}

Outcome<std::string> Call::str(std::string_view name) const {
  if (!has(name))
    return "";
  if (auto text = raw(name).string())
    return std::move(*text);
  return invalidArgs(format("{} must be a string", name));
}

// An empty string counts as missing, while a value of another type keeps the error from str.
Outcome<std::string> Call::requiredStr(std::string_view name) const {
  std::string text = TRY(str(name));
  if (text.empty())
    return missing(name);
  return text;
}

// An absent argument gives the fallback without a range check. Whole numbers pass however they are
// written, so 3.0 is taken as 3 and 3.5 is refused.
Outcome<int> Call::integer(std::string_view name, IntegerRange range) const {
  if (!has(name))
    return range.fallback;
  const auto number = raw(name).number();
  if (!number || !fitsInteger(*number))
    return invalidArgs(format("{} must be an integer", name));
  // The range is checked on the double, before the cast, because a value outside the range of int
  // cannot be converted.
  if (*number < range.minimum || *number > range.maximum)
    return invalidArgs(format("{} must be between {} and {}", name, range.minimum, range.maximum));
  return static_cast<int>(*number);
}

Outcome<bool> Call::boolean(std::string_view name, bool fallback) const {
  if (!has(name))
    return fallback;
  if (const auto value = raw(name).boolean())
    return *value;
  return invalidArgs(format("{} must be a boolean", name));
}

// An absent or empty mode means test, so live must be asked for by name and also be allowed by the
// session.
Outcome<Mode> Call::mode() const {
  const std::string name = TRY(str("mode"));
  const Mode mode = name.empty() ? Mode::test : parseMode(name);
  if (mode == Mode::none)
    return invalidArgs("mode must be test or live");
  if (mode == Mode::live && !session.liveAllowed)
    return fail(ToolError{.code = "live-mode-unavailable",
                          .detail = "live mode is not available to this session; use test mode, "
                                    "or ask an account owner for live access"});
  return mode;
}

// The prefix ties the ID to one kind and the pattern checks the whole form: 2 to 4 lowercase
// letters, an underscore, then 10 to 40 letters or digits.
Outcome<std::string> Call::id(std::string_view name, std::string_view prefix) const {
  std::string id = TRY(requiredStr(name));
  if (!id.starts_with(prefix) || !prefixedIdPattern.matches(id))
    return invalidArgs(format("{} must be an ID starting with {}", name, prefix));
  return id;
}

Outcome<std::string> Call::envelopeId() const {
  const std::string text = TRY(requiredStr("envelope_id"));
  if (auto id = parseUuid(text))
    return std::move(*id);
  return invalidArgs("envelope_id must be an envelope ID (a UUID)");
}

// The limit is always sent, by default as the page size's fallback. The cursor and filters are
// first added even when empty, and the erase below then drops the empty ones.
Outcome<Query> Call::listQuery(Names filters) const {
  const int limit = TRY(integer("limit", pageSizes));
  Query query{{"limit", std::to_string(limit)}};
  query["cursor"] = TRY(str("cursor"));
  for (const std::string_view name : filters)
    query[std::string(name)] = TRY(str(name));
  std::erase_if(query, [](const auto& parameter) { return parameter.second.empty(); });
  return query;
}

// Copies a named argument whenever it was given, whatever its value, so an explicit null reaches
// the service.
json::Object Call::body(Names names) const {
  json::Object body;
  for (const std::string_view name : names)
    if (arguments_.contains(name))
      body.emplace(name, raw(name));
  return body;
}

// Everything not named is passed on, including arguments that no reader has checked.
json::Object Call::bodyWithout(Names names) const {
  json::Object body;
  for (const auto& [name, value] : arguments_)
    if (std::ranges::count(names, name) == 0)
      body.emplace(name, value);
  return body;
}

// An empty body of a successful answer becomes an empty object, so that callers get JSON even when
// the service has nothing to say.
Outcome<> Call::send(const Request& request) const {
  const HttpResponse answer = TRY(session.backend->send(ctx, request));
  if (!answer.ok())
    return fail(problemError(answer));
  if (answer.body.empty())
    return json::Object();
  if (auto value = json::Value::parse(answer.body))
    return std::move(*value);
  return apiError(answer.status, "Quorvex sent a response that isn't JSON");
}

Outcome<> Call::object(const Request& request) const {
  json::Value answer = TRY(send(request));
  if (!answer.as<json::Object>())
    return apiError(0, "Quorvex sent an unexpected response");
  return answer;
}

Outcome<> Call::remove(Api api, Mode mode, std::string_view collection, std::string_view id) const {
  // Uses send and not object, since the content of the answer does not matter; any success counts
  // as deleted.
  TRY(send({api, mode, "DELETE", path({collection, id})}));
  return json::Object{{"deleted", true}, {"id", id}};
}

// Accepts either case and gives lowercase, so that one ID has one spelling in later requests.
std::optional<std::string> parseUuid(std::string_view text) {
  return uuidPattern.matches(text) ? std::optional(toLowerAscii(text)) : std::nullopt;
}

// Each segment is escaped on its own, so a slash within an ID does not start a new segment. The
// result begins with a slash, as in /envelopes/abc.
std::string path(Names segments) {
  std::string joined;
  for (const std::string_view segment : segments)
    joined += '/' + escapePathSegment(segment);
  return joined;
}

} // namespace quorvex::mcp
