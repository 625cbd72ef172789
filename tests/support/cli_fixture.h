// Runs whole commands inside the test process, against the stand-in service, in a project and a
// home of their own.
#pragma once

#include "cli/env.h"
#include "support/fixtures.h"

#include <nlohmann/json.hpp>

#include <set>

namespace quorvex::test {

// An independent reader, so that our own JSON code does not judge itself.
using Json = nlohmann::json;

inline const std::string childProgram = builtProgram(CHILD_PROGRAM);
inline const std::string keyId = "key_0000000000000000000001";
inline const std::string listenerId = "cli_0000000000000000000001";

struct Outcome {
  int status = 0;
  std::string out;
  std::string err;

  // Of the last line of standard output.
  std::string resultLine() const;
  Json result() const { return Json::parse(resultLine()); }
  std::string code() const { return result().at("code"); }
  std::string message() const { return result().value("message", ""); }
  Strings nextActions() const { return result().at("next_actions"); }
};

// The words of a command line in which no word has a blank, followed by `more`.
Strings words(std::string_view line, const Strings& more = {});

class Cli : public ::testing::Test {
protected:
  Cli();

  Outcome run(std::string_view line, const Strings& more = {});
  // With --json after the words of `line`.
  Outcome json(std::string_view line, const Strings& more = {});

  void useKey(const std::string& key = testKey) { variables["QUORVEX_KEY"] = key; }
  void signIn() { keyring.secret = encodeSignIn(scriptSignIn(service)); }
  // Gives the signed-in account the key `testKey`.
  void scriptTestKey();
  // Makes standard input and standard error terminals, at which this is typed.
  void type(std::string text);

  // The requests other than those to the sign-in service.
  std::vector<Request> apiRequests() const;

  StandIn service;
  TempDir project;
  TempDir home;
  Variables variables;
  FakeKeyring keyring;
  Context ctx;
  std::string input;
  bool interactive = false;
  std::set<std::string> installed; // the commands on the search path
  std::vector<std::int64_t> waits; // in seconds; none takes any time
  std::function<void(Env&)> changeEnv = [](Env&) {};
};

} // namespace quorvex::test
