// The JSON grammar: finds where a value ends, without building anything.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvex::json {

// A cursor over JSON text. Any number and any bytes inside a string are accepted, so that text
// which is only passed on keeps its spelling.
class Scanner {
public:
  static constexpr std::size_t maxDepth = 10000;

  explicit Scanner(std::string_view text) : rest_(text) {}

  // The next character that is not white space, without taking it; absent at the end.
  std::optional<char> peek();
  // Takes that character when it is `expected`.
  bool take(char expected);
  // Takes one whole value and gives its text; absent when it is not valid or nested too deeply.
  std::optional<std::string_view> value();
  // Takes a member's name and its colon, and gives the name as written, quotes included.
  std::optional<std::string_view> name();

private:
  bool string();
  bool escape();
  bool number();
  bool scalar();
  bool digits();
  bool oneOf(std::string_view characters);
  bool word(std::string_view expected);

  std::string_view rest_;
};

// The text that a valid string literal stands for. What is not valid Unicode becomes U+FFFD.
std::string unquote(std::string_view literal);

} // namespace quorvex::json
