// The one result that ends every command.
#pragma once

#include "account/api_key.h"
#include "base/json_value.h"
#include "base/text.h"

namespace quorvex {

enum class Status { success, partial, failed };
enum class Credential { none, apiKey, signIn };
enum class Destination { none, envFile, terminal, pipe };

// The service's problem document.
struct ApiProblem {
  int status = 0;
  std::string type;
  std::string title;
  std::string detail;
  std::string code;
  std::string errors; // JSON
};

struct KeyRef {
  std::string id;
  std::string mode; // as the service names it
  std::string name;
  std::string prefix;
};

struct WebhookRef {
  std::string id;
  Mode mode = Mode::none;
};

struct Result {
  // The members of the JSON event, in its order. What is empty is left out.
  Status status = Status::success;
  std::string code;
  std::string message;
  Strings nextActions;
  std::string resourceId;
  Credential credential = Credential::none;
  Mode mode = Mode::none;
  std::string data; // JSON, as the service sent it
  std::string nextCursor;
  std::optional<ApiProblem> problem;
  std::optional<std::string> accountId;
  std::optional<KeyRef> key;
  Destination destination = Destination::none;
  std::string envPath;
  std::string variable;
  std::string secret; // in text mode, the only thing on standard output
  std::string previousExpiresAt;
  std::optional<WebhookRef> webhook;
  Strings variables;
  std::optional<int> childExitCode;
  std::string credentialStore;
  std::string eventType;
  std::string messageId;
  json::Value agentSetup;

  json::Value object;   // when set, the JSON event in place of all the above
  int exit = 0;         // when not 0, the exit status in place of the usual one
  std::string headline; // in text mode, in place of the code's title
  Strings lines;        // in text mode, after the rows
  Strings ifSecretLost; // the next actions when `secret` cannot be written

  // `resourceId`, else the key's or the webhook's.
  std::string resource() const;
  json::Value toJson() const;
  int exitCode() const;
};

// What a step of a command gives: its value when the command goes on, or the result that ends it.
template <class T = void>
using Step = std::expected<T, Result>;

Result failure(std::string code, std::string message, Strings nextActions = {});
// An option error. The dispatcher adds the hint to the command's help.
Result usage(std::string message);
// Ctrl+C cut the work off.
Result stopped();

} // namespace quorvex
