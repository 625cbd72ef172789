// deliverables list and get.
#include "commands/shared/pages.h"
#include "commands/shared/resources.h"
#include "commands/table.h"

namespace quorvex {
namespace {

// The missing option is checked first, so that it gets its own message instead of a complaint
// about a malformed ID.
Step<> prepareDeliverables(Exec& x) {
  if (x.opts.get("envelope").empty())
    return fail(usage("--envelope is required."));
  TRY(preparePage(x));
  // deliverablesList puts this value into the request path, so it has to pass as a path ID before
  // any request is built.
  return checkPathId("--envelope", x.opts.get("envelope"));
}

// The envelope is part of the path. Its filter entry therefore names the option alone, with no
// query parameter beside it as the emails list has.
Result deliverablesList(const Context& ctx, Exec& x) {
  return listPage(ctx, x,
                  {.path = resourcePath("/v1/envelopes", x.opts.get("envelope"), "/deliverables"),
                   .filters = {{"envelope"}},
                   .code = "deliverables_listed",
                   .title = "Deliverables",
                   .noun = "deliverables",
                   .columns = {"id", "status", "name", "created_at"}});
}

// The argument goes into the path; prepareId has run on it before.
Result deliverablesGet(const Context& ctx, Exec& x) {
  return getResource(ctx, x, resourcePath("/v1/deliverables", x.argument()),
                     "deliverable_retrieved", "Deliverable");
}

} // namespace

// The two commands need different preparation because list takes its ID from an option and get
// takes it from the argument.
Commands deliverableCommands() {
  return {
      {.group = "deliverables",
       .name = "list",
       .summary = "List the deliverables of an envelope. A deliverable exists once the envelope is "
                  "completed.",
       .opts = {{"envelope", "<envelope-id>", "Envelope whose deliverables to list (required)"},
                limitOption,
                cursorOption},
       .examples = {"quorvex deliverables list --envelope 5e5ace5e-…"},
       .prepare = prepareDeliverables,
       .run = deliverablesList},
      {.group = "deliverables",
       .name = "get",
       .args = {"<deliverable-id>"},
       .summary = "Show a deliverable: its status and the URL of the signed documents. Anyone with "
                  "the URL can download them until it expires.",
       .examples = {"quorvex deliverables get del_…"},
       .prepare = prepareId,
       .run = deliverablesGet},
  };
}

} // namespace quorvex
