/*
 * Writes Markdown pages from the API description, one for each operation that has an ID and one
 * for each component schema. The helpers return finished text with its own line breaks, or
 * nothing, so the page builders can append them without tests. Names of schemas are read from a
 * node before it is resolved, since the target no longer tells what it was called. Links take the
 * form "schemas/<name>", which must stay equal to the slugs that schemaPage gives.
 */
#include "mcp/docs/reference_pages.h"

#include "base/unicode.h"
#include "mcp/docs/prose.h"

#include <algorithm>
#include <array>

namespace quorvex::mcp {
namespace {

constexpr std::array httpMethods{"DELETE", "GET",  "HEAD", "OPTIONS",
                                 "PATCH",  "POST", "PUT",  "TRACE"};

struct Composition {
  std::string_view keyword;
  std::string_view label;
};

// A schema page shows its lists in this order.
constexpr std::array<Composition, 3> compositions{
    {{"oneOf", "One of"}, {"anyOf", "Any of"}, {"allOf", "All of"}}};

// The pieces that both kinds of page are made of. Each is empty when there is nothing to say.

std::string descriptionParagraph(const json::Value& node) {
  const std::string_view text = node["description"].string();
  return text.empty() ? "" : format("{}\n\n", trimSpace(text));
}

std::string descriptionSuffix(const json::Value& node) {
  const std::string_view text = node["description"].string();
  return text.empty() ? "" : ": " + oneLine(text);
}

std::string schemaLink(std::string_view name) {
  return format("`{0}` (page `schemas/{0}`)", name);
}

// Operations

std::string operationTitle(const json::Value& operation) {
  // Without a summary the title comes from the ID: "listEnvelopes" becomes "list envelopes". The
  // first letter keeps its case and gets no blank in front.
  if (const std::string_view summary = operation["summary"].string(); !summary.empty())
    return std::string(summary);
  std::string title;
  for (const char32_t rune : runes(operation["operationId"].string())) {
    const bool beginsWord = isUpper(rune) && !title.empty();
    if (beginsWord)
      title += ' ';
    appendRune(title, beginsWord ? toLower(rune) : rune);
  }
  return title;
}

std::string parameterSection(const ApiDescription& api, const json::Value& operation) {
  std::string lines;
  for (const json::Value& node : operation["parameters"].elements()) {
    // Both the parameter and its schema may be references, so each is resolved before its
    // description is read. The schema's description serves only when the parameter has none of its
    // own.
    const json::Value& parameter = api.resolve(node);
    std::string description = descriptionSuffix(parameter);
    if (description.empty())
      description = descriptionSuffix(api.resolve(parameter["schema"]));
    lines += format("- `{}` ({}){}\n", parameter["name"].string(), parameter["in"].string(),
                    description);
  }
  return lines.empty() ? "" : format("## Parameters\n\n{}\n", lines);
}

// Only a schema with a name has a page to point to.
std::string bodyParagraph(std::string_view label, const json::Value& body) {
  // The body has been resolved by the caller, but its schema must not be: refName needs the
  // reference itself. An inline schema, or a body without JSON content, gives no paragraph.
  const std::string_view name = refName(body["content"]["application/json"]["schema"]);
  return name.empty() ? "" : format("{}: {}.\n\n", label, schemaLink(name));
}

DocPage operationPage(const ApiDescription& api, std::string_view method, std::string_view path,
                      const json::Value& operation) {
  DocPage page{.slug = format("{}{}", operationPagePrefix, operation["operationId"].string()),
               .title = operationTitle(operation)};
  // The path is shown behind "/v1", while the slug depends on the operation's ID alone, so a
  // changed path does not move the page.
  page.markdown = format("# {}\n\n`{} /v1{}`\n\n", page.title, method, path);
  page.markdown += descriptionParagraph(operation);
  page.markdown += parameterSection(api, operation);
  page.markdown += bodyParagraph("Request body", api.resolve(operation["requestBody"]));
  // An operation without one of these responses adds nothing for it; other statuses are not shown.
  for (const char* status : {"200", "201"})
    page.markdown +=
        bodyParagraph(format("Response {}", status), api.resolve(operation["responses"][status]));
  return page;
}

// Schemas

std::string typeName(const json::Value& node) {
  // A nullable array whose items refer to Envelope gives "array of Envelope or null". A reference
  // ends the recursion with its name, so a schema that contains itself is no trouble. A node
  // without a type counts as "object", and of several types only the first is named.
  if (const std::string_view name = refName(node); !name.empty())
    return std::string(name);
  if (node.isNull())
    return "any";
  const Strings types = typeNames(node);
  std::string name = types.empty() ? "object" : types.front();
  if (name == "array" && !node["items"].isNull())
    name += " of " + typeName(node["items"]);
  return node["nullable"].isTrue() ? name + " or null" : name;
}

std::string enumSentence(const json::Value& schema) {
  Strings values;
  // A string is shown by its bare content; numbers and other values go through their JSON text.
  for (const json::Value& value : schema["enum"].elements())
    values.push_back(format("`{}`", value.as<std::string>() ? value.string() : value.text()));
  return values.empty() ? "" : format("One of: {}.", join(values, ", "));
}

std::string compositionList(const json::Value& schema, const Composition& composition) {
  std::string lines;
  for (const json::Value& member : schema[composition.keyword].elements()) {
    const std::string_view name = refName(member);
    // A member without a name has no page to link to, so only its type is told, as in "an inline
    // object".
    lines += format("- {}\n", name.empty() ? "an inline " + typeName(member) : schemaLink(name));
  }
  return lines.empty() ? "" : format("{}:\n\n{}\n", composition.label, lines);
}

std::string propertySection(const ApiDescription& api, const json::Value& schema) {
  const Strings required = requiredNames(schema);
  std::string lines;
  // The type and the link come from the node as written, the description and the values from what
  // it resolves to. A required `state` that refers to State, with the values on and off, reads "-
  // `state` (State, required)", then its description, "One of: `on`, `off`." and "See
  // `schemas/State`."
  for (const auto& [name, node] : schema["properties"].members()) {
    const json::Value& property = api.resolve(node);
    lines += format("- `{}` ({}{}){}", name, typeName(node),
                    std::ranges::count(required, name) > 0 ? ", required" : "",
                    descriptionSuffix(property));
    if (const std::string values = enumSentence(property); !values.empty())
      lines += ' ' + values;
    if (!refName(node).empty())
      lines += format(" See `schemas/{}`.", refName(node));
    lines += '\n';
  }
  return lines.empty() ? "" : "## Properties\n\n" + lines;
}

DocPage schemaPage(const ApiDescription& api, const std::string& name, const json::Value& schema) {
  DocPage page{.slug = "schemas/" + name, .title = name};
  page.markdown = format("# {}\n\n{}", name, descriptionParagraph(schema));
  // The values of the schema itself, for a component that is an enum; those of its properties
  // stand in the list below.
  if (const std::string values = enumSentence(schema); !values.empty())
    page.markdown += values + "\n\n";
  for (const Composition& composition : compositions)
    page.markdown += compositionList(schema, composition);
  page.markdown += propertySection(api, schema);
  return page;
}

} // namespace

std::vector<DocPage> referencePages(const ApiDescription& api) {
  std::vector<DocPage> pages;
  // The method is upper case for the page and lower case for the lookup, as OpenAPI writes its
  // keys. Going through a fixed list skips the other members of a path item, such as `parameters`.
  // An operation without an ID is left out, since its slug would be just "api/".
  for (const auto& [path, item] : api.paths())
    for (const std::string_view method : httpMethods)
      if (const json::Value& operation = api.resolve(item)[toLowerAscii(method)];
          !operation["operationId"].string().empty())
        pages.push_back(operationPage(api, method, path, operation));
  // A schema that only refers to another still gets a page under its own name, with the other's
  // content.
  for (const auto& [name, schema] : api.schemas())
    pages.push_back(schemaPage(api, name, api.resolve(schema)));
  return pages;
}

} // namespace quorvex::mcp
