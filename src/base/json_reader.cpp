/*
 * Reads JSON lazily: a Raw is checked once by the scanner, then its type and content are worked
 * out from the text on every call. Containers are split one level at a time, and their parts are
 * again views into the same text. Record splits an object once, and its typed reads gather
 * failures in ok_, so a caller can read everything first and test once at the end.
 */
#include "base/json_reader.h"

#include "base/json_scanner.h"
#include "base/text.h"

#include <cmath>
#include <cstdlib>

namespace quorvex::json {

std::optional<Raw> Raw::parse(std::string_view text) {
  Scanner scanner(text);
  const auto value = scanner.value();
  // The scanner stops right after the value, so anything but white space found there makes the
  // text invalid.
  if (!value || scanner.peek())
    return std::nullopt;
  return Raw(*value);
}

// The first character is enough, because a Raw holds valid JSON with no white space in front and
// is never empty.
Type Raw::type() const {
  switch (text_.front()) {
  case 'n': return Type::null;
  case 't':
  case 'f': return Type::boolean;
  case '"': return Type::string;
  case '[': return Type::array;
  case '{': return Type::object;
  default: return Type::number;
  }
}

std::optional<std::string> Raw::string() const {
  return is(Type::string) ? std::optional(unquote(text_)) : std::nullopt;
}

std::optional<bool> Raw::boolean() const {
  return is(Type::boolean) ? std::optional(text_ == "true") : std::nullopt;
}

std::optional<double> Raw::number() const {
  if (!is(Type::number))
    return std::nullopt;
  // Unlike from_chars, strtod rounds a number that is too small to zero. No locale is ever set.
  const double number = std::strtod(std::string(text_).c_str(), nullptr);
  // 1e999 becomes infinity in strtod and so reads as absent.
  return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

std::optional<std::int64_t> Raw::integer() const {
  return parseInteger(text_);
}

std::vector<Raw> Raw::elements() const {
  std::vector<Raw> elements;
  Scanner scanner(text_);
  if (!scanner.take('['))
    return elements;
  // Ends when no value follows, which in an empty array is at once, since the closing bracket does
  // not start one.
  for (; const auto value = scanner.value(); scanner.take(','))
    elements.push_back(Raw(*value));
  return elements;
}

std::vector<Member> Raw::members() const {
  std::vector<Member> members;
  Scanner scanner(text_);
  if (!scanner.take('{'))
    return members;
  for (; const auto name = scanner.name(); scanner.take(','))
    members.push_back({unquote(*name), Raw(scanner.value().value_or("null"))});
  return members;
}

std::optional<Raw> Raw::find(std::string_view name) const {
  std::optional<Raw> found;
  // Runs through to the end rather than stopping at a match, so that the last duplicate wins.
  for (const Member& member : members())
    if (member.name == name)
      found = member.value;
  return found;
}

std::string Raw::stringAt(std::string_view name) const {
  return find(name).value_or(Raw()).string().value_or("");
}

std::optional<Raw> parseObject(std::string_view text) {
  const auto value = Raw::parse(text);
  return value && value->is(Type::object) ? value : std::nullopt;
}

Record::Record(std::string_view text) : Record(Raw::parse(text)) {}

Record::Record(std::optional<Raw> value)
    : members_(value.value_or(Raw()).members()),
      ok_(value && (value->is(Type::object) || value->is(Type::null))) {}

std::optional<std::string> Record::optionalString(std::string_view name) {
  return typed(name, Type::string).string();
}

std::int64_t Record::integer(std::string_view name) {
  const Raw value = typed(name, Type::number);
  const auto number = value.integer();
  // A number such as 1.5 passes the type test but is no integer, so it is caught here. Null means
  // that typed found nothing to use and has already judged why.
  if (!number && !value.is(Type::null))
    ok_ = false;
  return number.value_or(0);
}

bool Record::boolean(std::string_view name) {
  return typed(name, Type::boolean).boolean().value_or(false);
}

std::vector<Raw> Record::array(std::string_view name) {
  return typed(name, Type::array).elements();
}

Raw Record::object(std::string_view name) {
  return typed(name, Type::object);
}

// Unlike typed, this lets a later null replace an earlier value, and it leaves ok_ alone.
std::optional<Raw> Record::raw(std::string_view name) const {
  std::optional<Raw> found;
  for (const Member& member : members_)
    if (equalsIgnoringCase(member.name, name))
      found = member.value;
  return found;
}

// Looks at every duplicate. Read as a number, {"a":1,"A":null} gives 1, and {"a":1,"A":"x"} also
// gives 1 but clears ok_, which nothing sets again.
Raw Record::typed(std::string_view name, Type type) {
  Raw found;
  for (const Member& member : members_) {
    if (!equalsIgnoringCase(member.name, name) || member.value.is(Type::null))
      continue;
    if (member.value.is(type))
      found = member.value;
    else
      ok_ = false;
  }
  return found;
}

} // namespace quorvex::json
