// uploads create and inspect.
#include "account/addresses.h"
#include "base/encoding.h"
#include "base/pattern.h"
#include "base/unicode.h"
#include "commands/shared/resources.h"
#include "commands/table.h"
#include "platform/crypto.h"
#include "platform/files.h"

#include <algorithm>
#include <array>

namespace quorvex {
namespace {

// 20 << 20 is 20,971,520 bytes, or 20 MiB. A file of exactly this size is accepted.
constexpr std::size_t maxFileSize = 20 << 20;
const Pattern uploadKeyPattern{"^[a-z0-9_-]{1,100}$"};

struct MediaType {
  std::string_view extension;
  std::string_view name;
  std::string_view signature; // empty for text

  // Text has no signature to compare, so it must be valid UTF-8 without a NUL byte. For the other
  // types only the first bytes are compared; the rest of the file is not examined.
  bool agreesWith(std::string_view bytes) const {
    return signature.empty() ? isValidUtf8(bytes) && !bytes.contains('\0')
                             : bytes.starts_with(signature);
  }
};

// The first matching row wins, but no extension here is the end of another, so the order is free.
// A signature must not contain a NUL, because a string_view made from a literal stops there.
constexpr auto mediaTypes = std::to_array<MediaType>({
    {".pdf", "application/pdf", "%PDF-"},
    {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", "PK\3\4"},
    {".png", "image/png", "\x89PNG\r\n\x1A\n"},
    {".md", "text/markdown"},
    {".markdown", "text/markdown"},
    {".html", "text/html"},
    {".htm", "text/html"},
});

// Filled by readyUpload. uploadsCreate moves it out of the state, so it can be used for one upload
// only.
struct UploadFile {
  std::string mediaType;
  std::string body;
};

struct UploadTarget {
  std::string uploadUrl;
  std::string reference; // the URL by which an envelope names the upload
};

// The key stays empty until the store request has succeeded, so a result that shows a key means
// the upload was stored under it.
struct Upload {
  std::string id;
  std::string url;
  std::string key; // once it is stored
};

Step<> prepareUpload(Exec& x) {
  if (const auto key = x.opts.find("key"); key && !uploadKeyPattern.matches(*key))
    return fail(
        usage("--key must be 1 to 100 lowercase letters, digits, hyphens and underscores."));
  return {};
}

// The checks run from cheap to costly: the extension is settled before the file is read, and the
// content is compared last. The file is left in the state for uploadsCreate.
Step<> readyUpload(const Context& ctx, Exec& x) {
  // The lowercase copy serves only to find the extension, so that Contract.PDF counts as .pdf. The
  // file is opened by the path as it was typed.
  const std::string path = toLowerAscii(x.argument());
  const auto* type = std::ranges::find_if(
      mediaTypes, [&](const MediaType& known) { return path.ends_with(known.extension); });
  if (type == mediaTypes.end())
    return fail(usage("The file must be a .pdf, .docx, .png, .md or .html file."));
  // Reading one byte past the limit lets the size check below tell a file that is too large from
  // one that just fits: 20,971,521 bytes are refused and 20,971,520 pass.
  auto bytes = readFile(x.argument(), maxFileSize + 1, ctx);
  if (!bytes)
    return fail(ctx.cancelled() ? stopped() : usage("The file could not be read."));
  if (bytes->empty())
    return fail(usage("The file is empty."));
  if (bytes->size() > maxFileSize)
    return fail(
        failure("validation-error",
                format("The file is over the maximum document size ({} bytes).", maxFileSize)));
  if (!type->agreesWith(*bytes))
    return fail(usage("The file's content does not match its extension."));
  x.state<UploadFile>() = {std::string(type->name), std::move(*bytes)};
  return {};
}

// Adds the upload's ID and URL to a result, whether success, partial or unconfirmed. Once the file
// may have arrived, the user needs the URL even if a later step failed.
Result about(const Upload& upload, Result result) {
  result.resourceId = upload.id;
  result.data =
      json::Fields().add("id", upload.id).addIfSet("key", upload.key).add("url", upload.url).text();
  return result;
}

// An ID in the storage's answer comes first. Otherwise the last path element of the reference is
// used, so a reference ending in /upl_1 gives upl_1. If the reference does not parse either, the
// ID is empty and store stops before its request.
std::string uploadId(std::string_view storageAnswer, const std::string& reference) {
  json::Record record(storageAnswer);
  if (std::string id = record.string("id"); !id.empty())
    return id;
  const auto url = Url::parse(reference);
  return url ? url->lastPathElement() : "";
}

// Announces the type, digest and size and gets back where to send the bytes. Both URLs must be
// present, since sendFile needs one to send to and the other to name the upload afterwards.
Step<UploadTarget> requestTarget(const Context& ctx, const Exec& x, const UploadFile& file,
                                 const std::string& digest) {
  const json::Object body{
      {"media_type", file.mediaType}, {"sha256", digest}, {"size", std::ssize(file.body)}};
  const HttpResponse answer = TRY(x.fetch(ctx, httpPost("/v1/upload-urls", body)));
  json::Record record(answer.body);
  UploadTarget target{record.string("upload_url"), record.string("reference")};
  if (!record.ok() || target.uploadUrl.empty() || target.reference.empty())
    return fail(unreadableAnswer());
  // This runs before any of the file's content is sent, so an address that fails the check
  // receives nothing.
  if (!isWebAddress(target.uploadUrl))
    return fail(
        failure("cli-response-invalid", "The API handed out an upload URL the CLI will not use."));
  return target;
}

// A refusal with a specific code keeps it and its own advice. Only the general codes, api-error
// and those starting with cli-http-, become upload-failed with the advice to run the command
// again.
Result storageRefusal(const Exec& x, const HttpResponse& answer) {
  Result refusal = x.refused(answer);
  if (refusal.code == "api-error" || refusal.code.starts_with("cli-http-")) {
    refusal.code = "upload-failed";
    refusal.nextActions = {"Run quorvex uploads create again."};
  }
  return refusal;
}

// Takes the file by value so that its body can be moved into the request instead of copied. The
// digest must be computed before that move, and the same digest goes to requestTarget and into the
// PUT header.
Step<Upload> sendFile(const Context& ctx, const Exec& x, UploadFile file) {
  const std::string digest = toHex(sha256(file.body));
  const UploadTarget target = TRY(requestTarget(ctx, x, file, digest));
  const HttpOutcome answer = x.api.once(
      ctx, {.method = "PUT",
            .url = x.api.localTarget(target.uploadUrl),
            .headers = {{"Content-Type", file.mediaType}, {"x-amz-content-sha256", digest}},
            .body = std::move(file.body)});
  // There are three ways to fail. A request that never left is a network failure, an answer with
  // an error status is a refusal, and a request that left without an answer may still have
  // succeeded.
  if (!answer && !answer.error().sent)
    return fail(networkFailure(answer.error()));
  if (answer && !answer->ok())
    return fail(storageRefusal(x, *answer));
  // Without an answer the ID can come only from the reference, which is known from the earlier
  // request. That lets the unconfirmed result below still name the upload.
  Upload upload{.id = uploadId(answer ? answer->body : "", target.reference),
                .url = target.reference};
  if (!answer)
    return fail(about(upload, x.unconfirmed("upload_unconfirmed",
                                            "run quorvex uploads create again; an unfinished "
                                            "upload expires on its own")));
  return upload;
}

// The file itself has arrived, so this is partial and not a failure. The problem is empty when no
// store request was made.
Result notStored(const Exec& x, std::optional<ApiProblem> problem) {
  Result result = x.result(Status::partial, "upload_not_stored");
  result.headline = x.headline("Document uploaded but not stored");
  result.problem = std::move(problem);
  result.nextActions = {"The URL still works as a temporary upload for 24 hours. Fix the cause the "
                        "problem names, then upload again with --key."};
  return result;
}

Result storeUnconfirmed(const Exec& x, const SendError& error) {
  Result result = x.unconfirmed("upload_store_unconfirmed",
                                "the Dashboard's Library lists stored uploads by key");
  // The unconfirmed wording supposes that the request may have arrived. If it was never sent, the
  // upload is certainly not stored, so the message and the advice are replaced.
  if (!error.sent) {
    result.message = "The file was uploaded, but the request to store it could not be sent.";
    result.nextActions = {"The URL works as a temporary upload for 24 hours. Store it from the "
                          "Dashboard's Library, or upload again with --key."};
  }
  return result;
}

// The upload is already complete here, so each way out goes through about and keeps its URL in the
// result.
Result store(const Context& ctx, const Exec& x, Upload upload, const std::string& key) {
  // The ID comes from an answer or a URL and may be empty. It has to be a single path segment
  // before it is built into the request's path.
  if (!isPathSegment(upload.id))
    return about(upload, notStored(x, std::nullopt));
  const HttpOutcome answer = x.api.send(
      ctx, httpPost(resourcePath("/v1/uploads", upload.id, "/store"), json::Object{{"key", key}}));
  if (!answer)
    return about(upload, storeUnconfirmed(x, answer.error()));
  if (!answer->ok())
    return about(upload, notStored(x, x.refused(*answer).problem));
  upload.key = key;
  return about(upload, x.success("upload_stored", "Document uploaded and stored"));
}

// A refusal or an unconfirmed send comes back from sendFile as a finished result and ends the
// command, so store runs only after the storage has accepted the file.
Result uploadsCreate(const Context& ctx, Exec& x) {
  const Upload upload = TRY(sendFile(ctx, x, std::move(x.state<UploadFile>())));
  if (const auto key = x.opts.find("key"))
    return store(ctx, x, upload, *key);
  return about(upload, x.success("upload_created", "Document uploaded"));
}

// The argument goes straight into the path, so this relies on prepareId having checked it.
Result uploadsInspect(const Context& ctx, Exec& x) {
  return getResource(ctx, x, resourcePath("/v1/uploads", x.argument(), "/structure"),
                     "upload_inspected", "Upload structure");
}

} // namespace

Commands uploadCommands() {
  return {
      {.group = "uploads",
       .name = "create",
       .args = {"<path>"},
       .summary =
           "Upload a local PDF, DOCX, PNG, Markdown or HTML file and show the URL to use as "
           "a document's url in envelopes create. Uploads expire after 24 hours unless --key "
           "stores them permanently, and belong to the account, not a mode.",
       .opts = {{"key", "<key>",
                 "Store the upload permanently under this key (1 to 100 of a-z, 0-9, - and _)"}},
       .examples = {"quorvex uploads create contract.pdf",
                    "quorvex uploads create template.pdf --key contract-template-v2"},
       .noMode = true,
       .prepare = prepareUpload,
       .ready = readyUpload,
       .run = uploadsCreate},
      {.group = "uploads",
       .name = "inspect",
       .args = {"<upload-id>"},
       .summary = "Show the analyzed structure of a PDF or DOCX upload: pages, the placeholders "
                  "found and, for DOCX templates, the template fields.",
       .examples = {"quorvex uploads inspect upl_…", "quorvex uploads inspect upl_… --json"},
       .noMode = true,
       .prepare = prepareId,
       .run = uploadsInspect},
  };
}

} // namespace quorvex
