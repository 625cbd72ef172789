// The JSON format. Values are carried over as they were written, so member order, duplicates,
// number spelling and string escapes survive; only the layout changes.
#include "agents/mcp_file.h"
#include "base/json_scanner.h"
#include "base/text.h"
#include "base/unicode.h"

namespace quorvex {
namespace {

struct RawMember {
  std::string name; // as a JSON string
  std::string value;
};

using RawMembers = std::vector<RawMember>;

std::string encodeName(std::string_view name) {
  return json::Value(name).text();
}

// One spelling for each name, unless decoding it would lose what is not valid Unicode.
std::string canonicalName(std::string_view literal) {
  const std::string name = json::unquote(literal);
  return runes(name).contains(replacementCharacter) ? std::string(literal) : encodeName(name);
}

// Blank text gives no members rather than an error, which lets a file that does not exist yet be
// treated as an empty object.
Expected<RawMembers> parseMembers(std::string_view text) {
  RawMembers members;
  if (trimSpace(text).empty())
    return members;
  json::Scanner scanner(text);
  if (!scanner.take('{'))
    return fail(Error{"not a JSON object (comments and trailing commas aren't supported)"});
  // Stopping at ] as well leaves a mismatched bracket to the check for } below.
  while (scanner.peek() && scanner.peek() != '}' && scanner.peek() != ']') {
    // Only the first member may come without a comma. In {"a":1,} the comma is taken, no name
    // follows, and the text is rejected.
    const auto name = members.empty() || scanner.take(',') ? scanner.name() : std::nullopt;
    const auto value = name ? scanner.value() : std::nullopt;
    if (!name || !value)
      return fail(Error{"not valid JSON (comments and trailing commas aren't supported)"});
    members.push_back({canonicalName(*name), std::string(*value)});
  }
  if (!scanner.take('}'))
    return fail(Error{"not valid JSON"});
  if (scanner.peek())
    return fail(Error{"not valid JSON: more than one value"});
  return members;
}

// Names and values are already JSON text, so they are joined without any escaping. No members give
// {}.
std::string encodeObject(const RawMembers& members) {
  Strings texts;
  for (const auto& [name, value] : members)
    texts.push_back(format("{}:{}", name, value));
  return '{' + join(texts, ",") + '}';
}

// The value of the last member of that name, which is added when there is none.
std::string& objectNamed(RawMembers& members, std::string_view name) {
  // The search runs backwards so that of two members with the same name the later one is used, as
  // JSON readers commonly do. The reference points into the vector and is lost when another member
  // is added.
  const std::string encoded = encodeName(name);
  for (auto member = members.rbegin(); member != members.rend(); ++member)
    if (member->name == encoded)
      return member->value;
  return members.emplace_back(encoded, "{}").value;
}

class JsonMcp final : public McpFile {
public:
  JsonMcp(std::string key, std::string urlField, json::Object fixed)
      : key_(std::move(key)), urlField_(std::move(urlField)), fixed_(std::move(fixed)) {}

private:
  Inspection inspect(std::string_view content, std::string_view url) const override {
    auto members = parseMembers(content);
    if (!members)
      return {McpState::unreadable, members.error()};
    // A missing key is added as {} to the local copy only, so it ends as missing and not as
    // unreadable.
    const auto servers = json::parseObject(objectNamed(*members, key_));
    if (!servers)
      return {McpState::unreadable, Error{format("{} is not a JSON object", quote(key_))}};
    const auto entry = servers->find(mcpServerName);
    if (!entry)
      return {McpState::missing};
    // Only the URL decides. The fixed members are not compared.
    return {entry->stringAt(urlField_) == url ? McpState::configured : McpState::conflict};
  }

  // Both parses are dereferenced unchecked, so this may be called only after inspect found the
  // server missing in the same content. With the key mcpServers and no fixed members, empty
  // content becomes {"mcpServers":{"quorvex":{"url":"..."}}} before it is indented.
  std::string withServer(std::string_view content, std::string_view url) const override {
    json::Object entry = fixed_;
    entry[urlField_] = url;
    RawMembers members = *parseMembers(content);
    std::string& serversText = objectNamed(members, key_);
    RawMembers servers = *parseMembers(serversText);
    servers.push_back({encodeName(mcpServerName), json::Value(std::move(entry)).text()});
    // Writes through the reference into members, which must not have grown since objectNamed
    // returned it.
    serversText = encodeObject(servers);
    return json::indent(encodeObject(members)) + '\n';
  }

  std::string key_;
  std::string urlField_;
  json::Object fixed_;
};

} // namespace

std::shared_ptr<const McpFile> jsonMcp(std::string key, std::string urlField, json::Object fixed) {
  return std::make_shared<JsonMcp>(std::move(key), std::move(urlField), std::move(fixed));
}

} // namespace quorvex
