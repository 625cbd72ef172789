// Running the probe, the child program of the Windows tests.
#pragma once

#include "platform/process.h"
#include "support/fixtures.h"

namespace quorvex::test {

inline const std::string probe = builtProgram(PROBE_PROGRAM);

// What the child prints, or why it did not start.
inline std::string outputOf(Process process) {
  StringWriter output;
  process.output = &output;
  const auto code = runProcess({}, process);
  return code ? output.text() : code.error().text;
}

} // namespace quorvex::test
