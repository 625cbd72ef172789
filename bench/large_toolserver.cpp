// The tool server, with the API description and the pages taken from the two files it is given.
#include "mcp/transport.h"
#include "platform/console.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  using namespace quorvex;
  const Strings files = programArguments(argc, argv);
  const auto keyring = osKeyring(UnlockPrompt::never);
  auto session = mcp::localSession({}, getEnvironmentVariable, *keyring).value();
  const auto server =
      mcp::Server::create(readFile(files.at(0)).value(), readFile(files.at(1)).value()).value();
  return mcp::serveStdio({}, server, session, standardInput(), standardOutput()) ? 0 : 1;
}
