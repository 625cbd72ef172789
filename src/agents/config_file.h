// Reading and replacing the files that belong to coding agents.
#pragma once

#include "base/error.h"

#include <string>
#include <string_view>

namespace quorvex {

// A file that does not exist reads as empty.
Expected<std::string> readConfig(const std::string& path);

// Replaces the file in one step, and creates its directory. A symbolic link and the permissions
// survive.
Expected<> writeConfig(const std::string& path, std::string_view content);

} // namespace quorvex
