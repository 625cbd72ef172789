/*
 * Gives a command's hooks their tools for requests and results. An answer in 2xx passes through,
 * while a lost or refused request becomes a failure that ends the command. The builders stamp
 * results with the credential and mode that the lifecycle settled earlier, so they must not be
 * used before that.
 */
#include "cli/exec.h"

#include "cli/titles.h"
#include "cli/words.h"

namespace quorvex {
namespace {

// A command without a mode may still hold one in `x.mode`, for example that of its API key.
// Results must not show it.
Mode shownMode(const Exec& x) {
  return x.cmd.noMode ? Mode::none : x.mode;
}

} // namespace

Step<HttpResponse> Exec::fetch(const Context& ctx, const ApiRequest& request) const {
  return accepted(api.send(ctx, request));
}

Step<HttpResponse> Exec::accepted(HttpOutcome outcome) const {
  if (!outcome)
    return fail(networkFailure(outcome.error()));
  if (!outcome->ok())
    return fail(refused(*outcome));
  return std::move(*outcome);
}

Result Exec::result(Status status, std::string code) const {
  return {.status = status,
          .code = std::move(code),
          .credential = credential,
          .mode = shownMode(*this)};
}

Result Exec::success(std::string code, std::string_view title, std::string data) const {
  Result done = result(Status::success, std::move(code));
  done.headline = headline(title);
  done.data = std::move(data);
  return done;
}

Result Exec::refused(const HttpResponse& answer) const {
  // The failure is worked out from the actual mode; only the mode shown in the result is replaced
  // afterwards.
  Result refusal = failureFor(answer, credential, mode);
  refusal.credential = credential;
  refusal.mode = shownMode(*this);
  return refusal;
}

Result Exec::unconfirmed(std::string code, std::string_view whatToCheck) const {
  Result open = result(Status::partial, std::move(code));
  open.headline = headline(successTitle(open.code));
  open.message = "The request was sent, but the CLI cannot tell whether the change happened.";
  open.nextActions = {format("Check before you try again: {}", whatToCheck)};
  return open;
}

// The title "Key created" becomes "Key created (test mode, API key)", or "Key created (API key)"
// when the command has no mode.
std::string Exec::headline(std::string_view title) const {
  const std::string_view label = credential == Credential::signIn ? "signed in" : "API key";
  if (shownMode(*this) == Mode::none)
    return format("{} ({})", title, label);
  return format("{} ({} mode, {})", title, modeName(mode), label);
}

std::string Exec::cmdline(const Strings& words, std::string_view rest) const {
  const bool session = cmd.kind == Command::Kind::session;
  std::string line = "quorvex";
  for (const std::string& word : words)
    line += ' ' + shellQuote(word);
  if (const auto variable = opts.find("api-key-var"))
    line += " --api-key-var " + shellQuote(*variable);
  // Test is the default and needs no option. A live session command run with --json thus gets "
  // --mode live --json" after its words.
  if (session && !cmd.ownMode && mode == Mode::live)
    line += " --mode live";
  if (const auto store = opts.find("credential-store"); store && session)
    line += " --credential-store " + shellQuote(*store);
  if (opts.has("json"))
    line += " --json";
  if (!rest.empty())
    line += format(" -- {}", rest);
  return line;
}

} // namespace quorvex
