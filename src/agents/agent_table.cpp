/*
 * Holds the fixed list of supported agents: how to detect each one, where its skills and MCP
 * settings lie in either scope, and which format can edit those settings. Small helpers pair a
 * relative path with a base to fill the rows, and nothing here touches the disk. Other code keeps
 * lists of pointers to these rows, so the address of a row is its identity, and addOnce relies on
 * that.
 */
#include "agents/agent_table.h"

#include <algorithm>

namespace quorvex {
namespace {

// The path is kept as a view and must outlive the table. The rows pass string literals, which do.
Location project(std::string_view path) {
  return {Location::Base::project, path};
}

Location home(std::string_view path) {
  return {Location::Base::home, path};
}

Location xdg(std::string_view path) {
  return {Location::Base::xdg, path};
}

Location codex(std::string_view path) {
  return {Location::Base::codex, path};
}

} // namespace

const std::vector<AgentDef>& agentTable() {
  // Built on the first call and constant from then on, so pointers to its rows stay valid until
  // the program ends.
  static const std::vector<AgentDef> table{
      {.id = "claude-code",
       .name = "Claude Code",
       .commands = {"claude"},
       .directory = home(".claude"),
       .skills = {project(".claude/skills"), home(".claude/skills")},
       .mcp = {project(".mcp.json"), home(".claude.json")},
       .format = jsonMcp("mcpServers", "url", {{"type", "http"}})},
      {.id = "cursor",
       .name = "Cursor",
       .commands = {"cursor", "cursor-agent"},
       .directory = home(".cursor"),
       .skills = {project(".agents/skills"), home(".cursor/skills")},
       .mcp = {project(".cursor/mcp.json"), home(".cursor/mcp.json")},
       .format = jsonMcp("mcpServers", "url")},
      {.id = "codex",
       .name = "Codex",
       .commands = {"codex"},
       .directory = codex("."),
       .skills = {project(".agents/skills"), codex("skills")},
       .mcp = {project(".codex/config.toml"), codex("config.toml")},
       .format = tomlMcp()},
      {.id = "opencode",
       .name = "OpenCode",
       .commands = {"opencode"},
       .directory = xdg("opencode"),
       .skills = {project(".agents/skills"), xdg("opencode/skills")},
       .mcp = {project("opencode.json"), xdg("opencode/opencode.json")},
       .format = jsonMcp("mcp", "url", {{"enabled", true}, {"type", "remote"}})},
      {.id = "gemini-cli",
       .name = "Gemini CLI",
       .commands = {"gemini"},
       .directory = home(".gemini"),
       .skills = {project(".agents/skills"), home(".gemini/skills")},
       .mcp = {project(".gemini/settings.json"), home(".gemini/settings.json")},
       .format = jsonMcp("mcpServers", "httpUrl")},
      {.id = "github-copilot",
       .name = "GitHub Copilot CLI",
       .commands = {"copilot"},
       .directory = home(".copilot"),
       .skills = {project(".agents/skills"), home(".copilot/skills")},
       .mcp = {.user = home(".copilot/mcp-config.json")},
       .format = jsonMcp("mcpServers", "url", {{"tools", Strings{"*"}}, {"type", "http"}}),
       .userMcp = true},
      {.id = "windsurf",
       .name = "Windsurf",
       .commands = {"windsurf"},
       .directory = home(".codeium/windsurf"),
       .skills = {project(".windsurf/skills"), home(".codeium/windsurf/skills")},
       .mcp = {.user = home(".codeium/windsurf/mcp_config.json")},
       .format = jsonMcp("mcpServers", "serverUrl"),
       .userMcp = true},
      {.id = "kiro",
       .name = "Kiro CLI",
       .commands = {"kiro-cli"},
       .directory = home(".kiro"),
       .skills = {project(".kiro/skills"), home(".kiro/skills")},
       .mcp = {project(".kiro/settings/mcp.json"), home(".kiro/settings/mcp.json")},
       .format = jsonMcp("mcpServers", "url")},
      {.id = "zed",
       .name = "Zed",
       .commands = {"zed", "zeditor"},
       .directory = xdg("zed"),
       .skills = {project(".agents/skills"), home(".agents/skills")}},
      {.id = "goose",
       .name = "Goose",
       .commands = {"goose"},
       .directory = xdg("goose"),
       .skills = {project(".goose/skills"), xdg("goose/skills")},
       .userMcp = true},
      {.id = "cline",
       .name = "Cline",
       .commands = {"cline"},
       .skills = {project(".agents/skills"), home(".agents/skills")},
       .userMcp = true},
  };
  return table;
}

std::string_view scopeName(Scope scope) {
  return scope == Scope::project ? "project" : "user";
}

// Compares addresses, not ids, so the agent must be a row of agentTable. A copy would count as
// another agent, and a temporary would leave a dangling pointer.
void addOnce(Agents& agents, const AgentDef& agent) {
  if (std::ranges::count(agents, &agent) == 0)
    agents.push_back(&agent);
}

std::string agentNames(const Agents& agents) {
  Strings names;
  for (const AgentDef* agent : agents)
    names.emplace_back(agent->name);
  return join(names, ", ");
}

} // namespace quorvex
