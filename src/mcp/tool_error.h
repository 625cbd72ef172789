// How a tool call fails. The agent reads these, so they never carry a library's own error text.
#pragma once

#include "base/json_value.h"
#include "net/http.h"

namespace quorvex::mcp {

struct ToolError {
  std::string code;
  int status = 0; // of the service's answer
  std::string detail;
  json::Value errors; // the service's own, as received

  json::Value record() const;
  // Whether this is `noCredential`, rather than a refusal by the service.
  bool lacksCredential() const;
};

template <class T = json::Value>
using Outcome = std::expected<T, ToolError>;

Failure<ToolError> invalidArgs(std::string detail);

// These two are the requests that got no answer.
Failure<ToolError> noCredential();
Failure<ToolError> backendFailure(const Error& cause);

// An answer that is of no use.
Failure<ToolError> apiError(int status, std::string detail);

// An answer outside 2xx, read as the service's problem document.
ToolError problemError(const HttpResponse& answer);

} // namespace quorvex::mcp
