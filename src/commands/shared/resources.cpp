/*
 * Reads or changes a single resource and turns the answer into a Result. getResource accepts
 * nothing but a JSON object. change distinguishes a request that was never sent, a refusal, a
 * confirmed success and an open outcome, and it leaves the judgement of a 2xx body to `confirmed`.
 */
#include "commands/shared/resources.h"

#include "base/pattern.h"

namespace quorvex {
namespace {

const Pattern changeIdPattern{"^[A-Za-z0-9_-]+$"};

// The success that an answer in 2xx proves, if it does.
std::optional<Result> confirmed(const Exec& x, const ChangeSpec& spec, const std::string& body) {
  Result result =
      spec.title.empty() ? x.result(Status::success, spec.code) : x.success(spec.code, spec.title);
  result.resourceId = spec.resourceId;
  // With noData the status alone is the proof, and the body is not looked at.
  if (spec.noData)
    return result;
  const auto answer = json::parseObject(body);
  if (!answer || (spec.verify && !spec.verify(*answer)))
    return std::nullopt;
  // The answer's ID replaces the one from the spec. The pattern needs at least one character, so
  // an empty ID leaves the change unconfirmed.
  if (spec.takeId) {
    result.resourceId = answer->stringAt("id");
    if (!changeIdPattern.matches(result.resourceId))
      return std::nullopt;
  }
  result.data = body;
  return result;
}

} // namespace

Step<> checkPathId(std::string_view name, std::string_view id) {
  if (isPathSegment(id))
    return {};
  return fail(usage(format("{} must be an ID, not {}.", name, id.empty() ? "empty" : quote(id))));
}

Step<> prepareId(Exec& x) {
  return checkPathId(x.cmd.args.front(), x.argument());
}

Result getResource(const Context& ctx, const Exec& x, std::string path, std::string code,
                   std::string_view title) {
  HttpResponse answer = TRY(x.fetch(ctx, httpGet(std::move(path))));
  if (!json::parseObject(answer.body))
    return unreadableAnswer();
  Result result = x.success(std::move(code), title, std::move(answer.body));
  result.resourceId = x.argument();
  return result;
}

Result change(const Context& ctx, const Exec& x, const ChangeSpec& spec) {
  const HttpOutcome answer = x.api.send(ctx, spec.request);
  // Only a request that was never sent is a plain network failure. Once sent, it may have taken
  // effect, so a lost answer falls through to the unconfirmed result, as does a 2xx answer that
  // proves nothing.
  if (!answer && !answer.error().sent)
    return networkFailure(answer.error());
  if (answer && !answer->ok())
    return x.refused(*answer);
  if (auto done = answer ? confirmed(x, spec, answer->body) : std::nullopt)
    return std::move(*done);
  Result open = x.unconfirmed(spec.unconfirmedCode, x.cmdline(spec.check));
  open.resourceId = spec.resourceId;
  return open;
}

} // namespace quorvex
