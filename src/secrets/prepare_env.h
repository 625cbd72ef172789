// Settles all about an env file that can be settled before the value is known.
#pragma once

#include "cli/exec.h"
#include "secrets/env_target.h"

namespace quorvex {

inline constexpr OptSpec envPathOption{
    "env-path", "<path>",
    "Env file to write to, inside the current directory; created when missing (default .env, or "
    ".env.local in Next.js projects)"};
inline constexpr OptSpec varOption{"var", "<name>",
                                   "Env variable that holds the API key (default QUORVEX_KEY)"};
inline constexpr OptSpec replaceOption{
    "replace", "", "Overwrite the variable when it already holds a different value"};

struct EnvRequest {
  std::string variable; // unless --var names another
  Strings extraVariables;
  Mode keyMode = Mode::none; // when set, a key of the other mode in the variable is refused
  bool allowExisting = true; // else a value in the variable needs --replace
  bool checkGit = true;
};

// Reads --env-path, --var and --replace. May add the file to .gitignore.
Step<EnvTarget> prepareEnv(const Context& ctx, const Exec& x, const EnvRequest& request);

// Ends the command when the variable holds a value other than `value` and --replace is absent.
// Without `value`, any value is another.
Step<> checkConflict(const Exec& x, const EnvTarget& target, std::string_view value = {});

Step<std::string> projectDirectory(const Exec& x);

} // namespace quorvex
