// The three standard streams of a child process, and the copying through their pipes.
#pragma once

#include "platform/posix/descriptor.h"
#include "platform/process.h"

#include <array>

namespace quorvex {

class ChildStreams {
public:
  static Expected<ChildStreams> open(const Process& process);

  // The descriptor that the child gets as its stream 0, 1 or 2.
  int childEnd(int stream) const { return childEnds_.at(static_cast<std::size_t>(stream)).get(); }
  // Once the child has its copies; a pipe does not end while we hold its other end.
  void closeChildEnds() { childEnds_ = {}; }

  // Feeds the input and copies the output until all pipes are closed, `abandon` is requested, or
  // `grace` has passed since `childEnded` was.
  void copy(const std::stop_token& childEnded, const std::stop_token& abandon, Duration grace);

private:
  struct Output {
    Descriptor pipe;
    Writer* writer = nullptr;

    void copySome(std::span<char> buffer);
    void copyWhatIsWaiting();
  };

  static Expected<Descriptor> openOutput(Writer* writer, Output& output);
  void feedSome();

  std::array<Descriptor, 3> childEnds_;
  Descriptor inputPipe_;
  std::string_view input_;
  std::array<Output, 2> outputs_;
};

} // namespace quorvex
