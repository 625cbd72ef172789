// The building blocks of input schemas, and the properties that several families share.
#pragma once

#include "mcp/call.h"

namespace quorvex::mcp {

// The schema with this description in place of its own.
json::Value described(json::Value schema, std::string_view description);

json::Value strProp(std::string_view description);
json::Value intProp(IntegerRange range, std::string_view description);
json::Value boolProp(bool fallback, std::string_view description);
json::Value modeProp(std::string_view description);
// A string with the `enum` of a component, when that has one.
json::Value enumOf(const json::Value& component);

json::Value envelopeIdProp();
json::Value recipientIdProp();
json::Value cursorProp();
json::Value limitProp();

// The mode of a tool that reaches an envelope which exists already.
inline constexpr std::string_view envelopeModeText =
    "The mode the envelope was created in (its `mode` field). Default `test`. A call reaches "
    "only resources of its own mode, so a live envelope needs `live`.";

} // namespace quorvex::mcp
