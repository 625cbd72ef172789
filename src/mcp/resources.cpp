/*
 * Presents test-mode envelopes as read-only JSON resources whose URIs are a fixed prefix followed
 * by the envelope's id. Listing fetches one page of envelopes and turns each into a descriptor;
 * reading takes such a URI apart again and fetches that one envelope. The two treat trouble
 * differently: a failed listing gives an empty list, while a failed read becomes an RPC error.
 * Both go to the service through the session's backend or the call, and keep nothing between
 * requests.
 */
#include "mcp/resources.h"

#include "mcp/answers.h"

namespace quorvex::mcp {
namespace {

constexpr std::string_view uriPrefix = "quorvex://envelope/";
constexpr std::string_view mimeType = "application/json";

json::Object resourceOf(const json::Value& envelope) {
  const std::string_view id = envelope["id"].string();
  return {{"uri", format("{}{}", uriPrefix, id)},
          {"name", id},
          {"title", envelope["title"].string()},
          {"description", format("Envelope, {}", envelope["status"].string())},
          {"mimeType", mimeType}};
}

Failure<RpcError> notFound(const std::string& uri) {
  return fail(
      RpcError{RpcError::resourceNotFound, "resource not found", json::Object{{"uri", uri}}});
}

} // namespace

json::Value listResourceTemplates() {
  json::Fields envelope;
  envelope.add("uriTemplate", format("{}{{envelope_id}}", uriPrefix))
      .add("name", "envelope")
      .add("title", "Envelope")
      .add("description", "A test-mode envelope as JSON, the same as get_envelope returns.")
      .add("mimeType", mimeType);
  return json::Object{{"resourceTemplates", json::Array{envelope}}};
}

json::Value listResources(const Call& call, Params params) {
  Query query{{"limit", "10"}};
  json::Record record(params);
  // An unreadable or empty cursor is left out of the query, so the client gets the first page
  // instead of an error.
  if (const std::string cursor = record.string("cursor"); record.ok() && !cursor.empty())
    query["cursor"] = cursor;
  // A failed call becomes null here, and the lookups below then find no envelopes and no next
  // link.
  const json::Value page =
      call.object({Api::v1, Mode::test, "GET", "/envelopes", query}).value_or(nullptr);

  json::Array resources;
  // An envelope without an id would get a bare prefix as its URI, which names nothing that could
  // be read back.
  for (const json::Value& envelope : page["data"].elements())
    if (!envelope["id"].string().empty())
      resources.push_back(resourceOf(envelope));
  json::Object result{{"resources", std::move(resources)}};
  if (const auto next = cursorOf(page["links"]["next"]))
    result["nextCursor"] = *next;
  return result;
}

RpcOutcome readResource(const Call& call, Params params) {
  json::Record record(params);
  const std::string uri = record.string("uri");
  if (!record.ok() || uri.empty())
    return fail(RpcError{RpcError::invalidParams, "uri is required"});
  // The rest of the URI must parse as a UUID before it becomes part of a request path; a foreign
  // prefix and a malformed id both end as not found.
  const auto id =
      uri.starts_with(uriPrefix) ? parseUuid(uri.substr(uriPrefix.size())) : std::nullopt;
  if (!id)
    return notFound(uri);

  const auto answer =
      call.session.backend->send(call.ctx, {Api::v1, Mode::test, "GET", path({"envelopes", *id})});
  if (!answer)
    return fail(RpcError{RpcError::internalError, answer.error().detail});
  if (answer->status == 404)
    return notFound(uri);
  if (!answer->ok()) {
    const ToolError problem = problemError(*answer);
    return fail(RpcError{RpcError::internalError, problem.code, problem.record()});
  }
  // The body goes out as a string, exactly as received, and is not parsed into the result.
  const json::Object content{{"uri", uri}, {"mimeType", mimeType}, {"text", answer->body}};
  return json::Object{{"contents", json::Array{content}}};
}

} // namespace quorvex::mcp
