// Our own search, because Windows' would start in the current directory and know only ".exe".
#include "platform/files.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/system.h"
#include "platform/windows/handle.h"

namespace quorvex {
namespace {

Strings candidatesFor(const std::string& path) {
  // A file without an extension is no program: beside npm.cmd lies npm, a script for other systems.
  Strings candidates;
  if (baseName(path).contains('.'))
    candidates.push_back(path);
  const std::string extensions = toLowerAscii(getEnvironmentVariable("PATHEXT"));
  for (const std::string_view extension :
       fields(extensions.empty() ? std::string_view(".com;.exe;.bat;.cmd") : extensions, ";"))
    candidates.push_back(format("{}{}", path, extension));
  return candidates;
}

Expected<std::string> withExtension(const std::string& path) {
  // Not through links, because the aliases of packaged applications can be started but not opened.
  for (const std::string& candidate : candidatesFor(path))
    if (const auto info = linkInfo(candidate); info && info->kind != FileInfo::Kind::directory)
      return candidate;
  return fail(systemError("exec", ERROR_FILE_NOT_FOUND));
}

} // namespace

Expected<std::string> findProgram(const std::string& name) {
  if (baseName(name) != name)
    return withExtension(name);
  const std::string searchPath = getEnvironmentVariable("PATH");
  for (const std::string_view directory : fields(searchPath, ";")) {
    auto program = withExtension(joinPath(trim(directory, "\""), name));
    if (!program)
      continue;
    if (!isAbsolutePath(*program))
      return fail(Error{"exec: found only relative to the current directory"});
    return program;
  }
  return fail(systemError("exec", ERROR_FILE_NOT_FOUND));
}

} // namespace quorvex
