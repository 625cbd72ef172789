#include "platform/console.h"

#include "platform/posix/descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace quorvex {

void setUpStandardStreams() {
  // The number of a closed stream would go to the next file or socket, and our output with it.
  // Read-only, so that writing to it still fails.
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (fcntl(stream, F_GETFD) < 0)
      open("/dev/null", O_RDONLY);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

Reader& standardInput() {
  static DescriptorStream stream(STDIN_FILENO);
  return stream;
}

Writer& standardOutput() {
  static DescriptorStream stream(STDOUT_FILENO);
  return stream;
}

Writer& standardError() {
  static DescriptorStream stream(STDERR_FILENO);
  return stream;
}

bool isInteractive() {
  return isatty(STDIN_FILENO) != 0 && isatty(STDERR_FILENO) != 0;
}

} // namespace quorvex
