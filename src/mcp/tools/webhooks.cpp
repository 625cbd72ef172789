// The tools for webhook endpoints. The agent sees fixed views, which hold neither an endpoint's
// signing secret nor what it answered.

#include "mcp/answers.h"
#include "mcp/tools/catalog.h"
#include "mcp/tools/properties.h"

namespace quorvex::mcp {
namespace {

// Turns an agent's tool calls into requests to the service's internal API, and the answers into
// views for the agent. Each tool pairs a function that builds its name, schema and annotations
// with one that runs it, and the two must agree on the argument names. A running function reads
// the mode and its arguments before it sends anything, and a failed TRY ends the call with that
// failure. What the agent knows as `event_types` is `events` to the service, so requests and views
// translate between them.
constexpr std::string_view endpoints = "webhook-endpoints";
// Shared by the schema and by the reading of `limit`, so the range the agent is told is the one
// applied. Without the argument, 10 attempts are asked for.
constexpr IntegerRange attemptCounts{.minimum = 1, .maximum = 50, .fallback = 10};

json::Value webhookIdProp() {
  return strProp("The webhook endpoint's ID (`ep_…`), from list_webhooks or create_webhook.");
}

json::Value webhookModeProp() {
  return modeProp("Which mode's webhook endpoints to use. Test-mode envelopes only deliver to "
                  "test-mode endpoints. Default `test`.");
}

// `type` is a JSON value because it can be one name or a list of names: create_webhook passes
// "array", update_webhook passes both "array" and "null".
json::Value listProp(json::Value type, json::Value items, std::string_view description) {
  return json::Object{{"type", type}, {"items", items}, {"description", description}};
}

// To the service an empty filter lets everything through; to the agent null does.
json::Value emptyToNull(const json::Value& filter) {
  // [] becomes null, while ["a"] stays as it is. Passed on unchanged, [] could be read as "nothing
  // is delivered".
  return filter.elements().empty() ? nullptr : filter;
}

bool isDisabled(const json::Value& endpoint) {
  return endpoint["status"].string() == "disabled";
}

// Members are picked by name, so one that the service adds later stays out of the view until it is
// listed here. `disabled` is derived from `status`, so the agent reads back the same flag that
// update_webhook takes.
json::Object webhookView(const json::Value& endpoint) {
  json::Object view = pick(endpoint, {"id", "mode", "url", "description", "status",
                                      "disabled_reason", "created_at", "updated_at"});
  view["event_types"] = emptyToNull(endpoint["events"]);
  view["topics"] = emptyToNull(endpoint["topics"]);
  view["disabled"] = isDisabled(endpoint);
  return view;
}

json::Object attemptView(const json::Value& attempt) {
  json::Object view = pick(attempt, {"message_id", "event_id", "event_type", "attempt", "status",
                                     "error", "next_attempt_at", "attempted_at"});
  view["response_status_code"] = attempt["response_code"];
  return view;
}

Outcome<> listWebhooks(const Call& call) {
  const Mode mode = TRY(call.mode());
  const json::Value list = TRY(call.object({Api::internal, mode, "GET", path({endpoints})}));
  return json::Object{{"data", viewsOf(list["data"], webhookView)}};
}

Tool listWebhooksTool() {
  return {
      .name = "list_webhooks",
      .title = "List webhook endpoints",
      .description =
          "Lists the account's webhook endpoints in one mode: URL, `event_types` (null = every "
          "type), `topics` (null = every envelope) and whether it is disabled. Check here before "
          "create_webhook, and to find an endpoint's `id`.",
      .properties = {{"mode", webhookModeProp()}},
      .annotations = onlyReads,
      .run = listWebhooks,
  };
}

Outcome<> createWebhook(const Call& call) {
  const Mode mode = TRY(call.mode());
  // Only the check matters here; the value itself goes into the body with `description`.
  TRY(call.requiredStr("url"));
  json::Object body = call.body({"url", "description"});
  // `has` is false for null as well as for a missing argument, so a null filter is left out of the
  // body and the new endpoint receives everything.
  if (call.has("event_types"))
    body["events"] = call.raw("event_types");
  if (call.has("topics"))
    body["topics"] = call.raw("topics");

  const json::Value endpoint =
      TRY(call.object({Api::internal, mode, "POST", path({endpoints}), {}, body}));
  json::Object view = webhookView(endpoint);
  // The endpoint exists by now, so an answer without a string `id` costs only the link, not the
  // whole result.
  if (const auto* id = endpoint["id"].as<std::string>())
    view["signing_secret_dashboard_url"] = call.session.dashboardUrl(
        path({"settings", "webhooks", *id}) + querySuffix({{"mode", modeName(mode)}}));
  return view;
}

Tool createWebhookTool(const Components& components) {
  return {
      .name = "create_webhook",
      .title = "Create a webhook endpoint",
      .description =
          "Subscribes an HTTPS endpoint the user controls to Quorvex events in one mode. "
          "Deliveries are signed (Standard Webhooks: `webhook-id`, `webhook-timestamp`, "
          "`webhook-signature`). The signing secret is never returned to you: the result links "
          "the dashboard page (`signing_secret_dashboard_url`) where the user copies it into "
          "their application's environment. Never ask them to paste it here. Leave out "
          "`event_types` to receive every event; `topics` limits deliveries to envelopes with "
          "one of them.",
      .properties = {{"url", strProp("A public HTTPS URL that accepts POST requests.")},
                     {"description", strProp("A label for the dashboard's list.")},
                     {"event_types", listProp("array", enumOf(components.eventType),
                                              "The event types to deliver. Leave out for all.")},
                     {"topics", listProp("array", json::Object{{"type", "string"}},
                                         "Deliver only events of envelopes with one of these "
                                         "topics. Leave out for all.")},
                     {"mode", webhookModeProp()}},
      .required = {"url"},
      .annotations = {.destructive = true, .openWorld = true},
      .run = createWebhook,
  };
}

Outcome<> deleteWebhook(const Call& call) {
  const Mode mode = TRY(call.mode());
  const std::string id = TRY(call.id("webhook_id", "ep_"));
  return call.remove(Api::internal, mode, endpoints, id);
}

Tool deleteWebhookTool() {
  return {
      .name = "delete_webhook",
      .title = "Delete a webhook endpoint",
      .description =
          "Deletes a webhook endpoint for good; deliveries still waiting for it are dropped. To "
          "stop deliveries for a while, prefer update_webhook with `disabled: true`.",
      .properties = {{"webhook_id", webhookIdProp()}, {"mode", webhookModeProp()}},
      .required = {"webhook_id"},
      .annotations = {.destructive = true, .idempotent = true},
      .run = deleteWebhook,
  };
}

// Builds the PATCH body from the arguments given; an empty result tells updateWebhook to send no
// PATCH. `body` keeps an argument that is null while `has` reports it as absent, and together they
// tell three cases apart: `topics` left out adds nothing, null gives [], and ["a"] is passed on as
// it is.
json::Object webhookChanges(const Call& call) {
  json::Object changes = call.body({"url", "description"});
  // A filter that is given as null is cleared.
  for (const auto& [argument, member] : {std::pair("event_types", "events"), {"topics", "topics"}})
    if (!call.body({argument}).empty())
      changes[member] = call.has(argument) ? json::Value(call.raw(argument)) : json::Array();
  return changes;
}

// The service changes an endpoint with one request, and pauses or resumes it with another.
Outcome<> updateWebhook(const Call& call) {
  const Mode mode = TRY(call.mode());
  const std::string id = TRY(call.id("webhook_id", "ep_"));
  // Empty when `disabled` is missing, null or not a boolean. The check that follows refuses only
  // the last: "yes" is an error, while null counts as not given.
  const std::optional<bool> disabled = call.raw("disabled").boolean();
  if (call.has("disabled") && !disabled)
    return invalidArgs("disabled must be true or false");

  const std::string target = path({endpoints, id});
  // Without a PATCH answer the endpoint's present state is unknown, so a given `disabled` then
  // leads to a switch request in any case.
  bool mustSwitch = disabled.has_value();
  if (const json::Object changes = webhookChanges(call); !changes.empty()) {
    const json::Value changed =
        TRY(call.object({Api::internal, mode, "PATCH", target, {}, changes}));
    // With no pause or resume asked for, the PATCH answer is already the final state.
    if (!disabled)
      return webhookView(changed);
    // If `disabled: true` meets an answer whose status is "disabled", both sides are equal and no
    // switch is sent; with any other status, true leads to /disable.
    mustSwitch = isDisabled(changed) != *disabled;
  }
  // mustSwitch can be true only when `disabled` holds a value, which the dereference below needs.
  if (mustSwitch)
    TRY(call.send({Api::internal, mode, "POST", target + (*disabled ? "/disable" : "/enable")}));
  // Read afresh, because the PATCH answer is older than the switch and the switch's own answer is
  // not used. A call that gives only the ID comes straight here and changes nothing.
  const json::Value current = TRY(call.object({Api::internal, mode, "GET", target}));
  return webhookView(current);
}

Tool updateWebhookTool(const Components& components) {
  // A schema's `type` may be a list, and then admits each type in it. Without "null" the schema
  // would rule out the very value that clears a filter.
  const json::Array arrayOrNull{"array", "null"};
  return {
      .name = "update_webhook",
      .title = "Update a webhook endpoint",
      .description =
          "Changes a webhook endpoint: `url`, `description`, `event_types`, `topics`, or pauses "
          "and resumes it with `disabled`. Only the arguments given change; `null` for "
          "`event_types` or `topics` removes that filter. The signing secret stays the same. "
          "Changing `url` redirects the user's traffic, so confirm first.",
      .properties = {{"webhook_id", webhookIdProp()},
                     {"url", strProp("The new HTTPS URL.")},
                     {"description", strProp("The new label.")},
                     {"event_types", listProp(arrayOrNull, enumOf(components.eventType),
                                              "The event types to deliver; null for all.")},
                     {"topics", listProp(arrayOrNull, json::Object{{"type", "string"}},
                                         "The topics to deliver; null for all envelopes.")},
                     {"disabled",
                      json::Object{{"type", "boolean"},
                                   {"description", "true pauses deliveries, false resumes them."}}},
                     {"mode", webhookModeProp()}},
      .required = {"webhook_id"},
      .annotations = {.destructive = true, .idempotent = true, .openWorld = true},
      .run = updateWebhook,
  };
}

Outcome<> listWebhookAttempts(const Call& call) {
  const Mode mode = TRY(call.mode());
  const std::string id = TRY(call.id("webhook_id", "ep_"));
  const int limit = TRY(call.integer("limit", attemptCounts));
  // Refused rather than ignored, or an agent that tries to page would get the same attempts again
  // and take them for older ones.
  if (call.has("cursor"))
    return invalidArgs("cursor is not supported: the latest attempts are all there is");
  const Query query{{"limit", std::to_string(limit)}};
  const json::Value list =
      TRY(call.object({Api::internal, mode, "GET", path({endpoints, id, "deliveries"}), query}));
  return json::Object{{"data", viewsOf(list["data"], attemptView)}, {"next_cursor", nullptr}};
}

Tool listWebhookAttemptsTool() {
  return {
      .name = "list_webhook_attempts",
      .title = "List webhook attempts",
      .description =
          "Lists the latest delivery attempts to a webhook endpoint, newest first: message ID, "
          "event type and ID, `status`, the endpoint's HTTP status code and when it happened "
          "(response bodies are left out). Use it to confirm an endpoint received an event. "
          "Failed deliveries are retried for about a day.",
      .properties = {{"webhook_id", webhookIdProp()},
                     {"limit", intProp(attemptCounts, "How many attempts.")},
                     {"cursor", cursorProp()},
                     {"mode", webhookModeProp()}},
      .required = {"webhook_id"},
      .annotations = onlyReads,
      .run = listWebhookAttempts,
  };
}

} // namespace

// Only the tools that take `event_types` need the components, for the enum of event types in their
// schemas.
Tools webhookTools(const Components& components) {
  return {listWebhooksTool(), createWebhookTool(components), deleteWebhookTool(),
          updateWebhookTool(components), listWebhookAttemptsTool()};
}

} // namespace quorvex::mcp
