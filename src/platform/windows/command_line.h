// Windows hands a child one line of text, which the child splits into words again.
#pragma once

#include "base/error.h"
#include "base/text.h"

#include <span>

namespace quorvex {

struct CommandLine {
  std::string application; // the file to start
  std::string text;
};

// What runs the file `program` with exactly these arguments. A batch file is run by cmd.exe, and
// an argument that would not get past it unchanged is refused.
Expected<CommandLine> commandLineFor(const std::string& program,
                                     std::span<const std::string> arguments);

} // namespace quorvex
