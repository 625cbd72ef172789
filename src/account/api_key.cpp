/*
 * Tells the mode of an API key from its text, and finds which environment variable holds a key.
 */
#include "account/api_key.h"

#include "base/pattern.h"

namespace quorvex {
namespace {

// Anchored at both ends, so a key inside longer text does not match. The first group is the mode.
const Pattern keyPattern{"^key_(test|live)_([a-z]{2})([0-9A-Za-z]{32})$"};

} // namespace

std::string modeName(Mode mode) {
  switch (mode) {
  case Mode::test: return "test";
  case Mode::live: return "live";
  default: return "";
  }
}

Mode parseMode(std::string_view name) {
  for (const Mode mode : {Mode::test, Mode::live})
    if (name == modeName(mode))
      return mode;
  return Mode::none;
}

Mode keyMode(std::string_view text) {
  const auto groups = keyPattern.find(text);
  return groups ? parseMode((*groups)[1]) : Mode::none;
}

std::optional<std::string> findKeyVariable(const Getenv& getenv) {
  // In order of preference; a variable set to the empty text counts as unset.
  for (const std::string_view name : {keyVariable, std::string_view("TESSALINE_KEY")})
    if (!getenv(name).empty())
      return std::string(name);
  return std::nullopt;
}

} // namespace quorvex
