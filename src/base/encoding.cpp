/*
 * Writes bytes as hexadecimal or Base64 and reads Base64 back. Both Base64 directions push input
 * into the low end of an integer and take finished groups from the top of its unwritten bits. Bits
 * above those have been used already, and the mask or the cast drops them.
 */
#include "base/encoding.h"

#include "base/text.h"

#include <array>

namespace quorvex {
namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Built from the alphabet at compile time, so the two cannot disagree; -1 marks a byte that is no
// digit.
constexpr auto digitValues = [] {
  std::array<int, 256> values{};
  values.fill(-1);
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    values[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
  return values;
}();

} // namespace

std::string toHex(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes)
    text += format("{:02x}", static_cast<unsigned char>(byte));
  return text;
}

std::string toBase64(std::string_view bytes) {
  std::string text;
  unsigned bits = 0;
  int count = 0; // of the bits not yet written
  for (const char byte : bytes) {
    bits = bits << 8 | static_cast<unsigned char>(byte);
    for (count += 8; count >= 6; count -= 6)
      text += alphabet[bits >> (count - 6) & 63];
  }
  // Zero bits fill up the last digit. The single byte 0x4D gives 19 (T) with 2 bits left, then 16
  // (Q), and the padding makes it TQ==.
  if (count > 0)
    text += alphabet[bits << (6 - count) & 63];
  return text.append((4 - text.size() % 4) % 4, '=');
}

std::optional<std::string> fromBase64(std::string_view text) {
  std::string padded(text);
  std::erase_if(padded, [](char c) { return c == '\r' || c == '\n'; });
  const std::string_view digits = trimRight(padded, "=");
  // A last group with one digit would need three '=' and fails here, as 6 bits make no byte.
  if (padded.size() % 4 != 0 || padded.size() - digits.size() > 2)
    return std::nullopt;
  std::string bytes;
  bytes.reserve(padded.size() / 4 * 3);
  unsigned bits = 0;
  int count = 0; // of the bits not yet written
  for (const char digit : digits) {
    const int value = digitValues[static_cast<unsigned char>(digit)];
    if (value < 0)
      return std::nullopt;
    bits = bits << 6 | static_cast<unsigned>(value);
    for (count += 6; count >= 8; count -= 8)
      bytes += static_cast<char>(bits >> (count - 8));
  }
  // Bits still left over, 4 of them after TQ==, are dropped whatever their value.
  return bytes;
}

} // namespace quorvex
