// quorvex, the command-line program.
#include "cli/dispatch.h"
#include "commands/table.h"
#include "platform/console.h"
#include "platform/signals.h"

#include <cstdlib>

int main(int argc, char** argv) {
  using namespace quorvex;
  setUpStandardStreams();
  const Context ctx = cancelOnInterrupt();
  HttpClient http(HttpSettings::fromEnvironment(getEnvironmentVariable, std::chrono::seconds(120)));
  const bool interactive = isInteractive();
  const auto keyring = osKeyring(interactive ? UnlockPrompt::once : UnlockPrompt::never);
  const Env env{.args = programArguments(argc, argv),
                .in = standardInput(),
                .out = standardOutput(),
                .err = standardError(),
                .interactive = interactive,
                .http = http,
                .keyring = *keyring};
  // All output is written by then. Taking the TLS libraries down would only cost time, and could
  // pull them from under a name lookup that Ctrl+C has left running.
  std::_Exit(dispatch(ctx, env, commandTable()));
}
