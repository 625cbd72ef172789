/*
 * Decides where a secret goes and delivers it there. `checkDestination` belongs before any secret
 * is fetched or made, since it refuses contradictory options while nothing has happened yet. After
 * it, `goesToEnvFile` separates the env file from the other two ways, and one function per way
 * fills in the result. Only `saveSecret` and `pipeSecret` act on the outside world; the others
 * just shape the result.
 */
#include "secrets/destination.h"

#include "platform/path.h"
#include "secrets/mask_writer.h"
#include "secrets/prepare_env.h"

namespace quorvex {
namespace {

constexpr std::size_t maxEchoSize = 65536;

Step<> checkPipe(const Exec& x) {
  const Strings& command = x.opts.rest;
  // Without --pipe the command would be dropped silently, so the user is told instead.
  if (!x.opts.has("pipe") && !command.empty())
    return fail(usage("Arguments after -- are a command for --pipe; add --pipe or remove them."));
  if (x.opts.has("pipe") && (command.empty() || command.front().empty()))
    return fail(
        usage("--pipe needs a command after --, for example: --pipe -- gh secret set QUORVEX_KEY"));
  return {};
}

// Whole copies are masked first, then a cut one at the end. With the secret "abcd", a full buffer
// ending in "ab" ends in the mask instead. The added line break keeps the next message off the
// command's last line.
std::string maskedEcho(const StringWriter& errors, std::string_view secret) {
  constexpr std::string_view mask = "****";
  std::string text = replaceAll(errors.text(), secret, mask);
  // The limit may have cut through a copy of the secret.
  if (const std::size_t piece = partialTail(text, secret); piece > 0 && errors.full())
    text.replace(text.size() - piece, piece, mask);
  return text.empty() || text.ends_with('\n') ? text : text + '\n';
}

bool runPipe(const Context& ctx, const Exec& x, const std::string& secret) {
  const auto directory = x.env.getwd();
  if (!directory)
    return false;
  StringWriter errors(maxEchoSize);
  const auto status = x.env.run(
      ctx, {.words = x.opts.rest, .directory = *directory, .input = secret, .errors = &errors});
  x.env.err.print(maskedEcho(errors, secret));
  // A command that could not be started has no status, which is not equal to 0 either.
  return status == 0;
}

} // namespace

Step<> checkDestination(const Exec& x, std::string_view what) {
  TRY(checkPipe(x));
  const auto chosen = x.opts.firstOf({"pipe", "show-secret"});
  // The env file's own options count as choosing it, so --pipe with --var is refused as two
  // destinations.
  const auto other = chosen == "pipe"
                         ? x.opts.firstOf({"show-secret", "env-path", "var", "replace"})
                         : x.opts.firstOf({"env-path", "var", "replace"});
  if (chosen && other)
    return fail(usage(format("--{} and --{} name two destinations for the {}; choose one.", *chosen,
                             *other, what)));
  return {};
}

bool goesToEnvFile(const Exec& x) {
  return !x.opts.firstOf({"pipe", "show-secret"});
}

Result showSecret(Result result, std::string secret) {
  result.code = "secret_revealed";
  result.destination = Destination::terminal;
  result.secret = std::move(secret);
  return result;
}

Result inEnvFile(Result result, const EnvTarget& target) {
  result.destination = Destination::envFile;
  result.envPath = target.rel;
  result.variable = target.variable();
  result.variables = {target.variable()};
  return result;
}

Step<> saveSecret(const Exec& x, const EnvTarget& target, const std::string& secret,
                  std::string_view what, std::string_view printCommand) {
  // This comes before the conflict check, so that repeating a command succeeds without --replace.
  if (target.current() == secret)
    return {};
  TRY(checkConflict(x, target));
  // `write` wants a value for each slot, so the target may have no extra variables here.
  if (const auto written = target.write({secret}); !written)
    return fail(envFailure(written.error(),
                           format("The CLI could not write the {} to {}.", what, target.rel),
                           {format("Try again, or print it with {}.", printCommand)}));
  return {};
}

Result pipeSecret(const Context& ctx, const Exec& x, Result result, const std::string& secret) {
  const bool piped = runPipe(ctx, x, secret);
  result.status = piped ? Status::success : Status::failed;
  result.code = piped ? "secret_piped" : "pipe-command-failed";
  result.destination = Destination::pipe;
  result.resourceId = result.resource(); // which stays when the caller drops the key
  return result;
}

std::string pipeFailed(const Exec& x) {
  // Needs the non-empty command that `checkDestination` has made sure of.
  return format("command after --pipe ({}) failed", baseName(x.opts.rest.front()));
}

} // namespace quorvex
