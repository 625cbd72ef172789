/*
 * Runs agent setup from the command line and compares its files, JSON results and terminal text
 * with exact expectations. The tests set environment variables, the agents counted as installed
 * and typed answers through the shared fixture, run a command, then read back the project and home
 * directories. Several tests run more than one command against the same directories, so a later
 * expectation can rest on what an earlier run wrote. They cover repeated setup, partial failure,
 * the status view over both scopes, refused selections and the question-and-answer flow.
 */
#include "account/product.h"
#include "support/cli_fixture.h"

namespace quorvex::test {
namespace {

using AgentSetup = Cli;

TEST_F(AgentSetup, WritesEachAgentsOwnFormOnce) {
  const std::string url(defaultMcpUrl);
  const std::map<std::string, Json> entries{
      {".claude.json", {{"mcpServers", {{"quorvex", {{"type", "http"}, {"url", url}}}}}}},
      {".gemini/settings.json", {{"mcpServers", {{"quorvex", {{"httpUrl", url}}}}}}},
      {".config/opencode/opencode.json",
       {{"mcp", {{"quorvex", {{"enabled", true}, {"type", "remote"}, {"url", url}}}}}}},
      {".copilot/mcp-config.json",
       {{"mcpServers", {{"quorvex", {{"tools", {"*"}}, {"type", "http"}, {"url", url}}}}}}}};
  // A relative XDG_CONFIG_HOME is not followed, so the opencode entry is still expected under
  // .config in the home directory. The CODEX_HOME path is followed and moves config.toml into the
  // project.
  variables["XDG_CONFIG_HOME"] = "relative";
  variables["CODEX_HOME"] = project / "elsewhere";
  const std::string line = "agent setup --mcp --global --agent claude-code --agent gemini-cli "
                           "--agent opencode --agent github-copilot --agent codex";
  const Outcome first = json(line);
  EXPECT_EQ(first.code(), "agents_configured");
  // Results keep the order of the --agent options, so index 4 is codex, the fifth one named.
  EXPECT_EQ(first.result()["agents"][4]["mcp"]["path"], project / "elsewhere/config.toml");
  // The comparison is byte for byte: two-space indentation and one final newline.
  for (const auto& [file, entry] : entries)
    EXPECT_EQ(home.read(file), entry.dump(2) + "\n");
  // Repeating the same command must find its own entries and report no change.
  EXPECT_EQ(json(line).code(), "agents_unchanged");
}

TEST_F(AgentSetup, ReportsEveryComponentAndGoesOnAfterAFailure) {
  // An entry named quorvex with different content already exists, so the MCP part must fail while
  // the skills part still succeeds.
  project.write(".cursor/mcp.json", R"({"mcpServers":{"quorvex":"x"}})");
  variables["QUORVEX_MCP_URL"] = "https://mcp.quorvex.example/mcp";
  // Naming cursor twice must give one entry in the agents array.
  const Outcome outcome = json("agent setup --skills --mcp --agent cursor --agent cursor");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(
      outcome.out,
      R"({"status":"partial","code":"agents_partially_configured","message":"Some components )"
      R"(could not be set up.","scope":"project","mcp_url":"https://mcp.quorvex.example/mcp",)"
      R"("skills":["quorvex"],"agents":[{"agent":"cursor","name":"Cursor","scope":"project",)"
      R"("skills":{"status":"installed","path":".agents/skills"},"mcp":{"status":"failed",)"
      R"("path":".cursor/mcp.json","message":".cursor/mcp.json already has a different MCP )"
      R"(server named quorvex. Remove it, then run setup again."}}],"next_actions":["Reload )"
      R"(your coding agent, then sign in to the Quorvex MCP server when it asks.","Review the )"
      R"(new files with git status before you commit them."]})"
      "\n");
  // The skill text names the default MCP URL even though QUORVEX_MCP_URL sets another one for this
  // run.
  EXPECT_THAT(*project.read(".agents/skills/quorvex/SKILL.md"), StartsWith("---\nname: quorvex\n"));
  EXPECT_THAT(*project.read(".agents/skills/quorvex/SKILL.md"),
              HasSubstr(format("`{}`", defaultMcpUrl)));
  EXPECT_EQ(
      run("agent setup --mcp --agent windsurf").err,
      "✖ Coding agents not set up\n  No component could be set up.\n"
      "  Windsurf (project): MCP server unsupported\n"
      "    Windsurf reads MCP servers from your user settings only. Run again with --global.\n");
}

TEST_F(AgentSetup, StatusLooksAtBothScopes) {
  // Only goose counts as detected. Cursor has files but is not detected, and still shows as set up
  // because its project MCP entry is configured.
  installed = {"goose"};
  // Outdated skill text still counts as installed, whereas an mcp.json holding just a comment is
  // reported as unreadable, not missing.
  home.write(".cursor/skills/quorvex/SKILL.md", "older");
  home.write(".cursor/mcp.json", "// comment");
  run("agent setup --mcp --agent cursor");
  EXPECT_EQ(run("agent setup --status --agent goose --agent kiro --agent cursor").err,
            R"(✔ Coding agents (✔ set up, • needs setup, – not detected)
  ✔ Cursor             project: skills missing, MCP configured · user: skills installed, MCP unreadable
  – Kiro CLI           project: skills missing, MCP missing · user: skills missing, MCP missing
  • Goose              project: skills missing, MCP unsupported · user: skills missing, MCP unsupported

Next steps:
  • Set up the detected agents: quorvex agent setup --skills --mcp --agent goose --global --yes
)");
}

TEST_F(AgentSetup, RefusesABadSelection) {
  EXPECT_THAT(
      run("agent setup --agent vi").err,
      StartsWith("✖ invalid_selection\n  Unsupported agent \"vi\". Supported: claude-code, "));
  EXPECT_EQ(json("agent setup --status --yes").status, 2);
  EXPECT_EQ(json("agent setup --skills").code(), "missing_selection");
  // Plain http is refused for a host that is not loopback, even when the command merely asks for
  // status.
  variables["QUORVEX_MCP_URL"] = "http://mcp.quorvex.example";
  EXPECT_EQ(
      json("agent setup --status").out,
      R"({"status":"failed","code":"setup_failed","message":"QUORVEX_MCP_URL must be an https )"
      R"x(URL (http only on loopback).","next_actions":[]})x"
      "\n");
}

TEST_F(AgentSetup, HoldsADialogue) {
  // The questions come in the order skills, MCP, agent numbers, confirmation. The first case
  // declines both components, the second leaves the agent choice empty with nothing detected, and
  // the last says no at the confirmation. Each must end as cancelled and leave the project empty.
  for (const char* answers : {"n\nn\n", "\n\n\n", "\n\n2 12\n", "\n\n2\nno\n"}) {
    type(answers);
    EXPECT_THAT(run("agent setup").err, HasSubstr("✖ cancelled\n")) << answers;
  }
  EXPECT_THAT(project.files(), IsEmpty());

  installed = {"claude"};
  // Skills are declined and MCP is accepted. The choice "5,2 5" mixes separators and repeats a
  // number; it becomes Gemini CLI, then Cursor, in typed order with the repeat dropped. The last
  // empty line accepts the default yes.
  type("n\n\n5,2 5\n\n");
  const Outcome outcome = run("agent setup");
  EXPECT_THAT(outcome.err, HasSubstr("Agents:\n  *  1. Claude Code\n     2. Cursor\n"));
  EXPECT_THAT(outcome.err,
              HasSubstr("Set up the MCP server in Gemini CLI, Cursor for this project? [Y/n] ✔"));
}

} // namespace
} // namespace quorvex::test
