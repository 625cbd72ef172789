/*
 * Gives a child process its standard streams and moves the data between them and the parent.
 * open() picks a descriptor for each stream and makes a pipe only where the parent has to feed or
 * collect. The caller then starts the child with these ends, calls closeChildEnds() and last
 * copy(), whose single loop polls the pipes together. An empty Descriptor stands for a pipe that
 * is finished or was not needed.
 */
#include "platform/posix/child_streams.h"

#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

namespace quorvex {
namespace {

constexpr std::size_t chunkSize = 65536;

Expected<Descriptor> owned(int number) {
  if (number < 0)
    return fail(systemError("open"));
  return Descriptor(number);
}

// The copy gets a number of 3 or higher, so putting it in place as stream 0, 1 or 2 cannot
// overwrite another stream's source.
Expected<Descriptor> duplicate(int number) {
  return owned(fcntl(number, F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
}

// A child that closes its input must not take the calling thread's process with it.
void blockBrokenPipeSignal() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

} // namespace

Expected<ChildStreams> ChildStreams::open(const Process& process) {
  ChildStreams streams;
  if (process.input) {
    Pipe pipe = TRY(makePipe());
    // Only our end is non-blocking. A blocking write of a large input could wait for the child
    // while the child waits for us to read its output.
    fcntl(pipe.write.get(), F_SETFL, O_NONBLOCK);
    streams.childEnds_[0] = std::move(pipe.read);
    streams.inputPipe_ = std::move(pipe.write);
    // This is a view, so the bytes of the input must outlive copy().
    streams.input_ = *process.input;
  } else {
    streams.childEnds_[0] = TRY(duplicate(STDIN_FILENO));
  }
  streams.childEnds_[1] = TRY(openOutput(process.output, streams.outputs_[0]));
  streams.childEnds_[2] = TRY(openOutput(process.errors, streams.outputs_[1]));
  return streams;
}

Expected<Descriptor> ChildStreams::openOutput(Writer* writer, Output& output) {
  if (!writer)
    return owned(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  // The child writes straight to our own stream here; `output` stays empty and copy() has nothing
  // to do for it.
  if (writer == &standardOutput())
    return duplicate(STDOUT_FILENO);
  if (writer == &standardError())
    return duplicate(STDERR_FILENO);
  Pipe pipe = TRY(makePipe());
  output = {std::move(pipe.read), writer};
  return std::move(pipe.write);
}

void ChildStreams::copy(const std::stop_token& childEnded, const std::stop_token& abandon,
                        Duration grace) {
  blockBrokenPipeSignal();
  const StopEvent ended(childEnded);
  const StopEvent abandoned(abandon);
  Context ctx(abandon);
  std::vector<char> buffer(chunkSize);
  while ((inputPipe_ || outputs_[0].pipe || outputs_[1].pipe) && ctx.check()) {
    const auto remaining = ctx.remaining();
    std::array<pollfd, 5> watched{{{outputs_[0].pipe.get(), POLLIN},
                                   {outputs_[1].pipe.get(), POLLIN},
                                   {inputPipe_.get(), POLLOUT},
                                   {remaining ? -1 : ended.get(), POLLIN},
                                   {abandoned.get(), POLLIN}}};
    // A negative descriptor is skipped by poll, which is how closed pipes drop out. The end event
    // is never reset, so it is left out once the grace period runs; otherwise it would wake each
    // round and restart the period.
    poll(watched.data(), watched.size(), remaining ? static_cast<int>(remaining->count()) : -1);
    // Any event counts, since a hang-up is reported without POLLIN; the read then finds the end
    // and closes the pipe.
    for (std::size_t i = 0; i < outputs_.size(); ++i)
      if (watched[i].revents != 0)
        outputs_[i].copySome(buffer);
    if (watched[2].revents != 0)
      feedSome();
    // A grandchild may still hold the pipes open, so their end cannot be relied on after the child
    // has gone.
    if (watched[3].revents != 0)
      ctx = ctx.withTimeout(grace);
  }
  // The time may have gone by in a write to a slow reader; the child's last words are still due.
  for (Output& output : outputs_)
    output.copyWhatIsWaiting();
}

// Of 100000 bytes, a pipe that takes 65536 leaves 34464 for the next round. Closing the pipe is
// what tells the child that its input has ended, so an empty input closes it at once.
void ChildStreams::feedSome() {
  const ssize_t count = write(inputPipe_.get(), input_.data(), input_.size());
  if (count > 0)
    input_.remove_prefix(static_cast<std::size_t>(count));
  if (input_.empty() || (count < 0 && errno != EAGAIN))
    inputPipe_ = Descriptor();
}

void ChildStreams::Output::copySome(std::span<char> buffer) {
  const ssize_t count = read(pipe.get(), buffer.data(), buffer.size());
  if (count <= 0 || !writer->write({buffer.data(), static_cast<std::size_t>(count)}))
    pipe = Descriptor();
}

// Asking for just the bytes that are already there keeps the read from blocking when another
// process still holds the write end.
void ChildStreams::Output::copyWhatIsWaiting() {
  int waiting = 0;
  if (pipe && ioctl(pipe.get(), FIONREAD, &waiting) == 0 && waiting > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(waiting));
    copySome(buffer);
  }
}

} // namespace quorvex
