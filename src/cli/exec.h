// One run of one command, as its hooks see it.
#pragma once

#include "account/sign_in.h"
#include "cli/api_failures.h"
#include "cli/command.h"
#include "cli/env.h"
#include "cli/printer.h"
#include "cli/rest_client.h"

#include <any>

namespace quorvex {

struct Exec {
  const Env& env;
  const Command& cmd;
  Parsed opts;
  Printer out;
  RestClient api{env.http, env.sleep};
  Mode mode = Mode::none;
  Credential credential = Credential::none;
  SignIn signIn; // once the session is open
  std::any familyState;

  const std::string& argument() const { return opts.args.front(); }

  // What the command's family keeps from one hook to the next; made on first use.
  template <class State>
  State& state() {
    if (!familyState.has_value())
      familyState.emplace<State>();
    return std::any_cast<State&>(familyState);
  }

  // Sends the request, and ends the command unless it is answered in 2xx.
  Step<HttpResponse> fetch(const Context& ctx, const ApiRequest& request) const;
  Step<HttpResponse> accepted(HttpOutcome outcome) const;

  // The result builders. Each result names the credential and the mode.
  Result result(Status status, std::string code) const;
  Result success(std::string code, std::string_view title, std::string data = {}) const;
  Result refused(const HttpResponse& answer) const;
  // For a change that was sent, and whose outcome is unknown.
  Result unconfirmed(std::string code, std::string_view whatToCheck) const;

  // The title, with the mode and the credential.
  std::string headline(std::string_view title) const;

  // A command line to suggest, which repeats the global options of this one. The words are quoted
  // for a shell. `rest` stays as written, and comes last, after "--".
  std::string cmdline(const Strings& words, std::string_view rest = {}) const;
};

} // namespace quorvex
