/*
 * Carries out a setup request agent by agent and turns the outcome into a report. For each agent,
 * applySetup picks one scope, installs the skills and registers the MCP server there as asked, and
 * records a status for each component. Once all agents are done, conclude derives the overall
 * status, code and next actions from those records. The report can then be rendered as JSON or as
 * lines of text.
 */
#include "agents/setup.h"

#include "agents/skill.h"

#include <array>
#include <set>

namespace quorvex {
namespace {

using enum ComponentReport::Status;

// The names must stay in the order of the enumerators, since the value is the index. The array is
// a temporary, but the pointer returned is to a literal and stays valid.
const char* nameOf(ComponentReport::Status status) {
  return std::array{"installed", "unchanged", "failed", "unsupported"}.at(
      static_cast<std::size_t>(status));
}

const char* nameOf(SetupStatus status) {
  return std::array{"success", "partial", "failed"}.at(static_cast<std::size_t>(status));
}

// The report carries the path as env.show gives it, while the disk is accessed through env.abs.
ComponentReport installSkills(const AgentEnv& env, const Location& directory) {
  const std::string path = env.show(directory);
  const auto changed = installSkill(env.abs(directory));
  if (!changed)
    return {failed, path, "The skills could not be written: " + changed.error().text};
  return {*changed ? installed : unchanged, path};
}

// The format is checked before the file. An agent without a format has no file either, and would
// otherwise be told to try --global, which could not help it.
ComponentReport registerMcp(const AgentEnv& env, const AgentDef& agent, Scope scope) {
  if (!agent.format)
    return {unsupported, "",
            format("Registering the MCP server in {} isn't supported yet. Add a server named {} "
                   "with the URL {} in its settings.",
                   agent.name, mcpServerName, env.url)};
  const auto& file = agent.mcp.in(scope);
  if (!file)
    return {unsupported, "",
            format("{} reads MCP servers from your user settings only. Run again with --global.",
                   agent.name)};
  const std::string path = env.show(*file);
  const auto found = agent.format->add(env.abs(*file), env.url);
  if (!found)
    return {failed, path, format("{} could not be updated: {}", path, found.error().text)};
  if (found == McpState::conflict)
    return {
        failed, path,
        format("{} already has a different MCP server named {}. Remove it, then run setup again.",
               path, mcpServerName)};
  // The state is the one found before the edit, so missing means that the entry has just been
  // written. What is left here is configured.
  return {found == McpState::missing ? installed : unchanged, path};
}

AgentReport setUp(const AgentEnv& env, const Setup& setup, const AgentDef& agent) {
  // The choice holds for both components. With automaticScope and without global, cursor goes to
  // the project, while windsurf goes to the user's directories with its skills as well as its
  // server.
  const bool forUser = setup.global || (setup.automaticScope && agent.userMcp);
  AgentReport report{&agent, forUser ? Scope::user : Scope::project};
  if (setup.skills)
    report.skills = installSkills(env, agent.skills.in(report.scope));
  if (setup.mcp)
    report.mcp = registerMcp(env, agent, report.scope);
  return report;
}

// Needs the finished list of agents. One component installed and another unsupported give partial;
// unsupported alone gives failed. With no components at all nothing is bad, so the status stays
// success with the code agents_unchanged, but there are no next actions.
void conclude(SetupReport& report, const Setup& setup) {
  std::set<ComponentReport::Status> seen;
  for (const AgentReport& agent : report.agents)
    for (const auto& component : {agent.skills, agent.mcp})
      if (component)
        seen.insert(component->status);
  // A component that was already in place counts as good, so a repeated run succeeds and still
  // gives next actions.
  const bool anyGood = seen.contains(installed) || seen.contains(unchanged);
  const bool anyBad = seen.contains(failed) || seen.contains(unsupported);

  if (!anyBad) {
    report.code = seen.contains(installed) ? "agents_configured" : "agents_unchanged";
  } else if (anyGood) {
    report.status = SetupStatus::partial;
    report.code = "agents_partially_configured";
    report.message = "Some components could not be set up.";
  } else {
    report.status = SetupStatus::failed;
    report.code = "setup_failed";
    report.message = "No component could be set up.";
  }
  if (!anyGood)
    return;
  report.nextActions = {
      setup.mcp ? "Reload your coding agent, then sign in to the Quorvex MCP server when it asks."
                : "Reload your coding agent so it picks up the skills."};
  if (!setup.global)
    report.nextActions.emplace_back("Review the new files with git status before you commit them.");
}

json::Value jsonOf(const std::optional<ComponentReport>& component) {
  if (!component)
    return {};
  return json::Fields()
      .add("status", nameOf(component->status))
      .addIfSet("path", component->path)
      .addIfSet("message", component->message);
}

} // namespace

SetupReport applySetup(const AgentEnv& env, const Setup& setup) {
  // This scope follows the global flag alone. With automaticScope an agent may end up in the other
  // one, so each agent's report has its own.
  SetupReport report{.scope = scopeName(setup.global ? Scope::user : Scope::project)};
  if (setup.mcp)
    report.mcpUrl = env.url;
  if (setup.skills)
    report.skills.emplace_back(skillName);
  // Agents are handled in order, and a later one sees what an earlier one wrote. When two share a
  // skills directory, the first reports installed and the second unchanged.
  for (const AgentDef* agent : setup.agents)
    report.agents.push_back(setUp(env, setup, *agent));
  conclude(report, setup);
  return report;
}

json::Value SetupReport::toJson() const {
  json::Array entries;
  for (const AgentReport& report : agents)
    entries.emplace_back(json::Fields()
                             .add("agent", report.agent->id)
                             .add("name", report.agent->name)
                             .add("scope", scopeName(report.scope))
                             .addIfSet("skills", jsonOf(report.skills))
                             .addIfSet("mcp", jsonOf(report.mcp)));
  return json::Fields()
      .add("status", nameOf(status))
      .add("code", code)
      .addIfSet("message", message)
      .addIfSet("scope", scope)
      .addIfSet("mcp_url", mcpUrl)
      .addIfSet("skills", skills)
      .addIfSet("agents", entries)
      .add("next_actions", nextActions);
}

// Components that were not asked for give no line. An unsupported one has no path, so it reads
// "Zed (project): MCP server unsupported", with its message indented on the next line.
Strings SetupReport::lines() const {
  Strings lines;
  for (const AgentReport& report : agents) {
    for (const auto& [word, component] :
         {std::pair("skills", report.skills), std::pair("MCP server", report.mcp)}) {
      if (!component)
        continue;
      lines.push_back(format("{} ({}): {} {}{}", report.agent->name, scopeName(report.scope), word,
                             nameOf(component->status),
                             component->path.empty() ? "" : " in " + component->path));
      if (!component->message.empty())
        lines.push_back("  " + component->message);
    }
  }
  return lines;
}

} // namespace quorvex
