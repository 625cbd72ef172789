/*
 * Finds out what each agent has on this machine and whether it still needs setup. agentStatus
 * looks into both scopes and gathers the result in a StatusEntry, from which the JSON, the text
 * line and the verdict of needsSetup are derived. setupCommands turns a list of agents into
 * commands to run. Nothing is written to the disk.
 */
#include "agents/status.h"

#include "agents/skill.h"

#include <array>

namespace quorvex {
namespace {

struct State {
  std::string_view name;
  std::string_view mark;
};

State stateOf(const StatusEntry& entry) {
  // Comes first because needsSetup is also false for an agent that was not detected, which would
  // then be shown as set up.
  if (!entry.detected)
    return {"not_detected", "–"};
  return entry.needsSetup() ? State{"needs_setup", "•"} : State{"set_up", "✔"};
}

const char* skillsState(const StatusEntry::InScope& scope) {
  return scope.skills ? "installed" : "missing";
}

const char* mcpState(const StatusEntry::InScope& scope) {
  // In the order of McpState, whose value is the index.
  constexpr std::array names{"missing", "unreadable", "configured", "conflict"};
  return scope.mcp ? names.at(static_cast<std::size_t>(*scope.mcp)) : "unsupported";
}

StatusEntry::InScope lookInto(const AgentEnv& env, const AgentDef& agent, Scope scope) {
  StatusEntry::InScope found{.skills = skillInstalled(env.abs(agent.skills.in(scope)))};
  // The format is used unchecked, so a table row that names a file must have one.
  if (const auto& file = agent.mcp.in(scope))
    found.mcp = agent.format->state(env.abs(*file), env.url);
  return found;
}

} // namespace

// The two components may lie in different scopes: skills in the project and a configured server
// for the user are enough. A conflicting or unreadable file does not count. Without a format only
// the skills matter, as the server cannot be registered from here.
bool StatusEntry::needsSetup() const {
  const auto& [project, user] = scopes;
  const bool hasMcp =
      !agent->format || project.mcp == McpState::configured || user.mcp == McpState::configured;
  return detected && !((project.skills || user.skills) && hasMcp);
}

json::Value StatusEntry::toJson() const {
  json::Fields fields;
  fields.add("agent", agent->id)
      .add("name", agent->name)
      .add("detected", detected)
      .add("state", stateOf(*this).name);
  for (const Scope scope : {Scope::project, Scope::user})
    fields.add(scopeName(scope), json::Fields()
                                     .add("mcp", mcpState(scopes.in(scope)))
                                     .add("skills", skillsState(scopes.in(scope))));
  return fields;
}

std::string StatusEntry::line() const {
  return format("{} {:<18} project: skills {}, MCP {} · user: skills {}, MCP {}",
                stateOf(*this).mark, agent->name, skillsState(scopes.project),
                mcpState(scopes.project), skillsState(scopes.user), mcpState(scopes.user));
}

StatusEntry agentStatus(const AgentEnv& env, const AgentDef& agent) {
  return {.agent = &agent,
          .detected = env.detected(agent),
          .scopes = {lookInto(env, agent, Scope::project), lookInto(env, agent, Scope::user)}};
}

Agents needsSetup(const AgentEnv& env) {
  Agents agents;
  for (const AgentDef& agent : agentTable())
    if (agentStatus(env, agent).needsSetup())
      agents.push_back(&agent);
  return agents;
}

// Goes over the agents once per scope, because --global applies to a whole command. For cursor and
// windsurf the first command ends in "--agent cursor --yes" and the second in "--agent windsurf
// --global --yes". A scope without agents gives no command.
Strings setupCommands(const Agents& agents) {
  Strings commands;
  for (const bool forUser : {false, true}) {
    std::string named;
    for (const AgentDef* agent : agents)
      if (agent->userMcp == forUser)
        named += format(" --agent {}", agent->id);
    if (!named.empty())
      commands.push_back(format("quorvex agent setup --skills --mcp{}{} --yes", named,
                                forUser ? " --global" : ""));
  }
  return commands;
}

} // namespace quorvex
