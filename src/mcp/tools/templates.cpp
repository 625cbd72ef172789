// The tools for the Markdown and HTML templates that an account stores.

#include "mcp/answers.h"
#include "mcp/tools/catalog.h"
#include "mcp/tools/properties.h"
#include "mcp/tools/template_edits.h"

namespace quorvex::mcp {
namespace {

// Given to the agent as the description of `content` in create_template, and update_template
// refers to it. It is the only place in these tools where the line configs are spelled out.
constexpr std::string_view contentText =
    "The whole template: Markdown (CommonMark with tables) or HTML. `{{key}}` placeholders are "
    "filled from `data` when an envelope or a copy uses the template. A line ending in a JSON "
    "config in backticks becomes a signer field, e.g. \"Phone `{\\\"line_type\\\": "
    "\\\"text-input\\\", \\\"signer_field_id\\\": \\\"phone\\\", \\\"input_type\\\": "
    "\\\"only_first_signer\\\"}`\"; in HTML use `<ostrel-field type=\\\"text-input\\\" "
    "signer-field-id=\\\"phone\\\">Phone</ostrel-field>`. Without a `[[key]]` signature place, a "
    "signature block for every signer is added at the end. Line config keys: `line_type` "
    "(text-input, text-area, date, select-input, checkbox, radiobutton, file-upload), "
    "`signer_field_id`, `input_type` (only_first_signer, only_second_signer, only_last_signer, "
    "every_signer) or `recipient_key`, `input_required` (yes/no), `placeholder_text`, "
    "`default_value`, `select_values` (newline-separated), `masked`; and for formatting "
    "`alignment` (center/right/justify) and `header_counter`. Consecutive radiobutton lines form "
    "one group.";

// For tools that act on a stored template. Its `tpl_` prefix is the one templateOf asks for.
json::Value templateIdProp() {
  return strProp("The template's ID (`tpl_…`), from list_templates or create_template.");
}

// Says more than the envelopes' text, because the mode also decides which envelopes can use the
// template.
json::Value templateModeProp() {
  return modeProp("The template's mode (its `mode` field). Templates are stored per mode: a "
                  "test-mode envelope can only use test-mode templates. Default `test`.");
}

// Shared by preview and duplicate. The shape of the values comes from the component, and only the
// description is replaced.
json::Value dataProp(const Components& components) {
  return described(components.htmlData,
                   "Values for `{{key}}` placeholders. Keys are lowercase snake case. A value "
                   "is plain text, `{\"markdown\": \"…\"}`, `{\"html\": \"…\"}` (HTML templates "
                   "only) or `{\"template_id\": \"tpl_…\"}` to insert another template.");
}

// The template that a call names.
struct Template {
  Mode mode;
  std::string id;

