/*
 * Trims, splits, searches, quotes and converts text. The functions that return views point into
 * the caller's text, which must outlive them; the others build new strings. Splitting is repeated
 * cutting, and replacing is repeated searching.
 */
#include "base/text.h"

#include "base/unicode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quorvex {
namespace {

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string escapeRune(Rune rune, std::string_view bytes) {
  // Both lists run in parallel: the newline is at index 3 of the first, and index 3 of the second
  // is the letter n.
  constexpr std::u32string_view named = U"\a\b\f\n\r\t\v\"\\";
  constexpr std::string_view names = "abfnrtv\"\\";
  const auto value = static_cast<std::uint32_t>(rune.value);
  if (const std::size_t index = named.find(rune.value); index != std::u32string_view::npos)
    return {'\\', names[index]};
  // An invalid byte is decoded as U+FFFD, which is itself printable, so without valid() the raw
  // byte would end up in the output.
  if (rune.valid() && isPrintable(rune.value))
    return std::string(bytes);
  // Reached by ASCII control characters and by invalid bytes: 0xFF becomes \xff.
  if (rune.size == 1)
    return format("\\x{:02x}", static_cast<unsigned char>(bytes.front()));
  return value < 0x10000 ? format("\\u{:04x}", value) : format("\\U{:08x}", value);
}

} // namespace

std::string_view trimSpace(std::string_view text) {
  while (!text.empty() && isSpace(firstRune(text).value))
    text.remove_prefix(firstRune(text).size);
  while (!text.empty()) {
    // UTF-8 is decoded forwards only, so this walks back to the byte that begins the last
    // character, two steps for the three bytes of U+3000.
    std::size_t start = text.size() - 1;
    while (start > 0 && isContinuationByte(text[start]))
      --start;
    const Rune last = firstRune(text.substr(start));
    // The character must reach exactly to the end. In a blank followed by a stray 0x80 the walk
    // stops at the blank, whose size of 1 does not cover both bytes, so nothing is removed.
    if (start + last.size != text.size() || !isSpace(last.value))
      break;
    text.remove_suffix(last.size);
  }
  return text;
}

std::string_view trim(std::string_view text, std::string_view characters) {
  text.remove_prefix(std::min(text.find_first_not_of(characters), text.size()));
  return trimRight(text, characters);
}

std::string_view trimRight(std::string_view text, std::string_view characters) {
  // When every character is to go, npos + 1 wraps to 0 and the result is empty.
  return text.substr(0, text.find_last_not_of(characters) + 1);
}

std::string toLowerAscii(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), lowerAscii);
  return lower;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, lowerAscii, lowerAscii);
}

Cut cut(std::string_view text, char separator) {
  const std::size_t at = text.find(separator);
  if (at == std::string_view::npos)
    return {text, std::nullopt};
  return {text.substr(0, at), text.substr(at + 1)};
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  // The whole text starts as the remainder, and the loop ends once a cut finds no separator.
  // "a,,b" gives "a", "" and "b"; an empty text gives one empty piece.
  for (Cut rest{{}, text}; rest.after;) {
    rest = cut(*rest.after, separator);
    pieces.push_back(rest.before);
  }
  return pieces;
}

std::vector<std::string_view> fields(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = text.find_first_not_of(separators); start != std::string_view::npos;) {
    // For the last piece this is npos; substr clips the length and the next search gives npos too,
    // which ends the loop.
    const std::size_t end = text.find_first_of(separators, start);
    pieces.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(separators, end);
  }
  return pieces;
}

// Skips, sixteen places at a time, those where the first or the last character does not fit.
std::size_t findText(std::string_view text, std::string_view wanted) {
  using Block [[gnu::vector_size(16)]] = char;
  const auto blockAt = [&](std::size_t at) {
    Block block;
    std::memcpy(&block, text.data() + at, sizeof block);
    return block;
  };
  // The bytes needed to test sixteen starting places: for a wanted text of 3 characters, 18. The
  // second load ends exactly there, so the loop condition keeps both loads inside the text.
  const std::size_t span = sizeof(Block) + wanted.size() - 1;
  std::size_t at = 0;
  for (; !wanted.empty() && at + span <= text.size(); at += sizeof(Block)) {
    // Each comparison sets all bits of a fitting place, so the result marks the places where both
    // ends fit, and two integers show quickly whether there are any.
    const auto fits = std::bit_cast<std::array<std::uint64_t, 2>>(
        (blockAt(at) == wanted.front()) & (blockAt(at + wanted.size() - 1) == wanted.back()));
    if ((fits[0] | fits[1]) != 0 && text.substr(at, span).contains(wanted))
      break;
  }
  // Earlier places are ruled out, so this still finds the leftmost match. It also searches a tail
  // too short for a block, and gives 0 for an empty `wanted`.
  return text.find(wanted, at);
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string replaced;
  // What was inserted is not searched again. An empty `from` must be excluded, since it would be
  // found at 0 forever without using up any text.
  for (std::size_t at = 0;
       !from.empty() && (at = findText(text, from)) != std::string_view::npos;) {
    replaced.append(text, 0, at).append(to);
    text.remove_prefix(at + from.size());
  }
  return replaced.append(text);
}

std::string quote(std::string_view text) {
  std::string quoted = "\"";
  while (!text.empty()) {
    const Rune rune = firstRune(text);
    quoted += escapeRune(rune, text.substr(0, rune.size));
    text.remove_prefix(rune.size);
  }
  return quoted + '"';
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
  // from_chars takes a minus but no plus. "+-5" keeps its plus and so fails, instead of being read
  // as -5.
  if (text.starts_with('+') && !text.starts_with("+-"))
    text.remove_prefix(1);
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
  if (error != std::errc() || end != text.end())
    return std::nullopt;
  return number;
}

std::string plainDecimal(double number) {
  // The fixed format would spell out a large number exactly (1e23 as 99999999999999991611392), so
  // the digits come from the scientific one.
  std::array<char, 32> buffer{};
  const char* end =
      std::to_chars(buffer.begin(), buffer.end(), std::abs(number), std::chars_format::scientific)
          .ptr;
  const Cut parts = cut({buffer.data(), end}, 'e');
  std::string digits = replaceAll(parts.before, ".", "");
  // The number of digits before the decimal point: 1234.5 arrives as 1.2345e+03, giving the digits
  // 12345 and point 4. For 0.00123 it is -2, so two zeros go between "0." and 123.
  const std::int64_t point = parseInteger(parts.after.value_or("")).value_or(0) + 1;
  if (point <= 0)
    digits = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  else if (point >= std::ssize(digits))
    digits.resize(static_cast<std::size_t>(point), '0');
  else
    digits.insert(static_cast<std::size_t>(point), 1, '.');
  return std::signbit(number) ? '-' + digits : digits;
}

} // namespace quorvex
