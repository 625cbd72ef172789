// The TOML format. The file is only appended to, and is read only as far as it takes to tell its
// keys from its strings and comments.
#include "agents/mcp_file.h"
#include "base/pattern.h"
#include "base/text.h"
#include "base/unicode.h"

#include <array>

namespace quorvex {
namespace {

const Pattern escapePattern{R"(\\(?:x|u00|U000000)([0-7][0-9A-Fa-f]))"};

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

std::string withoutComments(std::string_view text) {
  std::string kept;
  while (!text.empty()) {
    const std::string_view token = text.substr(0, tokenSize(text));
    if (!token.starts_with('#'))
      kept += token;
    text.remove_prefix(token.size());
  }
  return kept;
}

// Splits at the separators outside strings and brackets, and trims the pieces.
std::vector<std::string_view> splitOutermost(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t at = 0, depth = 0; at < text.size(); at += tokenSize(text.substr(at))) {
    if (text[at] == '{' || text[at] == '[') {
      ++depth;
    } else if ((text[at] == '}' || text[at] == ']') && depth > 0) {
      --depth;
    } else if (text[at] == separator && depth == 0) {
      pieces.push_back(trimSpace(text.substr(start, at - start)));
      start = at + 1;
    }
  }
  pieces.push_back(trimSpace(text.substr(start)));
  return pieces;
}

// Without the quotes or braces around it.
std::string_view inside(std::string_view text) {
  return text.size() < 2 ? "" : text.substr(1, text.size() - 2);
}

// The name that one part of a dotted key stands for. Escapes that none of our names could hold
// stay as they are.
std::string keyName(std::string_view part) {
  if (!part.starts_with('"'))
    return std::string(part.starts_with('\'') ? inside(part) : part);
  std::string name;
  std::string_view rest = inside(part);
  while (const auto escape = escapePattern.find(rest)) {
    name.append(rest.begin(), escape->front().begin());
    name += static_cast<char>(std::stoi(std::string(escape->back()), nullptr, 16));
    rest = {escape->front().end(), rest.end()};
  }
  return name.append(rest);
}

// How far a key has come on the way to mcp_servers.quorvex.url.
enum class Place { top, servers, server, url, elsewhere };

Place descend(Place from, std::string_view name) {
  constexpr std::array<std::string_view, 3> way{"mcp_servers", mcpServerName, "url"};
  const auto step = static_cast<std::size_t>(from);
  return step < way.size() && name == way[step] ? static_cast<Place>(step + 1) : Place::elsewhere;
}

class Scan {
public:
  Scan(std::string_view content, std::string_view url) : quotedUrl_(tomlString(url)) {
    const std::string text = withoutComments(withoutByteOrderMark(content));
    Place table = Place::top;
    for (const std::string_view statement : splitOutermost(text, '\n')) {
      if (statement.starts_with('['))
        table = readHeader(statement);
      else
        readAssignment(table, statement);
    }
  }

  bool found() const { return found_; }
  bool configured() const { return ourUrl_ && !inArray_; }
  bool inlineServers() const { return inlineServers_; }

private:
  Place follow(Place place, std::string_view dottedKey) {
    for (const std::string_view part : splitOutermost(dottedKey, '.')) {
      place = descend(place, keyName(part));
      found_ = found_ || place == Place::server;
    }
    return place;
  }

  Place readHeader(std::string_view header) {
    const Place table = follow(Place::top, trim(header, "[]"));
    inArray_ = inArray_ || (header.starts_with("[[") && table != Place::elsewhere);
    return table;
  }

  void readAssignment(Place table, std::string_view assignment) {
    const auto sides = splitOutermost(assignment, '=');
    if (sides.size() < 2)
      return;
    const Place place = follow(table, sides[0]);
    const std::string_view value = sides[1];
    inlineServers_ = inlineServers_ || place == Place::servers;
    if (place == Place::url)
      ourUrl_ = value == quotedUrl_;
    else if (place != Place::elsewhere && value.starts_with('{'))
      for (const std::string_view entry : splitOutermost(inside(value), ','))
        readAssignment(place, entry);
  }

  std::string quotedUrl_;
  bool found_ = false; // any key of a server of our name
  bool ourUrl_ = false;
  bool inArray_ = false; // an array of tables stands where a table belongs
  bool inlineServers_ = false;
};

class TomlMcp final : public McpFile {
  Inspection inspect(std::string_view content, std::string_view url) const override {
    const Scan scan(content, url);
    if (scan.configured())
      return {McpState::configured};
    // An inline table is closed: a table appended below it would make the file invalid.
    if (scan.inlineServers())
      return {scan.found() ? McpState::conflict : McpState::missing,
              Error{"mcp_servers is an inline table; add the server to it by hand"}};
    // Our table would not count below [[mcp_servers]], or after a string that is left open.
    const bool addable = !scan.found() && Scan(withServer(content, url), url).configured();
    return {addable ? McpState::missing : McpState::conflict};
  }

  std::string withServer(std::string_view content, std::string_view url) const override {
    std::string text(content);
    if (!text.empty())
      text += text.ends_with('\n') ? "\n" : "\n\n";
    return text + format("[mcp_servers.{}]\nurl = {}\n", mcpServerName, tomlString(url));
  }
};

} // namespace

std::shared_ptr<const McpFile> tomlMcp() {
  return std::make_shared<TomlMcp>();
}

} // namespace quorvex
