// A command's entry in the table: all that the core knows about it.
#pragma once

#include "base/context.h"
#include "cli/options.h"
#include "cli/result.h"

namespace quorvex {

struct Exec;

struct Confirmation {
  enum class When { never, live, always };

  When when = When::never;
  std::function<std::string(Exec&)> question;
};

// "{id}" in the question stands for the command's argument.
Confirmation alwaysAsk(std::string_view question);
Confirmation askInLiveMode(std::string_view question);

inline constexpr OptSpec yesOption{
    "yes", "", "Confirm without the prompt (required in non-interactive shells)"};

struct Command {
  enum class Kind {
    api,     // calls the public API with an API key, or else with the sign-in
    session, // calls the internal API, always with the sign-in
    signIn,  // acts on the stored sign-in itself
    local,   // talks to no service
  };

  std::string_view group;
  std::string_view name; // empty when the group is the command
  Strings args;          // a placeholder for each argument
  std::string summary;
  OptSpecs opts;
  Strings examples;

  Kind kind = Kind::api;
  bool noMode = false;      // acts in no mode
  bool ownMode = false;     // settles its mode itself, by a --mode of its own or without one
  bool signInFirst = false; // a sign-in that has ended is replaced rather than reported
  bool restArgs = false;    // takes the words after "--"
  Confirmation confirmation;

  // The hooks, in their order. Nothing is sent, and no sign-in starts, before `ready` has passed.
  Step<> (*prepare)(Exec&) = nullptr;               // checks the options
  Step<> (*ready)(const Context&, Exec&) = nullptr; // prepares local files, once confirmed
  Result (*run)(const Context&, Exec&) = nullptr;

  std::string path() const;
  OptSpecs globalOptions() const;
  // Its own options, then the global ones.
  OptSpecs specs() const;
};

using Commands = std::vector<Command>;

// The distinct groups, sorted.
Strings groups(const Commands& table);
// In table order.
std::vector<const Command*> commandsOf(const Commands& table, std::string_view group);

} // namespace quorvex
