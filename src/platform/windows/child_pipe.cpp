/*
 * Moves bytes between a child and a writer or a stored input, with at most one transfer per pipe
 * under way. After `open` has started the first, the caller waits for the event and calls
 * `advance`, which collects the result, passes it on and starts the next. While `underWay_` is
 * set, the buffer and `transfer_` must neither change nor move.
 */
#include "platform/windows/child_pipe.h"

#include "base/encoding.h"
#include "platform/crypto.h"
#include "platform/windows/wide.h"

namespace quorvex {

// The buffer is the system's until its transfer is over.
ChildPipe::~ChildPipe() {
  if (underWay_)
    CancelIoEx(pipe_.get(), &transfer_);
  finishTransfer();
}

// Only a pipe with a name can work in the background. It admits one client, so if anyone else gets
// there first, our own attempt fails.
Expected<Handle> ChildPipe::open() {
  const std::wstring name = toWide(R"(\\.\pipe\quorvex-)" + toHex(randomBytes(8)));
  const DWORD direction = writer_ ? PIPE_ACCESS_INBOUND : PIPE_ACCESS_OUTBOUND;
  const DWORD mode = direction | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE;
  pipe_ = TRY(owned("pipe", CreateNamedPipeW(name.c_str(), mode, PIPE_REJECT_REMOTE_CLIENTS, 1,
                                             capacity, capacity, 0, nullptr)));

  const DWORD access =
      writer_ ? GENERIC_WRITE | FILE_READ_ATTRIBUTES : GENERIC_READ | FILE_WRITE_ATTRIBUTES;
  SECURITY_ATTRIBUTES inheritable{.nLength = sizeof inheritable, .bInheritHandle = TRUE};
  // Opened without the overlapped flag, so the child can use its end with ordinary blocking reads
  // and writes.
  Handle childEnd = TRY(
      owned("pipe", CreateFileW(name.c_str(), access, 0, &inheritable, OPEN_EXISTING, 0, nullptr)));
  startTransfer();
  return childEnd;
}

bool ChildPipe::advance() {
  if (WaitForSingleObject(event(), 0) != WAIT_OBJECT_0)
    return true;
  const auto count = finishTransfer();
  if (!count || !passOn(*count))
    return false;
  startTransfer();
  return true;
}

void ChildPipe::startTransfer() {
  transfer_ = {.hEvent = event()};
  const DWORD size = transferSize(buffer_.size());
  const bool finished = writer_ ? ReadFile(pipe_.get(), buffer_.data(), size, nullptr, &transfer_)
                                : WriteFile(pipe_.get(), buffer_.data(), size, nullptr, &transfer_);
  underWay_ = finished || GetLastError() == ERROR_IO_PENDING;
  // No transfer will set the event now, so it is set here; the next `advance` then finds nothing
  // under way and reports the end.
  if (!underWay_)
    SetEvent(event());
}

std::optional<DWORD> ChildPipe::finishTransfer() {
  DWORD count = 0;
  // Clearing the flag first makes a second call return at once with nothing, instead of waiting
  // for a transfer already collected.
  if (std::exchange(underWay_, false) && GetOverlappedResult(pipe_.get(), &transfer_, &count, TRUE))
    return count;
  return std::nullopt;
}

bool ChildPipe::passOn(DWORD count) {
  if (writer_)
    return writer_->write({buffer_.data(), count}).has_value();
  // A write may take only part: after 60000 of 100000 bytes, 40000 remain for the next one. An
  // empty buffer ends the pipe.
  return !buffer_.erase(0, count).empty();
}

} // namespace quorvex
