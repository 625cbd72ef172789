#include "platform/windows/command_line.h"

#include "platform/path.h"
#include "platform/windows/handle.h"
#include "platform/windows/wide.h"

#include <algorithm>

namespace quorvex {
namespace {

using Arguments = std::span<const std::string>;

bool anyContains(Arguments arguments, std::string_view characters) {
  return std::ranges::any_of(arguments, [&](const std::string& argument) {
    return argument.find_first_of(characters) != std::string::npos;
  });
}

// Neither the C runtime nor cmd.exe gives these a meaning.
bool isPlain(char c) {
  return isAsciiAlnum(c) || std::string_view(R"(+-./:@\_)").contains(c);
}

// By the C runtime's rules, in which backslashes are special only before a quote.
std::string quoted(std::string_view word) {
  if (!word.empty() && std::ranges::all_of(word, isPlain))
    return std::string(word);
  std::string text = "\"";
  std::size_t backslashes = 0;
  for (const char c : word) {
    if (c == '"')
      text.append(backslashes + 1, '\\');
    backslashes = c == '\\' ? backslashes + 1 : 0;
    text += c;
  }
  return text.append(backslashes, '\\') + '"';
}

std::string lineOf(const std::string& program, Arguments arguments) {
  std::string line = format("\"{}\"", program);
  for (const std::string& argument : arguments)
    line += ' ' + quoted(argument);
  return line;
}

// Windows would hand these to cmd.exe by itself, unescaped, under any spelling of their name.
bool isBatchFile(const std::string& program) {
  const std::string extension = program.substr(trimRight(program, ". ").rfind('.') + 1);
  return sameFileName(extension, "cmd") || sameFileName(extension, "bat");
}

// cmd.exe reads the line once, and again wherever the batch file uses an argument; only quotes
// last through both. They stop neither a line end nor a %variable%, and a quote inside an argument
// would expose the operators after it.
bool survivesCmd(Arguments arguments) {
  return !anyContains(arguments, "\r\n%") &&
         !(anyContains(arguments, "\"") && anyContains(arguments, "&|<>^()"));
}

} // namespace

Expected<CommandLine> commandLineFor(const std::string& program, Arguments arguments) {
  if (program.contains('\0') || anyContains(arguments, {"\0", 1}))
    return fail(systemError("exec", ERROR_INVALID_PARAMETER));
  const std::string line = lineOf(program, arguments);
  if (!isBatchFile(program))
    return CommandLine{program, line};
  if (program.contains('%') || !survivesCmd(arguments))
    return fail(Error{"exec: an argument cannot be passed safely to a batch file"});
  // No start-up commands from the registry, no !variables!, and only the outer quotes removed.
  return CommandLine{joinPath(toUtf8(filledBy(GetSystemDirectoryW)), "cmd.exe"),
                     format("cmd.exe /d /v:off /s /c \"{}\"", line)};
}

} // namespace quorvex
