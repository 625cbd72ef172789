#include "platform/process.h"

#include "base/pattern.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/posix/spawn.h"
#include "platform/system.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace quorvex {
namespace {

// A signal does not say whether it was sent to one process or to its whole group, as a terminal's
// Ctrl+C is. The witness is an idle member of our group, which such a signal ends. It is another
// program, so that a signal sent to everything of our name does not reach it.
class GroupWitness {
public:
  GroupWitness() {
    const Process idle{.words = {"/bin/cat"}, .input = ""};
    // It ignores what we do, such as a hangup under nohup, and falls to the signals that cancel us.
    Inheritance alike{.ignored = ourInheritance().ignored};
    sigdelset(&alike.ignored, SIGINT);
    sigdelset(&alike.ignored, SIGTERM);
    if (auto streams = ChildStreams::open(idle)) {
      pid_ = spawn(idle, *streams, alike).value_or(-1);
      streams_ = std::move(*streams);
    }
  }
  GroupWitness(const GroupWitness&) = delete;
  GroupWitness& operator=(const GroupWitness&) = delete;
  ~GroupWitness() { sawSignal(); }

  // The first call ends the witness.
  bool sawSignal() {
    streams_ = ChildStreams();
    if (pid_ > 0) {
      kill(pid_, SIGCONT);
      sawSignal_ = reap(std::exchange(pid_, -1)) > 128;
    }
    return sawSignal_;
  }

private:
  ChildStreams streams_;
  pid_t pid_ = -1;
  bool sawSignal_ = false;
};

// A script's background job is started with interrupts ignored. Unless the child has taken them up
// again, it is asked to terminate instead.
int interruptFor(pid_t child) {
  // SIGINT is the second lowest bit of the mask.
  static const Pattern ignoresInterrupts{R"(\nSigIgn:\s*\w*[2367abef]\n)"};
  const bool deaf =
      sigismember(&ourInheritance().ignored, SIGINT) == 1 &&
      ignoresInterrupts.matches(readFile(format("/proc/{}/status", child)).value_or(""));
  return deaf ? SIGTERM : SIGINT;
}

// Waits until the child has ended or the context is cancelled; then interrupts the child, if there
// is a witness, and waits again. Tells whether the child has to be killed.
bool outstays(const std::stop_token& ended, const Context& ctx, pid_t child, Duration grace,
              std::optional<GroupWitness>& witness) {
  std::stop_source either;
  const auto wake = [&] { either.request_stop(); };
  const std::stop_callback onEnd(ended, wake);
  const std::stop_callback onCancel(ctx.token(), wake);
  waitUntilCancelled(Context(either.get_token()));
  if (witness && !ended.stop_requested()) {
    if (!witness->sawSignal() || getpgid(child) != getpgrp())
      kill(child, interruptFor(child));
    static_cast<void>(sleepFor(Context(ended), grace));
  }
  return !ended.stop_requested();
}

bool isExecutable(const std::string& path) {
  const auto info = fileInfo(path);
  return info && info->kind != FileInfo::Kind::directory && eaccess(path.c_str(), X_OK) == 0;
}

} // namespace

Expected<int> runProcess(const Context& ctx, const Process& process) {
  TRY(ctx.check());
  // Our own parent may have left this ignored, and then no exit code would reach us.
  std::signal(SIGCHLD, SIG_DFL);
  std::optional<GroupWitness> witness;
  if (process.onCancel == Process::OnCancel::interrupt)
    witness.emplace();
  ChildStreams streams = TRY(ChildStreams::open(process));
  const pid_t child = TRY(spawn(process, streams, ourInheritance()));
  streams.closeChildEnds();

  std::stop_source abandon;
  std::jthread copier([&](const std::stop_token& ended) {
    streams.copy(ended, abandon.get_token(), process.grace);
  });
  {
    const std::jthread supervisor([&](const std::stop_token& ended) {
      if (outstays(ended, ctx, child, process.grace, witness)) {
        kill(child, SIGKILL);
        abandon.request_stop();
      }
    });
    // The child is not reaped while the supervisor may still signal its number.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {}
  }
  // The offspring of an interrupted child get their time to wind up. A cancellation that comes
  // only now is meant for this wait.
  const bool interrupted = witness && (ctx.cancelled() || witness->sawSignal());
  const std::stop_callback late(interrupted ? std::stop_token() : ctx.token(),
                                [&] { abandon.request_stop(); });
  copier.request_stop();
  copier.join();
  return reap(child);
}

Expected<std::string> findProgram(const std::string& name) {
  if (name.contains('/'))
    return name;
  const std::string searchPath = getEnvironmentVariable("PATH");
  for (const std::string_view directory : split(searchPath, ':')) {
    std::string candidate = format("{}/{}", directory.empty() ? "." : directory, name);
    if (!isExecutable(candidate))
      continue;
    if (!isAbsolutePath(candidate))
      return fail(Error{"exec: found only relative to the current directory"});
    return candidate;
  }
  return fail(systemError("exec", ENOENT));
}

} // namespace quorvex
