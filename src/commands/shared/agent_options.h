// What `agent setup` and `init` share: the options that choose agents and components.
#pragma once

#include "agents/agent_env.h"
#include "cli/exec.h"

namespace quorvex {

inline constexpr OptSpec skillsOption{"skills", "", "Install the Quorvex agent skills"};
inline constexpr OptSpec mcpOption{"mcp", "", "Register the Quorvex MCP server"};
inline constexpr OptSpec globalOption{"global", "",
                                      "Install for your user instead of this project"};
OptSpec agentOption();

// The agents that --agent names, each once.
Expected<Agents> namedAgents(const Exec& x);

Expected<AgentEnv> agentEnv(const Env& env);

} // namespace quorvex
