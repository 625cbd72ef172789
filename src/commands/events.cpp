// events list.
#include "commands/shared/pages.h"
#include "commands/shared/resources.h"
#include "commands/table.h"

namespace quorvex {
namespace {

// Only one parent can sit in the request path, so --envelope and --recipient together are refused
// before the page options are checked. Whichever one was given then has its value checked as a
// path ID under its own option name, e.g. --recipient x is checked as "--recipient" with "x". With
// neither there is no ID to check and the step succeeds.
Step<> prepareEvents(Exec& x) {
  if (x.opts.has("envelope") && x.opts.has("recipient"))
    return fail(usage("--envelope and --recipient can't be combined."));
  TRY(preparePage(x));
  const auto owner = x.opts.firstOf({"envelope", "recipient"});
  return owner ? checkPathId(format("--{}", *owner), x.opts.get(*owner)) : Step<>();
}

// prepareEvents has already refused both options together, so the order of these two tests doesn't
// matter. With neither option the list covers the whole account.
std::string eventsPath(const Exec& x) {
  if (const auto envelope = x.opts.find("envelope"))
    return resourcePath("/v1/envelopes", *envelope, "/events");
  if (const auto recipient = x.opts.find("recipient"))
    return resourcePath("/v1/recipients", *recipient, "/events");
  return "/v1/events";
}

Result eventsList(const Context& ctx, Exec& x) {
  return listPage(ctx, x,
                  {.path = eventsPath(x),
                   .filters = {{"envelope"}, {"recipient"}, {"type", "type"}},
                   .code = "events_listed",
                   .title = "Events",
                   .noun = "events",
                   .columns = {"id", "type", "timestamp"}});
}

} // namespace

Commands eventCommands() {
  return {
      {.group = "events",
       .name = "list",
       .summary =
           "List the account's events, or one envelope's or recipient's, newest first, up to "
           "20 per page.",
       .opts = {{"envelope", "<envelope-id>", "Only this envelope's events"},
                {"recipient", "<recipient-id>", "Only this recipient's events"},
                {"type", "<event-type>", "Only events of this type, such as envelope.completed"},
                limitOption,
                cursorOption},
       .examples = {"quorvex events list --envelope 5e5ace5e-…",
                    "quorvex events list --type envelope.completed --json"},
       .prepare = prepareEvents,
       .run = eventsList},
  };
}

} // namespace quorvex
