// Installs the skill and registers the MCP server for a list of agents, and reports on each.
#pragma once

#include "agents/agent_env.h"

namespace quorvex {

struct Setup {
  bool skills = false;
  bool mcp = false;
  Agents agents;
  bool global = false;
  // An agent that reads MCP servers from the user's settings is set up there even without `global`.
  bool automaticScope = false;
};

struct ComponentReport {
  enum class Status { installed, unchanged, failed, unsupported };

  Status status;
  std::string path;
  std::string message;
};

struct AgentReport {
  const AgentDef* agent;
  Scope scope;
  std::optional<ComponentReport> skills; // each when it was asked for
  std::optional<ComponentReport> mcp;
};

enum class SetupStatus { success, partial, failed };

struct SetupReport {
  SetupStatus status = SetupStatus::success;
  std::string code;
  std::string message;
  std::string_view scope;
  std::string mcpUrl;
  Strings skills;
  std::vector<AgentReport> agents;
  Strings nextActions;

  json::Value toJson() const;
  Strings lines() const;
};

// A component that fails stops no other, and nothing that was written is undone.
SetupReport applySetup(const AgentEnv& env, const Setup& setup);

} // namespace quorvex
