/*
 * Walks a cursor over JSON text by removing what has been accepted from the front of rest_. The
 * structural methods skip white space through peek, while those for strings and numbers work on
 * the exact next byte, as no blank may stand inside a token. A failed method may have moved the
 * cursor already, so callers give up rather than try something else. The unescaping in unquote
 * relies on literals having passed the scanner.
 */
#include "base/json_scanner.h"

#include "base/text.h"
#include "base/unicode.h"

#include <algorithm>
#include <charconv>

namespace quorvex::json {
namespace {

constexpr std::string_view escapeNames = "\"\\/bfnrt";
constexpr std::string_view escapeValues = "\"\\/\b\f\n\r\t";
constexpr std::size_t unitSize = 6; // of \uXXXX

// The UTF-16 unit of the \uXXXX that `text` begins with.
std::optional<char32_t> leadingUnit(std::string_view text) {
  if (!text.starts_with("\\u") || text.size() < unitSize)
    return std::nullopt;
  std::uint32_t unit = 0;
  const char* end = text.data() + unitSize;
  // All four digits must be hexadecimal: from_chars stops at the first that is not, and the
  // pointers then differ.
  if (std::from_chars(text.data() + 2, end, unit, 16).ptr != end)
    return std::nullopt;
  return unit;
}

Rune leadingEscape(std::string_view text) {
  const auto unit = leadingUnit(text);
  if (!unit)
    return {static_cast<char32_t>(escapeValues[escapeNames.find(text[1])]), 2};
  if (*unit < 0xD800 || *unit > 0xDFFF)
    return {*unit, unitSize};
  // A missing second half counts as 0 and fails the range test. Only the first unit is then taken,
  // so whatever follows is read on its own.
  const char32_t low = leadingUnit(text.substr(unitSize)).value_or(0);
  if (*unit > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
    return {replacementCharacter, unitSize};
  return {0x10000 + ((*unit - 0xD800) << 10) + (low - 0xDC00), 2 * unitSize};
}

} // namespace

std::optional<char> Scanner::peek() {
  for (; !rest_.empty(); rest_.remove_prefix(1)) {
    const char c = rest_.front();
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
      return c;
  }
  return std::nullopt;
}

bool Scanner::take(char expected) {
  if (peek() != expected)
    return false;
  rest_.remove_prefix(1);
  return true;
}

// A loop rather than a recursion, so that no input can exhaust the stack.
std::optional<std::string_view> Scanner::value() {
  // Skips white space first, so that the text given back starts at the value itself.
  peek();
  const char* start = rest_.data();
  std::string closers; // of the containers that are open
  do {
    if (closers.ends_with('}') && !name())
      return std::nullopt;
    if (const bool object = take('{'); object || take('[')) {
      if (closers.size() == maxDepth)
        return std::nullopt;
      closers += object ? '}' : ']';
      // A filled container goes round again for its first item; an empty one falls through to be
      // closed below. After a comma there is no such way out, so [1,] fails.
      if (peek() != closers.back())
        continue;
    } else if (!scalar()) {
      return std::nullopt;
    }
    // One value may end several containers: after the 1 in {"a":[1]} both closers are popped.
    while (!closers.empty() && take(closers.back()))
      closers.pop_back();
    if (!closers.empty() && !take(','))
      return std::nullopt;
  } while (!closers.empty());
  return std::string_view(start, rest_.data());
}

std::optional<std::string_view> Scanner::name() {
  peek();
  const char* start = rest_.data();
  if (!string())
    return std::nullopt;
  const std::string_view literal(start, rest_.data());
  if (!take(':'))
    return std::nullopt;
  return literal;
}

bool Scanner::scalar() {
  if (peek() == '"')
    return string();
  // The number comes last because it may take a minus sign before it fails.
  return word("true") || word("false") || word("null") || number();
}

bool Scanner::string() {
  if (!word("\""))
    return false;
  const auto special = [](unsigned char c) { return c == '"' || c == '\\' || c < 0x20; };
  // Leaps from one special character to the next and goes on after each valid escape. It stops at
  // a quote, a control character, a bad escape or the end, and only the quote lets the final word
  // succeed.
  do
    rest_ = {std::ranges::find_if(rest_, special), rest_.end()};
  while (escape());
  return word("\"");
}

bool Scanner::escape() {
  const bool named = rest_.size() >= 2 && rest_[0] == '\\' && escapeNames.contains(rest_[1]);
  if (!named && !leadingUnit(rest_))
    return false;
  rest_.remove_prefix(named ? 2 : unitSize);
  return true;
}

bool Scanner::number() {
  word("-");
  // Nothing more is taken after a leading 0, so 01 leaves a 1 where only a mark or the end may
  // follow.
  if (!word("0") && !digits())
    return false;
  if (word(".") && !digits())
    return false;
  if (!oneOf("eE"))
    return true;
  oneOf("+-");
  return digits();
}

bool Scanner::digits() {
  const std::size_t before = rest_.size();
  rest_ = {std::ranges::find_if_not(rest_, isAsciiDigit), rest_.end()};
  return rest_.size() < before;
}

bool Scanner::oneOf(std::string_view characters) {
  return !rest_.empty() && characters.contains(rest_.front()) && word(rest_.substr(0, 1));
}

bool Scanner::word(std::string_view expected) {
  if (!rest_.starts_with(expected))
    return false;
  rest_.remove_prefix(expected.size());
  return true;
}

// Expects a literal with both its quotes. Plain ASCII is copied in runs; escapes and other bytes
// go one character at a time.
std::string unquote(std::string_view literal) {
  std::string_view rest = literal.substr(1, literal.size() - 2);
  std::string text;
  text.reserve(rest.size());
  while (true) {
    const auto* special =
        std::ranges::find_if(rest, [](unsigned char c) { return c == '\\' || c >= 0x80; });
    text.append(rest.begin(), special);
    rest = {special, rest.end()};
    if (rest.empty())
      return text;
    const Rune rune = rest.front() == '\\' ? leadingEscape(rest) : firstRune(rest);
    appendRune(text, rune.value);
    rest.remove_prefix(rune.size);
  }
}

} // namespace quorvex::json
