/*
 * Runs a shell script as a real process and collects what it prints. The constructor prepares a
 * signed-in account and the variables, which start() exports at the head of each script. From then
 * on output_ is the reading end, or the terminal's master side, and text_ gathers what readSome()
 * takes from it for awaitOutput() and finish(). A started script has to be finished before the
 * next start, which overwrites both the process ID and the descriptor.
 */
#include "posix/program.h"

#include "cli/words.h"
#include "platform/path.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace quorvex::test {

Program::Program() {
  scriptTestKey();
  service.on("POST /control/v1/device/code",
             ok(R"({"device_code":"d","user_code":"u","verification_uri":"https://h"})"));
  service.on("POST /control/v1/device/token", ok(R"({"refresh_token":"r","account_id":"a"})"));
  service.on("POST /control/v1/cli/revoke", ok());
  home.write("config/quorvex/credentials", *keyring.secret);
  // The built program comes first, ahead of an installed one of the same name.
  variables["PATH"] = parentPath(QUORVEX_PROGRAM) + ":" + getEnvironmentVariable("PATH");
}

Program::~Program() {
  if (pid > 0) {
    // The shell leads its own group, so the negative ID also reaches children it has left behind.
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

void Program::start(const std::string& script, Attach attach) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Our copy of the writing end goes when this function returns. If it stayed open, finish() would
  // never see the end of the output.
  Pipe pipe = makePipe().value();
  if (attach == Attach::terminal) {
    output_ = Descriptor(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_EQ(grantpt(output_.get()) | unlockpt(output_.get()), 0);
    // Opened without O_NOCTTY by the leader of a new session, this becomes its controlling
    // terminal, so a typed Ctrl-C turns into a signal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, ptsname(output_.get()), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
  } else {
    output_ = std::move(pipe.read);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe.write.get(), STDOUT_FILENO);
  }
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, project.path().c_str());
  // The program would pass on whatever the test's own runner has left open or ignored.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  // A new session makes the shell's process ID its group ID too, which signalGroup() and the
  // destructor rely on.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);

  std::string whole;
  // The process starts with an empty environment, so the script sees these variables and what the
  // shell itself sets, and nothing of the test's.
  for (const auto& [name, value] : variables)
    whole += format("export {}={}\n", name, shellQuote(value));
  whole += script;
  std::string shell = "/bin/sh";
  std::string flag = "-c";
  const std::array<char*, 4> argv{shell.data(), flag.data(), whole.data(), nullptr};
  const std::array<char*, 1> noEnvironment{};
  text_.clear();
  EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), noEnvironment.data()),
            0);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
}

bool Program::readSome() {
  std::array<char, 4096> buffer{};
  // A failed read counts as the end: on Linux the master side reports an error, not an end of
  // file, once the last process has closed the terminal.
  const std::size_t count = DescriptorStream(output_.get()).read({}, buffer).value_or(0);
  text_.append(buffer.data(), count);
  return count > 0;
}

void Program::awaitOutput(std::string_view text) {
  while (!text_.contains(text))
    ASSERT_TRUE(readSome()) << text_;
}

void Program::press(std::string_view keys) {
  EXPECT_TRUE(DescriptorStream(output_.get()).write(keys));
}

void Program::signalProgram(int number) {
  ASSERT_GT(pid, 0) << "no program runs";
  kill(pid, number);
}

void Program::signalGroup(int number) {
  ASSERT_GT(pid, 0) << "no program runs";
  kill(-pid, number);
}

Outcome Program::finish() {
  // Reads to the end before waiting, as a child blocked on a full pipe would never exit. A
  // background process that keeps the output open delays this too.
  while (readSome()) {}
  int status = 0;
  // Resetting the ID keeps the destructor and the signal methods off a process that is already
  // reaped.
  waitpid(std::exchange(pid, -1), &status, 0);
  // A shell ended by a signal has no exit code and gives -1.
  return {.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1, .out = text_};
}

} // namespace quorvex::test
