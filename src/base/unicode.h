// UTF-8 and the Unicode character classes. A byte that is not valid UTF-8 counts as one U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace quorvex {

inline constexpr char32_t replacementCharacter = 0xFFFD;

struct Rune {
  char32_t value;
  std::size_t size; // in bytes

  bool valid() const { return value != replacementCharacter || size != 1; }
};

// The first character of a text that is not empty.
Rune firstRune(std::string_view text);
void appendRune(std::string& text, char32_t rune);
std::u32string runes(std::string_view text);

bool isValidUtf8(std::string_view text);
// Of a file's text, which some editors begin with one.
std::string_view withoutByteOrderMark(std::string_view text);

bool isSpace(char32_t rune);
bool isControl(char32_t rune);
bool isPrintable(char32_t rune);
bool isLetter(char32_t rune);
bool isUpper(char32_t rune);
bool isLower(char32_t rune);
bool isDigit(char32_t rune);
char32_t toLower(char32_t rune);

} // namespace quorvex
