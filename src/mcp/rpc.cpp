/*
 * Turns one line of input into at most one line of JSON-RPC output. A line that starts with a
 * bracket is split into messages, and each message goes through the same steps: read the envelope
 * fields, refuse it or dispatch it, then drop or write the outcome. Nothing is remembered between
 * lines; the dispatch function supplies all method behaviour.
 */
#include "mcp/rpc.h"

#include "base/text.h"

namespace quorvex::mcp {
namespace {

constexpr std::string_view rpcVersion = "2.0";
// Used for refusals that cannot be tied to a request's id.
constexpr json::Raw unknownId;

std::string answer(json::Raw id, const RpcOutcome& outcome) {
  json::Fields response;
  response.add("jsonrpc", rpcVersion).add("id", id);
  if (outcome)
    return response.add("result", *outcome).text();
  const auto& [code, message, data] = outcome.error();
  json::Fields error;
  error.add("code", static_cast<int>(code)).add("message", message).addIfSet("data", data);
  return response.add("error", error).text();
}

std::string refusal(RpcError::Code code, std::string message) {
  return answer(unknownId, fail(RpcError{code, std::move(message)}));
}

std::optional<std::string> answerMessage(json::Record message, const Dispatch& dispatch) {
  const std::string version = message.string("jsonrpc");
  const std::string method = message.string("method");
  const auto id = message.raw("id");
  if (!message.ok())
    return refusal(RpcError::parseError, "parse error");
  // Tested before the missing method below, so that a message with an id but no method gets
  // silence and one with neither gets a refusal.
  if (method.empty() && id) // a response of the client's
    return std::nullopt;
  if (method.empty())
    return refusal(RpcError::invalidRequest, "missing method");

  // A notification is dispatched like a request, for its effects; only its outcome is dropped
  // below, even when that is an error.
  const RpcOutcome outcome = version == rpcVersion
                                 ? dispatch(method, message.raw("params"))
                                 : fail(RpcError{RpcError::invalidRequest, "jsonrpc must be 2.0"});
  if (!id || id->is(json::Type::null)) // a notification
    return std::nullopt;
  return answer(*id, outcome);
}

std::optional<std::string> answerBatch(std::string_view text, const Dispatch& dispatch) {
  // Text that does not parse and an empty array both end up with no elements, and so get the same
  // refusal.
  const auto messages = json::Raw::parse(text).value_or(json::Raw()).elements();
  if (messages.empty())
    return refusal(RpcError::invalidRequest, "invalid batch");
  std::string answers;
  // The first answer brings the opening bracket and later ones a comma: answers a and b give
  // "[a,b]". If no message is due an answer, the string stays empty and nothing is sent.
  for (const json::Raw message : messages)
    if (const auto one = answerMessage(json::Record(message), dispatch))
      answers.append(answers.empty() ? "[" : ",").append(*one);
  if (answers.empty())
    return std::nullopt;
  return std::move(answers) + ']';
}

} // namespace

std::optional<std::string> answerLine(std::string_view line, const Dispatch& dispatch) {
  line = trimSpace(line);
  if (line.empty())
    return std::nullopt;
  if (line.starts_with('['))
    return answerBatch(line, dispatch);
  return answerMessage(json::Record(line), dispatch);
}

} // namespace quorvex::mcp
