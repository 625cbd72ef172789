// The option grammar: --name, --name value, --name=value, and "--".
#pragma once

#include "base/error.h"
#include "base/text.h"

#include <map>

namespace quorvex {

struct OptSpec {
  std::string_view name;  // without the "--"
  std::string_view value; // a placeholder such as "<path>"; empty for a switch
  std::string_view help;
  bool repeat = false;
};

using OptSpecs = std::vector<OptSpec>;

struct Parsed {
  std::map<std::string, Strings, std::less<>> options;
  Strings args;
  Strings rest;

  bool has(std::string_view name) const { return options.contains(name); }
  // The last value; absent when the option was not given.
  std::optional<std::string> find(std::string_view name) const;
  std::string get(std::string_view name) const { return find(name).value_or(""); }
  Strings all(std::string_view name) const;
  // The first of the names that was given.
  std::optional<std::string_view> firstOf(std::initializer_list<std::string_view> names) const;
};

// The words after "--" become `rest` when the command takes them, and arguments otherwise.
Expected<Parsed> parseArgs(const Strings& words, const OptSpecs& specs, bool takesRest);

// Whether --json stands among the words, even when they do not parse.
bool wantsJson(const Strings& words, const OptSpecs& specs);

} // namespace quorvex
