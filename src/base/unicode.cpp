/*
 * Decodes and encodes UTF-8 and sorts characters into classes, with utf8proc behind both. The
 * loops over a text all advance by the size that firstRune gives, which is at least 1, so invalid
 * input cannot stall them.
 */
#include "base/unicode.h"

#include <utf8proc.h>

#include <array>

namespace quorvex {
namespace {

// Works because utf8proc numbers related categories in sequence; the bounds are inclusive.
bool categoryWithin(char32_t rune, utf8proc_category_t first, utf8proc_category_t last) {
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(rune));
  return category >= first && category <= last;
}

} // namespace

Rune firstRune(std::string_view text) {
  // front() needs a text that is not empty, so the loops test for that first.
  if (const auto byte = static_cast<unsigned char>(text.front()); byte < 0x80)
    return {byte, 1};
  utf8proc_int32_t value = 0;
  const auto size = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                     std::ssize(text), &value);
  // The size of 1 marks the error: a real U+FFFD takes three bytes, and valid() tells the two
  // apart by that.
  if (size <= 0)
    return {replacementCharacter, 1};
  return {static_cast<char32_t>(value), static_cast<std::size_t>(size)};
}

void appendRune(std::string& text, char32_t rune) {
  std::array<utf8proc_uint8_t, 4> bytes{};
  // Gives 0 for a value above U+10FFFF, so nothing is appended then.
  const auto size = utf8proc_encode_char(static_cast<utf8proc_int32_t>(rune), bytes.data());
  text.append(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(size));
}

std::u32string runes(std::string_view text) {
  std::u32string all;
  while (!text.empty()) {
    const Rune rune = firstRune(text);
    all += rune.value;
    text.remove_prefix(rune.size);
  }
  return all;
}

bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const Rune rune = firstRune(text);
    if (!rune.valid())
      return false;
    text.remove_prefix(rune.size);
  }
  return true;
}

std::string_view withoutByteOrderMark(std::string_view text) {
  constexpr std::string_view mark = "\uFEFF";
  return text.starts_with(mark) ? text.substr(mark.size()) : text;
}

bool isSpace(char32_t rune) {
  if (rune < 0x80)
    return rune == ' ' || (rune >= '\t' && rune <= '\r');
  // U+0085 is a control character by category and has to be named. The range adds blanks such as
  // U+00A0 and the line and paragraph separators.
  return rune == 0x85 || categoryWithin(rune, UTF8PROC_CATEGORY_ZS, UTF8PROC_CATEGORY_ZP);
}

bool isControl(char32_t rune) {
  return rune < 0x20 || (rune >= 0x7F && rune <= 0x9F);
}

// The ordinary blank is the one separator that counts; U+00A0 does not.
bool isPrintable(char32_t rune) {
  // Letters, marks, numbers, punctuation and symbols.
  return rune == ' ' || categoryWithin(rune, UTF8PROC_CATEGORY_LU, UTF8PROC_CATEGORY_SO);
}

// Includes title case, modifier and caseless letters, so a letter may be neither upper nor lower.
bool isLetter(char32_t rune) {
  return categoryWithin(rune, UTF8PROC_CATEGORY_LU, UTF8PROC_CATEGORY_LO);
}

bool isUpper(char32_t rune) {
  return categoryWithin(rune, UTF8PROC_CATEGORY_LU, UTF8PROC_CATEGORY_LU);
}

bool isLower(char32_t rune) {
  return categoryWithin(rune, UTF8PROC_CATEGORY_LL, UTF8PROC_CATEGORY_LL);
}

bool isDigit(char32_t rune) {
  // Decimal digits of all scripts, so a true result does not mean '0' to '9'.
  return categoryWithin(rune, UTF8PROC_CATEGORY_ND, UTF8PROC_CATEGORY_ND);
}

char32_t toLower(char32_t rune) {
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(rune)));
}

} // namespace quorvex
