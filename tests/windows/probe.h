// Running the probe, the child program of the Windows tests.
#pragma once

#include "platform/path.h"
#include "platform/process.h"
#include "platform/system.h"

namespace quorvex::test {

inline std::string probe() {
  return joinPath(workingDirectory().value(), PROBE_PROGRAM);
}

// What the child prints, or why it did not start.
inline std::string outputOf(Process process) {
  StringWriter output;
  process.output = &output;
  const auto code = runProcess({}, process);
  return code ? output.text() : code.error().text;
}

} // namespace quorvex::test
