// Our end of a pipe to or from a child. Its reads and writes run in the background and set an
// event, so that one thread can serve several pipes and watch a cancellation too.
#pragma once

#include "platform/windows/handle.h"

namespace quorvex {

class ChildPipe {
public:
  // Feeds `input` to the child.
  explicit ChildPipe(std::string input) : buffer_(std::move(input)) {}
  // Copies what the child writes to `writer`.
  explicit ChildPipe(Writer& writer) : writer_(&writer), buffer_(capacity, '\0') {}
  ChildPipe(const ChildPipe&) = delete;
  ChildPipe& operator=(const ChildPipe&) = delete;
  ~ChildPipe();

  // Starts the first transfer, and gives the end for the child.
  Expected<Handle> open();

  // Set when `advance` has something to do.
  HANDLE event() const { return event_.get(); }
  // If a transfer has finished, passes it on and starts the next. False once the pipe has ended.
  bool advance();

private:
  static constexpr DWORD capacity = 65536;

  void startTransfer();
  // Waits for the transfer under way, and gives the number of bytes moved.
  std::optional<DWORD> finishTransfer();
  bool passOn(DWORD count);

  Writer* writer_ = nullptr;
  std::string buffer_;
  Handle pipe_;
  Handle event_ = makeEvent();
  OVERLAPPED transfer_{};
  bool underWay_ = false;
};

} // namespace quorvex
