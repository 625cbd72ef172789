// Starting a child with what our own caller gave us, and with nothing of ours.
#pragma once

#include "platform/posix/child_streams.h"

#include <sys/types.h>

#include <csignal>
#include <set>

namespace quorvex {

// What a program is started with, besides its three streams and its environment.
struct Inheritance {
  std::set<int> descriptors;
  sigset_t ignored;
  sigset_t blocked;
};

// As it was before we opened, ignored or blocked anything ourselves.
const Inheritance& ourInheritance();

Expected<pid_t> spawn(const Process& process, const ChildStreams& streams,
                      const Inheritance& inheritance);

// Waits for the child's end and gives its exit code.
int reap(pid_t pid);

} // namespace quorvex
