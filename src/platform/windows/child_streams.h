// The three standard streams of a child process, and the copying through their pipes.
#pragma once

#include "platform/process.h"
#include "platform/windows/child_pipe.h"

#include <array>
#include <list>

namespace quorvex {

class ChildStreams {
public:
  static Expected<ChildStreams> open(const Process& process);

  // The handles that the child gets as its input, its output and its errors.
  std::array<HANDLE, 3> childEnds() const {
    return {childEnds_[0].get(), childEnds_[1].get(), childEnds_[2].get()};
  }
  // Once the child has its copies; a pipe does not end while we hold its other end.
  void closeChildEnds() { childEnds_ = {}; }

  // Feeds the input and copies the output until all pipes are closed, `abandon` is requested, or
  // `grace` has passed since `childEnded` was.
  void copy(const std::stop_token& childEnded, const std::stop_token& abandon, Duration grace);

private:
  Expected<Handle> openInput(const std::optional<std::string>& input);
  Expected<Handle> openOutput(Writer* writer);

  std::array<Handle, 3> childEnds_;
  std::list<ChildPipe> pipes_; // those that are still open
};

} // namespace quorvex
