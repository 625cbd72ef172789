#include "agents/mcp_file.h"

#include "agents/config_file.h"

namespace quorvex {

McpState McpFile::state(const std::string& path, std::string_view url) const {
  const auto content = readConfig(path);
  return content ? inspect(*content, url).state : McpState::unreadable;
}

Expected<bool> McpFile::add(const std::string& path, std::string_view url) const {
  const std::string content = TRY(readConfig(path));
  const auto [state, obstacle] = inspect(content, url);
  if (state == McpState::configured)
    return false;
  if (obstacle)
    return fail(*obstacle);
  if (state == McpState::conflict)
    return fail(
        Error{"a different MCP server named quorvex is already configured", Error::Kind::exists});
  // Only the conflict may be reported as Error::Kind::exists.
  if (const auto written = writeConfig(path, withServer(content, url)); !written)
    return fail(Error{written.error().text});
  return true;
}

} // namespace quorvex
