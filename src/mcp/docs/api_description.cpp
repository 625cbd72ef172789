/*
 * Turns the YAML description into one JSON tree and follows `$ref` pointers through it. load
 * checks each reference in the tree before it hands the tree out, so that callers of resolve need
 * not test for a dangling or circular reference. What resolve returns is the node inside the tree,
 * which lives no longer than the description does.
 */
#include "mcp/docs/api_description.h"

#include "mcp/docs/yaml.h"

namespace quorvex::mcp {
namespace {

// A longer chain of references to references goes round in a circle.
constexpr int maxHops = 16;

std::string_view referenceOf(const json::Value& node) {
  return node["$ref"].string();
}

Strings stringsIn(const json::Value& list) {
  Strings strings;
  for (const json::Value& element : list.elements())
    strings.emplace_back(element.string());
  return strings;
}

Failure<Error> unloadable(const Error& cause) {
  return fail(Error{"mcp: load public.yaml: " + cause.text});
}

} // namespace

Expected<ApiDescription> ApiDescription::load(std::string_view yaml) {
  auto root = parseYaml(yaml);
  if (!root)
    return unloadable(root.error());
  ApiDescription api(std::move(*root));
  if (const auto checked = api.checkReferences(api.root_); !checked)
    return unloadable(checked.error());
  return api;
}

// Follows at most maxHops references. A longer chain or a circle ends on a node that is still a
// reference, and checkReferences takes that as its sign of failure.
const json::Value& ApiDescription::resolve(const json::Value& node) const {
  const json::Value* reached = &node;
  for (int hops = 0; hops < maxHops && !referenceOf(*reached).empty(); ++hops)
    reached = &target(referenceOf(*reached));
  return *reached;
}

// Walks a JSON Pointer from the root: "#/components/schemas/A~1B" goes through `components` and
// `schemas` to "A/B". "~1" must be replaced before "~0"; otherwise "~01" would end as "/" and not
// as "~1".
const json::Value& ApiDescription::target(std::string_view reference) const {
  static const json::Value nothing;
  if (!reference.starts_with("#/"))
    return nothing;
  const json::Value* node = &root_;
  for (const std::string_view name : split(reference.substr(2), '/'))
    node = &(*node)[replaceAll(replaceAll(name, "~1", "/"), "~0", "~")];
  return *node;
}

// Descends into the node's own children, not into what a reference leads to, so schemas that refer
// to each other do not make it recurse forever.
Expected<> ApiDescription::checkReferences(const json::Value& node) const {
  if (const std::string_view reference = referenceOf(node); !reference.empty()) {
    const json::Value& resolved = resolve(node);
    if (resolved.isNull() || !referenceOf(resolved).empty())
      return fail(Error{"cannot resolve " + quote(reference)});
  }
  for (const json::Value& element : node.elements())
    TRY(checkReferences(element));
  for (const auto& [name, member] : node.members())
    TRY(checkReferences(member));
  return {};
}

std::string_view refName(const json::Value& node) {
  const std::string_view reference = referenceOf(node);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is kept and an
  // empty one stays empty.
  return reference.substr(reference.rfind('/') + 1);
}

Strings typeNames(const json::Value& schema) {
  const auto* single = schema["type"].as<std::string>();
  return single ? Strings{*single} : stringsIn(schema["type"]);
}

Strings requiredNames(const json::Value& schema) {
  return stringsIn(schema["required"]);
}

} // namespace quorvex::mcp
