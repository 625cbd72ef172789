/*
 * Makes the errors that tools return and writes them as JSON. Local failures get fixed codes and
 * wording here, while an answer from the service is mined for its own code, detail and errors,
 * with fallbacks for what it lacks.
 */
#include "mcp/tool_error.h"

namespace quorvex::mcp {
namespace {

constexpr const char* signInRequiredCode = "sign-in-required";
constexpr const char* apiErrorCode = "api-error";

} // namespace

json::Value ToolError::record() const {
  json::Fields fields;
  fields.add("code", code);
  // Zero means that no HTTP status belongs to the error, so the field is omitted.
  if (status != 0)
    fields.add("status", status);
  fields.addIfSet("detail", detail).addIfSet("errors", errors);
  return fields;
}

bool ToolError::lacksCredential() const {
  // The code alone is not enough, since a service answer could carry the same one; that error
  // would have its HTTP status set.
  return code == signInRequiredCode && status == 0;
}

Failure<ToolError> invalidArgs(std::string detail) {
  return fail(ToolError{.code = "invalid-arguments", .detail = std::move(detail)});
}

Failure<ToolError> noCredential() {
  return fail(ToolError{.code = signInRequiredCode,
                        .detail = "this session has no credential for that operation"});
}

Failure<ToolError> backendFailure(const Error& cause) {
  // Only the kind of the cause is used, to choose between two fixed sentences.
  const bool cutOff = cause.is(Error::Kind::cancelled) || cause.is(Error::Kind::timeout);
  return fail(ToolError{.code = "cell-unavailable",
                        .detail = cutOff ? "the request was canceled or timed out"
                                         : "Quorvex could not be reached; try again"});
}

Failure<ToolError> apiError(int status, std::string detail) {
  return fail(ToolError{.code = apiErrorCode, .status = status, .detail = std::move(detail)});
}

ToolError problemError(const HttpResponse& answer) {
  json::Record problem(answer.body);
  ToolError error{
      .code = problem.string("code"), .status = answer.status, .detail = problem.string("detail")};
  if (error.code.empty()) {
    const std::string type = problem.string("type");
    // Takes what follows the last slash: a type ending in "/not-found" gives "not-found". With no
    // slash, rfind gives npos, adding 1 wraps to 0, and the whole type is kept. A trailing slash
    // leaves the code empty for the next fallback.
    error.code = type.substr(type.rfind('/') + 1);
  }
  if (error.code.empty())
    error.code = apiErrorCode;
  if (error.detail.empty())
    error.detail = problem.string("title");
  if (const auto errors = problem.raw("errors"); errors && !errors->is(json::Type::null))
    error.errors = *errors;
  return error;
}

} // namespace quorvex::mcp
