#include "platform/system.h"

#include "platform/path.h"
#include "platform/posix/descriptor.h"

#include <cstdlib>
#include <filesystem>

namespace quorvex {

std::string getEnvironmentVariable(std::string_view name) {
  // getenv would find "A=B" in the entry "A=B=C".
  const char* value = name.contains('=') ? nullptr : std::getenv(std::string(name).c_str());
  return value ? value : "";
}

Strings programArguments(int argc, char** argv) {
  return argc > 0 ? Strings(argv + 1, argv + argc) : Strings();
}

Expected<std::string> workingDirectory() {
  // The shell's name for the directory is the one that the user builds absolute paths from.
  std::error_code error;
  std::string named = getEnvironmentVariable("PWD");
  if (named == joinPath("/", named) && std::filesystem::equivalent(named, ".", error))
    return named;
  std::string resolved = std::filesystem::current_path(error);
  if (error)
    return fail(systemError("getwd", error.value()));
  return resolved;
}

std::string homeDirectory(const Getenv& getenv) {
  return getenv("HOME");
}

std::string configDirectory(const Getenv& getenv) {
  for (const std::string_view name : {"APPDATA", "XDG_CONFIG_HOME"})
    if (std::string directory = getenv(name); isAbsolutePath(directory))
      return directory;
  const std::string home = homeDirectory(getenv);
  return isAbsolutePath(home) ? joinPath(home, ".config") : "";
}

} // namespace quorvex
