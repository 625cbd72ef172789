/*
 * Finds the env file, reads it and refuses unsuitable ones before a command obtains its secret.
 * `prepareEnv` leads: `locate` turns the option or a default into a checked path, the slots are
 * added, and `load` reads the file and fills them. Checks of the present value follow, and Git
 * comes last. The resulting target holds the file's text as it was, against which a later write
 * compares.
 */
#include "secrets/prepare_env.h"

#include "platform/path.h"
#include "secrets/git_ignore.h"

namespace quorvex {
namespace {

constexpr const char* chooseRegularFile =
    "Choose a regular file inside your application's directory.";

Result unreadableDirectory() {
  return failure("invalid-env-path", "The current directory can't be read.");
}

std::string defaultEnvPath(const std::string& directory) {
  // Without a readable manifest the project is not taken for a Next.js one, and the default is
  // ".env".
  const std::string manifest = readFile(joinPath(directory, "package.json")).value_or("");
  json::Record record(manifest);
  const json::Raw needed = record.object("dependencies");
  const json::Raw neededToDevelop = record.object("devDependencies");
  const bool next = record.ok() && (needed.find("next") || neededToDevelop.find("next"));
  return next ? ".env.local" : ".env";
}

// Of a path relative to the project.
Step<> checkNotReserved(std::string_view rel) {
  const auto reserved = [](std::string_view what) {
    return fail(envFailure("reserved-env-path", format("--env-path names {}.", what),
                           {"Choose another file."}));
  };
  const auto elements = split(rel, '/');
  // All elements are compared, since a project may hold further repositories: "lib/.git/config" is
  // refused as well.
  for (const std::string_view element : elements)
    if (sameFileName(element, ".git"))
      return reserved("a path inside .git");
  if (sameFileName(elements.back(), "package.json") || sameFileName(elements.back(), ".gitignore"))
    return reserved(elements.back());
  return {};
}

// A symbolic link on the way must not lead to where the path itself may not.
Step<> checkResolvedParent(const std::string& directory, const std::string& abs) {
  // The project is resolved too, because it may itself be reached through a link, and then an
  // unresolved path would not contain the resolved parent.
  const auto project = resolveLinks(directory);
  if (!project)
    return fail(unreadableDirectory());
  // The parent is resolved and not the file, which may not exist yet. `load` deals with a file
  // that is itself a link.
  const auto parent = resolveLinks(parentPath(abs));
  if (!parent && parent.error().is(Error::Kind::notFound))
    return fail(envFailure("env-parent-missing", "The env file's directory does not exist.",
                           {"Create the directory, then try again."}));
  if (!parent)
    return fail(envFailure("env-target-invalid", "The env file's directory can't be read."));
  const auto inside = pathWithin(*project, *parent);
  if (!inside)
    return fail(
        envFailure("invalid-env-path",
                   "--env-path leads outside the current directory through a symbolic link.",
                   {chooseRegularFile}));
  // If "conf" links to ".git", then "conf/.env" passes the first check by its spelling, and is
  // refused here as ".git/.env".
  return checkNotReserved(format("{}/{}", *inside, baseName(abs)));
}

// Windows finds files and folders by other spellings too, such as "Config" or "PACKAG~1.JSO". Git
// would not.
std::string withStoredNames(const std::string& directory, std::string_view rel) {
  // Goes down one element at a time and takes only the last name from each resolved path. An
  // element that does not exist keeps the name it was given.
  std::string path = directory;
  for (const std::string_view element : split(rel, '/')) {
    // With "./", so that "a:b" stays a name and does not become a drive.
    path = joinPath(path, format("./{}", element));
    if (const auto info = linkInfo(path); info && info->kind != FileInfo::Kind::other)
      path = joinPath(parentPath(path), baseName(resolveLinks(path).value_or(path)));
  }
  return path;
}

Step<EnvTarget> locate(const Exec& x, const std::string& directory) {
  const auto named = x.opts.find("env-path");
  // True only when the option was given with an empty value, not when it is absent.
  if (named == "")
    return fail(usage("--env-path takes a file path."));
  const auto given =
      pathWithin(directory, joinPath(directory, named ? *named : defaultEnvPath(directory)));
  // "." is the directory itself, which is no file to write to.
  if (!given || *given == ".")
    return fail(envFailure(
        "invalid-env-path", "--env-path must name a file inside the current directory.",
        {"Run the command from your application's directory, and choose a file inside it."}));
  const std::string abs = withStoredNames(directory, *given);
  // Worked out again from the stored names, so that the check below, the messages and Git see the
  // file's real name.
  const std::string rel = pathWithin(directory, abs).value_or(*given);
  TRY(checkNotReserved(rel));
  TRY(checkResolvedParent(directory, abs));
  return EnvTarget{.rel = rel, .abs = abs};
}

// The slots must be in place by now, because `parse` looks only for their variables. A missing
// file is no error: `orig` stays absent and the permissions keep their default.
Step<> load(EnvTarget& target) {
  const Result unreadable = envFailure("env-target-invalid", "The env file can't be read.");
  const auto info = linkInfo(target.abs);
  if (!info)
    return info.error().is(Error::Kind::notFound) ? Step<>() : fail(unreadable);
  // The information is about the path itself, so a link is refused and not followed.
  if (info->kind != FileInfo::Kind::regular)
    return fail(
        envFailure("env-target-invalid",
                   "The env file is a directory, a symbolic link or another non-regular file.",
                   {chooseRegularFile}));
  auto content = readFile(target.abs);
  if (!content)
    return fail(unreadable);
  target.orig = std::move(*content);
  // Takes writing from the group and everything from others, so 0664 becomes 0640. The file is
  // about to hold a secret.
  target.perm = info->permissions & 0750;
  return target.parse();
}

Step<> checkKeyMode(const EnvTarget& target, Mode wanted) {
  const Mode present = keyMode(target.current());
  // A value whose mode can't be told passes, as does an empty one. Whether it may be overwritten
  // is for `checkConflict`.
  if (wanted == Mode::none || present == Mode::none || present == wanted)
    return {};
  return fail(envFailure(
      "mode-mismatch",
      format("The variable {} in {} holds a {} key, and this command writes a {} key.",
             target.variable(), target.rel, modeName(present), modeName(wanted)),
      {format("Use another --var or --env-path for {} mode, for example .env for test and "
              ".env.live for live.",
              modeName(wanted))}));
}

} // namespace

Step<EnvTarget> prepareEnv(const Context& ctx, const Exec& x, const EnvRequest& request) {
  const std::string directory = TRY(projectDirectory(x));
  const std::string variable = x.opts.find("var").value_or(request.variable);
  // A name of this form is also one that `parse` will find again once it is written.
  if (!isEnvName(variable))
    return fail(usage(format("--var must be an env variable name such as {}.", request.variable)));

  EnvTarget target = TRY(locate(x, directory));
  // The main variable goes first, because `variable()` and `current()` read the first slot.
  target.slots.push_back({.variable = variable});
  for (const std::string& extra : request.extraVariables)
    target.slots.push_back({.variable = extra});
  TRY(load(target));
  TRY(checkKeyMode(target, request.keyMode));
  if (!request.allowExisting)
    TRY(checkConflict(x, target));
  // Last, because it may change .gitignore, which should not happen for a command that the checks
  // above refuse.
  if (request.checkGit)
    TRY(ensureIgnored(ctx, x, directory, target.rel));
  return target;
}

Step<> checkConflict(const Exec& x, const EnvTarget& target, std::string_view value) {
  // An omitted `value` is empty and can't equal the current one here, because an empty current
  // value has already returned.
  if (target.current().empty() || target.current() == value || x.opts.has("replace"))
    return {};
  return fail(envFailure(
      "credential-conflict",
      format("The variable {} in {} already holds a value.", target.variable(), target.rel),
      {"Check that you chose the right --var and --env-path. Pass --replace only when you mean to "
       "replace the value."}));
}

Step<std::string> projectDirectory(const Exec& x) {
  auto directory = x.env.getwd();
  if (!directory)
    return fail(unreadableDirectory());
  return std::move(*directory);
}

} // namespace quorvex
