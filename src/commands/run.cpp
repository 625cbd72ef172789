// run: another command, with the test key and the webhook secret in its environment only.
#include "cli/words.h"
#include "commands/shared/endpoints.h"
#include "commands/shared/key_values.h"
#include "commands/table.h"
#include "platform/path.h"
#include "secrets/mask_writer.h"
#include "secrets/prepare_env.h"

namespace quorvex {
namespace {

// readyRun fills this and fetchValues reads it. An empty ID means that the command gets the test
// key alone.
struct RunState {
  std::string webhookId; // of the listener in the env file, if there is one
};

// Two lists matched by index: values[i] belongs to variables[i]. Always append to both together,
// since runCommand pairs them by position and masking uses the values on their own.
struct Injected {
  Strings variables;
  Strings values;
};

// Refuses live mode outright, while an unset mode passes. The second test also catches an empty
// first word, as in quorvex run -- "", which names no program.
Step<> prepareRun(Exec& x) {
  if (x.mode == Mode::live)
    return fail(failure(
        "invalid-options", "run gives the command the account's test key; it has no live mode.",
        {"Remove --mode live. For live keys, use quorvex api-keys create with --pipe."}));
  if (x.opts.rest.empty() || x.opts.rest.front().empty())
    return fail(usage("run needs a command after --, for example: quorvex run -- npm test"));
  return {};
}

// The file is only read here, so the Git check is switched off. A value that isn't a listener ID
// is passed over, whereas listen stops with an error, because run can do its work without a
// webhook secret.
Step<> readyRun(const Context& ctx, Exec& x) {
  const EnvTarget file =
      TRY(prepareEnv(ctx, x, {.variable = webhookIdVariable, .checkGit = false}));
  if (isListenerId(file.current()))
    x.state<RunState>().webhookId = file.current();
  return {};
}

// The test key is required and failing to get it ends the command. The webhook secret is added
// only if the env file named a listener that still exists.
Step<Injected> fetchValues(const Context& ctx, Exec& x) {
  const ApiKey key = TRY(testKeyValue(ctx, x));
  Injected injected{{std::string(keyVariable)}, {key.value}};
  const std::string& id = x.state<RunState>().webhookId;
  if (id.empty())
    return injected;

  HttpOutcome outcome = x.api.send(ctx, httpGet(endpointPath(id, "/secret")));
  // Tested before signingSecretOf, so a deleted listener gives a notice and the command still runs
  // with the key. Other failures end the command before the child is started.
  if (outcome && outcome->status == 404) {
    x.out.progress(
        {.phase = "run",
         .code = "webhook_secret_skipped",
         .webhookId = id,
         .text = {format("! The listener {} saved in the env file no longer exists; {} is not set.",
                         id, webhookSecretVariable)}});
    return injected;
  }
  const std::string secret = TRY(signingSecretOf(x, std::move(outcome)));
  injected.variables.emplace_back(webhookSecretVariable);
  injected.values.push_back(secret);
  return injected;
}

// Puts a masking writer in front of each of the child's streams. The child is a copy, so the
// caller's streams stay as they were, and both writers outlive the run call that uses them.
Expected<int> runMasked(const Context& ctx, const Exec& x, Process child, const Strings& secrets) {
  MaskWriter output(*child.output, secrets);
  MaskWriter errors(*child.errors, secrets);
  child.output = &output;
  child.errors = &errors;
  auto exitCode = x.env.run(ctx, child);
  // Flushed even if the run failed or was cancelled, so that output still held in the writers
  // isn't lost.
  output.flush();
  errors.flush();
  return exitCode;
}

// Exit status 127 is what shells use for a command that can't be found. Only the program's base
// name is shown, not its directory or arguments.
Result notStarted(const Exec& x) {
  Result result =
      failure("command-failed",
              format("The command {} could not start.", clip(baseName(x.opts.rest.front()))),
              {"Check that it is installed and on your PATH."});
  result.exit = 127;
  return result;
}

Result runCommand(const Context& ctx, Exec& x) {
  const Injected injected = TRY(fetchValues(ctx, x));
  const std::string directory = TRY(projectDirectory(x));
  // In JSON mode, standard output carries events only.
  Process child{.words = x.opts.rest,
                .directory = directory,
                .output = x.out.json() ? &x.env.err : &x.env.out,
                .errors = &x.env.err,
                .onCancel = Process::OnCancel::interrupt};
  // The values go into the child's environment and not into its words, so they don't appear in its
  // argument list.
  for (std::size_t i = 0; i < injected.variables.size(); ++i)
    child.variables[injected.variables[i]] = injected.values[i];

  const auto exitCode =
      x.opts.has("no-masking") ? x.env.run(ctx, child) : runMasked(ctx, x, child, injected.values);
  // No exit code means that the child didn't run to its end. A cancelled run is reported as
  // stopped and any other error as a failure to start.
  if (!exitCode)
    return exitCode.error().is(Error::Kind::cancelled) ? stopped() : notStarted(x);
  // The child's own status is passed on: exit code 3 gives a partial result with childExitCode 3
  // and makes the CLI exit with 3. Only the variables' names are reported, not their values.
  Result result = x.result(*exitCode == 0 ? Status::success : Status::partial, "run_finished");
  result.variables = injected.variables;
  result.childExitCode = *exitCode;
  result.exit = *exitCode;
  return result;
}

} // namespace

// restArgs lets everything after -- through as the child's words, so its own options, such as
// --mode, aren't taken for this command's.
Commands runCommands() {
  return {
      {.group = "run",
       .summary = "Run the command after -- with the account's test key in QUORVEX_KEY, and the "
                  "signing secret of the listener saved in the env file (by listen) in "
                  "QUORVEX_WEBHOOK_SECRET. Nothing is written to disk; the command's output shows "
                  "the values concealed. Test only. Exits with the command's exit status.",
       .opts = {{"env-path", "<path>",
                 "Env file that holds the listener's webhook ID (default .env, or .env.local in "
                 "Next.js projects); only read"},
                {"no-masking", "", "Give the command your terminal and leave its output unmasked"}},
       .examples = {"quorvex run -- npm test",
                    "quorvex run --env-path .env.worker -- go run ./cmd/worker"},
       .kind = Command::Kind::session,
       .restArgs = true,
       .prepare = prepareRun,
       .ready = readyRun,
       .run = runCommand},
  };
}

} // namespace quorvex
