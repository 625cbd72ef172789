// agent setup: by options, as a dialogue, or only reporting with --status.
#include "agents/setup.h"
#include "agents/status.h"
#include "cli/prompt.h"
#include "commands/shared/agent_options.h"
#include "commands/table.h"

#include <algorithm>

namespace quorvex {
namespace {

// In JSON mode this command writes a report in place of the result, also when it fails.
Result setupFailure(std::string code, std::string message) {
  // The report is filled from result, because code and message have already been moved away.
  Result result = failure(std::move(code), std::move(message));
  result.object =
      SetupReport{.status = SetupStatus::failed, .code = result.code, .message = result.message}
          .toJson();
  return result;
}

// For choices that are missing, contradictory or withdrawn. It differs from setupFailure in the
// exit code alone, and the JSON report stays the same.
Result selectionFailure(std::string code, std::string message) {
  Result result = setupFailure(std::move(code), std::move(message));
  result.exit = 2;
  return result;
}

Result cancelled(std::string_view reason = {}) {
  // The reason is put directly before the sentence, so a caller must end it with a blank, as in
  // "No agent was chosen. ".
  return selectionFailure("cancelled", format("{}Nothing changed.", reason));
}

// Keeps a refusal apart from a missing answer: "no" comes back as false for the caller to weigh,
// while no answer at all ends the setup as cancelled.
Step<bool> askYes(const Context& ctx, const Exec& x, std::string_view question) {
  if (const auto answer = ask(ctx, x.env, question, true))
    return *answer;
  return fail(cancelled());
}

// Overwrites both components with the answers. The second question is asked even after a "no" to
// the first, so the MCP server can be chosen alone, and two refusals cancel the setup.
Step<> pickComponents(const Context& ctx, const Exec& x, const AgentEnv& env, Setup& setup) {
  setup.skills = TRY(askYes(ctx, x, "Install the Quorvex agent skills?"));
  setup.mcp = TRY(askYes(ctx, x, format("Register the Quorvex MCP server ({})?", env.url)));
  if (!setup.skills && !setup.mcp)
    return fail(cancelled("No component was chosen. "));
  return {};
}

// None when any field is not a number of the menu.
Agents agentsByNumber(std::string_view answer) {
  // One bad field discards the whole answer, so that a mistyped list does not set up just a part
  // of it: "1 x" gives no agents, not the first one.
  Agents agents;
  for (const std::string_view field : fields(answer, " ,")) {
    // A field that is not a number becomes 0, which the range check below then refuses together
    // with numbers past the end of the table.
    const std::int64_t number = parseInteger(field).value_or(0);
    if (number < 1 || number > std::ssize(agentTable()))
      return {};
    // The menu counts from 1 and the table from 0, so the answer 1 takes entry 0.
    addOnce(agents, agentTable()[static_cast<std::size_t>(number - 1)]);
  }
  return agents;
}

// The agents that need setup are worked out once and used twice, for the stars in the menu and for
// a plain Enter, so Enter picks just what was marked.
Step<Agents> pickAgents(const Context& ctx, const Exec& x, const AgentEnv& env) {
  const Agents marked = needsSetup(env);
  std::string menu = "Agents:\n";
  // Marked agents are found by address, so the loop must go over the table's own entries by
  // reference and not over copies. The numbers follow the table's order, on which agentsByNumber
  // relies.
  for (int number = 1; const AgentDef& agent : agentTable())
    menu += format("  {} {:2}. {}\n", std::ranges::count(marked, &agent) > 0 ? '*' : ' ', number++,
                   agent.name);
  menu += "Numbers of the agents to set up, separated by spaces (Enter: the ones marked *): ";
  const auto answer = promptLine(ctx, x.env, menu);
  // No answer is not the same as an empty one: the first cancels, the second accepts the marked
  // agents.
  if (!answer)
    return fail(cancelled());
  Agents agents = answer->empty() ? marked : agentsByNumber(*answer);
  // Reached by an answer with an invalid number, by one holding nothing but separators, and by
  // Enter when no agent was marked.
  if (agents.empty())
    return fail(cancelled("No agent was chosen. "));
  return agents;
}

// With both components and without --global this reads "Set up the skills and the MCP server in …
// for this project?". It expects at least one component, which completeSetup has ensured by then.
std::string confirmationQuestion(const Setup& setup) {
  Strings components;
  if (setup.skills)
    components.emplace_back("the skills");
  if (setup.mcp)
    components.emplace_back("the MCP server");
  return format("Set up {} in {} for {}?", join(components, " and "), agentNames(setup.agents),
                setup.global ? "your user" : "this project");
}

// Asks for what the options left open.
Step<> completeSetup(const Context& ctx, const Exec& x, const AgentEnv& env, Setup& setup) {
  const bool hasComponent = setup.skills || setup.mcp;
  // JSON output rules out the dialogue even in an interactive terminal. The options must then name
  // a component and an agent, and the setup goes ahead without --yes, as there is nobody to
  // confirm it.
  if (!x.env.interactive || x.out.json()) {
    if (hasComponent && !setup.agents.empty())
      return {};
    return fail(selectionFailure(
        "missing_selection",
        "Choose at least one component (--skills, --mcp) and at least one --agent."));
  }
  if (!hasComponent)
    TRY(pickComponents(ctx, x, env, setup));
  if (setup.agents.empty())
    setup.agents = TRY(pickAgents(ctx, x, env));
  // --yes skips just this last confirmation. Components or agents that the options left out have
  // been asked for above all the same.
  if (x.opts.has("yes"))
    return {};
  const bool confirmed = TRY(askYes(ctx, x, confirmationQuestion(setup)));
  return confirmed ? Step<>() : fail(cancelled());
}

// An empty list of named agents means no restriction, so the whole table is reported. Nothing is
// changed here; agents that still need setup end up as suggested commands in nextActions.
Result statusResult(const AgentEnv& env, const Agents& named) {
  Result result{.code = "agent_status",
                .headline = "Coding agents (✔ set up, • needs setup, – not detected)"};
  json::Array entries;
  Agents unfinished;
  for (const AgentDef& agent : agentTable()) {
    // Agents are compared by address, as both lists point into the same table.
    if (!named.empty() && std::ranges::count(named, &agent) == 0)
      continue;
    const StatusEntry entry = agentStatus(env, agent);
    entries.push_back(entry.toJson());
    result.lines.push_back(entry.line());
    if (entry.needsSetup())
      unfinished.push_back(&agent);
  }
  for (const std::string& command : setupCommands(unfinished))
    result.nextActions.push_back("Set up the detected agents: " + command);
  // The JSON object is built last, because it repeats the next actions gathered just above.
  result.object = json::Fields()
                      .add("status", "success")
                      .add("code", result.code)
                      .add("mcp_url", env.url)
                      .add("agents", entries)
                      .add("next_actions", result.nextActions);
  return result;
}

// Turns the report into the command's result. A report that is neither partial nor failed keeps
// the status and headline set at the start; the other two replace both but keep the report's own
// code and message.
Result setupResult(const SetupReport& report) {
  Result result{.code = report.code,
                .message = report.message,
                .nextActions = report.nextActions,
                .object = report.toJson(),
                .headline = "Coding agents set up",
                .lines = report.lines()};
  if (report.status == SetupStatus::partial) {
    result.status = Status::partial;
    result.headline = "Coding agents partly set up";
  } else if (report.status == SetupStatus::failed) {
    result.status = Status::failed;
    result.headline = "Coding agents not set up";
  }
  return result;
}

// Checks the options before it looks at the environment, then either reports or sets up. Wrong
// options exit with 2 through selectionFailure, while an unusable environment is an ordinary setup
// failure.
Result runAgentSetup(const Context& ctx, Exec& x) {
  const auto named = namedAgents(x);
  if (!named)
    return selectionFailure("invalid_selection", named.error().text);
  // Refused rather than ignored, so that nobody takes a status report for a finished setup.
  if (x.opts.has("status") && x.opts.firstOf({"skills", "mcp", "global", "yes"}))
    return selectionFailure("invalid_selection",
                            "--status changes nothing, so it takes only --agent and --json.");
  const auto env = agentEnv(x.env);
  if (!env)
    return setupFailure("setup_failed", env.error().text + '.');
  if (x.opts.has("status"))
    return statusResult(*env, *named);

  Setup setup{.skills = x.opts.has("skills"),
              .mcp = x.opts.has("mcp"),
              .agents = *named,
              .global = x.opts.has("global")};
  // Fills the gaps in setup in place. If it fails or is cancelled, the command ends here, before
  // applySetup has run.
  TRY(completeSetup(ctx, x, *env, setup));
  return setupResult(applySetup(*env, setup));
}

} // namespace

// The entry has no confirmation of its own: completeSetup asks the question inside the run, since
// the wording depends on what was picked in the dialogue. For the same reason --yes is declared
// here with its own description.
Commands agentCommands() {
  return {
      {.group = "agent",
       .name = "setup",
       .summary =
           "Install the Quorvex agent skills and register the MCP server in your coding agents.",
       .opts = {skillsOption,
                mcpOption,
                agentOption(),
                globalOption,
                {"yes", "", "Apply without the confirmation prompt"},
                {"status", "",
                 "Show what Quorvex has installed for each agent, at project and user scope; "
                 "changes nothing"}},
       .examples = {"quorvex agent setup --status", "quorvex agent setup",
                    "quorvex agent setup --skills --mcp --agent claude-code --yes",
                    "quorvex agent setup --mcp --agent cursor --agent codex --global --yes"},
       .kind = Command::Kind::local,
       .run = runAgentSetup},
  };
}

} // namespace quorvex
