// The supported coding agents, and where each keeps its skills and its MCP servers.
#pragma once

#include "agents/mcp_file.h"
#include "base/text.h"

#include <memory>

namespace quorvex {

enum class Scope { project, user };

std::string_view scopeName(Scope scope);

struct Location {
  enum class Base { project, home, xdg, codex };

  Base base;
  std::string_view path; // below the base, with "/" separators
};

template <class T>
struct ByScope {
  T project;
  T user;

  const T& in(Scope scope) const { return scope == Scope::project ? project : user; }
};

struct AgentDef {
  std::string_view id;
  std::string_view name;
  Strings commands;                  // any of which on the search path shows that it is installed
  std::optional<Location> directory; // as does this directory
  ByScope<Location> skills;
  ByScope<std::optional<Location>> mcp;
  std::shared_ptr<const McpFile> format; // null when we cannot edit its configuration
  bool userMcp = false;                  // it reads MCP servers from the user's settings
};

const std::vector<AgentDef>& agentTable();

// Rows of the table.
using Agents = std::vector<const AgentDef*>;

void addOnce(Agents& agents, const AgentDef& agent);
// Their display names, joined by commas.
std::string agentNames(const Agents& agents);

} // namespace quorvex
