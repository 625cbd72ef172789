#include "commands/table.h"
#include "support/cli_fixture.h"

namespace quorvex::test {
namespace {

using Dispatch = Cli;

TEST_F(Dispatch, PrintsHelpAndVersion) {
  EXPECT_EQ(run("version --json").out, "0.1.1\n");
  EXPECT_THAT(run("").out,
              HasSubstr("\n  events        list\n  init          Write the account's API "
                        "key into the env file, signing in first when needed.\n"));
  const Outcome bare = run("webhooks");
  EXPECT_EQ(bare.status, 2);
  EXPECT_EQ(bare.out, "");
  EXPECT_EQ(bare.err, run("webhooks -h").out);
  EXPECT_THAT(bare.err,
              HasSubstr("\n  rotate-secret Replace a webhook endpoint's signing secret.\n"));
  EXPECT_EQ(run("api-keys revoke --help a b").out,
            R"(Revoke a live API key so it stops working. It asks for confirmation first.

Usage: quorvex api-keys revoke <api-key-id> [options]

Options:
  --yes                      Confirm without the prompt (required in non-interactive shells)

Global options:
  --credential-store <store> Where the sign-in is kept: keychain or file (default the keychain when usable, else the file)
  --json                     Print newline-delimited JSON events on stdout instead of text
  --help                     Show this help

Examples:
  quorvex api-keys revoke key_… --yes
)");
}

TEST_F(Dispatch, RefusesBadCommandLinesBeforeAnythingIsSent) {
  const std::map<std::string, std::string> cases{
      {"help --json", "Run the --help of a command without --json."},
      {"--json", "Name a command first."},
      {"envelop --json", R"(unknown command "envelop" (did you mean envelopes?))"},
      {std::string(39, 'x') + "é --json", "unknown command \"" + std::string(39, 'x') + "\\xc3…\""},
      {"envelopes --json", "Name a envelopes command."},
      {"envelopes lst --json", R"(unknown command envelopes "lst" (did you mean envelopes list?))"},
      {"envelopes list --json -h=1", "unknown option -h"},
      {"envelopes list --json --help --limt", "unknown option --limt (did you mean --limit?)"},
      {"envelopes list --json --limit", "option --limit needs a value"},
      {"envelopes list --json --json", "option --json is given more than once"},
      {"envelopes list --json --help=", "option --help takes no value"},
      {"envelopes list --json --mode TEST", "--mode must be test or live."},
      {"emails get --json", "emails get takes 1 argument(s): <email-id>"},
      {"run npm test --json", "run takes no arguments"},
      {"api-keys create --json --mode live", "unknown option --mode"},
  };
  for (const auto& [line, message] : cases) {
    const Outcome outcome = run(line);
    EXPECT_EQ(outcome.status, 2) << line;
    EXPECT_EQ(outcome.message(), message);
    EXPECT_THAT(outcome.nextActions(), ElementsAre(HasSubstr("--help\" to see"))) << line;
  }
  EXPECT_THAT(service.requests(), IsEmpty());
}

TEST_F(Dispatch, TakesTheNextWordAsAValueWhateverItIs) {
  useKey();
  EXPECT_EQ(run("envelopes list --cursor --json --topic=a=b").out, "");
  EXPECT_EQ(run("envelopes get -- --json").out, "");
  EXPECT_THAT(service.lines(), ElementsAre("GET /v1/envelopes?cursor=--json&topic=a%3Db",
                                           "GET /v1/envelopes/--json"));
}

TEST_F(Dispatch, HasOnlyExamplesThatParse) {
  const Commands table = commandTable();
  EXPECT_THAT(table, SizeIs(31));
  for (const Command& command : table) {
    for (const std::string& example : command.examples) {
      ASSERT_THAT(example, StartsWith("quorvex " + command.path()));
      EXPECT_TRUE(parseArgs(words(example), command.specs(), command.restArgs)) << example;
    }
  }
}

} // namespace
} // namespace quorvex::test
