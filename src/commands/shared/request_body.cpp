/*
 * Loads the JSON document behind --body in two steps: prepareBody only checks that the option has
 * a value, and readyBody reads, checks and stores the text.
 */
#include "commands/shared/request_body.h"

#include "platform/files.h"

namespace quorvex {

Step<> prepareBody(Exec& x) {
  if (x.opts.get("body").empty())
    return fail(usage("--body is required: a JSON file, or - to read stdin."));
  return {};
}

Step<> readyBody(const Context& ctx, Exec& x) {
  constexpr std::size_t maxSize = 1'536'000;
  const std::string path = x.opts.get("body");
  // One byte beyond the limit is enough to tell a body that is too large from one of exactly
  // 1,536,000 bytes.
  auto body = path == "-" ? readAll(ctx, x.env.in, maxSize + 1) : readFile(path, maxSize + 1, ctx);
  if (!body)
    return fail(ctx.cancelled() ? stopped() : usage("The --body could not be read."));
  if (body->size() > maxSize)
    return fail(usage(format("The --body is over {} bytes.", maxSize)));
  if (!json::parseObject(trimSpace(*body)))
    return fail(usage("The --body is not a JSON object."));
  // Stored as read; the trimming above served only the check.
  x.state<RequestBody>().text = std::move(*body);
  return {};
}

} // namespace quorvex
