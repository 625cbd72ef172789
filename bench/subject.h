// A program under measurement, and the stopwatch.
#pragma once

#include "base/text.h"
#include "platform/posix/descriptor.h"

#include <sys/types.h>

namespace quorvex::bench {

// Ends the benchmark unless `holds`: a figure of work that was not done is worthless.
void require(bool holds, std::string_view what);

// Runs with pipes as its standard input and output.
class Subject {
public:
  explicit Subject(Strings words);
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;
  ~Subject();

  // Sends one line, and gives the one that answers it.
  std::string exchange(std::string_view line);
  // Reads until the text has come, or to the end when there is none; gives the bytes read.
  std::size_t read(std::string_view until = {});
  // A line of /proc/<pid>/status, such as "VmHWM", in MiB.
  double memory(std::string_view field) const;
  void interrupt() const;

private:
  pid_t pid_ = 0;
  Descriptor input_;
  Descriptor output_;
  std::string buffer_ = std::string(1 << 17, '\0');
};

struct Medians {
  double ours; // in milliseconds
  double peer;
};

// Times the two in turn, so that both meet the same machine.
Medians race(int rounds, const std::function<void()>& ours, const std::function<void()>& peer);

} // namespace quorvex::bench
