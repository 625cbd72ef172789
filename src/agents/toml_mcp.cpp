// The TOML format. The file is scanned line by line rather than parsed, and only appended to.
#include "agents/mcp_file.h"
#include "base/pattern.h"
#include "base/text.h"
#include "base/unicode.h"

namespace quorvex {
namespace {

constexpr std::string_view byteOrderMark = "\uFEFF";
constexpr std::string_view serversKey = "mcp_servers";
constexpr std::string_view serverTable = "mcp_servers.quorvex";

const Pattern tableHeaderPattern{R"(^\[\s*([^\[\]]+?)\s*\]\s*(#.*)?$)"};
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

// The length of the string or comment that `text` begins with, else 1.
std::size_t tokenSize(std::string_view text) {
  if (text.starts_with('#'))
    return std::min(text.find('\n'), text.size());
  if (!text.starts_with('"') && !text.starts_with('\''))
    return 1;
  const bool multiLine = text.starts_with(R"(""")") || text.starts_with("'''");
  const std::string_view quotes = text.substr(0, multiLine ? 3 : 1);
  for (std::size_t at = quotes.size(); at < text.size(); ++at) {
    if (text[at] == '\\' && text.front() == '"')
      ++at;
    else if (text.substr(at).starts_with(quotes)) // which may follow quotes of the text itself
      return std::min(text.find_first_not_of(quotes, at), text.size());
  }
  return text.size();
}

// Splits at the separators outside strings, comments and brackets, up to a closing bracket that
// belongs to no opening one.
std::vector<std::string_view> splitOutermost(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  std::size_t at = 0;
  for (int depth = 0; at < text.size(); at += tokenSize(text.substr(at))) {
    if (text[at] == '{' || text[at] == '[') {
      ++depth;
    } else if (text[at] == '}' || text[at] == ']') {
      if (--depth < 0)
        break;
    } else if (text[at] == separator && depth == 0) {
      pieces.push_back(text.substr(start, at - start));
      start = at + 1;
    }
  }
  pieces.push_back(text.substr(start, at - start));
  return pieces;
}

// The value of the key mcp_servers, when it is assigned one before the first table.
std::optional<std::string_view> inlineServers(std::string_view content) {
  for (const std::string_view statement : splitOutermost(content, '\n')) {
    if (trimSpace(statement).starts_with('['))
      break;
    if (const auto [key, value] = cut(statement, '='); value && tomlKey(key) == serversKey)
      return trimSpace(*value);
  }
  return std::nullopt;
}

struct Scan {
  std::string quotedUrl;
  bool found = false;
  bool configured = false;

  void readLines(std::string_view content) {
    std::string table;
    for (const std::string_view untrimmed : split(content, '\n')) {
      const std::string_view line = trimSpace(untrimmed);
      if (line.starts_with('[')) {
        const auto header = tableHeaderPattern.find(line);
        table = header ? tomlKey((*header)[1]) : "";
        found = found || isWithin(table, serverTable);
      } else if (!line.starts_with('#') && (table.empty() || isWithin(table, serversKey))) {
        readAssignment(table, line);
      }
    }
  }

  void readAssignment(std::string_view table, std::string_view assignment) {
    const auto [key, untrimmed] = cut(assignment, '=');
    const std::string fullKey = table.empty() ? tomlKey(key) : format("{}.{}", table, tomlKey(key));
    if (!untrimmed || !isWithin(fullKey, serverTable))
      return;
    found = true;
    const std::string_view value = trimSpace(*untrimmed);
    if (fullKey == format("{}.url", serverTable))
      configured = configured || (value.starts_with(quotedUrl) &&
                                  commentPattern.matches(value.substr(quotedUrl.size())));
    else
      configured = configured || value.contains(quotedUrl);
  }
};

class TomlMcp final : public McpFile {
  Inspection inspect(std::string_view content, std::string_view url) const override {
    if (content.starts_with(byteOrderMark))
      content.remove_prefix(byteOrderMark.size());
    Scan scan{.quotedUrl = tomlString(url)};
    scan.readLines(content);
    const auto servers = inlineServers(content);
    if (servers && servers->starts_with('{'))
      for (const std::string_view entry : splitOutermost(servers->substr(1), ','))
        scan.readAssignment(serversKey, entry);
    if (scan.configured)
      return {McpState::configured};
    Inspection inspection{scan.found ? McpState::conflict : McpState::missing};
    // An inline table is closed: a table appended below it would make the file invalid.
    if (servers)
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
