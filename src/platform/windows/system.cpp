/*
 * Asks Windows about the process, its environment and its directories, and turns each UTF-16
 * answer into UTF-8.
 */
#include "platform/system.h"

#include "platform/path.h"
#include "platform/windows/handle.h"
#include "platform/windows/wide.h"

#include <shellapi.h>

#include <memory>

namespace quorvex {

// An unset variable and an empty one both come back as "".
std::string getEnvironmentVariable(std::string_view name) {
  const std::wstring wideName = toWide(name);
  return toUtf8(filledBy([&](wchar_t* buffer, DWORD size) {
    return GetEnvironmentVariableW(wideName.c_str(), buffer, size);
  }));
}

// What `main` is given has lost every character that the system's code page lacks.
Strings programArguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  // The array and its words are one block, which is the caller's to free with LocalFree.
  const std::unique_ptr<wchar_t*[], decltype(&LocalFree)> words(
      CommandLineToArgvW(GetCommandLineW(), &count), LocalFree);
  Strings arguments;
  // Word 0 is the program itself.
  for (std::size_t i = 1; std::cmp_less(i, count); ++i)
    arguments.push_back(toUtf8(words[i]));
  return arguments;
}

Expected<std::string> workingDirectory() {
  const std::wstring directory =
      filledBy([](wchar_t* buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); });
  // `filledBy` reports failure as empty text, which no current directory is.
  if (directory.empty())
    return fail(systemError("getwd"));
  return toUtf8(directory);
}

std::string homeDirectory(const Getenv& getenv) {
  return getenv("USERPROFILE");
}

std::string configDirectory(const Getenv& getenv) {
  std::string directory = getenv("APPDATA");
  // A relative path would depend on where the command runs, so it counts as none.
  return isAbsolutePath(directory) ? directory : "";
}

} // namespace quorvex
