// Expected failures as values, and the early return that passes them on.
#pragma once

#include <expected>
#include <string>
#include <utility>

namespace quorvex {

struct Error {
  // The causes that callers tell apart.
  enum class Kind { other, cancelled, timeout, notFound, exists };

  std::string text;
  Kind kind = Kind::other;

  bool is(Kind other) const { return kind == other; }
};

template <class T = void>
using Expected = std::expected<T, Error>;

// A failure on its way out of a function that returns `std::expected<T, E>`, or `E` itself.
template <class E>
struct [[nodiscard]] Failure {
  E error;

  operator E() && { return std::move(error); }

  template <class T>
  operator std::expected<T, E>() && {
    return std::unexpected(std::move(error));
  }
};

template <class E>
Failure<E> fail(E error) {
  return {std::move(error)};
}

} // namespace quorvex

// Gives the value of a `std::expected`, or returns its error from the enclosing function.
// Use it as a statement, an initialiser or the right side of an assignment: GCC does not reliably
// destroy the other temporaries of a larger expression that is left half-way.
#define TRY(...)                                                                                   \
  __extension__({                                                                                  \
    auto tried = (__VA_ARGS__);                                                                    \
    if (!tried)                                                                                    \
      return ::quorvex::fail(std::move(tried).error());                                            \
    *std::move(tried);                                                                             \
  })
