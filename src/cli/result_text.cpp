/*
 * Lays out a result for people: a title line, the message, aligned rows of details, the service's
 * field errors, the record in the data, extra lines and next steps. Parts without content add
 * nothing, so the builders fill in every row they know and leave it to `aligned` to drop the empty
 * ones. Text from the result passes through `indented`, which makes it safe to print, except in
 * the title line. `secret` is not read here, because the printer writes it by itself.
 */
#include "cli/result_text.h"

#include "cli/titles.h"
#include "cli/words.h"

#include <algorithm>

namespace quorvex {
namespace {

// The label is only a view, so it must outlive the row. The labels used here are literals or come
// from the static table of records.
struct Row {
  std::string_view label;
  std::string value;
};

// What is shown of the one record in the data of a result.
struct SingleRecord {
  // `nullNote` is a sentence shown when the member is present but null; most fields leave it
  // empty.
  struct Field {
    std::string_view label;
    std::string_view member;
    std::string_view nullNote;
  };

  std::vector<std::string_view> codes;
  std::vector<Field> fields;
};

// Gives null for a code whose data is not shown as a record. The table is static, so the pointer
// stays valid after the return.
const SingleRecord* singleRecordOf(std::string_view code) {
  static const std::vector<SingleRecord> records{
      {{"envelope_retrieved", "envelope_created", "envelope_canceled"},
       {{"ID", "id"},
        {"Status", "status"},
        {"Mode", "mode"},
        {"Title", "title"},
        {"Created", "created_at"}}},
      {{"request_resent"}, {{"Can resend at", "can_resend_at"}}},
      {{"recipient_replaced"}, {{"ID", "id"}, {"Status", "status"}, {"Email", "email"}}},
      {{"ceremony_created"},
       {{"URL", "url", "No URL: the recipient gets the signing link by email."}}},
      {{"deliverable_retrieved"}, {{"ID", "id"}, {"Status", "status"}, {"URL", "url"}}},
      {{"upload_inspected"}, {{"Format", "format"}, {"Pages", "page_count"}}},
      {{"upload_created", "upload_unconfirmed", "upload_not_stored", "upload_store_unconfirmed"},
       {{"ID", "id"}, {"URL", "url"}}},
      {{"upload_stored"}, {{"ID", "id"}, {"URL", "url"}, {"Key", "key"}}},
      {{"email_retrieved"},
       {{"ID", "id"},
        {"Status", "status"},
        {"Type", "kind"},
        {"To", "to"},
        {"Subject", "subject"},
        {"Sent", "sent_at"}}},
  };
  for (const SingleRecord& record : records)
    if (std::ranges::count(record.codes, code) > 0)
      return &record;
  return nullptr;
}

// The service's text can be part of any line, so every line is made safe.
std::string indented(std::string_view line) {
  return format("  {}\n", safeText(line));
}

std::string bullets(const Strings& items) {
  std::string text;
  for (const std::string& item : items)
    text += indented("• " + item);
  return text;
}

// Leaves out the rows without a value.
std::string aligned(std::vector<Row> rows) {
  // Done before measuring, so that a dropped row with a long label doesn't widen the column.
  std::erase_if(rows, [](const Row& row) { return row.value.empty(); });
  std::size_t width = 0;
  for (const Row& row : rows)
    width = std::max(width, row.label.size());
  std::string text;
  // The labels are padded to the longest one and two spaces follow: "ID" beside "Status" gets four
  // spaces of padding, which puts both values in the same column.
  for (const Row& row : rows)
    text += indented(format("{:<{}}  {}", row.label, width, row.value));
  return text;
}

std::string titleLine(const Result& result) {
  // Partial results share the success titles and differ only in the mark.
  if (result.status != Status::failed)
    return format("{} {}\n", result.status == Status::partial ? "▲" : "✔",
                  result.headline.empty() ? successTitle(result.code) : result.headline);
  // A failure shows its code in brackets, so that it can be looked up or matched. One that brings
  // its own `object` shows its headline, or the bare code.
  if (result.object.isNull())
    return format("✖ {} ({})\n", failureTitle(result.code), result.code);
  return format("✖ {}\n", result.headline.empty() ? result.code : result.headline);
}

// Tells the kind of resource by the prefix of its id. An empty id gives "ID", but that row has no
// value and is dropped.
std::string_view idLabel(std::string_view id) {
  if (id.starts_with("key_"))
    return "Key";
  if (id.starts_with("cli_") || id.starts_with("ep_"))
    return "Webhook";
  return id.starts_with("re_") ? "Recipient" : "ID";
}

std::string destinationLabel(Destination destination) {
  switch (destination) {
  case Destination::envFile: return "env file";
  case Destination::terminal: return "stdout";
  case Destination::pipe: return "pipe";
  default: return "";
  }
}

// The order here is the order on the screen. An absent problem is replaced by an empty one, so its
// rows vanish like other empty rows. A child's exit code of 0 is still shown, because only an
// absent one gives an empty text.
std::vector<Row> details(const Result& result) {
  const ApiProblem problem = result.problem.value_or(ApiProblem());
  return {
      {idLabel(result.resource()), result.resource()},
      {"Variables", join(result.variables, ", ")},
      {"Destination", destinationLabel(result.destination)},
      {"Previous value works until", result.previousExpiresAt},
      {"Credential store", result.credentialStore},
      {"Exit code", result.childExitCode ? std::to_string(*result.childExitCode) : ""},
      {"Event", result.eventType},
      {"Message", result.messageId},
      {"Account", result.accountId.value_or("")},
      {"Problem", problem.title},
      {"Detail", problem.detail},
  };
}

// Gives one line for each error that says something. An object with "field" set to "email" and
// "message" set to "is required" becomes "email: is required"; an error that is a plain string is
// taken whole, and an object with none of these members is skipped.
Strings problemErrors(const ApiProblem& problem) {
  Strings lines;
  for (const json::Raw error : json::Raw::parse(problem.errors).value_or(json::Raw()).elements()) {
    Strings parts;
    for (const std::string_view member : {"field", "pointer", "code", "message", "detail"})
      if (std::string part = error.stringAt(member); !part.empty())
        parts.push_back(std::move(part));
    if (error.is(json::Type::string) || !parts.empty())
      lines.push_back(error.string().value_or(join(parts, ": ")));
  }
  return lines;
}

std::string singleText(const Result& result) {
  const SingleRecord* record = singleRecordOf(result.code);
  // Without a known record, or with data that is not a JSON object, nothing is shown, not even the
  // hint about --json.
  const auto data = record ? json::parseObject(result.data) : std::nullopt;
  if (!data)
    return "";
  std::vector<Row> rows;
  std::string notes;
  for (const SingleRecord::Field& field : record->fields) {
    const auto value = data->find(field.member);
    rows.push_back({field.label, scalarText(value)});
    // A missing member gives no note; only an explicit null does. The notes are collected apart,
    // so that they follow the rows and don't break up the columns.
    if (value && value->is(json::Type::null) && !field.nullNote.empty())
      notes += indented(field.nullNote);
  }
  return aligned(std::move(rows)) + notes + indented(fullResourceHint);
}

} // namespace

std::string resultText(const Result& result) {
  std::string text = titleLine(result);
  if (!result.message.empty())
    text += indented(result.message);
  text += aligned(details(result));
  if (result.problem)
    text += bullets(problemErrors(*result.problem));
  text += singleText(result);
  for (const std::string& line : result.lines)
    text += indented(line);
  if (!result.nextActions.empty())
    text += "\nNext steps:\n" + bullets(result.nextActions);
  return text;
}

std::string scalarText(std::optional<json::Raw> value) {
  if (!value)
    return "";
  if (value->is(json::Type::boolean))
    return std::string(value->text());
  if (const auto number = value->number())
    return plainDecimal(*number);
  return value->string().value_or("");
}

} // namespace quorvex
