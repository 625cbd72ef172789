// listen: a test-mode webhook listener for this machine, enabled until Ctrl+C.
#include "cli/session.h"
#include "cli/words.h"
#include "commands/shared/endpoints.h"
#include "commands/shared/listener_options.h"
#include "commands/shared/pages.h"
#include "commands/table.h"
#include "secrets/prepare_env.h"
#include "tunnel/tunnel.h"

#include <algorithm>

namespace quorvex {
namespace {

// Compared with the URL as typed, in bytes: 2048 is accepted and 2049 refused.
constexpr std::size_t maxPublicUrlSize = 2048;
// One budget for the whole of stopListener, covering the token renewal and the stop request
// together, so that Ctrl+C can't hang on a dead network.
constexpr Duration stopLimit = std::chrono::seconds(15);

// Filled in two steps: prepareListen sets the destination, tunnelled and events from the options,
// then readyListen sets env and savedId. From listen onwards it is only read.
struct ListenState {
  Url destination;
  bool tunnelled = false;
  Strings events; // empty for all
  EnvTarget env;  // the secret's variable, then the ID's
  // Taken from --webhook-id or else from the env file. Empty means that a new listener is to be
  // registered.
  std::string savedId;
};

// What the API returned for this run. The ID and secret go into the env file; the lease stays in
// memory and goes with the start and stop requests and the tunnel.
struct Registration {
  std::string id;
  std::string url;
  std::string signingSecret;
  std::string lease; // proves that this run, and no later one, owns the listener
};

// Accepts exactly one destination. The local URL may be http or https because the tunnel forwards
// to it from this machine; the public one must be https, without user information and within the
// size limit.
Step<Url> parseDestination(const Exec& x) {
  if (x.opts.has("forward-to") && x.opts.has("public-url"))
    return fail(usage("--forward-to and --public-url name two destinations; choose one."));
  if (const auto local = x.opts.find("forward-to")) {
    // Text that doesn't parse becomes a default Url and goes through the same isHttp test, so one
    // message serves both bad syntax and a wrong scheme.
    Url url = Url::parse(*local).value_or(Url());
    if (!url.isHttp())
      return fail(usage("--forward-to must be the http or https URL of your local handler, such as "
                        "http://127.0.0.1:3000/webhooks."));
    // A fragment is never part of an HTTP request, so it is dropped instead of being carried along
    // to the forwarding address.
    url.fragment.reset();
    return url;
  }
  const auto given = x.opts.find("public-url");
  if (!given)
    return fail(
        usage("Name where deliveries go: --forward-to <local-url> or --public-url <https-url>."));
  Url url = Url::parse(*given).value_or(Url());
  if (!url.isHttp() || url.scheme != "https" || url.userInfo || given->size() > maxPublicUrlSize)
    return fail(usage("--public-url must be a public https URL without credentials, such as "
                      "https://dev.example.com/webhooks."));
  return url;
}

Step<> prepareListen(Exec& x) {
  // Set outright, whatever was there before, because this command works in test mode only. The
  // results built by about() report this mode.
  x.mode = Mode::test;
  auto& state = x.state<ListenState>();
  state.destination = TRY(parseDestination(x));
  state.tunnelled = x.opts.has("forward-to");
  for (const std::string& event : x.opts.all("event")) {
    TRY(checkEventType(x, "--event", event));
    // Repeats are dropped and the first order is kept: --event a --event b --event a gives a, b.
    // With no --event the list stays empty, which means all events.
    if (std::ranges::count(state.events, event) == 0)
      state.events.push_back(event);
  }
  return checkWebhookVars(x);
}

Step<> readyListen(const Context& ctx, Exec& x) {
  auto& state = x.state<ListenState>();
  // The order matters: the secret's slot comes first and the ID's last. The line below reads the
  // ID with slots.back(), and saveListener writes its values in the same order.
  const EnvRequest request{.variable = secretVariable(x), .extraVariables = {idVariable(x)}};
  state.env = TRY(prepareEnv(ctx, x, request));
  // --webhook-id wins over the ID in the file. With a saved ID no conflict check is made yet,
  // because the secret to compare with is known only after registration.
  state.savedId = x.opts.find("webhook-id").value_or(state.env.slots.back().current);
  if (state.savedId.empty())
    return checkConflict(x, state.env); // a new listener has a new secret
  if (!isListenerId(state.savedId))
    return fail(notAListenerId(
        x, state.env, "Remove the line, or choose another --webhook-id-var or --env-path."));
  return {};
}

// Reads all fields first and tests once at the end. An answer without a valid ID, a secret or a
// lease is refused here, since the later steps need all three: the file to save, and the lease to
// start and stop.
Step<Registration> readRegistration(const HttpResponse& answer) {
  json::Record record(answer.body);
  const json::Raw endpoint = record.object("endpoint");
  Registration registration{.id = cellText(endpoint, "id"),
                            .url = cellText(endpoint, "url"),
                            .signingSecret = record.string("signing_secret"),
                            .lease = record.string("lease")};
  record.boolean("created"); // unused, but it must be a boolean
  if (!record.ok() || !isListenerId(registration.id) || registration.signingSecret.empty() ||
      registration.lease.empty())
    return fail(unreadableAnswer());
  return registration;
}

// Creates a listener, or takes up the saved one when there is an ID. The listener isn't delivering
// yet; serve enables it with a separate start request.
Step<Registration> registerListener(const Context& ctx, const Exec& x, const ListenState& state) {
  json::Object body;
  // For a tunnel the API is told only that one is wanted. The local URL isn't sent in this
  // request.
  if (state.tunnelled)
    body["tunnel"] = true;
  else
    body["url"] = state.destination.text();
  // Left out when empty, so the API receives no "events" field instead of an empty list, which
  // could be read as no events at all.
  if (!state.events.empty())
    body["events"] = state.events;
  if (!state.savedId.empty())
    body["webhook_id"] = state.savedId;

  HttpOutcome outcome = x.api.send(ctx, httpPost("/cli-listeners", body));
  // A 404 with a saved ID means that listener is gone, so the request is repeated once without the
  // ID. erase returns 0 when the body held no ID, and a 404 for a new listener is therefore
  // treated as an ordinary error.
  if (outcome && outcome->status == 404 && body.erase("webhook_id") > 0) {
    // readyListen skipped this check because it expected the saved listener's secret. A new
    // listener brings a new secret, so a conflict has to stop the run before the second request
    // creates it.
    TRY(checkConflict(x, state.env));
    outcome = x.api.send(ctx, httpPost("/cli-listeners", body));
  }
  const HttpResponse answer = TRY(x.accepted(std::move(outcome)));
  return readRegistration(answer);
}

// Runs before the listener is started, so a conflict or a failed write ends the command with the
// endpoint not enabled by this run.
Step<> saveListener(const Exec& x, const EnvTarget& file, const Registration& listener) {
  TRY(checkConflict(x, file, listener.signingSecret));
  // Same order as the slots from readyListen: secret, then ID. Swapping them would write each
  // value under the other's variable.
  const Strings values{listener.signingSecret, listener.id};
  // Compares each slot's current value with the new one. If both match, as when the same listener
  // is taken up again, the file isn't touched; if either differs, both are written.
  if (std::ranges::equal(file.slots, values, {}, &EnvSlot::current))
    return {};
  if (const auto written = file.write(values); !written)
    return fail(envFailure(written.error(),
                           format("The CLI could not write the listener's ID and secret to {}. The "
                                  "listener was not enabled.",
                                  file.rel),
                           {"Try again, or choose another --env-path."}));
  return {};
}

// Start and stop both carry the lease, so the API can refuse a run that no longer owns the
// listener; it answers 409 in that case.
ApiRequest leaseRequest(const Registration& listener, std::string_view action) {
  return httpPost(resourcePath("/cli-listeners", listener.id, action),
                  json::Object{{"lease", listener.lease}});
}

// Adds the listener's ID, mode and variable names to any result, successful or not. The secret
// itself is left out.
Result about(const Exec& x, const Registration& listener, Result result) {
  result.mode = x.mode;
  result.webhook = WebhookRef{listener.id, x.mode};
  result.variables = {idVariable(x), secretVariable(x)};
  return result;
}

// Also used when the listener was superseded or has gone: this run then has nothing left to
// disable, so it ends as a success with a code that tells which it was.
Result ended(const Exec& x, const Registration& listener, std::string code) {
  return about(x, listener, x.result(Status::success, std::move(code)));
}

// Runs after Ctrl+C, so it has a context of its own.
Result stopListener(Exec& x, const Registration& listener) {
  // The caller's context may already be cancelled by Ctrl+C, and a request made with it couldn't
  // do its work.
  const Context ctx = Context().withTimeout(stopLimit);
  // Listening can go on for a long time, so the token is renewed just before it is needed again.
  // The stop request is sent whatever comes of this.
  renewToken(ctx, x);
  const HttpResponse answer =
      x.api.send(ctx, leaseRequest(listener, "/stop")).value_or(HttpResponse());
  if (answer.ok())
    return ended(x, listener, "listener_stopped");
  if (answer.status == 409)
    return ended(x, listener, "listener_superseded");
  if (answer.status == 404)
    return ended(x, listener, "listener_webhook_absent");
  // Reached for every other answer, such as a 500, and when no usable answer came. Whether the
  // endpoint was disabled is then unknown, so the status is partial and the message says "may".
  Result result = about(x, listener, x.result(Status::partial, "listener_cleanup_unavailable"));
  result.message = "The endpoint may still be enabled and receiving test events.";
  result.nextActions = {"Disable it in the Dashboard's Settings → Webhooks, or run quorvex listen "
                        "again, which repairs it."};
  return result;
}

// Repeats the options that trigger needs to find the same listener in the same file. The path is
// quoted for the shell, as it may contain spaces.
std::string triggerCmdline(const Exec& x) {
  std::string line = "quorvex trigger envelope.completed";
  if (const auto path = x.opts.find("env-path"))
    line += " --env-path " + shellQuote(*path);
  if (x.opts.has("webhook-id-var"))
    line += format(" --webhook-id-var {} --secret-var {}", idVariable(x), secretVariable(x));
  return line;
}

// Called only after the start request was accepted, so "listener_ready" tells a program reading
// the events that deliveries can begin.
void announce(const Exec& x, const ListenState& state, const Registration& listener) {
  const Url& url = state.destination;
  // Without the user information and the query, which may hold a secret.
  const std::string forwardTo =
      state.tunnelled ? Url{.scheme = url.scheme, .host = url.host, .path = url.path}.text() : "";
  x.out.progress(
      {.phase = "listen",
       .code = "listener_ready",
       .webhookId = listener.id,
       .forwardTo = forwardTo,
       .eventTypes = state.events,
       .text = {
           "✔ Listening for test webhooks",
           "  Webhook        " + listener.id,
           state.tunnelled ? "  Forwarding to  " + forwardTo : "  Delivering to  " + url.text(),
           "  Events         " +
               (state.events.empty() ? "all supported events" : join(state.events, ", ")),
           format("  Saved in       {} as {}, {}", state.env.rel, idVariable(x), secretVariable(x)),
           "",
           "To send an example event, run this in another terminal (with the same env file and "
           "webhook options):",
           "  " + triggerCmdline(x),
           "Press Ctrl+C to stop; the endpoint is disabled when the listener stops.",
       }});
}

// Enables the listener and serves it. The tunnel is closed by the time this returns.
Step<TunnelEnd> serve(const Context& ctx, Exec& x, const ListenState& state,
                      const Registration& listener) {
  std::optional<Tunnel> tunnel;
  if (state.tunnelled) {
    // The tunnel is dialled before the endpoint is enabled. In the opposite order, events could be
    // delivered while nothing was connected to take them.
    tunnel.emplace(x, tunnelAddress(x.api, listener.url, listener.id), listener.lease);
    // Ctrl+C while dialling is a normal end, not an error, so listen goes on to stopListener.
    // Other dial failures end the command before the start request was sent.
    if (const auto dialled = tunnel->dial(ctx); !dialled)
      return ctx.cancelled() ? Step<TunnelEnd>(TunnelEnd::cancelled)
                             : fail(tunnelStartFailure(dialled.error()));
  }
  // A cancelled start request may still have reached the API and enabled the endpoint. Returning
  // cancelled instead of an error makes listen send the stop request. A 409 means another run has
  // taken the listener over.
  HttpOutcome started = x.api.send(ctx, leaseRequest(listener, "/start"));
  if (!started && started.error().cancelled())
    return TunnelEnd::cancelled;
  if (started && started->status == 409)
    return TunnelEnd::superseded;
  TRY(x.accepted(std::move(started)));

  announce(x, state, listener);
  // With a tunnel, run serves deliveries until it ends and says why. With a public URL the API
  // delivers there directly, so all that is left is to wait for Ctrl+C.
  if (tunnel)
    return tunnel->run(ctx, state.destination.text());
  waitUntilCancelled(ctx);
  return TunnelEnd::cancelled;
}

// The order is fixed: register to get the ID and secret, save them, then serve. Handlers can thus
// read the secret from the env file before the first event arrives.
Result listen(const Context& ctx, Exec& x) {
  const auto& state = x.state<ListenState>();
  const Registration listener = TRY(registerListener(ctx, x, state));
  TRY(saveListener(x, state.env, listener));
  const TunnelEnd end = TRY(serve(ctx, x, state, listener));
  // No stop request after superseded or gone: the listener belongs to a later run, or no longer
  // exists.
  if (end == TunnelEnd::superseded)
    return ended(x, listener, "listener_superseded");
  if (end == TunnelEnd::gone)
    return ended(x, listener, "listener_webhook_absent");
  Result stop = stopListener(x, listener);
  // The tunnel failure below says that the endpoint was disabled, so it is used only when the stop
  // is confirmed. If the tunnel closed and the stop got a 409, for example, "listener_superseded"
  // is reported instead.
  if (end == TunnelEnd::cancelled || stop.code != "listener_stopped")
    return stop;
  return about(x, listener,
               failure("tunnel-closed",
                       "The tunnel to the API closed and could not be reopened, so the listener "
                       "stopped and the endpoint was disabled.",
                       {"Check your network connection or proxy and run quorvex listen again."}));
}

} // namespace

// Unlike init, the options include no --mode, since prepareListen fixes the mode. --replace is
// spelled out here because it concerns a signing secret.
Commands listenCommands() {
  return {
      {.group = "listen",
       .summary = "Register a test-mode webhook listener for this machine, save its ID and signing "
                  "secret in the env file, and deliver test events until you stop it (Ctrl+C "
                  "disables it). " +
                  eventTypesSentence(),
       .opts =
           {{"forward-to", "<url>",
             "Local URL of your webhook handler; deliveries reach it through a tunnel to the API"},
            {"public-url", "<url>",
             "Public HTTPS URL you already run; deliveries go there with no tunnel"},
            {.name = "event",
             .value = "<event-type>",
             .help = "Only subscribe to this event type. Repeatable. Default: every event type",
             .repeat = true},
            envPathOption,
            webhookIdOption,
            webhookIdVarOption,
            secretVarOption,
            {"replace", "", "Overwrite a different signing secret already in the env file"}},
       .examples =
           {"quorvex listen --forward-to http://127.0.0.1:3000/webhooks",
            "quorvex listen --public-url https://dev.example.com/webhooks",
            "quorvex listen --public-url https://dev.example.com/webhooks --event "
            "envelope.completed --event recipient.completed",
            "quorvex listen --env-path .env.worker --public-url https://dev.example.com/worker"},
       .kind = Command::Kind::session,
       .ownMode = true,
       .prepare = prepareListen,
       .ready = readyListen,
       .run = listen},
  };
}

} // namespace quorvex
