/*
 * Tests hiding secrets in a child program's output, first on the writer alone and then through the
 * `run` command. The fixture scripts a test key and a listener's signing secret, and `printBoth`
 * makes the child print both variables. What the child prints, its exit status and the report that
 * follows are then compared on the two output streams.
 */
#include "secrets/mask_writer.h"
#include "support/cli_fixture.h"

namespace quorvex::test {
namespace {

const std::string concealed = "<concealed by quorvex>";
const std::string secretRoute = "GET /internal/v1/webhook-endpoints/" + listenerId + "/secret";

TEST(MaskWriter, ConcealsHoweverTheOutputIsCut) {
  const Strings secrets{"abab1", "xyx"};
  const std::string_view output = "ababab1abab1 xyxyx\nab";
  // Cuts the output into pieces of one byte up to its whole length, so a secret gets split at each
  // possible place.
  for (std::size_t size = 1; size <= output.size(); ++size) {
    StringWriter shown;
    MaskWriter writer(shown, secrets);
    for (std::size_t at = 0; at < output.size(); at += size)
      writer.print(output.substr(at, size));
    // Reads as "ab", abab1, abab1, a space, xyx, "yx". The x shared by two overlapping matches
    // belongs to the first. The last "ab" is held back because it could begin abab1.
    EXPECT_EQ(shown.text(), format("ab{0}{0} {0}yx\n", concealed)) << size;
    writer.flush();
    EXPECT_THAT(shown.text(), EndsWith("\nab"));
  }
}

class Running : public Cli {
protected:
  Running() {
    scriptTestKey();
    project.write(".env", "QUORVEX_WEBHOOK_ID=" + listenerId + "\n");
    service.on(secretRoute, ok(R"({"signing_secret":"whsec_1"})"));
  }

  const Strings printBoth{"--",          childProgram, "env",
                          "QUORVEX_KEY", "env",        "QUORVEX_WEBHOOK_SECRET"};
};

TEST_F(Running, InjectsBothValuesAndMasksThem) {
  EXPECT_EQ(run("run --no-masking", printBoth).out, testKey + "\nwhsec_1\n");
  EXPECT_EQ(run("run", printBoth).out, concealed + "\n" + concealed + "\n");
  EXPECT_THAT(run("run --", {childProgram, "err", testKey}).err, HasSubstr("\n" + concealed));
  EXPECT_THAT(project.files(), ElementsAre(".env"));
}

TEST_F(Running, KeepsStandardOutputForEventsAndEndsAsTheChildDid) {
  const Outcome outcome = json("run", {"--", childProgram, "out", "whsec_1 whs", "exit", "3"});
  EXPECT_EQ(outcome.status, 3);
  // The ending "whs" could begin whsec_1, so it appears because the held text is released when the
  // child ends.
  EXPECT_EQ(outcome.err, concealed + " whs");
  EXPECT_EQ(outcome.resultLine(),
            R"({"type":"result","status":"partial","code":"run_finished","next_actions":[],)"
            R"("credential":"sign_in","mode":"test",)"
            R"("variables":["QUORVEX_KEY","QUORVEX_WEBHOOK_SECRET"],"exit_code":3})");
}

TEST_F(Running, GoesOnWithoutAListenerThatIsGone) {
  service.on(secretRoute, {.status = 404});
  const Outcome outcome = run("run", printBoth);
  // The second line is empty because the child still runs, without the webhook variable.
  EXPECT_EQ(outcome.out, concealed + "\n\n");
  EXPECT_THAT(outcome.err, HasSubstr("\n! The listener " + listenerId));
  EXPECT_THAT(outcome.err, EndsWith("  Variables  QUORVEX_KEY\n  Exit code  0\n"));
}

TEST_F(Running, ReportsACommandThatCannotStart) {
  const Outcome outcome = json("run", {"--", "some/where/missing"});
  EXPECT_EQ(outcome.status, 127);
  // Names the last part of the path, not the whole of it.
  EXPECT_EQ(outcome.message(), "The command missing could not start.");
  EXPECT_EQ(json("run --mode live", printBoth).status, 2);
  EXPECT_EQ(json("run", {"--", ""}).status, 2);
}

} // namespace
} // namespace quorvex::test
