/*
 * Converts text between UTF-8 and UTF-16 in one call each, with a buffer sized for the worst case
 * and then cut.
 */
#include "platform/windows/wide.h"

namespace quorvex {
namespace {

int sizeOf(const auto& text) {
  return static_cast<int>(text.size());
}

} // namespace

std::wstring toWide(std::string_view text) {
  // No UTF-8 byte yields more than one unit: the 3 bytes of "€" become 1.
  std::wstring wide(text.size(), L'\0');
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), sizeOf(text), wide.data(), sizeOf(wide));
  wide.resize(static_cast<std::size_t>(size));
  return wide;
}

std::string toUtf8(std::wstring_view text) {
  // A surrogate pair needs 4 bytes, less than the 6 its two units reserve.
  constexpr std::size_t mostBytesPerUnit = 3;
  std::string bytes(text.size() * mostBytesPerUnit, '\0');
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), sizeOf(text), bytes.data(),
                                       sizeOf(bytes), nullptr, nullptr);
  bytes.resize(static_cast<std::size_t>(size));
  return bytes;
}

int compareNames(std::wstring_view a, std::wstring_view b) {
  // The function gives 1, 2 or 3, so this gives -1, 0 or 1.
  return CompareStringOrdinal(a.data(), sizeOf(a), b.data(), sizeOf(b), TRUE) - CSTR_EQUAL;
}

} // namespace quorvex
