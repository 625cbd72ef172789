/*
 * Builds, decodes and writes JSON values. Parsing first checks the whole text with Raw and then
 * decodes it by recursion, trusting the structure from there on. Writing goes the other way:
 * appendTo visits the content and calls itself for nested values, all appending to one string.
 * Fields and Raw skip the tree and end up as Written text, which is copied out unchanged, so their
 * text must be compact and escaped before it is stored. Compacting and indenting share nextToken,
 * which splits valid text into marks and scalars.
 */
#include "base/json_value.h"

#include "base/json_scanner.h"
#include "base/text.h"
#include "base/unicode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace quorvex::json {
namespace {

// Trees are copied, written and destroyed recursively, so they stay far flatter than text may be.
constexpr int maxTreeDepth = 1000;

// Appends the characters of a string. Text that comes from a literal has its escapes already.
void appendEscaped(std::string& out, std::string_view text, bool fromLiteral) {
  constexpr std::string_view named = "\"\\\b\f\n\r\t";
  constexpr std::string_view names = "\"\\bfnrt";
  // Quotes and backslashes in a literal are its own delimiters and escapes; escaping them again
  // would change its meaning.
  const auto special = [fromLiteral](unsigned char c) {
    return c < 0x20 || c >= 0x80 || c == '<' || c == '>' || c == '&' ||
           (!fromLiteral && (c == '"' || c == '\\'));
  };
  while (true) {
    const auto* next = std::ranges::find_if(text, special);
    out.append(text.begin(), next);
    text = {next, text.end()};
    if (text.empty())
      return;
    const Rune rune = firstRune(text);
    if (const std::size_t index = named.find(text.front()); index != std::string_view::npos)
      out += {'\\', names[index]};
    else if (rune.size == 1 || rune.value == 0x2028 || rune.value == 0x2029)
      out += format("\\u{:04x}", static_cast<std::uint32_t>(rune.value));
    else
      out.append(text, 0, rune.size);
    text.remove_prefix(rune.size);
  }
}

void appendString(std::string& out, std::string_view text) {
  out += '"';
  appendEscaped(out, text, false);
  out += '"';
}

std::string numberText(double number) {
  // JSON has no way to write infinity or NaN.
  if (!std::isfinite(number))
    return "null";
  const double size = std::abs(number);
  // Sizes from 1e-6 up to but not including 1e21 are written without an exponent.
  if (size == 0 || (size >= 1e-6 && size < 1e21))
    return plainDecimal(number);
  // The formatter pads exponents to two digits: 1e-07 becomes 1e-7, while 1e-10 has no zero to
  // lose.
  return replaceAll(format("{}", number), "e-0", "e-");
}

// Takes the next token of valid JSON: a punctuation mark or a scalar. Empty at the end.
std::string_view nextToken(Scanner& scanner) {
  constexpr std::string_view marks = "{}[],:";
  // The blank stands for the end of the text, as it is none of the marks. Opening brackets are
  // taken as marks, so on valid JSON the scanner's value below is a scalar.
  const std::size_t mark = marks.find(scanner.peek().value_or(' '));
  if (mark != std::string_view::npos && scanner.take(marks[mark]))
    return marks.substr(mark, 1);
  return scanner.value().value_or("");
}

std::optional<Value> decodeScalar(Raw raw) {
  switch (raw.type()) {
  case Type::boolean: return Value(raw.boolean());
  case Type::string: return Value(unquote(raw.text()));
  case Type::number: break;
  default: return Value();
  }
  // As an integer, -0 would lose its sign, so it goes on to become a floating-point number.
  if (const auto integer = raw.integer(); integer && raw.text() != "-0")
    return Value(*integer);
  std::uint64_t large = 0;
  const auto [end, error] = std::from_chars(raw.text().begin(), raw.text().end(), large);
  // Whole numbers above the signed range that fit 64 unsigned bits, such as 18446744073709551615,
  // are kept as written text: no digit is lost, but as() finds neither an integer nor a double in
  // them.
  if (error == std::errc() && end == raw.text().end())
    return Value(raw);
  if (const auto number = raw.number())
    return Value(*number);
  return std::nullopt;
}

// Takes one value from a scanner over valid JSON.
std::optional<Value> decode(Scanner& scanner, int depth) {
  if (depth > maxTreeDepth)
    return std::nullopt;
  if (scanner.take('[')) {
    Array array;
    // Relies on checked text: if the closing bracket were missing, the end would decode as null
    // again and again and this loop would not finish.
    for (; !scanner.take(']'); scanner.take(',')) {
      auto element = decode(scanner, depth + 1);
      if (!element)
        return std::nullopt;
      array.push_back(std::move(*element));
    }
    return Value(std::move(array));
  }
  if (scanner.take('{')) {
    Object object;
    for (; const auto name = scanner.name(); scanner.take(',')) {
      auto member = decode(scanner, depth + 1);
      if (!member)
        return std::nullopt;
      // A repeated name overwrites the earlier member, so the last one counts.
      object[unquote(*name)] = std::move(*member);
    }
    // At the closing brace name fails without taking anything, so the brace is still there to
    // take.
    scanner.take('}');
    return Value(std::move(object));
  }
  return decodeScalar(Raw::parse(nextToken(scanner)).value_or(Raw()));
}

} // namespace

