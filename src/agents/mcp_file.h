// The formats in which coding agents list their MCP servers.
#pragma once

#include "base/error.h"
#include "base/json_value.h"

#include <memory>

namespace quorvex {

inline constexpr std::string_view mcpServerName = "quorvex";

enum class McpState {
  missing,
  unreadable,
  configured, // with exactly the expected URL
  conflict,   // a server of our name is something else
};

// Adds our server and keeps all else. An entry that someone else wrote is never replaced.
class McpFile {
public:
  virtual ~McpFile() = default;

  McpState state(const std::string& path, std::string_view url) const;
  // Gives the state that it found, and has changed the file only when that is `missing`.
  Expected<McpState> add(const std::string& path, std::string_view url) const;

protected:
  struct Inspection {
    McpState state;
    std::optional<Error> obstacle; // why `add` cannot edit this file
  };

  virtual Inspection inspect(std::string_view content, std::string_view url) const = 0;
  // For content in which the server is missing.
  virtual std::string withServer(std::string_view content, std::string_view url) const = 0;
};

// The servers are the members of the top-level member `key`. Our entry has the `fixed` members,
// and the URL as `urlField`.
std::shared_ptr<const McpFile> jsonMcp(std::string key, std::string urlField,
                                       json::Object fixed = {});

// Each server is a table [mcp_servers.<name>] with a `url`.
std::shared_ptr<const McpFile> tomlMcp();

} // namespace quorvex
