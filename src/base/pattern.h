// Regular expressions in the RE2 syntax, matched in linear time.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

namespace quorvex {

// Meant for constants: the expression is compiled when it is first used.
class Pattern {
public:
  explicit Pattern(const char* expression) noexcept;
  ~Pattern();

  bool matches(std::string_view text) const;

  // The leftmost match followed by its groups, as views into `text`.
  std::optional<std::vector<std::string_view>> find(std::string_view text) const;

private:
  const re2::RE2& compiled() const;

  const char* expression_;
  mutable std::once_flag once_;
  mutable std::unique_ptr<re2::RE2> compiled_;
};

} // namespace quorvex
