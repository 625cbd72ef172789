// A tool: what the agent is told about it, and how its outcome reaches the agent.
#pragma once

#include "mcp/call.h"

namespace quorvex::mcp {

struct Annotations {
  bool readOnly = false;
  bool destructive = false;
  bool idempotent = false;
  bool openWorld = false;
};

inline constexpr Annotations onlyReads{.readOnly = true, .idempotent = true};

struct Tool {
  std::string_view name;
  std::string_view title;
  std::string_view description;
  // These two make the input schema. It is published but not enforced: `run` checks the arguments
  // that it reads, and the service judges the rest.
  json::Object properties;
  Strings required;
  Annotations annotations;
  std::function<Outcome<>(const Call&)> run;
};

using Tools = std::vector<Tool>;

// The tool's entry in the answer to tools/list.
json::Value listing(const Tool& tool);

// The result of tools/call. A failure is a result too, flagged as an error.
json::Value runTool(const Context& ctx, Session& session, const Tool& tool, json::Raw arguments);

} // namespace quorvex::mcp