  // `below` is the rest of the path under the template: an empty one means the template itself,
  // and `/content` its text. It is appended as it stands and must begin with a slash unless empty.
  // Without a body the request carries none, which is what the GET requests use.
  Request request(std::string method, std::string_view below,
                  std::optional<json::Object> body = {}) const {
    const std::string target = path({"templates", id}).append(below);
    return {Api::v1, mode, std::move(method), target, {}, std::move(body)};
  }
};

// The first step of each handler here that takes an ID. Its failure goes to the agent unchanged.
Outcome<Template> templateOf(const Call& call) {
  const Mode mode = TRY(call.mode());
  const std::string id = TRY(call.id("template_id", "tpl_"));
  return Template{mode, id};
}

Outcome<> listTemplates(const Call& call) {
  const Mode mode = TRY(call.mode());
  // No filters of its own are named, so only the arguments common to all lists are read.
  const Query query = TRY(call.listQuery());
  json::Value page = TRY(call.send({Api::v1, mode, "GET", "/templates", query}));
  return paged(std::move(page));
}

Tool listTemplatesTool() {
  return {
      .name = "list_templates",
      .title = "List templates",
      .description =
          "Lists the account's stored Markdown and HTML templates in one mode, newest first, "
          "with each one's `placeholders` (the `{{key}}`s it needs) and signer `fields`. Check "
          "here before drafting a new template. Returns `data` and `links`; pass `next_cursor` "
          "back as `cursor` for the next page.",
      .properties = {{"cursor", strProp("The `next_cursor` from a previous page.")},
                     {"limit", limitProp()},
                     {"mode", modeProp("Which mode's templates to list. Default `test`.")}},
      .annotations = onlyReads,
      .run = listTemplates,
  };
}

Outcome<> getTemplate(const Call& call) {
  const Template target = TRY(templateOf(call));
  // Read before the first request, so a wrong value costs no call to the API. The default of true
  // matches the schema below.
  const bool includeContent = TRY(call.boolean("include_content", true));
  json::Value answer = TRY(call.object(target.request("GET", "")));
  if (includeContent) {
    // The API keeps the text apart from the template's other details, so a full answer takes two
    // requests. If the second fails, its error is returned and the details are dropped.
    const json::Value content = TRY(call.object(target.request("GET", "/content")));
    // Only the text is taken from the second answer, and it is added to the details of the first.
    answer.set("content", content["content"]);
  }
  return answer;
}

Tool getTemplateTool() {
  return {
      .name = "get_template",
      .title = "Get a template",
      .description =
          "Returns a template's title, format, `placeholders` and signer `fields` (with the line "
          "each is declared on), and its full `content`. Read it before editing so your edits "
          "match the text exactly.",
      .properties = {{"template_id", templateIdProp()},
                     {"include_content",
                      boolProp(true, "false leaves out `content` for a smaller answer.")},
                     {"mode", templateModeProp()}},
      .required = {"template_id"},
      .annotations = onlyReads,
      .run = getTemplate,
  };
}

// Title and content must be given, while the format may be missing. Whether the content is valid
// is for the API to say.
Outcome<> createTemplate(const Call& call) {
  const Mode mode = TRY(call.mode());
  TRY(call.requiredStr("title"));
  TRY(call.requiredStr("content"));
  // A missing format and an empty one are treated alike, and both become `markdown` below.
  const std::string language = TRY(call.str("format"));
  json::Object body = call.body({"title", "content"});
  // Set apart from the other two because the default has to reach the API too: with only a title
  // and content, the body still says `markdown`. Another value goes on as given.
  body["format"] = language.empty() ? "markdown" : language;
  return call.send({Api::v1, mode, "POST", "/templates", {}, std::move(body)});
}

Tool createTemplateTool(const Components& components) {
  return {
      .name = "create_template",
      .title = "Create a template",
      .description =
          "Saves a new Markdown or HTML template in the account. The content is checked as an "
          "envelope would check it (signer field configs, placeholders, HTML sanitizing), and a "
          "refusal names the line. Templates don't name recipients: `input_type` (first, second, "
          "last or every signer) is resolved when an envelope uses it. To send it, call "
          "create_envelope with a document `{\"format\": \"markdown\", \"template_id\": "
          "\"tpl_…\", \"data\": {…}}`. Use preview_template to check the layout first.",
      .properties = {{"title", described(components.templateTitle,
                                         "The template's name, as the dashboard lists it.")},
                     {"format",
                      described(components.templateFormat, "`markdown` (default) or `html`.")},
                     {"content", described(components.textContent, contentText)},
                     {"mode", templateModeProp()}},
      .required = {"title", "content"},
      .run = createTemplate,
  };
}

// All checks stand before the first request, so a call with a good content and an empty title
// changes nothing.
Outcome<> updateTemplate(const Call& call) {
  const Template target = TRY(templateOf(call));
  // `str` alone can't tell a missing argument from an empty one, so the tests below also ask
  // `has`. A missing title is fine, but an empty one is refused.
  const std::string title = TRY(call.str("title"));
  const std::string content = TRY(call.str("content"));
  if (!call.has("title") && !call.has("content"))
    return invalidArgs("pass title, content or both");
  if (call.has("title") && title.empty())
    return invalidArgs("title must not be empty");
  if (call.has("content") && content.empty())
    return invalidArgs("content must not be empty");

  json::Value answer;
  // The content goes first. If the API refuses it, TRY returns and the title keeps its old value.
  if (call.has("content"))
    answer = TRY(call.send(target.request("PUT", "/content", call.body({"content"}))));
  // With both arguments this answer replaces the one before, so the agent sees the template as it
  // is after the last change. The check above guarantees that at least one of the two requests is
  // made.
  if (call.has("title"))
    answer = TRY(call.send(target.request("PATCH", "", call.body({"title"}))));
  return answer;
}

Tool updateTemplateTool(const Components& components) {
  return {
      .name = "update_template",
      .title = "Update a template",
      .description =
          "Renames a template (`title`), replaces its whole `content`, or both. For small "
          "changes, prefer edit_template, which changes only the text it finds. Envelopes "
          "already sent from the template keep the content they were sent with. Replacing "
          "content can't be undone, so confirm with the user before replacing a template you "
          "didn't just draft.",
      .properties =
          {{"template_id", templateIdProp()},
           {"title", described(components.templateTitle, "The new name.")},
           {"content",
            described(components.textContent,
                      "The new content, replacing all of it (same syntax as create_template).")},
           {"mode", templateModeProp()}},
      .required = {"template_id"},
      .annotations = {.destructive = true, .idempotent = true},
      .run = updateTemplate,
  };
}

// A dry run always goes first, so that nothing is saved when one of the edits matches nothing.
Outcome<> editTemplate(const Call& call) {
  const Template target = TRY(templateOf(call));
  // Comes before checkEdits so that a missing list is reported as missing and not as a malformed
  // one.
  TRY(call.require("edits"));
  TRY(checkEdits(call.raw("edits")));
  // Decides only whether the saving request follows. The trial is made in either case.
  const bool dryRun = TRY(call.boolean("dry_run", false));

  const Request saving = target.request("POST", "/content/edits", call.body({"edits"}));
  // A copy made before the flag is added, so `saving` stays without it. Both then carry the same
  // edits, and what was tried is what gets saved.
  Request trial = saving;
  // The body is an optional, and reading through it is valid because `saving` was built with one.
  trial.body->emplace("dry_run", true);
  json::Value preview = TRY(call.object(trial));
  // If the second of two edits matched nothing, the error names `edits[1]` and the first isn't
  // saved either.
  TRY(checkEveryEditMatched(preview["applied"].elements()));
  // For a dry run the answer already in hand is returned. Otherwise the edits are sent a second
  // time, now to be saved, and the answer is that of the save.
  return dryRun ? preview : call.send(saving);
}

Tool editTemplateTool(const Components& components) {
  return {
      .name = "edit_template",
      .title = "Edit a template",
      .description =
          "Changes a template's content by find-and-replace: each edit replaces every occurrence "
          "of `find` (exact text, case-sensitive) with `replace`, in order. The answer is the "
          "new content and how often each `find` matched. If any `find` matches nothing, the "
          "call is refused with `edit-not-found` and nothing is saved. With `dry_run: true` "
          "nothing is saved, so you can show the user the result first. The new content is "
          "checked like create_template's.",
      .properties = {{"template_id", templateIdProp()},
                     {"edits", components.editsInput["properties"]["edits"]},
                     {"dry_run", boolProp(false, "true returns the result without saving it.")},
                     {"mode", templateModeProp()}},
      .required = {"template_id", "edits"},
      .annotations = {.destructive = true},
      .run = editTemplate,
  };
}

// Shared by preview and duplicate. `data` may be left out, but a list, a string or a null in its
// place is refused with a message the agent can act on.
Outcome<void> checkData(const Call& call) {
  if (call.has("data") && !call.raw("data").is(json::Type::object))
    return invalidArgs("data must be an object of placeholder values");
  return {};
}

Outcome<> previewTemplate(const Call& call) {
  const Template target = TRY(templateOf(call));
  TRY(checkData(call));
  // A POST because the values travel in a body. Only `data` is taken, and a placeholder left
  // without a value is refused by the API, not here.
  return call.send(target.request("POST", "/preview", call.body({"data"})));
}

Tool previewTemplateTool(const Components& components) {
  return {
      .name = "preview_template",
      .title = "Preview a template",
      .description =
          "Renders a template to PDF as a signer would print it, with `data` filling its "
          "placeholders (unfilled ones are refused with `template_data_missing`, as an envelope "
          "would be), and returns a short-lived `url` to the PDF and its `page_count`. Nothing "
          "is sent and nothing is saved.",
      .properties = {{"template_id", templateIdProp()},
                     {"data", dataProp(components)},
                     {"mode", templateModeProp()}},
      .required = {"template_id"},
      .annotations = onlyReads,
      .run = previewTemplate,
  };
}

// Title and data are both optional: with neither, the copy has the same content and the API names
// it.
Outcome<> duplicateTemplate(const Call& call) {
  const Template target = TRY(templateOf(call));
  // An absent title leaves the naming to the API, while one that is given must pass the same check
  // as in create_template.
  if (call.has("title"))
    TRY(call.requiredStr("title"));
  TRY(checkData(call));
  // Unlike preview, the result is stored as a template of its own, in the mode of the original.
  return call.send(target.request("POST", "/duplicate", call.body({"title", "data"})));
}

Tool duplicateTemplateTool(const Components& components) {
  return {
      .name = "duplicate_template",
      .title = "Duplicate a template",
      .description =
          "Saves a copy of a template, optionally with a new `title` (default: the original's "
          "plus \" (copy)\") and with `data` filling some or all of its placeholders in the "
          "copy. Use it to make a filled-in variant (one client's version of a standard "
          "agreement) that can still be edited before it is sent. The original is unchanged.",
      .properties = {{"template_id", templateIdProp()},
                     {"title", described(components.templateTitle, "The copy's name.")},
                     {"data", dataProp(components)},
                     {"mode", templateModeProp()}},
      .required = {"template_id"},
      .run = duplicateTemplate,
  };
}

// Uses the template's mode and ID directly instead of `request`, because `remove` makes the
// request itself.
Outcome<> deleteTemplate(const Call& call) {
  const Template target = TRY(templateOf(call));
  return call.remove(Api::v1, target.mode, "templates", target.id);
}

Tool deleteTemplateTool() {
  return {
      .name = "delete_template",
      .title = "Delete a template",
      .description =
          "Deletes a template for good. Envelopes already sent from it are not affected, but new "
          "envelopes and templates that insert it by `template_id` will fail. Confirm with the "
          "user first. Returns `deleted: true` and the ID.",
      .properties = {{"template_id", templateIdProp()}, {"mode", templateModeProp()}},
      .required = {"template_id"},
      .annotations = {.destructive = true, .idempotent = true},
      .run = deleteTemplate,
  };
}

} // namespace

// Called with the API's components, which the tools copy from while they are being built. A
// handler added above is out of the agent's reach until its tool is listed here.
Tools templateTools(const Components& components) {
  return {listTemplatesTool(),
          getTemplateTool(),
          createTemplateTool(components),
          updateTemplateTool(components),
          editTemplateTool(components),
          previewTemplateTool(components),
          duplicateTemplateTool(components),
          deleteTemplateTool()};
}

} // namespace quorvex::mcp
