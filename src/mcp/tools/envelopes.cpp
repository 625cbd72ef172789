// The tools for envelopes, and for the uploads that become their documents.

#include "mcp/answers.h"
#include "mcp/tools/catalog.h"
#include "mcp/tools/properties.h"

namespace quorvex::mcp {
namespace {

// Shared by the tools here that don't start from an existing envelope's ID. Those that do use
// `envelopeModeText`, which tells the agent to match the envelope's own mode.
constexpr std::string_view actModeText =
    "The mode to act in. Default `test`, where nobody is emailed and every email can be read "
    "with list_emails. Use `live` only when the user explicitly wants real people to receive "
    "real requests; a session without live access is refused with `live-mode-unavailable`.";

// Apart from the mode, the arguments aren't checked here: they go on as the request body, and the
// API's refusal is the answer the agent gets.
Outcome<> createEnvelope(const Call& call) {
  const Mode mode = TRY(call.mode());
  // The mode is part of the request and not of the API's body, so it is taken out. Arguments of
  // `mode: live` and a `topic` become a live request whose body holds only the `topic`.
  return call.send({Api::v1, mode, "POST", "/envelopes", {}, call.bodyWithout({"mode"})});
}

Tool createEnvelopeTool(const Components& components) {
  // This is a copy, so adding `mode` below doesn't change the shared component. Taking the
  // properties from the component keeps the tool's schema in step with it without a second list
  // here.
  json::Object properties = components.envelopeInput["properties"].members();
  properties["mode"] = modeProp(actModeText);
  return {
      .name = "create_envelope",
      .title = "Create an envelope",
      .description =
          "Creates an envelope (documents plus recipients) and starts signing. It acts in test "
          "mode unless `mode` is `live`; in test mode nobody is emailed. The arguments are the "
          "API's create envelope body. Documents are URLs: an upload's `reference` from "
          "mint_upload_url, or a public URL on an allowed host. If you're unsure about a field, "
          "call search_documentation first. The envelope starts as `processing`; follow it with "
          "get_envelope or list_events.",
      .properties = std::move(properties),
      .required = requiredNames(components.envelopeInput),
      .annotations = {.destructive = true, .openWorld = true},
      .run = createEnvelope,
  };
}

// The mode is read before the ID, and TRY returns the first failure, so a call with both wrong
// reports the mode.
Outcome<> getEnvelope(const Call& call) {
  const Mode mode = TRY(call.mode());
  const std::string id = TRY(call.envelopeId());
  return call.send({Api::v1, mode, "GET", path({"envelopes", id})});
}

Tool getEnvelopeTool() {
  return {
      .name = "get_envelope",
      .title = "Get an envelope",
      .description = "Returns one envelope with its documents, recipients and status.",
      .properties = {{"envelope_id", envelopeIdProp()}, {"mode", modeProp(envelopeModeText)}},
      .required = {"envelope_id"},
      .annotations = onlyReads,
      .run = getEnvelope,
  };
}

// Only asks for a place to upload to. The file's bytes never pass through this call; the agent
// sends them to the returned URL itself.
Outcome<> mintUploadUrl(const Call& call) {
  const Mode mode = TRY(call.mode());
  // One list serves both the presence check and the body, so a name added here is required and
  // also sent. The tool's `required` list repeats these names and has to change with it.
  const Names names{"media_type", "size", "sha256"};
  // Stops at the first missing name, so a call without `size` and `sha256` is told about `size`.
  // Only presence is tested here, not the format or the range.
  for (const std::string_view name : names)
    TRY(call.require(name));
  // The body is built from the listed names, which leaves out `mode` and anything else the caller
  // passed.
  return call.send({Api::v1, mode, "POST", "/upload-urls", {}, call.body(names)});
}

Tool mintUploadUrlTool() {
  // The three schemas are built first to keep the property list below readable. They describe the
  // limits to the agent, while mintUploadUrl itself doesn't test them.
  const json::Object mediaType{
      {"type", "string"},
      {"enum",
       json::Array{"application/pdf",
                   "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
                   "image/png", "text/markdown", "text/html"}},
      {"description", "The file's media type; the PUT's Content-Type must match."}};
  // The minimum of 1 tells the agent that an empty file can't be uploaded.
  const json::Object size{
      {"type", "integer"},
      {"minimum", 1},
      {"description", "The file's exact size in bytes; the PUT's Content-Length must match."}};
  // The pattern takes lowercase hex only and is anchored at both ends, so an uppercase digest or
  // one of 63 characters doesn't fit it.
  const json::Object sha256{{"type", "string"},
                            {"pattern", "^[0-9a-f]{64}$"},
                            {"description",
                             "The SHA-256 of the file as 64 lowercase hex characters; the PUT's "
                             "x-amz-content-sha256 header must match."}};
  return {
      .name = "mint_upload_url",
      .title = "Get an upload URL",
      .description =
          "For agents that can run a shell: returns a single-use `upload_url` (valid for a few "
          "minutes) and the upload's `reference`. Steps: (1) get the file's exact byte size and "
          "its SHA-256 (64 lowercase hex characters); (2) call this tool with `media_type`, "
          "`size` and `sha256`; (3) PUT the bytes to `upload_url` with the headers "
          "`Content-Type: <media_type>`, `Content-Length: <size>` and `x-amz-content-sha256: "
          "<sha256>`, for example `curl -sS -X PUT '<upload_url>' -H 'Content-Type: …' -H "
          "'Content-Length: …' -H 'x-amz-content-sha256: …' --data-binary @file`; (4) pass "
          "`reference` (never `upload_url`) as the document URL in create_envelope. A 4xx on the "
          "PUT means nothing was stored: call this tool again. Without a shell, don't call it; "
          "ask the user for a URL instead. Markdown and HTML files work too.",
      .properties = {{"media_type", mediaType},
                     {"size", size},
                     {"sha256", sha256},
                     {"mode", modeProp(actModeText)}},
      .required = {"media_type", "size", "sha256"},
      .run = mintUploadUrl,
  };
}

// Takes the upload's own ID with its `upl_` prefix, which is the last part of the `reference` and
// not the whole of it.
Outcome<> inspectUpload(const Call& call) {
  const Mode mode = TRY(call.mode());
  const std::string id = TRY(call.id("upload_id", "upl_"));
  return call.send({Api::v1, mode, "GET", path({"uploads", id, "structure"})});
}

Tool inspectUploadTool() {
  return {
      .name = "inspect_upload",
      .title = "Inspect an upload",
      .description =
          "Shows what Quorvex found in an uploaded PDF or DOCX: its format, page count, each "
          "page's size, the `[[key]]` placeholders with their positions (and any errors), and "
          "for DOCX the `{{field}}` template fields. Positions and sizes are PDF points (1/72 "
          "inch) from the page's top-left corner, the same units create_envelope uses for fixed "
          "positions. Call it before create_envelope to check every placeholder was found.",
      .properties = {{"upload_id",
                      strProp("The upload's ID (`upl_…`, the last part of its `reference`).")},
                     {"mode", modeProp(actModeText)}},
      .required = {"upload_id"},
      .annotations = onlyReads,
      .run = inspectUpload,
  };
}

// The reason is optional. A call without one still cancels the envelope.
Outcome<> cancelEnvelope(const Call& call) {
  const Mode mode = TRY(call.mode());
  const std::string id = TRY(call.envelopeId());
  // Called only for its check: a failure ends the call before the envelope is touched. The value
  // is dropped because the body below takes the argument from the call again.
  TRY(call.str("reason"));
  return call.send(
      {Api::v1, mode, "POST", path({"envelopes", id, "cancel"}), {}, call.body({"reason"})});
}

Tool cancelEnvelopeTool() {
  return {
      .name = "cancel_envelope",
      .title = "Cancel an envelope",
      .description =
          "Cancels an envelope that is still processing or in progress; its pending recipients "
          "can no longer sign. A completed envelope can't be canceled (409): signed envelopes "
          "don't change.",
      .properties = {{"envelope_id", envelopeIdProp()},
                     {"reason", strProp("Why it was canceled. Kept for your records; recipients "
                                        "don't see it.")},
                     {"mode", modeProp(envelopeModeText)}},
      .required = {"envelope_id"},
      .annotations = {.destructive = true},
      .run = cancelEnvelope,
  };
}

// No status is checked here. Whether the envelope may be deleted in its present state is left to
// the API.
Outcome<> deleteEnvelope(const Call& call) {
  const Mode mode = TRY(call.mode());
  const std::string id = TRY(call.envelopeId());
  // `remove` takes the collection and the ID separately instead of a finished path. The template
  // tools delete through it too, so both give the agent the same kind of answer.
  return call.remove(Api::v1, mode, "envelopes", id);
}

Tool deleteEnvelopeTool() {
  return {
      .name = "delete_envelope",
      .title = "Delete an envelope",
      .description =
          "Deletes a completed, canceled or failed envelope and its files for good. This can't "
          "be undone: confirm with the user first, and use cancel_envelope for one still in "
          "progress. Returns `deleted: true` and the ID.",
      .properties = {{"envelope_id", envelopeIdProp()}, {"mode", modeProp(envelopeModeText)}},
      .required = {"envelope_id"},
      .annotations = {.destructive = true, .idempotent = true},
      .run = deleteEnvelope,
  };
}

// Returns the API's own envelope records, unlike list_emails, which builds a view of each one.
Outcome<> listEnvelopes(const Call& call) {
  const Mode mode = TRY(call.mode());
  // `status` and `topic` are this list's own filters, named in addition to what `listQuery` reads
  // for every list.
  const Query query = TRY(call.listQuery({"status", "topic"}));
  json::Value page = TRY(call.send({Api::v1, mode, "GET", "/envelopes", query}));
  // The page is moved, not copied, and must not be read after this line. `paged` prepares it for
  // the agent, who is told to expect a `next_cursor`.
  return paged(std::move(page));
}

// Takes the allowed statuses from the component, so the schema offers the same values as the API's
// description.
Tool listEnvelopesTool(const Components& components) {
  return {
      .name = "list_envelopes",
      .title = "List envelopes",
      .description =
          "Lists the account's envelopes in one mode, newest first. Use it to find an envelope "
          "before asking the user for an ID, or to check one doesn't already exist. Returns "
          "`data` and `links`; pass the `next_cursor` back as `cursor` for the next page.",
      .properties = {{"status", described(enumOf(components.envelopeStatus),
                                          "Only envelopes in this status.")},
                     {"topic", strProp("Only envelopes with this topic.")},
                     {"cursor", cursorProp()},
                     {"limit", limitProp()},
                     {"mode", modeProp(actModeText)}},
      .annotations = onlyReads,
      .run = listEnvelopes,
  };
}

} // namespace

// A tool is offered only if it is listed here. Those that take `components` build part of their
// schema from the API's own.
Tools envelopeTools(const Components& components) {
  return {createEnvelopeTool(components),
          getEnvelopeTool(),
          mintUploadUrlTool(),
          inspectUploadTool(),
          cancelEnvelopeTool(),
          deleteEnvelopeTool(),
          listEnvelopesTool(components)};
}

} // namespace quorvex::mcp
