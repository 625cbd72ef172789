/*
 * Prints a question on `env.err` and reads the answer from `env.in`; `ask` turns the line from
 * `promptLine` into yes or no.
 */
#include "cli/prompt.h"

namespace quorvex {

std::optional<std::string> promptLine(const Context& ctx, const Env& env, std::string_view prompt) {
  constexpr std::size_t maxLineSize = 65536;
  env.err.print(prompt);
  // Byte by byte, so that answers typed ahead stay there for the next question.
  std::string line;
  // A failed read or the end of input also ends the line, and what came before it counts as the
  // answer. At once, that is an empty answer, so `ask` gives its preset.
  for (char byte = 0; line.size() < maxLineSize && !line.ends_with('\n'); line += byte)
    if (env.in.read(ctx, {&byte, 1}).value_or(0) == 0)
      break;
  if (ctx.cancelled())
    return std::nullopt;
  return std::string(trimSpace(line));
}

std::optional<bool> ask(const Context& ctx, const Env& env, std::string_view question,
                        bool preset) {
  const auto answer = promptLine(ctx, env, format("{} {} ", question, preset ? "[Y/n]" : "[y/N]"));
  if (!answer)
    return std::nullopt;
  if (answer->empty())
    return preset;
  // Any other answer means no, even where the preset is yes.
  return equalsIgnoringCase(*answer, "y") || equalsIgnoringCase(*answer, "yes");
}

} // namespace quorvex
