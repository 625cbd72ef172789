/*
 * Turns the words after a command's name into options, arguments and the rest, guided by the
 * command's specs. Parsing stops at the first mistake and returns only its error. The search for
 * --json is a separate pass that cannot fail, so that the error itself can be printed in the right
 * format; it must skip option values just as the parser does.
 */
#include "cli/options.h"

#include "cli/words.h"

#include <algorithm>

namespace quorvex {
namespace {

// The pointer leads into `specs` and is null when no option has the name.
const OptSpec* findSpec(const OptSpecs& specs, std::string_view name) {
  const auto spec = std::ranges::find(specs, name, &OptSpec::name);
  return spec == specs.end() ? nullptr : &*spec;
}

Error unknownOption(std::string_view name, const OptSpecs& specs) {
  Strings names;
  for (const OptSpec& spec : specs)
    names.emplace_back(spec.name);
  Error error{format("unknown option --{}", name)};
  if (const auto suggestion = suggestWord(name, names))
    error.text += format(" (did you mean --{}?)", *suggestion);
  return error;
}

// Takes the option at `word`, and moves on to its value when that is the next word.
Expected<> takeOption(Parsed& parsed, const OptSpecs& specs, Strings::const_iterator& word,
                      Strings::const_iterator end) {
  auto [name, value] = cut(std::string_view(*word).substr(2), '=');
  const OptSpec* spec = findSpec(specs, name);
  if (!spec)
    return fail(unknownOption(name, specs));
  if (parsed.has(name) && !spec->repeat)
    return fail(Error{format("option --{} is given more than once", name)});
  if (spec->value.empty() && value)
    return fail(Error{format("option --{} takes no value", name)});
  if (!spec->value.empty() && !value) {
    // `word` is the caller's iterator, so moving it here keeps the value from being read again as
    // an argument. The next word is taken whatever it looks like: "--body --json" gives `body` the
    // value "--json".
    if (++word == end)
      return fail(Error{format("option --{} needs a value", name)});
    value = *word;
  }
  // A switch is stored as "true", so it can be read like an option with a value. Repeated values
  // keep their order.
  parsed.options[std::string(name)].emplace_back(value.value_or("true"));
  return {};
}

} // namespace

std::optional<std::string> Parsed::find(std::string_view name) const {
  const Strings values = all(name);
  return values.empty() ? std::nullopt : std::optional(values.back());
}

Strings Parsed::all(std::string_view name) const {
  const auto option = options.find(name);
  return option == options.end() ? Strings() : option->second;
}

std::optional<std::string_view>
Parsed::firstOf(std::initializer_list<std::string_view> names) const {
  // The order of `names` decides, not the order on the command line.
  for (const std::string_view name : names)
    if (has(name))
      return name;
  return std::nullopt;
}

Expected<Parsed> parseArgs(const Strings& words, const OptSpecs& specs, bool takesRest) {
  Parsed parsed;
  for (auto word = words.begin(); word != words.end(); ++word) {
    // The "--" itself is dropped, and the words after it are taken unread, even those that look
    // like options.
    if (*word == "--") {
      Strings& target = takesRest ? parsed.rest : parsed.args;
      target.insert(target.end(), word + 1, words.end());
      break;
    }
    // A lone "-" is an argument, while other words with a single dash are refused. The message
    // leaves out what follows "=".
    if (word->starts_with("--"))
      TRY(takeOption(parsed, specs, word, words.end()));
    else if (word->starts_with('-') && *word != "-")
      return fail(Error{format("unknown option {}", clip(cut(*word, '=').before))});
    else
      parsed.args.push_back(*word);
  }
  return parsed;
}

bool wantsJson(const Strings& words, const OptSpecs& specs) {
  for (std::size_t i = 0; i < words.size() && words[i] != "--"; ++i) {
    const std::string_view word = words[i];
    if (word == "--json")
      return true;
    // With --mode in the specs, "--mode --json" does not count, since --json is the value there.
    // "--mode=test" matches no spec by that full text, so nothing is skipped after it, which is
    // right because it carries its value.
    const OptSpec* spec = word.starts_with("--") ? findSpec(specs, word.substr(2)) : nullptr;
    if (spec && !spec->value.empty())
      ++i;
  }
  return false;
}

} // namespace quorvex
