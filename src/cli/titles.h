// The titles that result codes have in text mode. A code without one is made readable.
#pragma once

#include <string>
#include <string_view>

namespace quorvex {

std::string failureTitle(std::string_view code);
// Also of the partial results.
std::string successTitle(std::string_view code);

} // namespace quorvex
