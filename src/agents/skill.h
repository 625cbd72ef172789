// The built-in skill: the document that tells an agent how to use the service.
#pragma once

#include "base/error.h"

#include <string>
#include <string_view>

namespace quorvex {

inline constexpr std::string_view skillName = "quorvex";

// assets/skills/quorvex/SKILL.md, built into the program.
std::string_view skillDocument();

// The content is not compared: a document that the user edited, or an older one, counts.
bool skillInstalled(const std::string& skillsDirectory);

// Tells whether anything was written.
Expected<bool> installSkill(const std::string& skillsDirectory);

} // namespace quorvex
