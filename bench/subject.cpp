/*
 * Starts a program with pipes on its input and output, trades lines with it, reads its memory from
 * /proc, and times two pieces of work against each other. The destructor closes the input first,
 * so that a program reading it sees the end, then drains the output, so that it cannot block on a
 * full pipe, and only then waits. Any failure, an exit status other than 0 included, goes through
 * `require`, which ends the whole benchmark.
 */
#include "subject.h"

#include "platform/files.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iostream>

namespace quorvex::bench {
namespace {

double millisecondsOf(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  // The middle one of an odd count, the upper of the two middle ones otherwise: index 7 of 15,
  // index 100 of 200. There must be at least one value.
  return values[values.size() / 2];
}

} // namespace

void require(bool holds, std::string_view what) {
  if (holds)
    return;
  std::cerr << "bench: failed to " << what << '\n';
  // Runs no destructors, so programs that are still running are not waited for.
  std::_Exit(1);
}

Subject::Subject(Strings words) {
  Pipe in = makePipe().value();
  Pipe out = makePipe().value();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.read.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out.write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  require(posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0,
          "start " + words[0]);
  posix_spawn_file_actions_destroy(&actions);
  // Only our two ends are kept. The child's ends go with the local pipes, since the output reaches
  // its end only when no write end is left open here.
  input_ = std::move(in.write);
  output_ = std::move(out.read);
}

Subject::~Subject() {
  input_ = Descriptor();
  read();
  int status = 0;
  waitpid(pid_, &status, 0);
  require(status == 0, "see a program succeed");
}

std::string Subject::exchange(std::string_view line) {
  require(DescriptorStream(input_.get()).write(line).has_value(), "send a line");
  std::string answer;
  while (!answer.ends_with('\n')) {
    const std::size_t count = DescriptorStream(output_.get()).read({}, buffer_).value_or(0);
    require(count > 0, "get an answer");
    answer.append(buffer_, 0, count);
  }
  return answer;
}

std::size_t Subject::read(std::string_view until) {
  std::size_t total = 0;
  while (const std::size_t count = DescriptorStream(output_.get()).read({}, buffer_).value_or(0)) {
    total += count;
    if (!until.empty() && std::string_view(buffer_).substr(0, count).contains(until))
      break;
  }
  return total;
}

double Subject::memory(std::string_view field) const {
  // Skips the name and its colon; stod then passes over the blanks and stops at the unit. "VmHWM:
  // 2048 kB" gives 2.0.
  const std::string status = readFile(format("/proc/{}/status", pid_)).value();
  return std::stod(status.substr(status.find(field) + field.size() + 1)) / 1024;
}

void Subject::interrupt() const {
  kill(pid_, SIGINT);
}

Medians race(int rounds, const std::function<void()>& ours, const std::function<void()>& peer) {
  std::vector<double> ourTimes;
  std::vector<double> peerTimes;
  for (int round = 0; round < rounds; ++round) {
    ourTimes.push_back(millisecondsOf(ours));
    peerTimes.push_back(millisecondsOf(peer));
  }
  return {median(ourTimes), median(peerTimes)};
}

} // namespace quorvex::bench
