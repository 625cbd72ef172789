/*
 * Turns --agent values and the environment into what the agent commands work with, using
 * agentTable() as the single source for the option's help, the lookup and the list in the error.
 */
#include "commands/shared/agent_options.h"

#include "account/addresses.h"
#include "account/product.h"
#include "cli/words.h"

#include <algorithm>

namespace quorvex {
namespace {

std::string supportedAgents() {
  Strings ids;
  for (const AgentDef& agent : agentTable())
    ids.emplace_back(agent.id);
  return join(ids, ", ");
}

} // namespace

OptSpec agentOption() {
  // Static, because the text must outlive this call: the returned OptSpec refers to it.
  static const std::string help = "Agent to configure; repeatable: " + supportedAgents();
  return {.name = "agent", .value = "<name>", .help = help, .repeat = true};
}

Expected<Agents> namedAgents(const Exec& x) {
  // Without --agent the loop does not run and the caller gets an empty list, not an error.
  Agents agents;
  for (const std::string& id : x.opts.all("agent")) {
    const auto agent = std::ranges::find(agentTable(), id, &AgentDef::id);
    if (agent == agentTable().end())
      return fail(Error{
          format("Unsupported agent {}. Supported: {}.", quote(clip(id)), supportedAgents())});
    addOnce(agents, *agent);
  }
  return agents;
}

Expected<AgentEnv> agentEnv(const Env& env) {
  const std::string directory = TRY(env.getwd());
  const Home home = TRY(Home::find(env.getenv));
  const std::string url = env.getenv("QUORVEX_MCP_URL");
  // A URL that does not parse is checked as an empty Url. An empty variable skips the check and
  // selects defaultMcpUrl below.
  if (!url.empty() && !isSecure(Url::parse(url).value_or(Url())))
    return fail(Error{"QUORVEX_MCP_URL must be an https URL (http only on loopback)"});
  // `look` holds a reference to `env`, so `env` must outlive the returned AgentEnv.
  return AgentEnv{
      .cwd = directory,
      .home = home,
      .look = [&env](const std::string& name) { return env.lookPath(name).has_value(); },
      .url = url.empty() ? std::string(defaultMcpUrl) : url};
}

} // namespace quorvex
