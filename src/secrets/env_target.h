// The project's env file: the user's text, of which only the lines of our variables are touched.
#pragma once

#include "cli/result.h"
#include "platform/files.h"

namespace quorvex {

struct EnvSlot {
  std::string variable;
  std::string current;             // empty when it has no value
  std::optional<std::size_t> line; // the index of its assignment
};

// An env file as it was when the command looked at it.
struct EnvTarget {
  std::string rel; // for messages and Git
  std::string abs;
  std::vector<EnvSlot> slots;      // the command's main variable first
  std::optional<std::string> orig; // absent when the file did not exist
  Permissions perm = 0600;

  const std::string& variable() const { return slots.front().variable; }
  const std::string& current() const { return slots.front().current; }

  // Finds the slots' assignments in `orig`, and refuses those that cannot be edited safely.
  Step<> parse();

  // Gives each slot its value, by replacing the file in one step under its lock. The error is a
  // result code: "env-locked", "env-changed" or "env-target-invalid".
  std::expected<void, std::string> write(const Strings& values) const;
};

// A failure whose message goes on to say that the env file was not changed.
Result envFailure(std::string code, std::string_view message, Strings nextActions = {});

bool isEnvName(std::string_view name);

} // namespace quorvex
