// The three ways in which a key's value leaves the service (creation, roll, and the reveal of the
// test key), and the delivery of a new value to its one destination.
#pragma once

#include "cli/exec.h"
#include "commands/shared/key_record.h"
#include "secrets/env_target.h"

namespace quorvex {

inline constexpr OptSpec descriptionOption{
    "description", "<text>",
    "Label for the new key, shown in the Dashboard and in api-keys list (up to 64 characters)"};

struct KeyState {
  EnvTarget env; // when the value goes there
  std::chrono::seconds overlap{0};
};

Step<> checkDescription(const Exec& x);

// Prepares the env file for a key of the command's mode, unless the options send it elsewhere.
// A different key in the variable is refused now, or only once the value is known.
Step<> readyForNewKey(const Context& ctx, Exec& x);
Step<> readyForKnownKey(const Context& ctx, Exec& x);

// Each acts in the command's mode and delivers the new value. A key is named by --description,
// else by `defaultName`.
Result createKey(const Context& ctx, Exec& x,
                 std::string_view defaultName = "Created with the CLI");
Result rollKey(const Context& ctx, Exec& x);

// The account's first test key, with its value.
Step<ApiKey> testKeyValue(const Context& ctx, const Exec& x);

// The words of the command that shows the keys of the command's mode.
Strings listKeysWords(const Exec& x);
std::string showTestKeyCmdline(const Exec& x);

} // namespace quorvex
