// Needs symbolic links and permission bits.
#include "posix/program.h"

namespace quorvex::test {
namespace {

using Files = Program;

TEST_F(Files, SecretsAreReadableByTheirOwnerOnly) {
  // With umask 0, touch leaves old at 666, so the modes below come from quorvex: 600 for a new
  // file, and 640 for one that everybody could read and write.
  shell("umask 0; quorvex init; touch old; quorvex init --env-path old");
  EXPECT_EQ(shell("stat -c %a .env old").out, "600\n640\n");
  variables.erase("APPDATA");
  json("login --credential-store file");
  EXPECT_EQ(shell("cd ~/.config; stat -c %a quorvex quorvex/*").out, "700\n600\n");
}

TEST_F(Files, NoLinkLeadsAKeyElsewhere) {
  shell(
      "mkdir real .git; ln -s real inside; ln -s ~ outside; ln -s .git hidden; ln -s real/x link");
  // Paths are judged by where they lead: inside/.env ends up in the project, hidden/config in
  // .git. The last path is itself a link, and is refused although real/x would lie in the project.
  const std::map<std::string, std::string> cases{{"inside/.env", "credentials_saved"},
                                                 {"outside/.env", "invalid-env-path"},
                                                 {"hidden/config", "reserved-env-path"},
                                                 {"link", "env-target-invalid"}};
  for (const auto& [path, code] : cases)
    EXPECT_EQ(json("init --env-path " + path).code(), code);
}

TEST_F(Files, AFailedWriteLeavesTheOldFileAndNothingElse) {
  project.write(".env", "A=1\n");
  variables["TMPDIR"] = home / "missing"; // or ThreadSanitizer would meet the limit first
  // A limit of 0 fails the first byte written to a file, and raises SIGXFSZ, which by default
  // would kill quorvex before it could report.
  EXPECT_EQ(shell("ulimit -f 0; quorvex init --json").code(), "credentials_write_failed");
  EXPECT_EQ(project.read(".env"), "A=1\n");
  EXPECT_THAT(project.files(), ElementsAre(".env"));
}

TEST_F(Files, AnAgentsConfigurationKeepsItsLinkAndPermissions) {
  // The directory makes one agent's update fail, while the other's must still go through the link.
  shell("echo {} >real; chmod 600 real; ln -s real .mcp.json; mkdir opencode.json");
  EXPECT_THAT(run("agent setup --mcp --agent claude-code --agent opencode").err,
              HasSubstr("opencode.json could not be updated: read: is a directory\n"));
  EXPECT_EQ(shell("readlink .mcp.json; stat -c %a real; grep -c quorvex.: real").out,
            "real\n600\n1\n");
}

} // namespace
} // namespace quorvex::test
