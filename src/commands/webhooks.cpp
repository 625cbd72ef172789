// webhooks secret and rotate-secret.
#include "commands/shared/endpoints.h"
#include "commands/shared/overlap.h"
#include "commands/shared/pages.h"
#include "commands/table.h"
#include "secrets/destination.h"
#include "secrets/prepare_env.h"

namespace quorvex {
namespace {

// The default named in this text is not set by the option but by prepareEndpoint.
constexpr OptSpec modeOption{"mode", "<mode>", "Mode of the endpoint: test or live (default test)"};

// Each command uses one field: webhooks secret fills env, and only when the secret goes to a file,
// while rotate-secret fills overlap.
struct WebhookState {
  EnvTarget env; // when the secret goes there
  std::chrono::seconds overlap{0};
};

// Shared by both commands. The later steps rely on it: the mode it settles appears in results and
// suggested commands, and the ID it checks goes into the request's path.
Step<> prepareEndpoint(Exec& x) {
  if (x.mode == Mode::none)
    x.mode = Mode::test;
  if (!isEndpointId(x.argument()) && !isListenerId(x.argument()))
    return fail(usage("<endpoint-id> must be a webhook endpoint ID (ep_…), as the Dashboard's "
                      "Webhooks page shows it, or a CLI listener ID (cli_…)."));
  return {};
}

// The mode is spelled out even when it is the default, so that a suggested command reads the same
// endpoint in the same mode, as in webhooks secret ep_… --mode live.
Strings readSecretWords(const Exec& x) {
  return {"webhooks", "secret", x.argument(), "--mode", modeName(x.mode)};
}

Result endpointSuccess(const Exec& x, std::string code) {
  Result result = x.result(Status::success, std::move(code));
  result.webhook = WebhookRef{x.argument(), x.mode};
  return result;
}

Step<> prepareWebhookSecret(Exec& x) {
  TRY(prepareEndpoint(x));
  return checkDestination(x, "secret");
}

// The target is prepared here and kept in the state, because webhooksSecret writes to it without
// looking at the options for the file again.
Step<> readySecretDestination(const Context& ctx, Exec& x) {
  if (goesToEnvFile(x))
    x.state<WebhookState>().env = TRY(prepareEnv(ctx, x, {.variable = webhookSecretVariable}));
  return {};
}

// Fetches the secret once and sends it one of two ways. With --show-secret it returns before the
// env target is touched, which in that case was never prepared.
Result webhooksSecret(const Context& ctx, Exec& x) {
  const std::string secret =
      TRY(signingSecretOf(x, x.api.send(ctx, httpGet(endpointPath(x.argument(), "/secret")))));
  const Result result = endpointSuccess(x, "secret_written");
  if (x.opts.has("show-secret"))
    return showSecret(result, secret);
  const EnvTarget& target = x.state<WebhookState>().env;
  // The same command with --show-secret goes along to saveSecret, as a way to get the secret that
  // does not depend on the file.
  Strings printWords = readSecretWords(x);
  printWords.emplace_back("--show-secret");
  TRY(saveSecret(x, target, secret, "secret", x.cmdline(printWords)));
  return inEnvFile(result, target);
}

// The default of 24h passes through the same parser as a typed value and reaches the API as 86400
// seconds.
Step<> prepareRotateSecret(Exec& x) {
  TRY(prepareEndpoint(x));
  const auto overlap = parseOverlap(x.opts.find("overlap").value_or("24h"));
  // This tests whether a duration was parsed, not whether it is zero; an overlap of 0 is valid and
  // ends the previous secret at once.
  if (!overlap)
    return fail(usage("--overlap takes 0, or a whole number followed by s, m, h or d, up to 7d "
                      "(such as 30m or 1h)."));
  x.state<WebhookState>().overlap = *overlap;
  return {};
}

// The advice is to read the secret, not to repeat the command: if the first rotation did happen, a
// second would replace the new secret as well.
Result rotationUnconfirmed(const Exec& x) {
  Result result = x.result(Status::partial, "secret_rotation_unconfirmed");
  result.message = "The CLI cannot tell whether the signing secret was rotated. It does not send "
                   "the rotation again.";
  result.nextActions = {"Read the current secret before you rotate again: " +
                        x.cmdline(readSecretWords(x))};
  return result;
}

Result rotated(const Exec& x, json::Raw endpoint, std::chrono::seconds overlap) {
  // The endpoint is copied member by member to leave out signing_secret. Passing the answer on
  // whole, as other commands do, would print the new secret.
  json::Object data;
  for (const auto& [name, value] : endpoint.members())
    if (name != "signing_secret")
      data[name] = value;
  Result result = endpointSuccess(x, "secret_rotated");
  result.data = json::Value(std::move(data)).text();
  std::string previous = "no longer signs";
  // Only an overlap above zero has an expiry to report. With 0 the result has no previousExpiresAt
  // and the advice says that the previous secret no longer signs.
  if (overlap.count() > 0) {
    result.previousExpiresAt = cellText(endpoint, "previous_secret_expires_at");
    previous = "keeps signing for " + formatOverlap(overlap);
  }
  result.nextActions = {format(
      "Write the new secret where your handler reads it: {} --replace. The previous secret {}.",
      x.cmdline(readSecretWords(x)), previous)};
  return result;
}

// A rotation is never sent twice, so an answer that is lost leaves its outcome open.
Result webhooksRotateSecret(const Context& ctx, Exec& x) {
  const auto overlap = x.state<WebhookState>().overlap;
  HttpOutcome outcome =
      x.api.send(ctx, httpPost(endpointPath(x.argument(), "/rotate-secret"),
                               json::Object{{"overlap_seconds", overlap.count()}}));
  // This must come before accepted, whose failure would end the command as an ordinary error and
  // hide that the secret may have changed.
  if (!outcome && outcome.error().answerLost())
    return rotationUnconfirmed(x);
  const HttpResponse answer = TRY(x.accepted(std::move(outcome)));
  const auto endpoint = json::parseObject(answer.body);
  // An accepted answer that cannot be read, or that names another endpoint, does not prove the
  // rotation. It is treated like a lost answer, not like a failure.
  if (!endpoint || endpoint->stringAt("id") != x.argument())
    return rotationUnconfirmed(x);
  return rotated(x, *endpoint, overlap);
}

} // namespace

Commands webhookCommands() {
  return {
      {.group = "webhooks",
       .name = "secret",
       .args = {"<endpoint-id>"},
       .summary = "Write a webhook endpoint's signing secret into the env file, or print it with "
                  "--show-secret. Live mode asks for confirmation.",
       .opts =
           {modeOption,
            envPathOption,
            {"var", "<name>",
             "Env variable that holds the secret (default QUORVEX_WEBHOOK_SECRET)"},
            {"replace", "", "Overwrite a different secret already in the variable"},
            {"show-secret", "",
             "Print the secret (on stdout, or as secret in the --json result) instead of writing "
             "the env file"},
            yesOption},
       .examples = {"quorvex webhooks secret ep_…",
                    "quorvex webhooks secret ep_… --mode live --env-path .env.live --var "
                    "ORDERS_WEBHOOK_SECRET --yes"},
       .kind = Command::Kind::session,
       .ownMode = true,
       .confirmation = askInLiveMode("Reveal the signing secret of webhook endpoint {id}"),
       .prepare = prepareWebhookSecret,
       .ready = readySecretDestination,
       .run = webhooksSecret},
      {.group = "webhooks",
       .name = "rotate-secret",
       .args = {"<endpoint-id>"},
       .summary =
           "Replace a webhook endpoint's signing secret. The previous secret keeps signing "
           "for the overlap, so handlers can switch. Prints no secret: read the new one with "
           "webhooks secret. Live mode asks for confirmation.",
       .opts =
           {modeOption,
            {"overlap", "<duration>",
             "How long the previous secret keeps signing: 0, or a whole number followed by s, m, "
             "h or d, up to 7d (default 24h)"},
            yesOption},
       .examples = {"quorvex webhooks rotate-secret ep_… --overlap 1h",
                    "quorvex webhooks rotate-secret ep_… --mode live --overlap 0 --yes"},
       .kind = Command::Kind::session,
       .ownMode = true,
       .confirmation = askInLiveMode("Rotate the signing secret of webhook endpoint {id}"),
       .prepare = prepareRotateSecret,
       .run = webhooksRotateSecret},
  };
}

} // namespace quorvex