Fields& Fields::add(std::string_view name, const Value& value) {
  // The members are held without their braces, so empty text means that no comma is due. Names are
  // not compared: one that is added twice is written twice.
  if (!members_.empty())
    members_ += ',';
  appendString(members_, name);
  members_ += ':';
  value.appendTo(members_);
  return *this;
}

Fields& Fields::addIfSet(std::string_view name, const Value& value) {
  const auto* string = value.as<std::string>();
  const auto* array = value.as<Array>();
  // Values made from Fields or a Raw are neither null, string nor array here, so they are added
  // even when their text is null or [].
  const bool empty = value.isNull() || (string && string->empty()) || (array && array->empty());
  return empty ? *this : add(name, value);
}

Value::Value(Raw raw) {
  std::string compact;
  compact.reserve(raw.text().size());
  Scanner scanner(raw.text());
  // Joining the tokens drops the white space between them but keeps each number's spelling: { "a"
  // : 1.50 } becomes {"a":1.50}.
  for (std::string_view token; !(token = nextToken(scanner)).empty();)
    appendEscaped(compact, token, true);
  value_ = Written{std::move(compact)};
}

std::optional<Value> Value::parse(std::string_view text) {
  // This check of the whole text is what allows decode to skip its own.
  if (!Raw::parse(text))
    return std::nullopt;
  Scanner scanner(text);
  return decode(scanner, 0);
}

bool Value::isTrue() const {
  return as<bool>() && *as<bool>();
}

// The view points into this value's own string, so it must not be used after the value changes or
// is gone.
std::string_view Value::string() const {
  return as<std::string>() ? *as<std::string>() : std::string_view();
}

const Array& Value::elements() const {
  // A shared empty array gives the returned reference something lasting to refer to.
  static const Array none;
  return as<Array>() ? *as<Array>() : none;
}

const Object& Value::members() const {
  static const Object none;
  return as<Object>() ? *as<Object>() : none;
}

const Value& Value::operator[](std::string_view name) const {
  // As a missing member gives this lasting null, lookups can be chained: value["a"]["b"] is null
  // when there is no "a".
  static const Value null;
  const auto member = members().find(name);
  return member == members().end() ? null : member->second;
}

void Value::set(std::string name, Value value) {
  if (auto* object = as<Object>())
    object->insert_or_assign(std::move(name), std::move(value));
}

std::string Value::text() const {
  std::string out;
  appendTo(out);
  return out;
}

void Value::appendTo(std::string& out) const {
  struct Appender {
    std::string& out;

    void operator()(std::nullptr_t) const { out += "null"; }
    void operator()(bool value) const { out += value ? "true" : "false"; }
    void operator()(std::int64_t value) const { out += std::to_string(value); }
    void operator()(double value) const { out += numberText(value); }
    void operator()(const std::string& value) const { appendString(out, value); }
    void operator()(const Written& value) const { out += value.text; }

    void operator()(const Array& array) const {
      out += '[';
      // The exchange gives an empty separator the first time and a comma from then on, so no comma
      // leads or trails.
      for (const char* separator = ""; const Value& element : array) {
        out += std::exchange(separator, ",");
        element.appendTo(out);
      }
      out += ']';
    }

    void operator()(const Object& object) const {
      out += '{';
      for (const char* separator = ""; const auto& [name, value] : object) {
        out += std::exchange(separator, ",");
        appendString(out, name);
        out += ':';
        value.appendTo(out);
      }
      out += '}';
    }
  };
  std::visit(Appender{out}, value_);
}

// Expects valid JSON, because depth is unsigned and an unmatched closer would wrap it. {"a":[]}
// becomes three lines: the opening brace, "a": [] behind two blanks, and the closing brace.
std::string indent(std::string_view text) {
  std::string out;
  std::size_t depth = 0;
  bool opened = false; // by the previous token
  const auto newLine = [&] { out.append(1, '\n').append(2 * depth, ' '); };
  Scanner scanner(text);
  for (std::string_view token; !(token = nextToken(scanner)).empty();) {
    const bool closes = token == "}" || token == "]";
    // Stepping back before the line break puts the closer level with the line that opened it.
    if (closes)
      --depth;
    // Breaks the line after an opener or before a closer, but not between the two when they meet.
    if (opened != closes) // an empty container stays on its line
      newLine();
    out += token;
    opened = token == "{" || token == "[";
    if (opened)
      ++depth;
    else if (token == ",")
      newLine();
    else if (token == ":")
      out += ' ';
  }
  return out;
}

} // namespace quorvex::json
