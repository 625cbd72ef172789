/*
 * Derives from the command table what parsing and help both read: the options a command accepts,
 * the groups and their members. The global options follow from a command's kind and mode flags, so
 * a new table entry needs no option list beyond its own. Confirmation questions are stored as
 * functions, because the argument they mention is known only once a command runs.
 */
#include "cli/command.h"

#include "cli/exec.h"

#include <set>

namespace quorvex {
namespace {

constexpr OptSpec jsonOption{"json", "",
                             "Print newline-delimited JSON events on stdout instead of text"};
constexpr OptSpec helpOption{"help", "", "Show this help"};
constexpr OptSpec modeOption{
    "mode", "<mode>",
    "Mode to act in: test or live (default test; with an API key, the key's mode)"};
constexpr OptSpec apiKeyVarOption{
    "api-key-var", "<name>",
    "Env variable that holds the API key to use (default QUORVEX_KEY, then TESSALINE_KEY)"};
constexpr OptSpec apiStoreOption{"credential-store", "<store>",
                                 "Where the sign-in is kept: keychain or file (sign-in only)"};
constexpr OptSpec storeOption{
    "credential-store", "<store>",
    "Where the sign-in is kept: keychain or file (default the keychain when usable, else the file)"};

// The function keeps a view of the question and no copy, so the text must outlive the table, as a
// string literal does. "Delete {id}" with the argument a1 becomes "Delete a1"; without an
// argument, {id} becomes nothing.
Confirmation ask(Confirmation::When when, std::string_view question) {
  return {when, [question](Exec& x) {
            return replaceAll(question, "{id}", x.opts.args.empty() ? "" : x.argument());
          }};
}

} // namespace

Confirmation alwaysAsk(std::string_view question) {
  return ask(Confirmation::When::always, question);
}

Confirmation askInLiveMode(std::string_view question) {
  return ask(Confirmation::When::live, question);
}

std::string Command::path() const {
  return name.empty() ? std::string(group) : format("{} {}", group, name);
}

OptSpecs Command::globalOptions() const {
  OptSpecs global;
  if ((kind == Kind::api || kind == Kind::session) && !noMode && !ownMode)
    global.push_back(modeOption);
  if (kind == Kind::api)
    global.insert(global.end(), {apiKeyVarOption, apiStoreOption});
  else if (kind != Kind::local)
    global.push_back(storeOption);
  global.insert(global.end(), {jsonOption, helpOption});
  return global;
}

OptSpecs Command::specs() const {
  OptSpecs all = globalOptions();
  // A command's own options go first because the lookup by name stops at the first match, so they
  // win over a global option of the same name.
  all.insert(all.begin(), opts.begin(), opts.end());
  return all;
}

Strings groups(const Commands& table) {
  std::set<std::string> names;
  for (const Command& command : table)
    names.emplace(command.group);
  return {names.begin(), names.end()};
}

// The pointers lead into `table`, so they hold only while it lives and does not grow.
std::vector<const Command*> commandsOf(const Commands& table, std::string_view group) {
  std::vector<const Command*> commands;
  for (const Command& command : table)
    if (command.group == group)
      commands.push_back(&command);
  return commands;
}

} // namespace quorvex
