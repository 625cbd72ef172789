/*
 * Keeps the built-in document as quorvex/SKILL.md below a skills directory, and writes it only
 * where no regular file has that path.
 */
#include "agents/skill.h"

#include "agents/config_file.h"
#include "platform/files.h"
#include "platform/path.h"

namespace quorvex {
namespace {

std::string skillFile(const std::string& skillsDirectory) {
  return joinPath(joinPath(skillsDirectory, skillName), "SKILL.md");
}

} // namespace

bool skillInstalled(const std::string& skillsDirectory) {
  return isKind(fileInfo(skillFile(skillsDirectory)), FileInfo::Kind::regular);
}

Expected<bool> installSkill(const std::string& skillsDirectory) {
  // A directory in its place does not count as installed, and writeConfig then fails instead of
  // replacing it.
  if (skillInstalled(skillsDirectory))
    return false;
  TRY(writeConfig(skillFile(skillsDirectory), skillDocument()));
  return true;
}

} // namespace quorvex
