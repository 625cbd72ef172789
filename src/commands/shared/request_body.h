// The JSON document that --body names.
#pragma once

#include "cli/exec.h"

namespace quorvex {

inline constexpr OptSpec bodyOption{
    "body", "<path>", "JSON file with the request body, or - to read it from stdin (required)"};

// The state of a command with --body, once `readyBody` has passed.
struct RequestBody {
  std::string text;
};

Step<> prepareBody(Exec& x);
Step<> readyBody(const Context& ctx, Exec& x);

} // namespace quorvex
