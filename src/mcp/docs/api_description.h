// The OpenAPI description of the public API, as a tree whose references can be followed.
#pragma once

#include "base/error.h"
#include "base/json_value.h"
#include "base/text.h"

namespace quorvex::mcp {

class ApiDescription {
public:
  // Fails unless every reference leads to something inside the document.
  static Expected<ApiDescription> load(std::string_view yaml);

  const json::Object& paths() const { return root_["paths"].members(); }
  const json::Object& schemas() const { return root_["components"]["schemas"].members(); }

  // What a reference leads to; any other node stands for itself.
  const json::Value& resolve(const json::Value& node) const;

private:
  explicit ApiDescription(json::Value root) : root_(std::move(root)) {}

  const json::Value& target(std::string_view reference) const;
  Expected<> checkReferences(const json::Value& node) const;

  json::Value root_;
};

// The last element of a reference, such as "Envelope.Status"; empty for any other node.
std::string_view refName(const json::Value& node);

// The names in a schema's `type`, which may be one name or a list of them.
Strings typeNames(const json::Value& schema);

// The names in a schema's `required`.
Strings requiredNames(const json::Value& schema);

} // namespace quorvex::mcp
