// A secret goes to exactly one destination: the env file, the terminal, or a piped command.
#pragma once

#include "cli/exec.h"
#include "secrets/env_target.h"

namespace quorvex {

// Refuses options that name two destinations. `what` is the secret's name in messages.
Step<> checkDestination(const Exec& x, std::string_view what);

// Whether the options leave the secret to the env file.
bool goesToEnvFile(const Exec& x);

// The result, made to carry the secret to standard output.
Result showSecret(Result result, std::string secret);

// The result, naming the target as its destination.
Result inEnvFile(Result result, const EnvTarget& target);

// For a secret that can be fetched again: writes it unless it is there already. `printCommand` is
// suggested when the write fails.
Step<> saveSecret(const Exec& x, const EnvTarget& target, const std::string& secret,
                  std::string_view what, std::string_view printCommand);

// Runs the command after "--" with the secret as its input. Its output is discarded, and its
// standard error shown with the secret masked. When it fails, so does the result, and the caller
// explains what that leaves behind.
Result pipeSecret(const Context& ctx, const Exec& x, Result result, const std::string& secret);

// "command after --pipe (name) failed", for those explanations.
std::string pipeFailed(const Exec& x);

} // namespace quorvex
