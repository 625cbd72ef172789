// Reading one resource, and changing one.
#pragma once

#include "cli/exec.h"

namespace quorvex {

// Refuses an identifier that would address another resource. `name` is its placeholder or option.
Step<> checkPathId(std::string_view name, std::string_view id);
// The prepare hook of a command whose argument goes into a path.
Step<> prepareId(Exec& x);

// Shows the resource that the command's argument names.
Result getResource(const Context& ctx, const Exec& x, std::string path, std::string code,
                   std::string_view title);

struct ChangeSpec {
  ApiRequest request;
  std::string code;
  std::string_view title; // empty to leave the title to the code
  std::string resourceId;
  bool takeId = false; // the answer's id becomes the resource id
  bool noData = false; // the answer is not read
  bool (*verify)(json::Raw answer) = nullptr;
  std::string unconfirmedCode;
  Strings check; // the words of a command that shows whether the change happened
};

// Sends the change once. It ends as done, refused, not sent, or sent with an unknown outcome.
Result change(const Context& ctx, const Exec& x, const ChangeSpec& spec);

} // namespace quorvex
