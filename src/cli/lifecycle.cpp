/*
 * Takes a parsed command through its checks to its run. The mode and credential start from
 * presets, which an API key may then replace; the confirmation follows, because whether it is
 * needed can depend on the final mode. A session is opened last, and only if the sign-in is still
 * the chosen credential. The first step that fails ends the command with its result.
 */
#include "cli/lifecycle.h"

#include "account/product.h"
#include "cli/prompt.h"
#include "cli/session.h"
#include "cli/words.h"

#include <algorithm>

namespace quorvex {
namespace {

// What holds unless an API key or the command's own hooks decide otherwise.
Step<> presetModeAndCredential(Exec& x) {
  x.mode = parseMode(x.opts.get("mode"));
  // A missing --mode and an unreadable one both parse as none; only the presence of the option
  // tells them apart.
  if (x.mode == Mode::none && x.opts.has("mode"))
    return fail(usage("--mode must be test or live."));
  // A command that settles its own mode keeps none here, for its hooks to see that nothing was
  // chosen.
  if (x.mode == Mode::none && !x.cmd.ownMode)
    x.mode = Mode::test;
  x.credential = Credential::signIn;
  return {};
}

Step<std::optional<std::string>> chooseKeyVariable(const Exec& x) {
  auto named = x.opts.find("api-key-var");
  if (!named)
    return findKeyVariable(x.env.getenv);
  if (named->empty())
    return fail(usage("--api-key-var takes the name of an env variable."));
  // A variable named by the user must hold a key. Falling back to the default variables or the
  // sign-in would run the command with a credential the user did not choose.
  if (x.env.getenv(*named).empty())
    return fail(failure("api-key-missing",
                        format("The variable {} is not set, or is empty.", clip(*named)),
                        {"Set the variable, for example from your CI secret store."}));
  return named;
}

Step<> useApiKey(Exec& x, const std::string& variable) {
  if (x.opts.has("credential-store"))
    return fail(usage("--credential-store applies only to the sign-in, not to an API key."));
  const std::string key = x.env.getenv(variable);
  // The range from '!' to '~' is visible ASCII without the blank, so a line break copied along
  // with the key is caught here. The message names the variable and not its content.
  if (!std::ranges::all_of(key, [](char c) { return c >= '!' && c <= '~'; }))
    return fail(
        failure("api-key-invalid",
                format("The variable {} holds characters an API key cannot contain.", variable),
                {"Check that the secret holds the key alone, with no quotes or spaces."}));
  // A key without the test prefix counts as live, so the stricter confirmation applies to it.
  const Mode mode = key.starts_with("key_test_") ? Mode::test : Mode::live;
  // The modes are compared only when --mode was given; otherwise the preset test mode would clash
  // with every live key.
  if (x.opts.has("mode") && x.mode != mode)
    return fail(
        failure("api-key-mode-mismatch",
                format("--mode {} differs from the mode of the key in {} ({}).", modeName(x.mode),
                       variable, modeName(mode)),
                {"Drop --mode: the key decides the mode. Or use a key of the mode you want."}));

  const std::string base = x.env.getenv("QUORVEX_API_BASE");
  x.api.base = trimRight(base.empty() ? defaultApiBase : base, "/");
  x.api.key = key;
  x.mode = mode;
  x.credential = Credential::apiKey;
  x.out.progress({.phase = "credentials",
                  .code = "api_key_selected",
                  .variable = variable,
                  .mode = x.cmd.noMode ? Mode::none : mode,
                  .text = {"Using the API key in " + variable +
                           (x.cmd.noMode ? "" : format(", {} mode", modeName(mode)))}});
  return {};
}

// Without a variable, the preset sign-in stays, and `start` opens a session later.
Step<> selectCredential(Exec& x) {
  const std::optional<std::string> variable = TRY(chooseKeyVariable(x));
  return variable ? useApiKey(x, *variable) : Step<>();
}

Step<> confirm(const Context& ctx, Exec& x) {
  using enum Confirmation::When;
  const Confirmation& confirmation = x.cmd.confirmation;
  const bool needed =
      confirmation.when == always || (confirmation.when == live && x.mode == Mode::live);
  if (!needed || x.opts.has("yes"))
    return {};
  // Without a terminal, or with a body of "-", no prompt is tried, and only --yes lets the command
  // go on.
  if (!x.env.interactive || x.opts.get("body") == "-")
    return fail(failure(
        "confirmation-required",
        format("{} in {} mode needs confirmation, and this shell cannot prompt. Nothing changed.",
               x.cmd.path(), modeName(x.mode)),
        {"Pass --yes to confirm."}));
  const std::string question = format("{}? ({} mode)", confirmation.question(x), modeName(x.mode));
  // The default answer is no, and a prompt that fails counts as no too.
  if (!ask(ctx, x.env, question, false).value_or(false))
    return fail(failure("confirmation-declined", "Nothing changed."));
  return {};
}

} // namespace

Result start(const Context& ctx, Exec& x) {
  const Command& command = x.cmd;
  // These kinds go straight to `run`: a `prepare`, `ready` or `confirmation` set on them has no
  // effect here.
  if (command.kind == Command::Kind::signIn || command.kind == Command::Kind::local)
    return command.run(ctx, x);

  TRY(presetModeAndCredential(x));
  // `prepare` still sees the preset mode. For an api command, a key may change it in the next
  // step.
  if (command.prepare)
    TRY(command.prepare(x));
  if (command.kind == Command::Kind::api)
    TRY(selectCredential(x));
  TRY(confirm(ctx, x));
  if (command.ready)
    TRY(command.ready(ctx, x));
  if (x.credential == Credential::signIn)
    TRY(openSession(ctx, x));
  return command.run(ctx, x);
}

} // namespace quorvex
