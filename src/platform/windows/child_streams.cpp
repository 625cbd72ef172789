/*
 * Gives a child its three standard streams and serves those that are pipes from a single thread.
 * `open` chooses for each stream between a shared handle, the null device and a pipe, whose first
 * transfer starts right there. `copy` then sleeps until a pipe, the child's end or an abandonment
 * wakes it, and drops each pipe that has ended.
 */
#include "platform/windows/child_streams.h"

#include "platform/console.h"

namespace quorvex {
namespace {

Expected<Handle> share(DWORD standardStream) {
  return duplicate(GetStdHandle(standardStream), Inheritable::yes);
}

Expected<Handle> openNullDevice() {
  SECURITY_ATTRIBUTES inheritable{.nLength = sizeof inheritable, .bInheritHandle = TRUE};
  return owned("open",
               CreateFileW(L"NUL", GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING, 0, nullptr));
}

} // namespace

Expected<ChildStreams> ChildStreams::open(const Process& process) {
  ChildStreams streams;
  streams.childEnds_[0] = TRY(streams.openInput(process.input));
  streams.childEnds_[1] = TRY(streams.openOutput(process.output));
  streams.childEnds_[2] = TRY(streams.openOutput(process.errors));
  return streams;
}

Expected<Handle> ChildStreams::openInput(const std::optional<std::string>& input) {
  // The pipe joins the list before it is opened, because its running transfer points into it and
  // list elements keep their address.
  return input ? pipes_.emplace_back(*input).open() : share(STD_INPUT_HANDLE);
}

Expected<Handle> ChildStreams::openOutput(Writer* writer) {
  if (!writer)
    return openNullDevice();
  if (writer == &standardOutput())
    return share(STD_OUTPUT_HANDLE);
  if (writer == &standardError())
    return share(STD_ERROR_HANDLE);
  return pipes_.emplace_back(*writer).open();
}

void ChildStreams::copy(const std::stop_token& childEnded, const std::stop_token& abandon,
                        Duration grace) {
  const StopEvent ended(childEnded);
  const StopEvent abandoned(abandon);
  Context ctx(abandon);
  while (!pipes_.empty() && ctx.check()) {
    const auto remaining = ctx.remaining();
    std::vector<HANDLE> watched{abandoned.get()};
    // Watched only until the grace period starts; an event that is already set would end every
    // later wait at once.
    if (!remaining)
      watched.push_back(ended.get());
    for (const ChildPipe& pipe : pipes_)
      watched.push_back(pipe.event());
    WaitForMultipleObjects(static_cast<DWORD>(watched.size()), watched.data(), FALSE,
                           remaining ? static_cast<DWORD>(remaining->count()) : INFINITE);
    // Which handle woke us does not matter: each pipe is asked, and one whose transfer is still
    // running stays.
    pipes_.remove_if([](ChildPipe& pipe) { return !pipe.advance(); });
    // Starts the clock once. From the next pass on `remaining` has a value, so the deadline is not
    // pushed back again.
    if (!remaining && childEnded.stop_requested())
      ctx = ctx.withTimeout(grace);
  }
  // The time may have gone by in a write to a slow reader; the child's last words are still due.
  // One read may have finished meanwhile, and a second one takes all that a pipe can hold.
  for (ChildPipe& pipe : pipes_)
    if (pipe.advance())
      pipe.advance();
}

} // namespace quorvex
