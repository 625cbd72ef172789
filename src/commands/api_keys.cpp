// api-keys list, create, roll, end-overlap, revoke and reveal.
#include "base/pattern.h"
#include "commands/shared/key_values.h"
#include "commands/shared/overlap.h"
#include "commands/shared/resources.h"
#include "commands/table.h"
#include "secrets/destination.h"
#include "secrets/prepare_env.h"

namespace quorvex {
namespace {

using namespace std::chrono_literals;

// Anchored at both ends: the prefix and exactly 22 letters or digits, 26 characters in all.
// Anything longer, shorter or with other characters is refused.
const Pattern keyIdPattern{"^key_[0-9A-Za-z]{22}$"};

// The word "required" is just help text. The rule itself is kept by requireMode, so a command that
// takes this option must call it while preparing.
constexpr OptSpec modeOption{"mode", "<mode>", "Mode of the key: test or live (required)"};
constexpr OptSpec overlapOption{
    "overlap", "<duration>",
    "How long the previous value keeps working: 0 (the default), or a whole number followed by s, "
    "m, h or d, up to 7d"};
constexpr OptSpec showSecretOption{"show-secret", "",
                                   "Print the key's value (on stdout, or as secret in the --json "
                                   "result) instead of writing the env file"};
// A command that offers this option also needs restArgs in its table entry, because the receiving
// command stands after the --.
constexpr OptSpec pipeOption{
    "pipe", "",
    "Send the key's value to the stdin of the command after -- (its stdout is discarded, its stderr "
    "shown with the value masked) instead of writing the env file"};

// Mode::none means that no mode was given. These commands don't pick a default, since the choice
// decides whether a test or a live key is touched.
Step<> requireMode(const Exec& x) {
  if (x.mode == Mode::none)
    return fail(usage("--mode is required: test or live."));
  return {};
}

// The message does not repeat the argument, so a key pasted in place of its ID is not printed
// back.
Step<> checkKeyId(const Exec& x) {
  if (!keyIdPattern.matches(x.argument()))
    return fail(usage(
        "<api-key-id> must be a key ID (key_…) as api-keys list shows it, not the key itself."));
  return {};
}

// Collects what one or two calls of listMode find. A failure is kept in lastFailure so that
// apiKeysList can return it if neither mode could be listed. Missing live access leaves a note but
// no failure.
struct KeyListing {
  std::vector<ApiKey> keys;
  Strings notes; // one for each mode that was not listed
  std::optional<Result> lastFailure;
};

// Of both modes, one that cannot be listed leaves a note rather than ending the command.
Step<> listMode(const Context& ctx, Exec& x, Mode mode, KeyListing& listing) {
  // The mode is set on the client for this one request. x.mode stays as the user gave it, because
  // Mode::none there still means that both modes were asked for.
  x.api.mode = mode;
  const HttpOutcome outcome = x.api.send(ctx, httpGet("/api-keys"));
  const auto answer = x.accepted(outcome);
  if (answer) {
    const auto keys = decodeKeyList(answer->body);
    // An answer that was accepted but cannot be decoded ends the command, even when both modes are
    // being listed. It does not become a note.
    if (!keys)
      return fail(unreadableAnswer());
    listing.keys.insert(listing.keys.end(), keys->begin(), keys->end());
    return {};
  }
  // When the user named one mode, nothing else is left to show, so its failure is the command's
  // failure.
  if (x.mode != Mode::none)
    return fail(answer.error());
  // A role without live access is an expected state and not an error. As lastFailure stays empty,
  // the list of test keys still counts as a full success.
  if (mode == Mode::live && answer.error().code == "live-mode-unavailable") {
    listing.notes.emplace_back("Live keys were not listed: your role has no live-mode access.");
    return {};
  }
  // Any other failure is noted and kept. The note carries the error's code if a response came, or
  // says that Quorvex could not be reached.
  listing.lastFailure = answer.error();
  listing.notes.push_back(
      format("The {} keys could not be listed{}.", modeName(mode),
             outcome ? format(" ({})", answer.error().code) : ": Quorvex could not be reached"));
  return {};
}

// Builds one row of the text output. Empty cells are dropped before joining, so a key without a
// name leaves no wider gap between its neighbours.
std::string keyLine(const ApiKey& key) {
  Strings cells{key.ref.id, key.ref.mode, key.ref.name, key.ref.prefix + "…",
                key.lastUsedAt ? "last used " + *key.lastUsedAt : "never used"};
  std::erase(cells, "");
  return join(cells, "  ");
}

Result apiKeysList(const Context& ctx, Exec& x) {
  KeyListing listing;
  // Test comes before live, which fixes the order of the rows and of the notes. Without --mode
  // both are fetched.
  for (const Mode mode : {Mode::test, Mode::live})
    if (x.mode == mode || x.mode == Mode::none)
      TRY(listMode(ctx, x, mode, listing));
  // Two notes mean that neither mode was listed, so there is no partial result to show. An example
  // is a failed test request together with missing live access: the test failure is returned.
  if (listing.lastFailure && listing.notes.size() == 2)
    return *listing.lastFailure;

  Result result = x.success("keys_listed", "API keys");
  json::Array data;
  for (const ApiKey& key : listing.keys) {
    data.push_back(key.toJson());
    result.lines.push_back(keyLine(key));
  }
  if (data.empty())
    result.lines = {"(none)"};
  result.data = json::Value(std::move(data)).text();
  // The notes are shown as next actions, so a mode that is missing from the list does not go
  // unnoticed.
  result.nextActions = listing.notes;
  // Reached when one of the two modes failed and the other was listed. Missing live access alone
  // does not lead here and keeps the code keys_listed.
  if (listing.lastFailure) {
    result.status = Status::partial;
    result.code = "keys_listed_partial";
  }
  return result;
}

// The command has no --mode option, so the mode is fixed to live here, before the checks that
// follow and before the run.
Step<> prepareCreate(Exec& x) {
  x.mode = Mode::live;
  TRY(checkDescription(x));
  return checkDestination(x, "key");
}

Result apiKeysCreate(const Context& ctx, Exec& x) {
  return createKey(ctx, x);
}

// Serves end-overlap as its whole preparation and roll as the first part. A missing mode is
// reported before a malformed ID.
Step<> prepareKeyInMode(Exec& x) {
  TRY(requireMode(x));
  return checkKeyId(x);
}

// Everything that can be refused without changing the key is refused here, since a roll replaces
// the key's value.
Step<> prepareRoll(Exec& x) {
  TRY(prepareKeyInMode(x));
  // Leaving the option out is the same as 0: the previous value stops at once.
  const auto overlap = parseOverlap(x.opts.find("overlap").value_or("0"));
  if (!overlap)
    return fail(usage("--overlap takes 0, or a whole number followed by s, m, h or d, up to 7d "
                      "(for example 1h)."));
  // Stored for the later steps. rollQuestion reads it to word the confirmation, so this must have
  // run before the question is put.
  x.state<KeyState>().overlap = *overlap;
  TRY(checkDestination(x, "key"));
  // With no overlap the old live value would already be dead when the receiving command fails, and
  // the new one would have reached nobody. Test keys are exempt, as reveal can fetch their value
  // again.
  if (x.opts.has("pipe") && x.mode == Mode::live && *overlap == 0s)
    return fail(failure("pipe-requires-overlap",
                        "A piped live roll needs a non-zero --overlap, so the previous value keeps "
                        "working if the command fails.",
                        {"Pass a non-zero --overlap, such as 1h."}));
  return {};
}

// Quotes the duration as the user typed it: --overlap 1h gives "its current value keeps working
// for 1h". The option is read just when the stored overlap is above zero, which cannot happen
// unless it was given.
std::string rollQuestion(Exec& x) {
  return format("Roll API key {} (its current value {})", x.argument(),
                x.state<KeyState>().overlap > 0s ? "keeps working for " + x.opts.get("overlap")
                                                 : "stops working at once");
}

// For the two changes that hand out no value.
Result endKey(const Context& ctx, const Exec& x, ApiRequest request, std::string code,
              std::string unconfirmedCode) {
  // The unconfirmed code and the check cover a request whose outcome is not known. The user is
  // then pointed to the key list to see whether the change took place.
  Result result = change(ctx, x,
                         {.request = std::move(request),
                          .code = std::move(code),
                          .noData = true,
                          .unconfirmedCode = std::move(unconfirmedCode),
                          .check = listKeysWords(x)});
  // The key is named after a success and not otherwise. Its ID and mode come from the command
  // itself, as these changes bring back no key data.
  if (result.status == Status::success)
    result.key = KeyRef{.id = x.argument(), .mode = modeName(x.mode)};
  return result;
}

Result apiKeysEndOverlap(const Context& ctx, Exec& x) {
  return endKey(ctx, x, httpPost(resourcePath("/api-keys", x.argument(), "/end-overlap")),
                "overlap_ended", "overlap_end_unconfirmed");
}

// Revoking has no --mode option either and always works on live keys, so the mode is set here
// rather than demanded.
Step<> prepareRevoke(Exec& x) {
  x.mode = Mode::live;
  return checkKeyId(x);
}

Result apiKeysRevoke(const Context& ctx, Exec& x) {
  return endKey(ctx, x, httpDelete(resourcePath("/api-keys", x.argument())), "key_revoked",
                "key_revoke_unconfirmed");
}

// Test is the one mode that gets through, yet --mode must still be given. Leaving it out is a
// usage error, while live gets an explanation and the commands that do hand out a live value.
Step<> prepareReveal(Exec& x) {
  TRY(requireMode(x));
  if (x.mode == Mode::live)
    return fail(failure("not-revealable",
                        "A live key's value is shown once, when the key is created or rolled.",
                        {"Roll the key or create a new one: quorvex api-keys roll <api-key-id> "
                         "--mode live, or quorvex api-keys create."}));
  return checkDestination(x, "key");
}

// Revealing changes nothing about the key, so a failed command can simply be fixed and run again.
// That is why the message and next action differ from those of a newly made key.
Result pipeTestKey(const Context& ctx, const Exec& x, Result result, const ApiKey& key) {
  result = pipeSecret(ctx, x, std::move(result), key.value);
  if (result.status == Status::failed) {
    // The key did not reach its destination, so the result must not name it as if it had.
    result.key.reset();
    result.message = format("The {}. Nothing changed.", pipeFailed(x));
    result.nextActions = {
        "Fix the command, then send the test key again: " +
        x.cmdline({"api-keys", "reveal", "--mode", "test", "--pipe"}, "<command…>")};
  }
  return result;
}

// Fetches the value first, then hands it to one of three places: the output, the stdin of another
// command, or the env file when neither option is given.
Result apiKeysReveal(const Context& ctx, Exec& x) {
  const ApiKey key = TRY(testKeyValue(ctx, x));
  Result result = x.result(Status::success, "secret_written");
  result.key = key.ref;
  if (x.opts.has("show-secret"))
    return showSecret(std::move(result), key.value);
  if (x.opts.has("pipe"))
    return pipeTestKey(ctx, x, std::move(result), key);
  const EnvTarget& target = x.state<KeyState>().env;
  // If saving fails the command ends here, so the result below never claims a file that was not
  // written.
  TRY(saveSecret(x, target, key.value, "key", showTestKeyCmdline(x)));
  result = inEnvFile(std::move(result), target);
  result.variables.clear(); // this result names its variable only once
  return result;
}

} // namespace

// Each command settles its own mode: create and revoke fix it to live, roll, end-overlap and
// reveal demand --mode, and list leaves it open to cover both. Create and revoke always ask for
// confirmation, roll and end-overlap ask in live mode, and list and reveal do not ask. Create and
// roll share readyForNewKey because both produce a value that has to be stored, while reveal deals
// with a value that already exists.
Commands apiKeyCommands() {
  return {
      {.group = "api-keys",
       .name = "list",
       .summary =
           "List the account's API keys: ID, mode, description and first characters. The key "
           "itself is never shown.",
       .opts = {{"mode", "<mode>",
                 "Only list the keys of this mode: test or live (both when omitted)"}},
       .examples = {"quorvex api-keys list", "quorvex api-keys list --mode live --json"},
       .kind = Command::Kind::session,
       .ownMode = true,
       .run = apiKeysList},
      {.group = "api-keys",
       .name = "create",
       .summary =
           "Create a live API key and write it into the env file. It asks for confirmation first.",
       .opts = {envPathOption, varOption, replaceOption, descriptionOption, showSecretOption,
                pipeOption, yesOption},
       .examples =
           {R"(quorvex api-keys create --env-path .env.live --description "Billing worker")",
            "quorvex api-keys create --description CI --yes --pipe -- gh secret set QUORVEX_KEY"},
       .kind = Command::Kind::session,
       .ownMode = true,
       .restArgs = true,
       .confirmation = alwaysAsk("Create a live API key"),
       .prepare = prepareCreate,
       .ready = readyForNewKey,
       .run = apiKeysCreate},
      {.group = "api-keys",
       .name = "roll",
       .args = {"<api-key-id>"},
       .summary = "Replace an API key's value and write the new value into the env file. The old "
                  "value stops working at once, or when the --overlap ends. A live key asks for "
                  "confirmation first.",
       .opts = {modeOption, overlapOption, envPathOption, varOption, replaceOption,
                showSecretOption, pipeOption, yesOption},
       .examples =
           {"quorvex api-keys roll key_… --mode test --replace",
            "quorvex api-keys roll key_… --mode live --env-path .env.live --replace "
            "--overlap 1h --yes",
            "quorvex api-keys roll key_… --mode live --overlap 1h --yes --pipe -- gh secret "
            "set QUORVEX_KEY"},
       .kind = Command::Kind::session,
       .ownMode = true,
       .restArgs = true,
       .confirmation = {Confirmation::When::live, rollQuestion},
       .prepare = prepareRoll,
       .ready = readyForNewKey,
       .run = rollKey},
      {.group = "api-keys",
       .name = "end-overlap",
       .args = {"<api-key-id>"},
       .summary =
           "Make a rolled key's previous value stop working now, instead of when its overlap "
           "ends. The key's current value keeps working. A live key asks for confirmation "
           "first.",
       .opts = {modeOption, yesOption},
       .examples = {"quorvex api-keys end-overlap key_… --mode live --yes"},
       .kind = Command::Kind::session,
       .ownMode = true,
       .confirmation = askInLiveMode("Stop the previous value of API key {id} now"),
       .prepare = prepareKeyInMode,
       .run = apiKeysEndOverlap},
      {.group = "api-keys",
       .name = "revoke",
       .args = {"<api-key-id>"},
       .summary = "Revoke a live API key so it stops working. It asks for confirmation first.",
       .opts = {yesOption},
       .examples = {"quorvex api-keys revoke key_… --yes"},
       .kind = Command::Kind::session,
       .ownMode = true,
       .confirmation = alwaysAsk("Revoke API key {id} (cannot be undone)"),
       .prepare = prepareRevoke,
       .run = apiKeysRevoke},
      {.group = "api-keys",
       .name = "reveal",
       .summary = "Write the test key into the env file, print it, or pipe it. Test only: a live "
                  "key's value is shown once, when it is created or rolled.",
       .opts = {modeOption, envPathOption, varOption, replaceOption, showSecretOption, pipeOption},
       .examples = {"quorvex api-keys reveal --mode test",
                    "quorvex api-keys reveal --mode test --show-secret",
                    "quorvex api-keys reveal --mode test --pipe -- gh secret set QUORVEX_KEY"},
       .kind = Command::Kind::session,
       .ownMode = true,
       .restArgs = true,
       .prepare = prepareReveal,
       .ready = readyForKnownKey,
       .run = apiKeysReveal},
  };
}

} // namespace quorvex
