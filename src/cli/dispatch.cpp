/*
 * Finds the command that the first one or two words name, parses the words after them, and hands
 * the run to the lifecycle. Help, the version and mistakes in naming a command are settled here,
 * without a run. Refusals and results go through a printer, so they follow --json, while help and
 * version text is written directly.
 */
#include "cli/dispatch.h"

#include "account/product.h"
#include "cli/help.h"
#include "cli/lifecycle.h"
#include "cli/words.h"

namespace quorvex {
namespace {

constexpr const char* rootHint = R"(Run "quorvex --help" to see the commands.)";

bool isHelpFlag(std::string_view word) {
  return word == "--help" || word == "-h";
}

int show(const Env& env, std::string_view text) {
  env.out.print(text);
  return 0;
}

// For a command line that names no command.
int refuse(const Env& env, std::string message, std::string hint) {
  // No command is known yet, so there are no specs to tell which words are option values: a --json
  // anywhere before "--" counts.
  return Printer({}, env.out, env.err, wantsJson(env.args, {}))
      .emit(failure("invalid-options", std::move(message), {std::move(hint)}));
}

// `group` is empty, or the group's name and a blank.
std::string unknownCommand(std::string_view group, std::string_view word, Strings candidates) {
  // The blank at the end of `group` lets one format serve both levels: "keys " with the suggestion
  // "list" gives "did you mean keys list?", and an empty group gives the word alone.
  std::string message = format("unknown command {}{}", group, quote(clip(word)));
  if (const auto suggestion = suggestWord(word, std::move(candidates)))
    message += format(" (did you mean {}{}?)", group, *suggestion);
  return message;
}

// The count must match exactly, so a command cannot have optional arguments.
Step<> checkArgumentCount(const Exec& x) {
  const Strings& wanted = x.cmd.args;
  if (x.opts.args.size() == wanted.size())
    return {};
  if (wanted.empty())
    return fail(usage(x.cmd.path() + " takes no arguments"));
  return fail(
      usage(format("{} takes {} argument(s): {}", x.cmd.path(), wanted.size(), join(wanted, " "))));
}

Result execute(const Context& ctx, Exec x) {
  TRY(checkArgumentCount(x));
  return start(ctx, x);
}

int runCommand(const Context& ctx, const Env& env, const Command& command) {
  // The words that name the command are skipped: one for a group that is itself the command, as in
  // "login --json", and two otherwise.
  const Strings words(env.args.begin() + (command.name.empty() ? 1 : 2), env.args.end());
  const OptSpecs specs = command.specs();
  // The printer is made before parsing, so that a parse error is also reported as JSON when that
  // was asked for.
  const Printer printer(ctx, env.out, env.err, wantsJson(words, specs));
  auto parsed = parseArgs(words, specs, command.restArgs);
  // Help is answered before the arguments are counted, so it works without them. The other options
  // must still parse.
  if (parsed && parsed->has("help"))
    return show(env, commandHelp(command));

  Result result = parsed ? execute(ctx, {env, command, std::move(*parsed), printer})
                         : usage(parsed.error().text);
  // Advice that a result already carries is kept; the pointer to the help only fills a gap.
  if (result.code == "invalid-options" && result.nextActions.empty())
    result.nextActions = {
        format(R"(Run "quorvex {} --help" to see its options and examples.)", command.path())};
  return printer.emit(result);
}

int runInGroup(const Context& ctx, const Env& env, const Commands& table) {
  const std::string& group = env.args[0];
  // A group alone is an incomplete command line, so its help goes to stderr with status 2. Asked
  // for with --help, the same text goes to stdout with status 0.
  if (env.args.size() == 1) {
    env.err.print(groupHelp(table, group));
    return 2;
  }
  const std::string& name = env.args[1];
  if (isHelpFlag(name))
    return show(env, groupHelp(table, group));
  const std::string hint = format(R"(Run "quorvex {} --help" to see its commands.)", group);
  if (name.starts_with('-'))
    return refuse(env, format("Name a {} command.", group), hint);

  // The names passed over in the search become the candidates for a suggestion.
  Strings names;
  for (const Command* command : commandsOf(table, group)) {
    if (command->name == name)
      return runCommand(ctx, env, *command);
    names.emplace_back(command->name);
  }
  return refuse(env, unknownCommand(group + ' ', name, names), hint);
}

} // namespace

int dispatch(const Context& ctx, const Env& env, const Commands& table) {
  const std::string first = env.args.empty() ? "help" : env.args.front();
  if (first == "help" || isHelpFlag(first)) {
    // Help is plain text and would not fit a stream of JSON events, so the two together are
    // refused.
    if (wantsJson(env.args, {}))
      return refuse(env, "Run the --help of a command without --json.", rootHint);
    return show(env, rootHelp(table));
  }
  if (first == "version" || first == "--version")
    return show(env, format("{}\n", cliVersion));
  if (first.starts_with('-'))
    return refuse(env, "Name a command first.", rootHint);

  const auto commands = commandsOf(table, first);
  if (commands.empty())
    return refuse(env, unknownCommand("", first, groups(table)), rootHint);
  // Only the first entry is looked at, so a command without a name must stand first in its group.
  if (commands.front()->name.empty())
    return runCommand(ctx, env, *commands.front());
  return runInGroup(ctx, env, table);
}

} // namespace quorvex
