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

// A signal does not say whether it was sent to one process or to its whole group, as a terminal's
// Ctrl+C is. The witness is an idle member of our group that can be asked whether it got one too.
class GroupWitness {
public:
  GroupWitness() {
    auto pipe = makePipe();
    if (!pipe)
      return;
    pid_ = fork();
    if (pid_ == 0)
      watch(pipe->read.get());
    question_ = std::move(pipe->write);
  }
  GroupWitness(const GroupWitness&) = delete;
  GroupWitness& operator=(const GroupWitness&) = delete;
  ~GroupWitness() { sawSignal(); }

  // Ends the witness, so it can be asked once.
  bool sawSignal() {
    question_ = Descriptor();
    return pid_ > 0 && reap(std::exchange(pid_, -1)) != 0;
  }

private:
  // Runs in the forked process, which has inherited our blocked signals.
  [[noreturn]] static void watch(int question) {
    dup2(question, STDIN_FILENO);
    closefrom(STDIN_FILENO + 1);
    char none = 0;
    while (read(STDIN_FILENO, &none, 1) < 0 && errno == EINTR) {}
    sigset_t pending;
    sigpending(&pending);
    _exit(sigismember(&pending, SIGINT) + sigismember(&pending, SIGTERM));
  }

  pid_t pid_ = -1;
  Descriptor question_;
};

// Stops the child when the context is cancelled before `ended` is requested.
void supervise(const std::stop_token& ended, const Context& ctx, pid_t child,
               const Process& process, std::optional<GroupWitness>& witness) {
  std::stop_source either;
  const auto wake = [&] { either.request_stop(); };
  const std::stop_callback onEnd(ended, wake);
  const std::stop_callback onCancel(ctx.token(), wake);
  waitUntilCancelled(Context(either.get_token()));
  if (witness && !ended.stop_requested()) {
    if (!witness->sawSignal() || getpgid(child) != getpgrp())
      kill(child, SIGINT);
    static_cast<void>(sleepFor(Context(ended), process.grace));
  }
  if (!ended.stop_requested())
    kill(child, SIGKILL);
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

bool isExecutable(const std::string& path) {
  const auto info = fileInfo(path);
  return info && info->kind != FileInfo::Kind::directory && eaccess(path.c_str(), X_OK) == 0;
}

} // namespace

Expected<int> runProcess(const Context& ctx, const Process& process) {
  TRY(ctx.check());
  // Our own parent may have left this ignored, and then no exit code would reach us.
  std::signal(SIGCHLD, SIG_DFL);
  const bool interrupts = process.onCancel == Process::OnCancel::interrupt;
  ChildStreams streams = TRY(ChildStreams::open(process));
  std::optional<GroupWitness> witness;
  if (interrupts)
    witness.emplace();
  const pid_t child = TRY(spawn(process, streams));
  streams.closeChildEnds();

  const std::jthread copier([&](const std::stop_token& ended) {
    streams.copy(ended, interrupts ? std::stop_token() : ctx.token(), process.grace);
  });
  {
    const std::jthread supervisor(
        [&](const std::stop_token& ended) { supervise(ended, ctx, child, process, witness); });
    // The child is not reaped while the supervisor may still signal its number.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {}
  }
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
