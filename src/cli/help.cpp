/*
 * Builds the help texts from the command table, so a new command or option shows up without a
 * change here. The root help lists the groups, the group help lists subcommands with the first
 * sentence of each summary, and the command help gives the full summary and all options. The
 * functions only return text; the caller chooses the stream.
 */
#include "cli/help.h"

#include "account/product.h"

#include <algorithm>

namespace quorvex {
namespace {

// This text is fixed and repeats rules that other code carries out, such as the key variables and
// exit codes, so it must change along with them. The line break right after the opening
// parenthesis leaves a blank line below the command list.
constexpr std::string_view rootHelpEnd = R"(
Credentials: resource commands run with the API key in QUORVEX_KEY (or
TESSALINE_KEY, or the variable --api-key-var names). The key decides the
mode. login signs the CLI in to your organization with a code you approve in
a browser; without a key or a sign-in, a command signs in on its own first.
api-keys and emails run with the sign-in only.

Output: text on stderr; --json prints newline-delimited JSON events on stdout,
ending with one "result" event. Exit codes: 0 success, 1 failure or partial
result, 2 invalid usage (nothing was sent).

Run quorvex <command> <subcommand> --help for its options.
)";

// The period stays and the blank goes: "Lists keys. Needs a sign-in." gives "Lists keys." Without
// a period and blank, the whole text is returned. The result is a view into `text`, which must
// outlive it.
std::string_view firstSentence(std::string_view text) {
  const std::size_t stop = text.find(". ");
  return stop == std::string_view::npos ? text : text.substr(0, stop + 1);
}

std::string optionLines(const OptSpecs& specs) {
  std::string text;
  for (const OptSpec& spec : specs) {
    const std::string column =
        format("--{}{}{}", spec.name, spec.value.empty() ? "" : " ", spec.value);
    // The column is padded to 26 characters, which "--credential-store <store>" fills exactly. A
    // longer option is not cut but pushes its help to the right.
    text += format("  {:<26} {}\n", column, spec.help);
  }
  return text;
}

} // namespace

std::string rootHelp(const Commands& table) {
  std::string text = format("quorvex {}: the Quorvex command-line tool\n\n"
                            "Usage: quorvex <command> <subcommand> [arguments] [options]\n\n"
                            "Commands:\n",
                            cliVersion);
  for (const std::string& group : groups(table)) {
    Strings contents;
    // A group that is itself a command has no subcommand names to list, so the start of its
    // summary stands in their place.
    for (const Command* command : commandsOf(table, group))
      contents.emplace_back(command->name.empty() ? firstSentence(command->summary)
                                                  : command->name);
    text += format("  {:<13} {}\n", group, join(contents, ", "));
  }
  return text.append(rootHelpEnd);
}

std::string groupHelp(const Commands& table, std::string_view group) {
  const auto commands = commandsOf(table, group);
  // Ten is the least width; a longer name widens the column for all rows.
  std::size_t width = 10;
  for (const Command* command : commands)
    width = std::max(width, command->name.size());
  std::string text = format("Usage: quorvex {} <subcommand> [options]\n\nSubcommands:\n", group);
  // The inner braces take the width from the argument after the name, so the order of name, width
  // and summary matters.
  for (const Command* command : commands)
    text += format("  {:<{}} {}\n", command->name, width, firstSentence(command->summary));
  return text + format("\nRun quorvex {} <subcommand> --help for its options.\n", group);
}

std::string commandHelp(const Command& command) {
  std::string text = format("{}\n\nUsage: quorvex {}", command.summary, command.path());
  for (const std::string& placeholder : command.args)
    text += ' ' + placeholder;
  text += " [options]\n";
  if (!command.opts.empty())
    text += "\nOptions:\n" + optionLines(command.opts);
  // This section needs no test for emptiness, since --json and --help are among the global options
  // of every command.
  text += "\nGlobal options:\n" + optionLines(command.globalOptions());
  if (!command.examples.empty())
    text += format("\nExamples:\n  {}\n", join(command.examples, "\n  "));
  return text;
}

} // namespace quorvex
