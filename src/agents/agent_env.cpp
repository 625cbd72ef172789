/*
 * Finds the base directories of agents' files, resolves table locations against them, and tells
 * which agents are present.
 */
#include "agents/agent_env.h"

#include "platform/files.h"
#include "platform/path.h"

#include <algorithm>

namespace quorvex {

Expected<Home> Home::find(const Getenv& getenv) {
  const std::string dir = homeDirectory(getenv);
  if (dir.empty())
    return fail(Error{"the home directory is unknown"});
  // A relative or empty value is ignored: CODEX_HOME=work still gives .codex in the home
  // directory.
  const auto namedOr = [&](std::string_view variable, std::string_view usual) {
    const std::string named = getenv(variable);
    return isAbsolutePath(named) ? named : joinPath(dir, usual);
  };
  return Home{dir, namedOr("XDG_CONFIG_HOME", ".config"), namedOr("CODEX_HOME", ".codex")};
}

std::string AgentEnv::abs(const Location& location) const {
  switch (location.base) {
  case Location::Base::home: return joinPath(home.dir, location.path);
  case Location::Base::xdg: return joinPath(home.xdg, location.path);
  case Location::Base::codex: return joinPath(home.codex, location.path);
  default: return joinPath(cwd, location.path);
  }
}

std::string AgentEnv::show(const Location& location) const {
  if (location.base == Location::Base::project)
    return std::string(location.path);
  // A leading ".." means that the path leaves the home directory, so it is shown in full; with the
  // home /home/u, /home/u/.codex/a becomes ~/.codex/a.
  const auto inHome = pathWithin(home.dir, abs(location));
  return inHome && !inHome->starts_with("..") ? "~/" + *inHome : abs(location);
}

bool AgentEnv::detected(const AgentDef& agent) const {
  // Either sign is enough: a command on the search path, or the agent's directory, if the table
  // names one.
  return std::ranges::any_of(agent.commands, look) ||
         (agent.directory && isKind(fileInfo(abs(*agent.directory)), FileInfo::Kind::directory));
}

} // namespace quorvex
