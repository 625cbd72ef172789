/*
 * Builds the JSON Schema pieces from which the tools describe their arguments. The plain builders
 * make a string, integer, boolean or mode property, and the named ones at the end wrap them with
 * fixed texts so that families of tools word the same argument alike. Everything is returned by
 * value, so a caller may change its piece freely. The schemas only describe: the handlers read and
 * check the arguments themselves.
 */
#include "mcp/tools/properties.h"

namespace quorvex::mcp {

json::Value described(json::Value schema, std::string_view description) {
  schema.set("description", description);
  return schema;
}

json::Value strProp(std::string_view description) {
  return json::Object{{"type", "string"}, {"description", description}};
}

json::Value intProp(IntegerRange range, std::string_view description) {
  return json::Object{{"type", "integer"},
                      {"minimum", range.minimum},
                      {"maximum", range.maximum},
                      {"default", range.fallback},
                      {"description", description}};
}

json::Value boolProp(bool fallback, std::string_view description) {
  return json::Object{{"type", "boolean"}, {"default", fallback}, {"description", description}};
}

json::Value modeProp(std::string_view description) {
  return json::Object{{"type", "string"},
                      {"enum", json::Array{"test", "live"}},
                      {"default", "test"},
                      {"description", description}};
}

// Takes over nothing but the `enum`. A component without one gives a plain string, which leaves
// the agent unrestricted.
json::Value enumOf(const json::Value& component) {
  json::Object schema{{"type", "string"}};
  if (!component["enum"].isNull())
    schema["enum"] = component["enum"];
  return schema;
}

json::Value envelopeIdProp() {
  return strProp("The envelope's ID (a UUID).");
}

json::Value recipientIdProp() {
  return strProp("The recipient's ID (`re_…`), from the envelope's `recipients`.");
}

json::Value cursorProp() {
  return strProp("The `cursor` from a previous page (the `cursor` query parameter of "
                 "`links.next`, or `next_cursor`).");
}

json::Value limitProp() {
  return intProp(pageSizes, "Page size.");
}

} // namespace quorvex::mcp
