// init: the account's key into the env file, then the coding agents.
#include "agents/setup.h"
#include "agents/status.h"
#include "cli/prompt.h"
#include "commands/shared/agent_options.h"
#include "commands/shared/key_values.h"
#include "commands/table.h"
#include "secrets/destination.h"
#include "secrets/prepare_env.h"

#include <algorithm>
#include <array>

namespace quorvex {
namespace {

// Inside a coding agent nobody would answer a question, even on a terminal.
constexpr std::array insideAgentVars{"CLAUDECODE", "CURSOR_AGENT", "GEMINI_CLI", "OPENCODE",
                                     "CODEX_SANDBOX"};

// Decides in runInit whether agent setup is carried out as asked or merely offered, and in
// prepareInit whether --agent and --global have anything to act on.
bool asksForSetup(const Exec& x) {
  return x.opts.has("skills") || x.opts.has("mcp");
}

// Settles the mode first, then refuses option combinations that contradict each other, so that a
// usage mistake ends the command before any key is looked up or created.
Step<> prepareInit(Exec& x) {
  // Must come before the --description test below, which compares with Mode::test. Without it,
  // init --description x with no --mode would slip past that test.
  if (x.mode == Mode::none)
    x.mode = Mode::test;
  if (x.opts.has("no-agent-setup") && x.opts.firstOf({"skills", "mcp", "agent", "global"}))
    return fail(
        usage("--no-agent-setup can't be combined with --skills, --mcp, --agent or --global."));
  if (x.opts.firstOf({"agent", "global"}) && !asksForSetup(x))
    return fail(usage("--agent and --global need --skills, --mcp or both."));
  // The names are parsed here just to report a bad one early. applyAskedSetup parses them again
  // and relies on this check when it falls back to an empty list.
  if (const auto named = namedAgents(x); !named)
    return fail(usage(named.error().text));
  if (x.opts.has("description") && x.mode == Mode::test)
    return fail(
        usage("--description labels a new live key; init in test mode writes the test key."));
  return checkDescription(x);
}

// A live key already in the variable is kept and reported as success unless --replace is given. In
// other cases the conflict check runs before createKey, so a refused overwrite doesn't leave a new
// live key behind in the account.
Result initLiveKey(const Context& ctx, Exec& x, const EnvTarget& target) {
  if (keyMode(target.current()) == Mode::live && !x.opts.has("replace")) {
    Result result = inEnvFile(x.result(Status::success, "credentials_retained"), target);
    result.nextActions = {"The variable already holds a live key, so nothing changed. Pass "
                          "--replace to write a new value."};
    return result;
  }
  TRY(checkConflict(x, target));
  return createKey(ctx, x);
}

// Prefers the account's existing test key and creates one only when there is none. The result then
// says whether the file was written, already held the same value, or could not be written.
Result initTestKey(const Context& ctx, Exec& x, const EnvTarget& target) {
  const auto key = testKeyValue(ctx, x);
  // Only a plain "not-found" without a problem attached leads on to creating a key. Any other
  // error is returned, since a failed lookup doesn't show that the key is missing.
  if (!key && (key.error().code != "not-found" || key.error().problem))
    return key.error();
  if (!key) {
    // There is no key value to compare with yet, so the check is made without one, and before
    // createKey so that a refusal creates nothing.
    TRY(checkConflict(x, target));
    return createKey(ctx, x, "Test key");
  }

  TRY(checkConflict(x, target, key->value));
  Result result = inEnvFile(x.result(Status::success, "credentials_saved"), target);
  result.key = key->ref;
  // An equal value skips the write altogether, and only the result code changes; the status stays
  // success.
  if (target.current() == key->value) {
    result.code = "credentials_unchanged";
  } else if (const auto written = target.write({key->value}); !written) {
    // Partial status also makes runInit return before any agent setup, so agents aren't set up
    // around a key that never reached the file. The next action offers a way to print the key
    // instead.
    result.status = Status::partial;
    result.code = "credentials_write_failed";
    result.message =
        format("The CLI could not write the test key to {} ({}).", target.rel, written.error());
    result.nextActions = {"Fix the file, then run quorvex init again, or print the key: " +
                          showTestKeyCmdline(x)};
  }
  return result;
}

// Turns a result that was successful so far into a partial one. Code and message are overwritten,
// while the key details and earlier next actions stay, because the advice is appended.
void noteSetupFailure(Result& result, std::string message) {
  result.status = Status::partial;
  result.code = "agent_setup_failed";
  result.message = std::move(message);
  result.nextActions.emplace_back("Check what each agent has with quorvex agent setup --status, "
                                  "then run quorvex agent setup again.");
}

// Shared by the asked-for and the offered setup. The report's JSON and lines go into the result
// whether or not setup succeeded; its next actions are copied only on success, and otherwise
// noteSetupFailure supplies the advice.
void withAgentSetup(Result& result, const AgentEnv& env, Setup setup) {
  setup.automaticScope = true;
  const SetupReport report = applySetup(env, setup);
  result.agentSetup = report.toJson();
  result.lines = report.lines();
  if (report.status == SetupStatus::success)
    std::ranges::copy(report.nextActions, std::back_inserter(result.nextActions));
  else
    noteSetupFailure(result, "The key is saved, but agent setup didn't finish: " + report.message);
}

void applyAskedSetup(const Exec& x, const AgentEnv& env, Result& result) {
  // Agents named with --agent are used as given, even if they are set up already. Without --agent
  // only those that needsSetup returns are taken. An empty list adds a hint but leaves the status
  // at success.
  const Agents agents = x.opts.has("agent") ? namedAgents(x).value_or(Agents()) : needsSetup(env);
  if (agents.empty())
    result.nextActions.emplace_back("No coding agent that still needs Quorvex was found. Name one "
                                    "with --agent, or run quorvex agent setup --status.");
  else
    withAgentSetup(result, env,
                   {.skills = x.opts.has("skills"),
                    .mcp = x.opts.has("mcp"),
                    .agents = agents,
                    .global = x.opts.has("global")});
}

// Used when neither --skills nor --mcp was given. It asks if somebody can answer, and otherwise
// leaves the setup commands as next actions. Not being able to ask, or hearing no, doesn't change
// the result's status.
void offerSetup(const Context& ctx, const Exec& x, const AgentEnv& env, Result& result) {
  const Agents agents = needsSetup(env);
  if (agents.empty())
    return;
  const auto isSet = [&](const char* name) { return !x.env.getenv(name).empty(); };
  // All three conditions must hold. With CLAUDECODE=1, for example, no question is asked even on
  // an interactive terminal, and JSON output rules it out too. A variable set to an empty value
  // counts as unset.
  const bool canAsk =
      x.env.interactive && !x.out.json() && std::ranges::none_of(insideAgentVars, isSet);
  const std::string question = format(
      "The API key is saved.\nSet up the Quorvex skills and MCP server in {}?", agentNames(agents));
  // A question that fails counts as a no, so nothing is installed without a clear yes. Accepting
  // sets up both skills and MCP, as the question says.
  if (canAsk && ask(ctx, x.env, question, false).value_or(false)) {
    withAgentSetup(result, env, {.skills = true, .mcp = true, .agents = agents});
    return;
  }
  // Someone who has just declined knows what the commands are for and gets them bare. Where no
  // question was shown, each command carries a few words of explanation.
  for (const std::string& command : setupCommands(agents))
    result.nextActions.push_back(canAsk ? command : "Set up your coding agents: " + command);
}

// A key that is saved stays saved, whatever happens to the agents.
Result runInit(const Context& ctx, Exec& x) {
  const EnvTarget& target = x.state<KeyState>().env;
  Result result = x.mode == Mode::live ? initLiveKey(ctx, x, target) : initTestKey(ctx, x, target);
  // Agent setup follows only a fully successful key step. "credentials_retained" and
  // "credentials_unchanged" count as success, so running init again with a key in place can still
  // set up agents.
  if (result.status != Status::success || x.opts.has("no-agent-setup"))
    return result;
  // Failing to find the agent environment matters only to a user who asked for setup. In the other
  // case the error is dropped and the successful key result is returned as it is.
  const auto env = agentEnv(x.env);
  if (env && asksForSetup(x))
    applyAskedSetup(x, *env, result);
  else if (env)
    offerSetup(ctx, x, *env, result);
  else if (asksForSetup(x))
    noteSetupFailure(result, env.error().text + '.');
  return result;
}

} // namespace

// prepareInit sees the options alone, while the ready and run steps also get a Context. The
// command handles --mode itself, and the confirmation applies to live mode, where a key is
// created.
Commands initCommands() {
  return {
      {.group = "init",
       .summary =
           "Write the account's API key into the env file, signing in first when needed. Test "
           "mode (the default) writes the test key; --mode live creates a live key.",
       .opts = {{"mode", "<mode>",
                 "Which key to write: test (the account's test key) or live (a new live key); "
                 "default test"},
                envPathOption,
                varOption,
                replaceOption,
                descriptionOption,
                skillsOption,
                mcpOption,
                agentOption(),
                globalOption,
                {"no-agent-setup", "",
                 "Don't offer to set up detected coding agents after saving the key"},
                {"yes", "",
                 "Confirm a live key and apply agent setup without the prompts (required in "
                 "non-interactive shells)"}},
       .examples =
           {"quorvex init", "quorvex init --env-path .env.development --var MY_QUORVEX_KEY",
            R"(quorvex init --mode live --env-path .env.live --description "Billing worker")",
            "quorvex init --skills --mcp --agent claude-code --yes"},
       .kind = Command::Kind::session,
       .ownMode = true,
       .signInFirst = true,
       .confirmation = askInLiveMode("Create a live API key"),
       .prepare = prepareInit,
       .ready = readyForKnownKey,
       .run = runInit},
  };
}

} // namespace quorvex
