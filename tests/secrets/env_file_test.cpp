/*
 * Runs the command that stores a webhook secret in an env file and checks what happens to that
 * file: which bytes change, which contents and paths are refused, which file is picked, and what a
 * change made midway leads to. The fixture signs in and scripts the secret route, write() runs the
 * command with --json, and the tests read the exit status, the code in the result line and the
 * files left in the project. Scripting the same route again replaces the fixture's answer.
 */
#include "support/cli_fixture.h"

namespace quorvex::test {
namespace {

const std::string secretRoute = "GET /internal/v1/webhook-endpoints/" + listenerId + "/secret";

class EnvFile : public Cli {
protected:
  EnvFile() {
    signIn();
    service.on(secretRoute, ok(R"({"signing_secret":"new"})"));
  }

  Outcome write(const Strings& options = {}) {
    return json("webhooks secret --var V --replace " + listenerId, options);
  }
};

TEST_F(EnvFile, KeepsEveryOtherByte) {
  // From the file before to the file after. An appended line first completes an unfinished last
  // line, as after VV=2, and can end in \r\n although the line above it ends in \n. A replaced
  // value keeps its line's ending, so "V=" gains no line feed.
  const std::map<std::string, std::string> cases{
      {"", "V=new\n"},
      {"A='1 #'\n# V=x\nVV=2", "A='1 #'\n# V=x\nVV=2\nV=new\n"},
      {"A=1\r\nB=2\n", "A=1\r\nB=2\nV=new\r\n"},
      {"é\n  export V = old \r\nB=\n", "é\n  export V =new\r\nB=\n"},
      {"\uFEFFV=old\n", "\uFEFFV=new\n"},
      {"V=", "V=new"}};
  for (const auto& [before, after] : cases) {
    project.write(".env", before);
    EXPECT_EQ(write().status, 0);
    EXPECT_EQ(project.read(".env"), after);
  }
  // A temporary file left behind by the replacement would show up here.
  EXPECT_THAT(project.files(), ElementsAre(".env"));
}

TEST_F(EnvFile, RefusesWhatItCannotEditSafelyBeforeAnythingIsSent) {
  for (const char* content : {"V=\"a\"", "V=a#b", "V=a b", "V=a\\\nb", "A=\xff"}) {
    project.write(".env", content);
    EXPECT_EQ(write().code(), "unsupported-env-syntax") << content;
  }
  project.write(".env", "V=1\nexport V=2\nQUORVEX_KEY=" + testKey);
  EXPECT_EQ(write().code(), "ambiguous-assignment");
  EXPECT_EQ(json("api-keys create --yes --replace").code(), "mode-mismatch");
  EXPECT_EQ(json("api-keys roll --mode test " + keyId).code(), "credential-conflict");
  // The byte order mark stands right before the name and must not hide the live key from the mode
  // check.
  project.write(".env", "\uFEFFQUORVEX_KEY=" + liveKey);
  EXPECT_EQ(json("api-keys reveal --mode test --replace").code(), "mode-mismatch");

  // Creates the directory sub, so that "sub/" below names an existing directory, while "missing"
  // has none.
  project.write("sub/file", "");
  const std::map<std::string, std::string> paths{{".", "invalid-env-path"},
                                                 {"sub/../../.env", "invalid-env-path"},
                                                 {home / ".env", "invalid-env-path"},
                                                 {"a/.git/config", "reserved-env-path"},
                                                 {"sub/package.json", "reserved-env-path"},
                                                 {"missing/.env", "env-parent-missing"},
                                                 {"sub/", "env-target-invalid"}};
  for (const auto& [path, code] : paths)
    EXPECT_EQ(write({"--env-path", path}).code(), code) << path;
  // Not even the token exchange was asked for, so the refusals above came before any use of the
  // network.
  EXPECT_THAT(service.requests(), IsEmpty());
}

TEST_F(EnvFile, IsEnvLocalInANextProject) {
  project.write("package.json", R"({"devDependencies":{"next":"15"}})");
  EXPECT_EQ(write().result()["env_path"], ".env.local");
  // The comma before the last brace makes this invalid JSON, so the project does not count as a
  // Next project and the command falls back to .env.
  project.write("package.json", R"({"dependencies":{"next":"15"},})");
  EXPECT_EQ(write().result()["env_path"], ".env");
}

TEST_F(EnvFile, NeverOverwritesAConcurrentEdit) {
  // The handler runs while the command waits for the secret, which is after it has looked at the
  // file and before it writes. The first run finds no file and the handler creates "#"; the second
  // finds "#" and the handler makes it "##".
  service.on(secretRoute, [&](const Request&) {
    project.write(".env", project.read(".env").value_or("") + "#");
    return ok(R"({"signing_secret":"new"})");
  });
  EXPECT_EQ(write().code(), "env-changed"); // it appeared
  EXPECT_EQ(write().code(), "env-changed"); // it grew
  EXPECT_EQ(project.read(".env"), "##");
  EXPECT_THAT(project.files(), ElementsAre(".env"));
}

TEST_F(EnvFile, TakesNoLinesFromTheService) {
  // In the raw string \n is a JSON escape, so the decoded secret has two lines and would add an
  // assignment of PATH to the file.
  service.on(secretRoute, ok(R"({"signing_secret":"a\nPATH=/evil"})"));
  EXPECT_EQ(write().code(), "env-target-invalid");
  EXPECT_THAT(project.files(), IsEmpty());
}

} // namespace
} // namespace quorvex::test
