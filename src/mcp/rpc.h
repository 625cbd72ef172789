// JSON-RPC 2.0: requests, notifications, batches and the form of their answers.
#pragma once

#include "base/error.h"
#include "base/json_value.h"

#include <functional>

namespace quorvex::mcp {

struct RpcError {
  enum Code {
    parseError = -32700,
    invalidRequest = -32600,
    methodNotFound = -32601,
    invalidParams = -32602,
    internalError = -32603,
    resourceNotFound = -32002,
  };

  Code code;
  std::string message;
  json::Value data;
};

using RpcOutcome = std::expected<json::Value, RpcError>;
using Params = std::optional<json::Raw>;
using Dispatch = std::function<RpcOutcome(std::string_view method, Params params)>;

// Dispatches the message or batch on a line, and gives the answer when one is due.
std::optional<std::string> answerLine(std::string_view line, const Dispatch& dispatch);

} // namespace quorvex::mcp
