/*
 * Covers the init command, which puts a usable key into the project's .env and can offer agent
 * setup afterwards. The fixture scripts an existing test key, so a plain run reuses it instead of
 * creating one. Tests run init repeatedly in one project and follow how the result code changes
 * with what .env already holds. The later ones check when the agent question is asked and that the
 * saved key does not depend on its outcome.
 */
#include "support/cli_fixture.h"

namespace quorvex::test {
namespace {

const std::string createRoute = "POST /internal/v1/api-keys";

class Init : public Cli {
protected:
  Init() { scriptTestKey(); }
};

TEST_F(Init, WritesTheTestKeyOnceAndReplacesNothingUnasked) {
  EXPECT_EQ(json("init").code(), "credentials_saved");
  EXPECT_EQ(json("init").code(), "credentials_unchanged");
  project.write(".env", "QUORVEX_KEY=other");
  EXPECT_EQ(json("init").code(), "credential-conflict");
  EXPECT_EQ(json("init --replace").code(), "credentials_saved");
  // The replaced file had no final newline, and the rewrite does not add one.
  EXPECT_EQ(project.read(".env"), "QUORVEX_KEY=" + testKey);
}

TEST_F(Init, CreatesAKeyOnlyWhenNoneWillDo) {
  service.on(createRoute, ok(Json{{"id", keyId}, {"key", liveKey}}.dump()));
  EXPECT_EQ(json("init --mode live").code(), "confirmation-required");
  EXPECT_EQ(json("init --mode live --yes --description CI").code(), "credentials_saved");
  // The previous run left a live key in .env, so it is kept and no second one is created, even
  // with --yes.
  EXPECT_EQ(json("init --mode live --yes").code(), "credentials_retained");
  // A failed lookup is not the same as having no key: the 404 is reported and nothing is created.
  // Only the empty list below leads to a new test key.
  service.on("GET /internal/v1/api-keys", problem(404, "resource_not_found"));
  EXPECT_EQ(json("init --var TEST").code(), "not-found");
  service.on("GET /internal/v1/api-keys", ok(R"({"data":[]})"));
  EXPECT_EQ(json("init --var TEST").code(), "credentials_saved");

  const auto created = service.requests(createRoute);
  // Of the runs above, just the live one with --yes and the one with an empty list may have
  // created a key. Body and mode header are joined so that one comparison checks both.
  ASSERT_THAT(created, SizeIs(2));
  EXPECT_EQ(created[0].body + *created[0].header("X-Mode"), R"({"name":"CI"}live)");
  EXPECT_EQ(created[1].body + *created[1].header("X-Mode"), R"({"name":"Test key"}test)");
}

TEST_F(Init, RefusesOptionsThatClash) {
  for (const char* options :
       {"--no-agent-setup --mcp", "--agent cursor", "--mcp --agent Cursor", "--description d"})
    EXPECT_EQ(json(format("init {}", options)).code(), "invalid-options") << options;
}

TEST_F(Init, OffersAgentSetupOnlyToAPerson) {
  installed = {"claude", "windsurf"};
  type("y\n");
  // With CLAUDECODE set, init asks no question although an answer is waiting, and prints the
  // commands instead. Windsurf gets its own command because its MCP servers need --global.
  variables["CLAUDECODE"] = "1";
  EXPECT_THAT(run("init").err,
              EndsWith("  • Set up your coding agents: quorvex agent setup --skills --mcp --agent "
                       "claude-code --yes\n  • Set up your coding agents: quorvex agent setup "
                       "--skills --mcp --agent windsurf --global --yes\n"));
  variables.erase("CLAUDECODE");
  // An empty line takes the default, which is no, so .env stays the project's single file.
  type("\n");
  EXPECT_THAT(run("init").err, HasSubstr("Claude Code, Windsurf? [y/N] ✔"));
  EXPECT_THAT(project.files(), ElementsAre(".env"));

  // Windsurf's configuration goes to the home directory, so the project gains only the files for
  // Claude Code.
  type("y\n");
  EXPECT_THAT(run("init").err, HasSubstr("Windsurf (user): MCP server installed in ~/.codeium/"));
  EXPECT_THAT(project.files(), ElementsAre(".claude/skills/quorvex/SKILL.md", ".env", ".mcp.json"));
  EXPECT_THAT(json("init --mcp").nextActions(), ElementsAre(StartsWith("No coding agent that")));
}

TEST_F(Init, KeepsTheKeyWhenAgentSetupFails) {
  // Zed's MCP setup is unsupported here. The command exits with 1, yet the key written before that
  // step stays in .env.
  const Outcome outcome = json("init --mcp --agent zed");
  EXPECT_EQ(outcome.code(), "agent_setup_failed");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.result()["agent_setup"]["agents"][0]["mcp"]["status"], "unsupported");
  EXPECT_TRUE(project.read(".env"));
}

} // namespace
} // namespace quorvex::test
