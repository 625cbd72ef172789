// Keeps the env file out of Git.
#pragma once

#include "cli/exec.h"

namespace quorvex {

// Inside a Git work tree: refuses a file that is tracked, and adds one that is not ignored to the
// .gitignore of `directory`. `rel` is the file's path from there.
Step<> ensureIgnored(const Context& ctx, const Exec& x, const std::string& directory,
                     const std::string& rel);

} // namespace quorvex
