// What each agent has already, as found on the disk.
#pragma once

#include "agents/agent_env.h"

namespace quorvex {

struct StatusEntry {
  struct InScope {
    bool skills;
    std::optional<McpState> mcp; // absent where we cannot register the server
  };

  const AgentDef* agent;
  bool detected;
  ByScope<InScope> scopes;

  // It is on this machine, and lacks a component in both scopes.
  bool needsSetup() const;
  json::Value toJson() const;
  std::string line() const;
};

StatusEntry agentStatus(const AgentEnv& env, const AgentDef& agent);

// In table order.
Agents needsSetup(const AgentEnv& env);

// The command lines that set these agents up: one for the project, one for the user.
Strings setupCommands(const Agents& agents);

} // namespace quorvex
