#include "agents/config_file.h"

#include "base/text.h"
#include "platform/files.h"
#include "platform/path.h"

namespace quorvex {

Expected<std::string> readConfig(const std::string& path) {
  // A device or a pipe might never end. Nothing is lost by skipping it, as it is never replaced.
  if (isKind(fileInfo(path), FileInfo::Kind::other))
    return "";
  auto content = readFile(path);
  return !content && content.error().is(Error::Kind::notFound) ? "" : std::move(content);
}

Expected<> writeConfig(const std::string& path, std::string_view content) {
  const std::string target = resolveLinks(path).value_or(path);
  const auto existing = fileInfo(target);
  if (existing && existing->kind != FileInfo::Kind::regular)
    return fail(Error{"not a regular file"});
  TRY(makeDirectories(parentPath(target), 0755));
  return replaceFile(target, content,
                     {.temporaryPrefix = format(".{}.quorvex-", baseName(target)),
                      .permissions = existing ? existing->permissions : 0644,
                      .keepAccessList = true});
}

} // namespace quorvex
