#include "platform/posix/spawn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace quorvex {
namespace {

Inheritance currentInheritance() noexcept {
  Inheritance found{};
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const int number = static_cast<int>(parseInteger(entry.path().filename().native()).value_or(0));
    // The listing's own descriptor is marked to be closed on exec, as no inherited one can be.
    if (number > STDERR_FILENO && fcntl(number, F_GETFD) == 0)
      found.descriptors.insert(number);
  }
  for (int number = 1; number < NSIG; ++number)
    if (struct sigaction action{};
        sigaction(number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
      sigaddset(&found.ignored, number);
  pthread_sigmask(SIG_BLOCK, nullptr, &found.blocked);
  return found;
}

// Taken before `main`. Later, what is ours cannot be told: libcurl leaves its sockets inheritable.
const Inheritance atStart = currentInheritance();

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

// These two run between fork and exec, so they must neither allocate nor lock.
void restoreSignals(const Inheritance& inheritance) {
  for (int number = 1; number < NSIG; ++number)
    std::signal(number, sigismember(&inheritance.ignored, number) == 1 ? SIG_IGN : SIG_DFL);
  pthread_sigmask(SIG_SETMASK, &inheritance.blocked, nullptr);
}

void keepDescriptors(const ChildStreams& streams, const std::set<int>& others) {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    dup2(streams.childEnd(stream), stream);
  int next = STDERR_FILENO + 1;
  for (const int kept : others) {
    for (; next < kept; ++next)
      close(next);
    next = kept + 1;
  }
  closefrom(next);
}

} // namespace

const Inheritance& ourInheritance() {
  return atStart;
}

// Not by posix_spawn, which cannot have the child ignore a signal that we must not: SIGCHLD.
Expected<pid_t> spawn(const Process& process, const ChildStreams& streams,
                      const Inheritance& inheritance) {
  const std::string program = TRY(findProgram(process.words.front()));
  Strings words = process.words;
  Strings environment = childEnvironment(process);
  const std::vector<char*> argv = TRY(cStrings(words));
  const std::vector<char*> envp = TRY(cStrings(environment));
  // It brings the child's errno back, unless a successful exec closes it first.
  Pipe report = TRY(makePipe());
  std::set<int> kept = inheritance.descriptors;
  kept.insert(report.write.get());

  const pid_t pid = fork();
  if (pid < 0)
    return fail(systemError("fork"));
  if (pid == 0) {
    restoreSignals(inheritance);
    keepDescriptors(streams, kept);
    if (process.directory.empty() || chdir(process.directory.c_str()) == 0)
      execve(program.c_str(), argv.data(), envp.data());
    std::ignore = write(report.write.get(), &errno, sizeof errno);
    _exit(127);
  }
  report.write = Descriptor();
  int error = 0;
  if (read(report.read.get(), &error, sizeof error) <= 0)
    return pid;
  reap(pid);
  return fail(systemError("exec", error));
}

int reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace quorvex
