/*
 * Reads a configuration file and has the format's inspect judge it; add goes on to withServer and
 * a write only when our server is missing.
 */
#include "agents/mcp_file.h"

#include "agents/config_file.h"

namespace quorvex {

McpState McpFile::state(const std::string& path, std::string_view url) const {
  const auto content = readConfig(path);
  return content ? inspect(*content, url).state : McpState::unreadable;
}

Expected<McpState> McpFile::add(const std::string& path, std::string_view url) const {
  const std::string content = TRY(readConfig(path));
  const Inspection found = inspect(content, url);
  // Checked before the state, as the TOML format can report missing together with an obstacle.
  if (found.obstacle)
    return fail(*found.obstacle);
  if (found.state == McpState::missing)
    TRY(writeConfig(path, withServer(content, url)));
  return found.state;
}

} // namespace quorvex
