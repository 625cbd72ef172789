// Everyday operations on text, and the project's one door to {fmt}.
#pragma once

#include <fmt/core.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvex {

// An object, because a call of a function would also find std::format through its arguments.
inline constexpr auto format = []<class... Args>(fmt::format_string<Args...> text, Args&&... args) {
  return fmt::format(text, std::forward<Args>(args)...);
};

using Strings = std::vector<std::string>;

constexpr bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

constexpr bool isAsciiAlnum(char c) {
  return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Removes Unicode white space from both ends.
std::string_view trimSpace(std::string_view text);
std::string_view trim(std::string_view text, std::string_view characters);
std::string_view trimRight(std::string_view text, std::string_view characters);

std::string toLowerAscii(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b); // ASCII only

struct Cut {
  std::string_view before;
  std::optional<std::string_view> after; // absent when the separator is
};
Cut cut(std::string_view text, char separator);

// The pieces between the separators, empty ones included.
std::vector<std::string_view> split(std::string_view text, char separator);
// The pieces between runs of any of the separators; none is empty.
std::vector<std::string_view> fields(std::string_view text, std::string_view separators);

template <class Range>
std::string join(const Range& pieces, std::string_view separator) {
  std::string joined;
  std::string_view between;
  for (const auto& piece : pieces) {
    joined += between;
    joined += piece;
    between = separator;
  }
  return joined;
}

// Like string_view::find, but quick also where the first character of `wanted` is frequent.
std::size_t findText(std::string_view text, std::string_view wanted);

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// The ending for lines that are added to a file with this text.
inline std::string_view lineEndingOf(std::string_view text) {
  return text.contains("\r\n") ? "\r\n" : "\n";
}

// The text in double quotes, with the escapes of a string literal for all that is not printable.
std::string quote(std::string_view text);

// A whole decimal number with an optional sign.
std::optional<std::int64_t> parseInteger(std::string_view text);

// The fewest digits that read back as the same finite number, without an exponent.
std::string plainDecimal(double number);

} // namespace quorvex
