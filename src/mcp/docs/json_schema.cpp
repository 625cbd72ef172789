/*
 * Rewrites a component schema as JSON Schema by walking it recursively. convert decides what
 * becomes of a reference, and expand builds the output for a node from its plain keywords, its
 * nested schemas and its compositions, going back to convert for each nested one. The stack of
 * names in seen_ serves both to find cycles and to limit the depth, so pushes and pops must stay
 * paired.
 */
#include "mcp/docs/json_schema.h"

#include "mcp/docs/prose.h"

#include <algorithm>

namespace quorvex::mcp {
namespace {

constexpr std::size_t maxReferenceDepth = 2;

bool isNullable(const json::Value& schema) {
  return schema["nullable"].isTrue();
}

// A nullable "string" becomes ["string", "null"], while a single name stays a plain string.
// Callers make sure that the schema has a type; without one, a nullable schema would come out as
// "null" alone.
json::Value typeKeyword(const json::Value& schema) {
  Strings names = typeNames(schema);
  if (isNullable(schema))
    names.push_back("null");
  return names.size() == 1 ? json::Value(names.front()) : json::Value(names);
}

json::Object stub(std::string_view name, const json::Value& schema) {
  const std::string pointer = format("See search_documentation page `schemas/{}`.", name);
  // oneLine also removes the blank that an empty description would leave in front of the pointer.
  json::Object out{
      {"description", oneLine(format("{} {}", schema["description"].string(), pointer))}};
  const Strings types = typeNames(schema);
  if (types.size() != 1)
    return out;
  out["type"] = typeKeyword(schema);
  if (types.front() != "object" && types.front() != "array" && !schema["enum"].elements().empty())
    out["enum"] = schema["enum"];
  return out;
}

// The keywords that hold no further schema. Those that are not named here are left out.
json::Object plainKeywords(const json::Value& schema) {
  json::Object out;
  if (const std::string_view text = trimSpace(schema["description"].string()); !text.empty())
    out["description"] = text;
  if (!typeNames(schema).empty())
    out["type"] = typeKeyword(schema);
  // The type alone does not admit null when there is an enum, so a nullable enum of "a" and "b"
  // must list null as a third value.
  if (json::Array values = schema["enum"].elements(); !values.empty()) {
    if (isNullable(schema))
      values.push_back(nullptr);
    out["enum"] = std::move(values);
  }
  for (const char* keyword : {"format", "pattern"})
    if (!schema[keyword].string().empty())
      out[keyword] = schema[keyword];
  // Compared with null and not tested for truth, so a default of false or a minimum of 0 is kept.
  for (const char* keyword : {"default", "maxLength", "maxItems", "minimum", "maximum"})
    if (!schema[keyword].isNull())
      out[keyword] = schema[keyword];
  // A least length of 0 restricts nothing and is left out.
  for (const char* keyword : {"minLength", "minItems"})
    if (const auto* least = schema[keyword].as<std::int64_t>(); least && *least != 0)
      out[keyword] = *least;
  if (!schema["required"].elements().empty())
    out["required"] = schema["required"];
  return out;
}

class Converter {
public:
  // The names are views, so the component's name and the description must outlive the converter.
  Converter(const ApiDescription& api, std::string_view component) : api_(api), seen_{component} {}

  json::Value convert(const json::Value& node) {
    const std::string_view name = refName(node);
    if (name.empty())
      return expand(node);
    // Only names on the current path count: a schema used by two sibling properties is expanded
    // twice. This test comes before the one for depth, so a cycle gives a plain object even where
    // a stub would be due.
    if (std::ranges::count(seen_, name) > 0)
      return json::Object{{"type", "object"}};
    // The component itself is the first entry. With a limit of 2, the first reference is entered
    // at size 1 and the second at size 2; a third meets size 3 and becomes a stub.
    if (seen_.size() > maxReferenceDepth)
      return stub(name, api_.resolve(node));
    seen_.push_back(name);
    json::Value expanded = expand(api_.resolve(node));
    seen_.pop_back();
    return expanded;
  }

private:
  json::Value expand(const json::Value& schema) {
    json::Object out = plainKeywords(schema);
    addContents(out, schema);
    const bool composed = addCompositions(out, schema);
    // A composition without a type has no place to add "null", so {"allOf": [...]} is wrapped as
    // {"anyOf": [{"allOf": [...]}, {"type": "null"}]}.
    if (composed && isNullable(schema) && !out.contains("type"))
      return json::Object{{"anyOf", json::Array{out, json::Object{{"type", "null"}}}}};
    return out;
  }

  void addContents(json::Object& out, const json::Value& schema) {
    json::Object properties;
    for (const auto& [name, property] : schema["properties"].members())
      properties[name] = convert(property);
    if (!properties.empty())
      out["properties"] = std::move(properties);
    if (!schema["items"].isNull())
      out["items"] = convert(schema["items"]);
    const json::Value& additional = schema["additionalProperties"];
    // Only a schema or an explicit false is written. True is what JSON Schema assumes when the
    // keyword is absent.
    if (additional.as<json::Object>())
      out["additionalProperties"] = convert(additional);
    else if (additional.as<bool>() && !additional.isTrue())
      out["additionalProperties"] = false;
  }

  // Tells whether there were any.
  bool addCompositions(json::Object& out, const json::Value& schema) {
    // Growth in size tells that a composition was added, which holds because the earlier steps
    // write none of these three keywords.
    const std::size_t before = out.size();
    for (const char* keyword : {"allOf", "oneOf", "anyOf"}) {
      json::Array members;
      for (const json::Value& member : schema[keyword].elements())
        members.push_back(convert(member));
      if (!members.empty())
        out[keyword] = std::move(members);
    }
    return out.size() > before;
  }

  const ApiDescription& api_;
  std::vector<std::string_view> seen_; // the component, and the references entered on the way here
};

} // namespace

Expected<json::Value> componentSchema(const ApiDescription& api, std::string_view name) {
  const auto component = api.schemas().find(name);
  if (component == api.schemas().end() || component->second.isNull())
    return fail(Error{"mcp: public.yaml has no schema " + quote(name)});
  // A component that is itself a reference uses up one of the two levels here.
  return Converter(api, name).convert(component->second);
}

} // namespace quorvex::mcp
