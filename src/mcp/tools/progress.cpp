// The tools that follow an envelope to its end: its events, and its signed PDF.

#include "mcp/answers.h"
#include "mcp/tools/catalog.h"
#include "mcp/tools/properties.h"

namespace quorvex::mcp {
namespace {

// Used by the argument check and by the schema in listEventsTool, so the limits the agent reads
// are the ones applied. The fallback of 0 makes a call without `wait_seconds` return at once.
constexpr IntegerRange waitSeconds{.minimum = 0, .maximum = 20, .fallback = 0};
// The tool's description tells the agent 2 seconds in words, so the two have to change together.
constexpr std::chrono::seconds pollInterval{2};

// Chooses among three lists: one envelope's events, one recipient's, or those of the whole account
// in the call's mode.
Outcome<std::string> eventsPath(const Call& call) {
  // Tested first, because otherwise the envelope would win and the recipient would be ignored
  // without a word.
  if (call.has("envelope_id") && call.has("recipient_id"))
    return invalidArgs("pass envelope_id or recipient_id, not both");
  if (call.has("envelope_id")) {
    const std::string id = TRY(call.envelopeId());
    return path({"envelopes", id, "events"});
  }
  if (call.has("recipient_id")) {
    const std::string id = TRY(call.id("recipient_id", "re_"));
    return path({"recipients", id, "events"});
  }
  return "/events";
}

// The newest event's ID, as events come newest first. An empty page gives an empty view. The
// result points into `page`, so it must not outlive it.
std::string_view firstId(const json::Value& page) {
  const json::Array& events = page["data"].elements();
  return events.empty() ? "" : events.front()["id"].string();
}

// Asks again until a page begins with another event than `first` does. Running out of time is no
// error, and neither is a wait that was cancelled.
Outcome<> awaitNewEvent(const Call& call, const Request& request, json::Value first,
                        std::chrono::seconds wait) {
  // Counts the pauses, not the time the requests take. A wait of 5 pauses at 0, 2 and 4 counted
  // seconds, so three times and 6 seconds in all; a wait of 20 makes ten requests at most.
  for (std::chrono::seconds waited{0}; waited < wait; waited += pollInterval) {
    if (!call.session.sleep(call.ctx, pollInterval))
      break;
    // A failed request ends the wait with its error, and the first page is then not returned.
    json::Value latest = TRY(call.send(request));
    // An empty page never counts as news. If `first` was empty, its ID is the empty view, so the
    // first event to appear ends the wait.
    if (!firstId(latest).empty() && firstId(latest) != firstId(first))
      return latest;
  }
  // Reached when the time is up or the sleep was cut short. The agent gets the page it would have
  // had without waiting, with the flag added.
  first.set("timed_out", true);
  return first;
}

Outcome<> listEvents(const Call& call) {
  // Filled in step by step, since several parts can fail, and kept whole because awaitNewEvent
  // sends the very same request again.
  Request request{.api = Api::v1, .method = "GET"};
  request.mode = TRY(call.mode());
  request.query = TRY(call.listQuery({"type"}));
  const int wait = TRY(call.integer("wait_seconds", waitSeconds));
  request.path = TRY(eventsPath(call));

  // Sent even when the call is to wait: this page is what later ones are compared with. An event
  // that came before it doesn't end the wait.
  json::Value page = TRY(call.send(request));
  // New events only ever appear on the first page.
  if (wait > 0 && !request.query.contains("cursor"))
    page = TRY(awaitNewEvent(call, request, std::move(page), std::chrono::seconds(wait)));
  return paged(std::move(page));
}

Tool listEventsTool(const Components& components) {
  // Adds to the shared text, because without an ID the mode isn't that of a known envelope.
  const std::string modeText =
      format("{} {}", envelopeModeText,
             "Without an envelope or recipient, it picks which mode's events are listed.");
  return {
      .name = "list_events",
      .title = "List events",
      .description =
          "Lists events newest first: the account's, one envelope's (`envelope_id`) or one "
          "recipient's (`recipient_id`). This is how to confirm something happened "
          "(`recipient.completed`, `envelope.completed`, `deliverable.generated`, …). With "
          "`wait_seconds` (up to 20) the call waits for an event newer than the newest one on "
          "the first page, checking every 2 seconds; if none comes it returns the page with "
          "`timed_out: true`, which is not an error: call again to keep waiting.",
      .properties = {{"envelope_id", envelopeIdProp()},
                     {"recipient_id", strProp("Only this recipient's events (`re_…`). Don't "
                                              "combine with envelope_id.")},
                     {"type", described(enumOf(components.eventType), "Only events of this type.")},
                     {"limit", limitProp()},
                     {"cursor", cursorProp()},
                     {"wait_seconds",
                      intProp(waitSeconds,
                              "Wait up to this many seconds for a new event. 0 returns at once.")},
                     {"mode", modeProp(modeText)}},
      .annotations = onlyReads,
      .run = listEvents,
  };
}

Outcome<> getDeliverables(const Call& call) {
  const Mode mode = TRY(call.mode());
  const std::string id = TRY(call.envelopeId());
  // Each call asks the API anew and nothing is kept here, which is why calling again can give
  // fresh links after the old ones expire.
  return call.send({Api::v1, mode, "GET", path({"envelopes", id, "deliverables"})});
}

Tool getDeliverablesTool() {
  return {
      .name = "get_deliverables",
      .title = "Get deliverables",
      .description =
          "Returns an envelope's deliverables (the signed PDF, with the audit log unless it was "
          "left out). Each has a `status`: `pending` or `processing` until the envelope "
          "completes, then `generated` with a download `url` that expires. Call it after "
          "`envelope.completed` or `deliverable.generated`, and again whenever a link has "
          "expired; each call returns fresh links.",
      .properties = {{"envelope_id", envelopeIdProp()}, {"mode", modeProp(envelopeModeText)}},
      .required = {"envelope_id"},
      .annotations = onlyReads,
      .run = getDeliverables,
  };
}

} // namespace

Tools progressTools(const Components& components) {
  return {listEventsTool(components), getDeliverablesTool()};
}

} // namespace quorvex::mcp
