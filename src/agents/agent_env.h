// What turns the agent table into paths on this machine.
#pragma once

#include "agents/agent_table.h"
#include "platform/system.h"

namespace quorvex {

// The directories under which agents keep a user's files.
struct Home {
  std::string dir;
  std::string xdg;
  std::string codex;

  static Expected<Home> find(const Getenv& getenv);
};

struct AgentEnv {
  std::string cwd;
  Home home;
  std::function<bool(const std::string& command)> look; // on the search path
  std::string url;                                      // of the MCP server to register

  std::string abs(const Location& location) const;
  // For people: relative to the project or to "~/", where it can be.
  std::string show(const Location& location) const;
  bool detected(const AgentDef& agent) const;
};

} // namespace quorvex
