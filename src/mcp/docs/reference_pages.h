// The documentation pages that are made from the API description.
#pragma once

#include "mcp/docs/api_description.h"

namespace quorvex::mcp {

struct DocPage {
  std::string slug;
  std::string title;
  std::string markdown;
};

inline constexpr std::string_view operationPagePrefix = "api/";

// "api/<operationId>" for each operation, and "schemas/<name>" for each component schema.
std::vector<DocPage> referencePages(const ApiDescription& api);

} // namespace quorvex::mcp
