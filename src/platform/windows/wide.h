// UTF-16, the text of Windows' own functions. What is not valid becomes U+FFFD in both directions.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace quorvex {

std::wstring toWide(std::string_view text);
std::string toUtf8(std::wstring_view text);

// Orders names as Windows does those of files and variables: without regard to case.
int compareNames(std::wstring_view a, std::wstring_view b);

// The text of a function that fills a buffer, or gives the size it needs when that is too small.
// Empty when the function fails.
template <class Fill>
std::wstring filledBy(Fill fill) {
  for (std::wstring text(MAX_PATH, L'\0');;) {
    const DWORD size = fill(text.data(), static_cast<DWORD>(text.size()));
    const bool fits = size < text.size();
    text.resize(size);
    if (fits)
      return text;
  }
}

} // namespace quorvex
