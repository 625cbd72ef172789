/*
 * Creates and rolls API keys, delivers the new value to one destination, and fetches the value of
 * an existing test key. createKey and rollKey send their request through keyChange, which decodes
 * the answer and hands the key to saveKey; that chooses between printing, the --pipe command and
 * the env file. readyForNewKey or readyForKnownKey must run first, since writeKey uses the
 * EnvTarget they leave in KeyState. When delivery starts, the service has already changed the key,
 * so a failed delivery has to tell the user which value still works and what to do next.
 */
#include "commands/shared/key_values.h"

#include "base/unicode.h"
#include "secrets/destination.h"
#include "secrets/prepare_env.h"

namespace quorvex {
namespace {

enum class KeyChange { created, rolled };

Step<> readyEnvFile(const Context& ctx, Exec& x, bool allowExisting) {
  // For another destination nothing is prepared and `env` keeps its default, so writeKey must not
  // be reached in that case.
  if (goesToEnvFile(x))
    x.state<KeyState>().env = TRY(prepareEnv(
        ctx, x,
        {.variable = std::string(keyVariable), .keyMode = x.mode, .allowExisting = allowExisting}));
  return {};
}

// The way to a new value when this one could not be delivered.
std::string rollOnceMore(const Exec& x, const ApiKey& key) {
  Strings words{"api-keys", "roll", key.ref.id, "--mode", modeName(x.mode), "--show-secret"};
  // The typed --overlap is repeated only if the answer gave an expiry for the previous value.
  if (const auto overlap = x.opts.find("overlap"); overlap && key.previousExpiresAt)
    words.insert(words.end(), {"--overlap", *overlap});
  return "Roll it once more and print the value: " + x.cmdline(words);
}

Result writeKey(Exec& x, Result result, KeyChange change, const ApiKey& key) {
  const EnvTarget& target = x.state<KeyState>().env;
  result = inEnvFile(std::move(result), target);
  const auto written = target.write({key.value});
  if (written) {
    result.code = "credentials_saved";
    return result;
  }
  // Partial rather than failed: the key did change at the service, only its value did not reach
  // the file.
  result.status = Status::partial;
  result.code = "credentials_write_failed";
  result.message = format(
      "The key {} was {}, but the CLI could not write it to {} ({}). Its value is not shown again.",
      key.ref.id, change == KeyChange::created ? "created" : "rolled", target.rel, written.error());
  if (key.previousExpiresAt)
    result.message += format(" The previous value keeps working until {}.", *key.previousExpiresAt);
  // Replaces the end-overlap advice that saveKey set. Following that now would stop the previous
  // value while the new one is lost.
  result.nextActions = {rollOnceMore(x, key)};
  return result;
}

// Nobody has the new key's value, so it is of no use.
void revokeUndelivered(const Context& ctx, const Exec& x, const std::string& id, Result& result) {
  // The ID comes from the answer and goes into a URL path, so it must be a plain segment. If it is
  // not, or if the request fails, the key may still exist and the user is told to revoke it.
  if (isPathSegment(id) && x.fetch(ctx, httpDelete(resourcePath("/api-keys", id)))) {
    // The key no longer exists, so the result must not go on reporting it.
    result.key.reset();
    result.message =
        format("The {}, so the new key {} was revoked. Nothing else changed.", pipeFailed(x), id);
    result.nextActions = {"Fix the command, then create the key again."};
    return;
  }
  result.message =
      format("The {}, and the CLI could not revoke the new key {}. Its value is not shown again.",
             pipeFailed(x), id);
  result.nextActions = {"Revoke it: " + x.cmdline({"api-keys", "revoke", id})};
}

// A rolled key is left in place, unlike a created one. The advice depends on the overlap: while
// the previous value works there is time to test the command first, and a second roll ends that
// time. Without an overlap the previous value is already dead, so rolling again loses nothing
// more.
void explainUndeliveredRoll(const Exec& x, const ApiKey& key, Result& result) {
  const std::string& id = key.ref.id;
  result.message = format("The key was rolled to {}, but the {}. ", id, pipeFailed(x));
  if (const auto& until = key.previousExpiresAt) {
    result.message += format("The previous value keeps working until {}.", *until);
    result.nextActions = {
        format("Fix the command and check that it works, then roll {} again with "
               "--pipe before {}. Rolling again stops the previous value at once.",
               id, *until)};
    return;
  }
  result.message += "The previous value has stopped working and the new one is not shown again.";
  result.nextActions = {
      "Fix the command, then roll again: " +
      x.cmdline({"api-keys", "roll", id, "--mode", modeName(x.mode), "--pipe"}, "<command…>")};
}

Result pipeKey(const Context& ctx, const Exec& x, Result result, KeyChange change,
               const ApiKey& key) {
  result = pipeSecret(ctx, x, std::move(result), key.value);
  // On failure the status and code from pipeSecret stand. The two helpers below replace the
  // message and the next actions, which also drops the end-overlap advice from saveKey.
  if (result.status == Status::success)
    return result;
  if (change == KeyChange::created)
    revokeUndelivered(ctx, x, key.ref.id, result);
  else
    explainUndeliveredRoll(x, key, result);
  return result;
}

Result saveKey(const Context& ctx, Exec& x, KeyChange change, const ApiKey& key) {
  // The code is still empty here; on the env file path writeKey fills it in for both outcomes.
  Result result = x.result(Status::success, "");
  result.key = key.ref;
  if (key.previousExpiresAt) {
    result.previousExpiresAt = *key.previousExpiresAt;
    result.nextActions = {
        "Once every place uses the new value, stop the previous one: " +
        x.cmdline({"api-keys", "end-overlap", key.ref.id, "--mode", modeName(x.mode)})};
  }
  // --show-secret wins over --pipe, and the env file is what remains. This choice has to agree
  // with goesToEnvFile, or writeKey would work on a target that was never prepared.
  if (x.opts.has("show-secret")) {
    result.ifSecretLost = {rollOnceMore(x, key)};
    return showSecret(std::move(result), key.value);
  }
  if (x.opts.has("pipe"))
    return pipeKey(ctx, x, std::move(result), change, key);
  return writeKey(x, std::move(result), change, key);
}

Result changeUnconfirmed(const Exec& x, KeyChange change) {
  return x.unconfirmed(change == KeyChange::created ? "key_creation_unconfirmed"
                                                    : "key_roll_unconfirmed",
                       x.cmdline(listKeysWords(x)));
}

Result keyChange(const Context& ctx, Exec& x, KeyChange change, const ApiRequest& request) {
  HttpOutcome outcome = x.api.send(ctx, request);
  // When only the answer was lost, the service may have made the change. Calling that a failure
  // would invite a second key or a second roll, so the user is sent to the key list instead. Other
  // errors go through accepted().
  if (!outcome && outcome.error().answerLost())
    return changeUnconfirmed(x, change);
  const HttpResponse answer = TRY(x.accepted(std::move(outcome)));
  const auto key = decodeKey(json::Raw::parse(answer.body));
  // Without an ID or a value there is nothing to deliver. The request was accepted, though, so
  // this too ends as unconfirmed and only the message differs.
  if (key && !key->ref.id.empty() && !key->value.empty())
    return saveKey(ctx, x, change, *key);
  Result unreadable = changeUnconfirmed(x, change);
  unreadable.message =
      "The API's answer could not be read, so the CLI cannot tell whether the key changed.";
  return unreadable;
}

} // namespace

Step<> checkDescription(const Exec& x) {
  const auto description = x.opts.find("description");
  // The limit counts characters, not bytes: 64 times "é" takes 128 bytes in UTF-8 and passes,
  // while 65 plain letters are refused.
  if (description && (description->empty() || runes(*description).size() > 64))
    return fail(failure("invalid-description", "--description must be 1 to 64 characters.",
                        {"Shorten it."}));
  return {};
}

Step<> readyForNewKey(const Context& ctx, Exec& x) {
  return readyEnvFile(ctx, x, false);
}

Step<> readyForKnownKey(const Context& ctx, Exec& x) {
  return readyEnvFile(ctx, x, true);
}

Result createKey(const Context& ctx, Exec& x, std::string_view defaultName) {
  const json::Object body{{"name", x.opts.find("description").value_or(std::string(defaultName))}};
  return keyChange(ctx, x, KeyChange::created, httpPost("/api-keys", body));
}

Result rollKey(const Context& ctx, Exec& x) {
  const std::string path = resourcePath("/api-keys", x.argument(), "/roll");
  // Taken from KeyState, not from the option, so the parsed overlap must be stored there before
  // this runs. With zero, the request has no body at all.
  const auto overlap = x.state<KeyState>().overlap.count();
  return keyChange(ctx, x, KeyChange::rolled,
                   overlap > 0 ? httpPost(path, json::Object{{"overlap_seconds", overlap}})
                               : httpPost(path));
}

// Needs two requests, because the list is used only to learn the first key's ID; the value comes
// from that key's "/secret".
Step<ApiKey> testKeyValue(const Context& ctx, const Exec& x) {
  const HttpResponse list = TRY(x.fetch(ctx, httpGet("/api-keys")));
  const auto keys = decodeKeyList(list.body);
  if (!keys)
    return fail(unreadableAnswer());
  if (keys->empty())
    return fail(failure("not-found", "The account has no active test key.",
                        {"Run quorvex init to create it and write it into .env."}));

  const std::string& id = keys->front().ref.id;
  if (!isPathSegment(id))
    return fail(unreadableAnswer());
  HttpOutcome outcome = x.api.send(ctx, httpGet(resourcePath("/api-keys", id, "/secret")));
  // Must come before accepted(), which takes the outcome over. A 409 with any other problem code
  // is left to accepted().
  if (outcome && outcome->status == 409 &&
      problemCode(problemOf(*outcome)) == "api_key_not_revealable")
    return fail(failure(
        "not-revealable",
        "This test key was created before Quorvex kept test key values, so it can't be shown again.",
        {"Roll it once to get a value that can be shown again: " +
         x.cmdline({"api-keys", "roll", id, "--mode", "test", "--replace"})}));
  const HttpResponse answer = TRY(x.accepted(std::move(outcome)));
  auto key = decodeKey(json::Raw::parse(answer.body));
  if (!key || key->value.empty())
    return fail(unreadableAnswer());
  return std::move(*key);
}

Strings listKeysWords(const Exec& x) {
  return {"api-keys", "list", "--mode", modeName(x.mode)};
}

std::string showTestKeyCmdline(const Exec& x) {
  return x.cmdline({"api-keys", "reveal", "--mode", "test", "--show-secret"});
}

} // namespace quorvex
