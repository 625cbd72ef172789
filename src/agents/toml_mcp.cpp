// The TOML format. The file is scanned line by line rather than parsed, and only appended to.
#include "agents/mcp_file.h"
#include "base/pattern.h"
#include "base/text.h"
#include "base/unicode.h"

namespace quorvex {
namespace {

constexpr std::string_view serversKey = "mcp_servers";
constexpr std::string_view serverTable = "mcp_servers.quorvex";

const Pattern tableHeaderPattern{R"(^\[\s*([^\[\]]+?)\s*\]\s*(#.*)?$)"};
const Pattern arrayHeaderPattern{R"(^\[\[[^\[\]]+\]\]\s*(#.*)?$)"};
const Pattern commentPattern{R"(^\s*(#.*)?$)"};

// The same text for a dotted key however it is spaced and quoted.
std::string tomlKey(std::string_view text) {
  auto parts = split(text, '.');
  for (std::string_view& part : parts)
    part = trim(trimSpace(part), "\"'");
  return join(parts, ".");
}

std::string tomlString(std::string_view text) {
  std::string string = "\"";
  for (const char32_t rune : runes(text)) {
    if (rune == '"' || rune == '\\')
      string += '\\';
    if (isControl(rune))
      string += format("\\u{:04x}", static_cast<std::uint32_t>(rune));
    else
      appendRune(string, rune);
  }
  return string + '"';
}

bool isWithin(std::string_view key, std::string_view table) {
  return key.starts_with(table) && (key.size() == table.size() || key[table.size()] == '.');
}

// The `key = value` entries of the inline table that `text` begins with.
std::vector<std::string_view> inlineEntries(std::string_view text) {
  std::vector<std::string_view> entries;
  if (!text.starts_with('{'))
    return entries;
  int depth = 1;
  char inString = 0; // its opening quote
  for (std::size_t start = 1, i = 1; i < text.size() && depth > 0; ++i) {
    const char c = text[i];
    if (inString == '"' && c == '\\')
      ++i;
    else if (inString != 0)
      inString = c == inString ? '\0' : inString;
    else if (c == '"' || c == '\'')
      inString = c;
    else if (c == '{' || c == '[')
      ++depth;
    else if (c == '}' || c == ']')
      --depth;
    if (inString == 0 && (depth == 0 || (depth == 1 && c == ','))) {
      entries.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return entries;
}

struct Scan {
  std::string quotedUrl;
  bool found = false;
  bool configured = false;
  bool inlineServers = false;

  void read(std::string_view content) {
    std::string table;
    bool topLevel = true;
    for (const std::string_view untrimmed : split(content, '\n')) {
      const std::string_view line = trimSpace(untrimmed);
      if (line.starts_with('[')) {
        const auto header = tableHeaderPattern.find(line);
        table = header ? tomlKey((*header)[1]) : "";
        topLevel = topLevel && !header && !arrayHeaderPattern.matches(line);
        found = found || isWithin(table, serverTable);
      } else if (const auto [key, value] = cut(line, '='); value && !line.starts_with('#')) {
        if (topLevel && !inlineServers && tomlKey(key) == serversKey)
          readInlineServers({value->begin(), content.end()});
        else
          readAssignment(table, key, *value);
      }
    }
  }

  // The table may run over several lines, so it is given all that follows.
  void readInlineServers(std::string_view rest) {
    inlineServers = true;
    for (const std::string_view entry : inlineEntries(trimSpace(rest)))
      if (const auto [key, value] = cut(entry, '='); value)
        readAssignment(serversKey, key, *value);
  }

  void readAssignment(std::string_view table, std::string_view key, std::string_view value) {
    // Enough of the table's name to decide, so that a huge one is not copied for each of its keys.
    const std::string_view prefix = table.substr(0, 2 * serverTable.size());
    const std::string fullKey =
        table.empty() ? tomlKey(key) : format("{}.{}", prefix, tomlKey(key));
    if (!isWithin(fullKey, serverTable))
      return;
    found = true;
    value = trimSpace(value);
    if (fullKey == format("{}.url", serverTable))
      configured = configured || (value.starts_with(quotedUrl) &&
                                  commentPattern.matches(value.substr(quotedUrl.size())));
    else
      configured = configured || value.contains(quotedUrl);
  }
};

class TomlMcp final : public McpFile {
  Inspection inspect(std::string_view content, std::string_view url) const override {
    Scan scan{.quotedUrl = tomlString(url)};
    scan.read(content);
    if (scan.configured)
      return {McpState::configured};
    Inspection inspection{scan.found ? McpState::conflict : McpState::missing};
    // An inline table is closed: a table appended below it would make the file invalid.
    if (scan.inlineServers)
      inspection.obstacle = Error{"mcp_servers is an inline table; add the server to it by hand"};
    return inspection;
  }

  std::string withServer(std::string_view content, std::string_view url) const override {
    std::string text(content);
    if (!text.empty())
      text += text.ends_with('\n') ? "\n" : "\n\n";
    return text + format("[{}]\nurl = {}\n", serverTable, tomlString(url));
  }
};

} // namespace

std::shared_ptr<const McpFile> tomlMcp() {
  return std::make_shared<TomlMcp>();
}

} // namespace quorvex
