/*
 * Runs a command line through the program's own dispatcher inside the test process, with the
 * fixture's members in place of the terminal, keyring, environment and clock. run() builds a new
 * Env from the fixture's state at that moment, calls dispatch() and returns the status with the
 * captured output. A test therefore sets variables, input and routes before it calls run() or
 * json().
 */
#include "support/cli_fixture.h"

#include "cli/dispatch.h"
#include "commands/table.h"

namespace quorvex::test {

// Trims the end first, because the last piece of the split would otherwise be empty: "a\nb\n"
// gives "b".
std::string Outcome::resultLine() const {
  return std::string(split(trimRight(out, "\n"), '\n').back());
}

Strings words(std::string_view line, const Strings& more) {
  const auto pieces = fields(line, " ");
  Strings all(pieces.begin(), pieces.end());
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// Reads home and service, which the class declares before variables, so both exist by now.
Cli::Cli()
    : variables{{"HOME", home.path()},
                {"USERPROFILE", home.path()},
                {"APPDATA", home / "config"},
                {"QUORVEX_API_BASE", service.url() + "/"},
                {"QUORVEX_CONTROL_BASE", service.url() + "/control/v1/"}} {}

Outcome Cli::run(std::string_view line, const Strings& more) {
  StringReader in(input);
  StringWriter out;
  StringWriter err;
  HttpClient http(HttpSettings::fromEnvironment(variables.lookup(), std::nullopt));
  Env env{.args = words(line, more),
          .in = in,
          .out = out,
          .err = err,
          .interactive = interactive,
          .http = http,
          .keyring = keyring,
          .getenv = variables.lookup()};
  // Notes the wait in whole seconds and returns at once, so 2500 ms is kept as 2. The check still
  // ends the wait with an error when the context is cancelled.
  env.sleep = [this](const Context& waiting, Duration wait) {
    waits.push_back(wait.count() / 1000);
    return waiting.check();
  };
  env.getwd = [this] { return project.path(); };
  env.lookPath = [this](const std::string& name) {
    return installed.contains(name) ? Expected<std::string>(name) : fail(Error{"not found"});
  };
  // Comes last, so that a test can replace anything set above.
  changeEnv(env);
  const int status = dispatch(ctx, env, commandTable());
  return {status, out.text(), err.text()};
}

Outcome Cli::json(std::string_view line, const Strings& more) {
  return run(format("{} --json", line), more);
}

void Cli::scriptTestKey() {
  signIn();
  Json key{{"id", keyId}, {"name", "Test key"}, {"mode", "test"}, {"prefix", "key_test_us"}};
  service.on("GET /internal/v1/api-keys", ok(Json{{"data", {key}}}.dump()));
  // The list was turned into text before this, so the key's value appears in the answer of the
  // secret route alone.
  key["key"] = testKey;
  service.on("GET /internal/v1/api-keys/" + keyId + "/secret", ok(key.dump()));
}

void Cli::type(std::string text) {
  interactive = true;
  input = std::move(text);
}

std::vector<Request> Cli::apiRequests() const {
  std::vector<Request> requests = service.requests();
  std::erase_if(requests, [](const Request& each) { return each.target.starts_with("/control/"); });
  return requests;
}

} // namespace quorvex::test
