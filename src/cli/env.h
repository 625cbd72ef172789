// The outside world as a command sees it. Tests replace any of it.
#pragma once

#include "base/stream.h"
#include "net/http_client.h"
#include "platform/keyring.h"
#include "platform/process.h"
#include "platform/system.h"

namespace quorvex {

// Opens nothing: the printed address and code lead the user to the page.
inline Expected<> openBrowser(const std::string& /*url*/) {
  return fail(Error{"no browser opener"});
}

struct Env {
  Strings args;
  Reader& in;
  Writer& out;
  Writer& err;
  bool interactive; // `in` and `err` are both terminals
  HttpClient& http;
  Keyring& keyring;
  Getenv getenv = getEnvironmentVariable;
  Sleep sleep = sleepFor;
  std::function<Expected<>(const std::string&)> openUrl = openBrowser;
  std::function<Expected<std::string>()> getwd = workingDirectory;
  std::function<Expected<int>(const Context&, const Process&)> run = runProcess;
  std::function<Expected<std::string>(const std::string&)> lookPath = findProgram;
};

} // namespace quorvex
