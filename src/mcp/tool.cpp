/*
 * Translates between a tool and the MCP wire form. One direction publishes a tool's name, schema
 * and hints; the other runs it and wraps the outcome, success or failure, in the same result shape
 * with text and structured content.
 */
#include "mcp/tool.h"

namespace quorvex::mcp {
namespace {

json::Object inputSchema(const Tool& tool) {
  json::Object schema{
      {"type", "object"}, {"properties", tool.properties}, {"additionalProperties", false}};
  // The key is left out entirely when no property is required.
  if (!tool.required.empty())
    schema["required"] = tool.required;
  return schema;
}

json::Fields hints(const Annotations& annotations) {
  return json::Fields()
      .add("readOnlyHint", annotations.readOnly)
      .add("destructiveHint", annotations.destructive)
      .add("idempotentHint", annotations.idempotent)
      .add("openWorldHint", annotations.openWorld);
}

// Everything is said twice, because not every client reads structured content.
json::Object toolResult(std::string text, json::Value structured) {
  json::Object result;
  result["content"] = json::Array{json::Fields().add("text", std::move(text)).add("type", "text")};
  result["structuredContent"] = std::move(structured);
  return result;
}

json::Object toolSuccess(json::Value value) {
  // The text is written in its own statement because the order of arguments is unspecified: in a
  // single call the value could be moved away before it was read.
  std::string text = value.text();
  return toolResult(std::move(text), std::move(value));
}

json::Object toolFailure(const ToolError& error) {
  // Without a detail the text is the code alone; with one it reads like "invalid-arguments:
  // arguments must be an object".
  json::Object result =
      toolResult(error.detail.empty() ? error.code : format("{}: {}", error.code, error.detail),
                 json::Object{{"error", error.record()}});
  result["isError"] = true;
  return result;
}

} // namespace

json::Value listing(const Tool& tool) {
  return json::Fields()
      .add("name", tool.name)
      .add("title", tool.title)
      .add("description", tool.description)
      .add("inputSchema", inputSchema(tool))
      .add("annotations", hints(tool.annotations));
}

json::Value runTool(const Context& ctx, Session& session, const Tool& tool, json::Raw arguments) {
  // Null counts as no arguments and reaches the tool; an array, string or number is refused before
  // the tool runs.
  if (!arguments.is(json::Type::object) && !arguments.is(json::Type::null))
    return toolFailure(invalidArgs("arguments must be an object"));
  Outcome<> outcome = tool.run(Call(ctx, session, arguments));
  return outcome ? toolSuccess(std::move(*outcome)) : toolFailure(outcome.error());
}

} // namespace quorvex::mcp
