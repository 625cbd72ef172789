/*
 * Wraps descriptors so that failed system calls become Error values and waits can end on a stop
 * request. StopEvent turns a stop token into something poll can watch, await() polls it beside the
 * descriptor, and DescriptorStream builds its reads and writes on that.
 */
#include "platform/posix/descriptor.h"

#include "base/text.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <system_error>

namespace quorvex {
namespace {

// Tells whether the descriptor is ready, which it need not be when the context is cancelled.
bool await(const Context& ctx, int number, short events) {
  // The first poll looks at the descriptor alone and does not wait, so no event has to be created
  // when it is ready already.
  std::array<pollfd, 2> watched{{{number, events}, {-1, POLLIN}}};
  if (poll(watched.data(), 1, 0) <= 0) {
    const StopEvent cancelled(ctx.token());
    watched[1].fd = cancelled.get();
    while (poll(watched.data(), watched.size(), -1) < 0 && errno == EINTR) {}
  }
  return watched[0].revents != 0;
}

} // namespace

// ENOENT from "open" gives "open: no such file or directory" with kind notFound. The default
// `number` is read at the call, so nothing that may change errno should run before it.
Error systemError(std::string_view operation, int number) {
  std::string cause = std::generic_category().message(number);
  cause.replace(0, 1, toLowerAscii(cause.substr(0, 1)));
  Error error{format("{}: {}", operation, cause)};
  if (number == ENOENT)
    error.kind = Error::Kind::notFound;
  else if (number == EEXIST)
    error.kind = Error::Kind::exists;
  return error;
}

// The number is given up before the close, so even after a failure the destructor does not close
// it again, when it might belong to another file.
Expected<> Descriptor::close() {
  if (number_ >= 0 && ::close(std::exchange(number_, -1)) != 0)
    return fail(systemError("close"));
  return {};
}

Expected<Pipe> makePipe() {
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0)
    return fail(systemError("pipe"));
  return Pipe{Descriptor(ends[0]), Descriptor(ends[1])};
}

// The callback runs right here if the stop was already requested, so the event must be made first.
// It is also destroyed last, after the callback can no longer write to it.
StopEvent::StopEvent(const std::stop_token& stop)
    : event_(stop.stop_possible() ? eventfd(0, EFD_CLOEXEC) : -1),
      callback_(stop, [this] { eventfd_write(event_.get(), 1); }) {}

Expected<std::size_t> DescriptorStream::read(const Context& ctx, std::span<char> buffer) {
  // A read that nothing can cancel may as well block, which saves a system call.
  for (bool wait = ctx.token().stop_possible();; wait = true) {
    if (wait)
      await(ctx, number_, POLLIN);
    // The wait also ends on cancellation, so the context is checked before a read that could
    // block.
    TRY(ctx.check());
    if (const ssize_t count = ::read(number_, buffer.data(), buffer.size()); count >= 0)
      return static_cast<std::size_t>(count);
    if (errno != EINTR && errno != EAGAIN)
      return fail(systemError("read"));
  }
}

Expected<> DescriptorStream::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (const ssize_t count = ::write(number_, bytes.data(), bytes.size()); count >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
    } else if (errno == EAGAIN) {
      // The caller passes no context to a write, so this wait is for room alone.
      awaitRoom({});
    } else if (errno != EINTR) {
      return fail(systemError("write"));
    }
  }
  return {};
}

bool DescriptorStream::awaitRoom(const Context& ctx) {
  return await(ctx, number_, POLLOUT);
}

} // namespace quorvex
