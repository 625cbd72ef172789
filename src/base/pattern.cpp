/*
 * Holds a regular expression that is compiled only when the first match asks for it. Both public
 * calls reach it through compiled(), whose once-flag lets several threads share one constant.
 */
#include "base/pattern.h"

#include <re2/re2.h>

namespace quorvex {

Pattern::Pattern(const char* expression) noexcept : expression_(expression) {}

Pattern::~Pattern() = default;

const re2::RE2& Pattern::compiled() const {
  std::call_once(once_, [this] { compiled_ = std::make_unique<re2::RE2>(expression_); });
  return *compiled_;
}

bool Pattern::matches(std::string_view text) const {
  return re2::RE2::PartialMatch({text.data(), text.size()}, compiled());
}

std::optional<std::vector<std::string_view>> Pattern::find(std::string_view text) const {
  // Group 0 is the whole match, hence the extra one: an expression with three groups gives four
  // pieces.
  const int count = compiled().NumberOfCapturingGroups() + 1;
  std::vector<re2::StringPiece> pieces(static_cast<std::size_t>(count));
  if (!compiled().Match({text.data(), text.size()}, 0, text.size(), re2::RE2::UNANCHORED,
                        pieces.data(), count))
    return std::nullopt;
  std::vector<std::string_view> groups;
  groups.reserve(pieces.size());
  for (const re2::StringPiece& piece : pieces)
    groups.emplace_back(piece.data(), piece.size());
  return groups;
}

} // namespace quorvex
