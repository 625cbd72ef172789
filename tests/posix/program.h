// The built `quorvex` as a real process: in a session of its own, with signals and a terminal.
#pragma once

#include "platform/posix/descriptor.h"
#include "support/cli_fixture.h"

#include <sys/types.h>

namespace quorvex::test {

// Runs a shell script in which `quorvex` is on the PATH, with the signed-in account of a test key.
class Program : public Cli {
protected:
  enum class Attach { pipes, terminal };

  Program();
  ~Program() override;

  // Standard output and standard error are one stream. Begin the script with `exec` to have the
  // signals go to the program itself.
  void start(const std::string& script, Attach attach = Attach::pipes);
  // Reads on until the output so far holds the text.
  void awaitOutput(std::string_view text);
  void press(std::string_view keys);
  // Waits for the end. All output is in `out`.
  Outcome finish();

  Outcome shell(const std::string& script) {
    start(script);
    return finish();
  }

  // Signal the program, or its process group. They do nothing when it did not start, where a
  // plain kill() of `pid` would signal every process that we may.
  void signalProgram(int number);
  void signalGroup(int number);

  pid_t pid = -1;

private:
  bool readSome();

  Descriptor output_;
  std::string text_;
};

} // namespace quorvex::test
