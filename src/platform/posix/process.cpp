#include "platform/process.h"

#include "platform/files.h"
#include "platform/path.h"
#include "platform/posix/child_streams.h"
#include "platform/system.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <thread>

namespace quorvex {
namespace {

int reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

Strings childEnvironment(const Process& process) {
  Strings entries;
  for (char** entry = environ; *entry; ++entry)
    if (!process.variables.contains(std::string(cut(*entry, '=').before)))
      entries.emplace_back(*entry);
  for (const auto& [name, value] : process.variables)
    entries.push_back(format("{}={}", name, value));
  return entries;
}

Expected<std::vector<char*>> cStrings(Strings& strings) {
  std::vector<char*> pointers;
  for (std::string& string : strings) {
    if (string.contains('\0'))
      return fail(systemError("exec", EINVAL));
    pointers.push_back(string.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// The child gets its three streams and nothing else of ours: no other descriptor, and no signal
// blocked or ignored.
Expected<pid_t> spawn(const Process& process, const ChildStreams& streams) {
  const std::string program = TRY(findProgram(process.words.front()));
  Strings words = process.words;
  Strings environment = childEnvironment(process);
  const std::vector<char*> argv = TRY(cStrings(words));
  const std::vector<char*> envp = TRY(cStrings(environment));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_adddup2(&actions, streams.childEnd(stream), stream);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  if (!process.directory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, process.directory.c_str());

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  // sigfillset leaves out the C library's own signals, which posix_spawn would then ignore.
  std::memset(&signals, 0xFF, sizeof signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int error =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    return fail(systemError("exec", error));
  return pid;
}

// A signal does not say whether it was sent to one process or to its whole group, as a terminal's
// Ctrl+C is. The witness is an idle member of our group, which such a signal ends. It is another
// program, so that a signal sent to everything of our name does not reach it.
class GroupWitness {
public:
  GroupWitness() {
    const Process idle{.words = {"/bin/cat"}, .input = ""};
    if (auto streams = ChildStreams::open(idle)) {
      pid_ = spawn(idle, *streams).value_or(-1);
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
      kill(child, SIGINT);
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
  const pid_t child = TRY(spawn(process, streams));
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
