// Child processes.
#pragma once

#include "base/stream.h"
#include "base/text.h"

#include <map>

namespace quorvex {

struct Process {
  enum class OnCancel {
    kill,
    // The child gets one interrupt, unless the one that cancelled us reached it too, and is killed
    // when it is still there after `grace`.
    interrupt,
  };

  // The program, found by `findProgram`, and its arguments. No shell sees them.
  Strings words;
  std::string directory;
  // Added to our own environment, replacing variables of the same name.
  std::map<std::string, std::string> variables;
  // What the child reads; without it, the child shares our standard input.
  std::optional<std::string> input;
  // Null discards the stream, and our own standard streams are handed over as they are. Any other
  // writer is fed through a pipe, which is closed when a write fails. No two writes overlap.
  Writer* output = nullptr;
  Writer* errors = nullptr;
  OnCancel onCancel = OnCancel::kill;
  // Also how long the pipes may stay open after the child has ended.
  Duration grace = std::chrono::seconds(10);
};

// Runs the child to its end and gives its exit code (128 + N after signal N). It fails only when
// the child could not be started. On POSIX the child gets the descriptors and the signal settings
// that we were started with, and none that we made ourselves.
Expected<int> runProcess(const Context& ctx, const Process& process);

// A name with a directory stands for itself; any other is looked up on the search path, where a
// match that depends on the current directory is refused.
Expected<std::string> findProgram(const std::string& name);

} // namespace quorvex
